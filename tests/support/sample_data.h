// The files a user's working directory holds, taken from this build: the
// sample aircraft, the fonts, the bundled database, and the cirro program
// run over that database.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace cw::test {

inline const std::filesystem::path kBundledNavData = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
inline const std::string kCirroProgram = (std::filesystem::path(CIRRO_BINARY_DIR) / "src" / "cli" / "cirro").string();

inline bool bundledDatabaseBuilt() { return std::filesystem::exists(kBundledNavData / "APT.DAT"); }

// Copies the files of `sub` of the source data folder (fonts, aircraft)
// that `wanted` takes into `dir`.
template <typename Wanted>
void copySourceData(const char* sub, const std::filesystem::path& dir, Wanted wanted) {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(CIRRO_SOURCE_DATA_DIR) / sub))
        if (wanted(e.path())) std::filesystem::copy_file(e.path(), dir / e.path().filename());
}

// The sample aircraft files and DEFAULT.DAT.
inline void copySampleAircraft(const std::filesystem::path& dir) {
    copySourceData("aircraft", dir, [](const std::filesystem::path& p) {
        return p.extension() == ".AIR" || p.filename() == "DEFAULT.DAT";
    });
}

// The fonts, the sample aircraft and links to the bundled database: what
// the whole program needs to run in `dir`.
inline void installProgramFiles(const std::filesystem::path& dir) {
    copySourceData("fonts", dir, [](const std::filesystem::path& p) { return p.extension() == ".FNT"; });
    copySampleAircraft(dir);
    for (const auto& e : std::filesystem::directory_iterator(kBundledNavData))
        std::filesystem::create_symlink(e.path(), dir / e.path().filename());
}

// `cirro ARGS` over the bundled database, its output and errors appended to `out`.
inline int cirroOverBundled(const std::string& args, std::string* out, const std::filesystem::path& dir = {}) {
    return runCommand(kCirroProgram + " " + args + " --data " + kBundledNavData.string() + " 2>&1", out, dir);
}

}  // namespace cw::test
