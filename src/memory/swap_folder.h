// A private folder for one process's swap files, so that two programs
// started in the same working directory never share VIR/DMP files, and a
// read-only working directory does not stop the swap store.
#pragma once

#include <filesystem>
#include <optional>

namespace cw::memory {

// Creates "cirrowend-swap-PID" (owner-only) under `parent` (default: the
// system's temporary directory), first removing the folders of this name
// that processes no longer running left behind. nullopt when it cannot be
// made.
std::optional<std::filesystem::path> makeSwapFolder(const std::filesystem::path& parent = {});

// Removes a folder made by makeSwapFolder with whatever it still holds.
void removeSwapFolder(const std::filesystem::path& folder);

}  // namespace cw::memory
