// Readers for the X-Plane navigation data text formats that FlightGear ships
// and AIRAC suppliers publish: apt.dat (1000, 1100, 1200), nav.dat (810,
// 1100, 1150, 1200), fix.dat (600, 1101, 1200) and awy.dat (640, 1100).
//
// A file without the "I"/"A" line and a known version number stops the build
// (it is not one of these files). A line that is damaged (too few fields, a
// number that does not parse, a position off the globe) is reported with its
// file and line and skipped; for an airport header that means the whole
// airport up to the next header. Row codes the planner has no use for are
// passed over silently.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "navbuild/diagnostics.h"
#include "navbuild/model.h"

namespace cw::navbuild {

struct SourceHeader {
    int version = 0;
    int cycle_year = 0;  // "data cycle 2013.10" or "data cycle 1802"
    int cycle_number = 0;  // 1-13 within the year, 0 when the header has none
};

struct AptData {
    SourceHeader header;
    std::vector<Airport> airports;
};
struct NavData {
    SourceHeader header;
    std::vector<Navaid> navaids;
};
struct FixData {
    SourceHeader header;
    std::vector<Fix> fixes;
};
struct AwyData {
    SourceHeader header;
    std::vector<AirwaySegment> segments;
};

// Each returns false when the file as a whole is unusable (error reported).
bool parseAptDat(std::string_view text, const std::string& file, Diagnostics& diag, AptData& out);
bool parseNavDat(std::string_view text, const std::string& file, Diagnostics& diag, NavData& out);
bool parseFixDat(std::string_view text, const std::string& file, Diagnostics& diag, FixData& out);
// Version 1100 names its points by identifier, region and type; their
// positions come from the navaids and fixes already read.
bool parseAwyDat(std::string_view text, const std::string& file, Diagnostics& diag,
                 const std::vector<Navaid>& navaids, const std::vector<Fix>& fixes, AwyData& out);

// Names that mark a private or military field ("PVT", "Private", "AFB", "NAS", …).
bool privateOrMilitaryName(const std::string& name);

// Length of the great circle between two points in feet (runway lengths).
double distanceFt(const LatLon& a, const LatLon& b);

}  // namespace cw::navbuild
