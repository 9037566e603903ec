// Airspace outlines from the OpenAir text format (AC, AN, AL, AH, DP, V, DC,
// DA, DB records) for the special-use (restricted, prohibited, danger, MOA)
// and controlled (class B as TCA, class C as ARSA) airspace files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/diagnostics.h"
#include "navbuild/model.h"
#include "navdb/chart_records.h"
#include "platform/bytes.h"

namespace cw::navbuild {

struct OpenAirSegment {
    char type = 'L';  // 'L' line from point, 'C' circle, 'A'/'B' clockwise/anticlockwise arc
    LatLon point;
    LatLon other;     // circle: a point on the circle; arc: the centre
};

struct OpenAirArea {
    char type = 'R';  // the header's type letter
    bool controlled = false;
    std::string label;
    // Encoded limits; not specified until an AL / AH row gives one.
    int16_t lower = navdb::kLimitNotSpecified, upper = navdb::kLimitNotSpecified;
    std::vector<OpenAirSegment> segments;
    LatLon min{90, 180}, max{-90, -180};
};

// Class D and control zones (CTR) go into the controlled layer as its
// smallest class (ARSA); classes the chart has no layer for (E, F, G, RMZ,
// TMZ, …) are passed over and counted by class in `passed_over`.
void parseOpenAir(std::string_view text, const std::string& file, Diagnostics& diag, std::vector<OpenAirArea>& out,
                  std::map<std::string, size_t>* passed_over = nullptr);

// "SFC" → ground, "UNLTD" → unlimited, "FL180" → 1180, "4500ft" / "4500 MSL" → 45.
std::optional<int16_t> encodeAltitudeLimit(std::string_view text);

struct AirspaceFiles {
    platform::ByteWriter sua_header, sua_segments, ctl_header, ctl_segments;
    size_t special_count = 0, controlled_count = 0;
};
AirspaceFiles encodeAirspaces(const std::vector<OpenAirArea>& areas);

}  // namespace cw::navbuild
