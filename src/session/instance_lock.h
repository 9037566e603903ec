// One program per working directory is the rule; a second one is allowed
// after a warning, since routes and settings are then shared. The lock is
// an flock on "CIRROWEND.LCK" holding the owner's process id, so a crashed
// program never leaves a stale lock behind.
#pragma once

#include <filesystem>
#include <optional>

namespace cw::session {

inline constexpr const char* kInstanceLockFile = "CIRROWEND.LCK";

// Takes the lock in `dir` for the rest of the process. Returns the process
// id of another program holding it (0 when its id cannot be read); nullopt
// when the lock is ours, or cannot be taken at all (a read-only directory).
std::optional<long> takeInstanceLock(const std::filesystem::path& dir = ".");

// Whether a program holds the lock in `dir` (for cirro, which shares the
// directory's files with it): its process id (0 when unreadable), or nullopt.
std::optional<long> instanceRunning(const std::filesystem::path& dir);

// Gives the lock up (shutdown).
void releaseInstanceLock();

}  // namespace cw::session
