// One program per working directory is the rule; a second one is allowed
// after a warning, since routes and settings are then shared. The lock is
// an flock on "CIRROWEND.LCK" holding the owner's process id, so a crashed
// program never leaves a stale lock behind.
#pragma once

#include <filesystem>
#include <optional>

namespace cw::session {

inline constexpr const char* kInstanceLockFile = "CIRROWEND.LCK";

// The lock of one run, held from take() until release() (shutdown) or the
// process ends.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { release(); }

    // Takes the lock in `dir`. Returns the process id of another program
    // holding it (0 when its id cannot be read); nullopt when the lock is
    // ours, or cannot be taken at all (a read-only directory).
    std::optional<long> take(const std::filesystem::path& dir = ".");
    // Gives the lock up.
    void release();

private:
    int fd_ = -1;
};

// Whether a program holds the lock in `dir` (for cirro, which shares the
// directory's files with it): its process id (0 when unreadable), or nullopt.
std::optional<long> instanceRunning(const std::filesystem::path& dir);

}  // namespace cw::session
