// Updating the database from the publishers' current files: the FAA's
// 28-day NASR subscription and CIFP of the AIRAC cycle in force, or
// OurAirports' CSV files. The files are downloaded into a folder that keeps
// them (see download.h), then compiled into the database folder. When a
// download fails nothing is built, so the database stays as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "navbuild/build.h"
#include "navbuild/download.h"
#include "navdb/cycle.h"

namespace cw::navbuild {

// What an update of one source kind downloads on a day.
struct UpdateSet {
    navdb::AiracCycle cycle;  // in force that day
    std::vector<DownloadItem> items;
};
// nullopt for a kind that has no download (X-Plane sets are the pilot's own).
std::optional<UpdateSet> updateSet(SourceKind source, const navdb::CivilDate& day, const std::string& base);

struct UpdateOptions {
    SourceKind source = SourceKind::OurAirports;
    // Region, magnetic model and outline folder (src_dir), X-Plane fixes and
    // airways (airac_dir) and the database folder (out_dir); the source and
    // its folder are filled in.
    BuildOptions build;
    std::filesystem::path keep_dir;  // the downloads kept between updates
    std::string base;                // replaces the publishers' scheme and host (see rebased)
    navdb::CivilDate day;            // whose cycle is fetched; year 0: today
    std::function<void(const std::string&)> say;
    std::function<bool(const std::string& file, uint64_t done, uint64_t total)> progress;
    // The compile step; buildNavData when unset.
    std::function<bool(const BuildOptions&, Diagnostics&, BuildCounts&)> build_step;
};

enum class UpdateOutcome {
    Built,          // new files came in (or the database had not been built from them) and it was rebuilt
    Unchanged,      // nothing new: the database was built from these very files already
    DownloadFailed, // `error` says which address and why; nothing was built
    BuildFailed,    // diag says why; no database file was replaced
};

// The options of an update into `data_dir` as the program and `cirro`
// start them: the downloads kept in DATA/navsrc/KIND, the magnetic model and
// outlines from DATA/navsrc when a fetch put them there (else from the
// bundled set under `installed_data`), the default region, and the
// download base from CIRRO_DOWNLOAD_BASE.
UpdateOptions defaultUpdateOptions(SourceKind source, const std::filesystem::path& data_dir,
                                   const std::filesystem::path& installed_data);

// The region a build without one cuts: the continental United States and
// southern Canada (16-bit record numbers cannot hold the world).
inline const Region kDefaultRegion{23, 53, -130, -62};

UpdateOutcome updateNavData(const UpdateOptions& options, Diagnostics& diag, BuildCounts& counts, std::string& error);

// What a database folder was last built from, as a stamp file beside the
// sources: an update that brings nothing new finds the same key there and
// skips the build. builtFrom is true when the stamp holds `key` and the
// folder has its database; recordBuilt writes it after a build.
bool builtFrom(const std::filesystem::path& stamp, const std::string& key, const std::filesystem::path& out_dir);
void recordBuilt(const std::filesystem::path& stamp, const std::string& key);

// The kept folder's name for a source kind ("faa", "ourairports").
std::string keptFolderName(SourceKind source);

}  // namespace cw::navbuild
