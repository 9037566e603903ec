// The files of a source folder as the FAA publishes them: plain, gzipped,
// inside a zip archive, or inside a zip archive inside one (the 28-day
// subscription packs its CSV archive into the larger one).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "navbuild/diagnostics.h"

namespace cw::navbuild {

class SourceFolder {
public:
    // Looks for `names` (case as published, compared without case) under
    // dir, a few levels deep, and in every zip archive there. A damaged or
    // truncated archive is reported as a warning and passed over.
    SourceFolder(const std::filesystem::path& dir, const std::vector<std::string>& names, Diagnostics& diag);

    // Where `name` was found ("dir/x.zip:CSV/APT_BASE.csv"), if it was.
    std::optional<std::string> where(const std::string& name) const;
    // Its whole text; nullopt (reported) when it cannot be read.
    std::optional<std::string> read(const std::string& name, Diagnostics& diag) const;

private:
    struct Place {
        std::filesystem::path file;  // the plain file or the outer archive
        std::string inner_zip;       // the archive inside it, if any
        std::string entry;           // the member holding the file; empty for a plain file
        int depth = 0;
    };
    void scanArchive(const std::filesystem::path& file, const std::string& inner, const std::string& bytes, int depth,
                     Diagnostics& diag);
    void offer(const std::string& base, Place place);
    std::vector<std::string> names_;
    std::map<std::string, Place> found_;  // by upper-case name
};

}  // namespace cw::navbuild
