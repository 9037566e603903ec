/*
 * Gives each process one directory for its swap files, named after the process id, and clears it
 * away again. Making one first sweeps the parent for directories left by dead processes, then
 * creates the process's own; the caller keeps the returned path and hands it back for removal. A
 * failed creation comes back as an empty optional, while failed removals are ignored.
 */
#include "memory/swap_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

namespace cw::memory {

namespace {

constexpr std::string_view kPrefix = "cirrowend-swap-";

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user.
bool processRunning(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// The folders of processes that ended without stopping the store (a crash,
// a kill): ours only, and only when their process is gone.
void removeStaleFolders(const std::filesystem::path& parent) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(parent, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kPrefix)) continue;
        long pid = 0;
        const char* first = name.data() + kPrefix.size();
        auto [end, err] = std::from_chars(first, name.data() + name.size(), pid);
        if (err != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
        struct stat st {};
        // lstat does not follow links, so a symbolic link bearing the name is passed over.
        if (lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
        // A folder with our own number stems from an earlier process; it must go, or the mkdir in
        // makeSwapFolder would fail.
        if (static_cast<pid_t>(pid) == getpid() || !processRunning(static_cast<pid_t>(pid))) {
            std::error_code rm;
            std::filesystem::remove_all(it->path(), rm);
        }
    }
}

}  // namespace

std::optional<std::filesystem::path> makeSwapFolder(const std::filesystem::path& parent_in) {
    std::error_code ec;
    const std::filesystem::path parent = parent_in.empty() ? std::filesystem::temp_directory_path(ec) : parent_in;
    if (ec) return std::nullopt;
    removeStaleFolders(parent);
    const std::filesystem::path folder = parent / (std::string(kPrefix) + std::to_string(getpid()));
    if (mkdir(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

void removeSwapFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace cw::memory
