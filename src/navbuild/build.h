// The navigation-data compiler: reads the open sources (X-Plane format
// airport, navaid, fix and airway files, the World Magnetic Model, Natural
// Earth and US Census outlines, a gazetteer) and writes the complete set of
// database files. The same inputs always give byte-identical files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navbuild/diagnostics.h"
#include "navbuild/model.h"

namespace cw::navbuild {

// Where the airports, navaids, fixes and airways come from. The magnetic
// model, outlines and gazetteer are read from src_dir whatever the kind.
enum class SourceKind : uint8_t {
    XPlane,       // apt.dat, nav.dat, fix.dat, awy.dat (FlightGear's or a pilot's AIRAC set)
    Faa,          // the FAA's 28-day NASR subscription (CSV) and CIFP (FAACIFP18), zipped or unpacked
    OurAirports,  // airports.csv, runways.csv, airport-frequencies.csv, navaids.csv, with an X-Plane set's fixes and airways
};

struct BuildOptions {
    SourceKind source = SourceKind::XPlane;
    // The FAA or OurAirports files for those kinds (src_dir when unset).
    std::optional<std::filesystem::path> source_dir;
    std::filesystem::path src_dir;
    // A pilot's own data set in the X-Plane formats (apt.dat, nav.dat or
    // earth_nav.dat, fix, awy): those four are read from here, the rest
    // (magnetic model, outlines, gazetteer) from src_dir.
    std::optional<std::filesystem::path> airac_dir;
    std::filesystem::path out_dir;
    int year = 0, month = 0, day = 0;  // magnetic model date and fallback cycle; 0: today
    std::optional<Region> region;      // keep only what lies inside
    uint16_t region_code = 0;          // EWP.DAT's header: which part of the world (0 North America)
    // Written to BIG.DAT (top, bottom, left, right in the chart's offset
    // degrees) so that Big Picture opens on the region; none when unset.
    std::optional<std::array<float, 4>> big_picture;
    std::optional<std::filesystem::path> airspace_file;  // OpenAir text
    std::function<void(const std::string&)> progress;  // one line per step
};

struct BuildCounts {
    size_t airports = 0, reduced_airports = 0, names = 0, vors = 0, ndbs = 0, intersections = 0, cities = 0,
           runways = 0, comms = 0, airway_segments = 0, airway_points = 0, airway_names = 0, mea_entries = 0,
           world1 = 0, world3 = 0, world4 = 0, special_airspaces = 0, controlled_airspaces = 0;
    // What the 16-bit record numbers could not hold (all 0 when the region
    // fits): airports, name index entries (city names and K-less
    // identifiers are given up first), airway points, and intersections
    // (numbered terminal fixes off the airways first, then named fixes off
    // the airways, then fixes on airways).
    struct Drops {
        size_t airports = 0, city_names = 0, short_idents = 0, airport_names = 0, airway_points = 0,
               numbered_fixes = 0, named_fixes = 0, airway_fixes = 0;
        // Anything a pilot needs: all but the numbered terminal fixes.
        bool needed() const {
            return airports + city_names + short_idents + airport_names + airway_points + named_fixes + airway_fixes > 0;
        }
    } dropped;
    // Low-altitude (victor-class) segments, once per pair of ends, and those
    // without a name record the route builder can find.
    size_t usable_airway_segments = 0, unnamed_airway_segments = 0;
    int cycle = 0;
    // OpenAir classes the chart has no layer for, with their counts ("E 3, G 2").
    std::string airspaces_passed_over;
};

// False when the build stopped (the reasons are in diag); no file of the
// output directory is replaced then.
bool buildNavData(const BuildOptions& options, Diagnostics& diag, BuildCounts& counts);

// The sources as read, so that several builds (one per region) read them
// once: loadNavSources reads what `options` names (nullptr when a source
// the build needs is missing or bad; diag says why), and buildNavData
// compiles them with the options' region, date and output folder. The
// airspace file is read by each build.
struct NavSources;
std::shared_ptr<const NavSources> loadNavSources(const BuildOptions& options, Diagnostics& diag);
bool buildNavData(const BuildOptions& options, const NavSources& sources, Diagnostics& diag, BuildCounts& counts);

// "38 412 airports, 3 251 VORs, …" for the end of a build.
std::string describeCounts(const BuildCounts& counts);

// Picks a source file under dir by name (plain or ".gz"), searching a few
// directory levels deep so a fetched tree or an X-Plane data folder works
// as it stands. The shallowest, then alphabetically first match wins.
std::optional<std::filesystem::path> findSource(const std::filesystem::path& dir,
                                                const std::vector<std::string>& names);

// Lower-case accents and other non-ASCII letters folded to plain ASCII
// ("Montréal" → "Montreal"); other bytes above 127 are dropped.
std::string asciiFold(const std::string& utf8);

}  // namespace cw::navbuild
