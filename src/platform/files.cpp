/*
 * Loads whole regular files into memory and replaces files by writing a temporary sibling, then
 * renaming it over the target. The public writers all end in writeWithMode and differ in
 * permission bits and in whether those bits are forced. Failed opens, reads, writes, flushes and
 * renames hand their errno to checkCriticalErrno, which may raise the critical-error handler; the
 * caller still gets nullopt or false.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_errors.h"

namespace cw::platform {

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path) {
    // Without blocking, so that a FIFO or a device named by mistake is
    // refused instead of waiting for ever; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        checkCriticalErrno(errno, true);
        return std::nullopt;
    }
    struct stat st {};
    // A directory opens read-only without error, so this type check is what refuses it. Asking the
    // descriptor, not the path, ties the answer to the file that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. An empty file
    // therefore yields an empty vector, not nullopt.
    bool failed = std::ferror(f) != 0;
    if (failed) checkCriticalErrno(errno, true);
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

namespace {

bool writeWithMode(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode, bool exactMode) {
    std::filesystem::path tmp = path;
    tmp += ".tmp-" + std::to_string(getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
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
        // write may take fewer bytes than offered: if 4096 of 10000 go out, the next call offers
        // the remaining 5904.
        done += static_cast<size_t>(w);
    }
    // The flush comes before the rename so that the target's name does not move to data still
    // waiting in memory.
    if (ok && ::fsync(fd) != 0) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        checkCriticalErrno(errno, false);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace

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
