// Whole-file helpers. Every operation opens, works and closes its file;
// nothing stays open between operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cw::platform {

// Outside input is read from regular files only: a FIFO, a device or a
// socket named by mistake is refused at once (never waited on), and so is a
// file larger than a real one of its kind can be (`max_bytes`). `problem`
// then says so, naming the file; it stays empty for a file that is not there.
inline constexpr size_t kMaxInputBytes = size_t{64} << 20;
inline constexpr size_t kMaxSettingsTextBytes = size_t{1} << 20;  // DRIVES.TXT, NAVDATA.CFG, USER.NAM, ...

// `name` inside `folder`: the name itself when the folder is the working
// directory (".") or the name is absolute, so that what the program stores
// and shows stays the name the pilot gave; else folder / name.
std::filesystem::path pathIn(const std::filesystem::path& folder, const std::filesystem::path& name);

// A descriptor open for reading on a regular file, or -1.
int openInputFile(const std::filesystem::path& path, std::string* problem = nullptr);
// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  size_t max_bytes = kMaxInputBytes, std::string* problem = nullptr);
std::optional<std::string> readTextFile(const std::filesystem::path& path, size_t max_bytes,
                                        std::string* problem = nullptr);

// Writes beside the target (NAME.tmp-PID), flushes it to disk and renames it
// over the target only when every byte was written, so a full disk or a
// failing write never leaves a half-written file and the old one survives.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& path,
                                       std::span<const uint8_t> bytes);
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& path, const std::string& text);
// The temporary file is created afresh (never through a link) and a target
// that is a link is written through to the file it points to; a link to
// nothing is refused.
//
// The same for a file that only its owner may read (it holds a secret or a
// session): permission bits 0600, also when the old file had wider ones.
[[nodiscard]] bool writePrivateFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Removes the NAME.tmp-PID files in `dir` that processes no longer running
// left behind (killed in the middle of a save); returns how many.
int removeStaleTemporaries(const std::filesystem::path& dir);

// An exclusive flock on the directory `dir` itself (no lock file is left
// among the pilot's files), held while it lives: programs that read, change
// and write back a shared file there (USER.DAT) do so under it, one after
// the other. Without the lock (a directory that cannot be opened) the
// update goes on unlocked. A thread that already holds it for the same
// directory takes it again at once (an update ending in a locked save).
class UpdateLock {
public:
    explicit UpdateLock(const std::filesystem::path& dir);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace cw::platform
