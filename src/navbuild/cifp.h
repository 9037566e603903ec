// Reader for the FAA's Coded Instrument Flight Procedures file FAACIFP18:
// ARINC 424-18 records of 132 fixed columns. Read are airports (PA),
// runways (PG), VHF navaids (D), NDBs (DB), en-route waypoints (EA),
// airways (ER), controlled airspace (UC), restrictive airspace (UR) and
// the grid minimum off-route altitudes (AS); other sections are passed
// over. A record that is short, holds a field that does not parse or a
// position off the globe is reported with its line and skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/airspace.h"
#include "navbuild/diagnostics.h"
#include "navbuild/xplane.h"

namespace cw::navbuild {

// One airway record as it stands: its fix is placed once the navaids and
// fixes of every source are known.
struct CifpAirwayRecord {
    std::string route;
    long seq = 0;
    std::string fix, section;  // the fix's section: "D " VHF navaid, "DB" NDB, "EA" waypoint, …
    bool ends_airway = false;
    char level = ' ', direction = ' ';
    std::optional<int> min_ft, max_ft;
    long line = 0;
};

struct CifpData {
    AptData apt;
    NavData nav;
    FixData fix;
    std::vector<CifpAirwayRecord> airway_records;
    std::vector<OpenAirArea> airspaces;  // class B and C, special use
    std::vector<MoraCell> mora;
    // Areas the chart's layers have no class for: class D and other
    // controlled areas, and caution, training and unknown restrictive ones.
    size_t class_d = 0, other_controlled = 0, other_restrictive = 0;
};

void parseCifp(std::string_view text, const std::string& file, Diagnostics& diag, CifpData& out);

// The airway segments of the records: consecutive records of one route up
// to one that ends the airway, each fix at the navaid or fix of its name
// and kind nearest the previous point; a record's altitudes are those of
// the leg it starts. A fix found nowhere is reported and its legs skipped.
void resolveCifpAirways(const std::vector<CifpAirwayRecord>& records, const std::vector<Navaid>& navaids,
                        const std::vector<Fix>& fixes, const std::string& file, Diagnostics& diag,
                        std::vector<AirwaySegment>& out);

// "N47265432" / "W122182345" (degrees, minutes, seconds, hundredths) in
// degrees, north and east positive; nullopt when it is no such field.
std::optional<double> arincLatitude(std::string_view field);
std::optional<double> arincLongitude(std::string_view field);

}  // namespace cw::navbuild
