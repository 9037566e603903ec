#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos_errors.h"

namespace cw::platform {

int openInputFile(const std::filesystem::path& path, std::string* problem) {
    if (problem) problem->clear();
    // Without blocking, so that a FIFO or a device named by mistake is
    // refused instead of waiting for ever; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat lst {};
        if (err == ENXIO && ::stat(path.c_str(), &lst) == 0 && S_ISSOCK(lst.st_mode)) {
            // A socket in place of a file is no failing device.
            if (problem) *problem = path.string() + " is not a file";
            return -1;
        }
        checkCriticalErrno(err, true);
        if (problem && err != ENOENT) *problem = path.string() + " cannot be read (" + std::strerror(err) + ")";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (problem) *problem = path.string() + " is not a file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path, size_t max_bytes,
                                                  std::string* problem) {
    const int fd = openInputFile(path, problem);
    if (fd < 0) return std::nullopt;
    auto tooLarge = [&] {
        ::close(fd);
        if (problem) *problem = path.string() + " is larger than a file of its kind can be (" +
                                std::to_string(max_bytes) + " bytes)";
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > max_bytes) return tooLarge();
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    // A file that grows while it is read stops at the limit as well.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            checkCriticalErrno(err, true);
            ::close(fd);
            if (problem) *problem = path.string() + " cannot be read (" + std::strerror(err) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > max_bytes) return tooLarge();
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, size_t max_bytes, std::string* problem) {
    auto bytes = readWholeFile(path, max_bytes, problem);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {

constexpr const char* kTemporaryMark = ".tmp-";

// The file a save replaces: a link is written through to its target (the
// pilot keeps his routes elsewhere and links them here), so the link stays.
std::optional<std::filesystem::path> saveTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec) return std::nullopt;  // a link to nowhere is not followed into a new file
    return target;
}

bool writeWithMode(const std::filesystem::path& asked, std::span<const uint8_t> bytes, mode_t mode, bool exactMode) {
    const auto path = saveTarget(asked);
    if (!path) return false;
    std::filesystem::path tmp = *path;
    tmp += kTemporaryMark + std::to_string(getpid());
    // Made afresh, never through a link someone put in its place; one left
    // by an earlier process of the same number goes first.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), flags, mode);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, mode);
    if (fd < 0) {
        checkCriticalErrno(errno, false);
        return false;
    }
    size_t done = 0;
    // A left-over temporary file keeps its own bits through O_CREAT: set them.
    bool ok = !exactMode || ::fchmod(fd, mode) == 0;
    while (ok && done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w < 0) checkCriticalErrno(errno, false);  // a full disk is not critical
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (ok && std::rename(tmp.c_str(), path->c_str()) != 0) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace

std::filesystem::path pathIn(const std::filesystem::path& folder, const std::filesystem::path& name) {
    if (folder.empty() || folder == "." || name.empty() || name.is_absolute()) return name;
    return folder / name;
}

int removeStaleTemporaries(const std::filesystem::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t at = name.rfind(kTemporaryMark);
        if (at == std::string::npos || at == 0) continue;
        const std::string digits = name.substr(at + std::string_view(kTemporaryMark).size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Only a regular file of a process that is gone.
        if (pid <= 0 || (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        if (std::filesystem::remove(it->path(), fec)) ++removed;
    }
    return removed;
}

namespace {
// The directories this thread holds locked: a save made while an update
// already holds the lock (a read-modify-write that ends in a plain save)
// goes on under it instead of waiting on itself. Another thread opens the
// directory afresh and waits like another program.
struct HeldDirectory {
    dev_t dev;
    ino_t ino;
    int depth;
};
thread_local std::vector<HeldDirectory> tHeld;

HeldDirectory* heldByThisThread(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return nullptr;
    for (HeldDirectory& h : tHeld)
        if (h.dev == st.st_dev && h.ino == st.st_ino) return &h;
    return nullptr;
}
}  // namespace

UpdateLock::UpdateLock(const std::filesystem::path& dir) {
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (HeldDirectory* h = heldByThisThread(fd_)) {
        ++h->depth;
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) tHeld.push_back({st.st_dev, st.st_ino, 1});
}

UpdateLock::~UpdateLock() {
    if (fd_ < 0) return;
    if (HeldDirectory* h = heldByThisThread(fd_); h && --h->depth == 0)
        tHeld.erase(tHeld.begin() + (h - tHeld.data()));
    // The flock belongs to the outermost lock's descriptor: closing an inner
    // one leaves it held.
    ::close(fd_);
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    return writeWithMode(path, bytes, 0644, false);
}

bool writePrivateFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    return writeWithMode(path, bytes, 0600, true);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    return writeFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace cw::platform
