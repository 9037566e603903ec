// A scratch folder of this process for the readers that take a path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace cw::fuzz {

// Created on first use in the system's temporary folder, removed at exit.
const std::filesystem::path& scratchDir();
void writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Removes every file of the scratch folder.
void clearScratchDir();

}  // namespace cw::fuzz
