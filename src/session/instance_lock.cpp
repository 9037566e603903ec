/*
 * Marks a directory as in use by holding an exclusive flock on an open descriptor for as long as
 * the lock is owned. take() writes the process id into the file, and a second program whose
 * non-blocking flock fails reads that id back to name the holder. instanceRunning() only probes
 * the same file and lets go before it returns.
 */
#include "session/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace cw::session {

std::optional<long> InstanceLock::take(const std::filesystem::path& dir) {
    if (fd_ >= 0) return std::nullopt;
    // Close-on-exec: a restart gives the lock up and takes it again.
    const int fd = ::open((dir / kInstanceLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::nullopt;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buf[32] = {};
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        long pid = 0;
        // Parsing stops at the newline, so "4242\n" gives 4242; an empty file leaves pid at 0.
        if (n > 0) std::from_chars(buf, buf + n, pid);
        return pid > 0 ? pid : 0;
    }
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        // The lock holds without its text; another program then names no id.
    }
    fd_ = fd;
    return std::nullopt;
}

std::optional<long> instanceRunning(const std::filesystem::path& dir) {
    const int fd = ::open((dir / kInstanceLockFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::optional<long> holder;
    // A shared request fails against the owner's exclusive lock but not against another probe's.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char buf[32] = {};
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        long pid = 0;
        if (n > 0) std::from_chars(buf, buf + n, pid);
        holder = pid > 0 ? pid : 0;
    }
    ::close(fd);
    return holder;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace cw::session
