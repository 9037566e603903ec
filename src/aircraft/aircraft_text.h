// A readable text description of an aircraft ("key: value" lines), from
// which the sample aircraft files are built, so they can be reviewed and
// regenerated. `cirro aircraft build` turns one into a "%s.AIR" file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "aircraft/aircraft.h"

namespace cw::aircraft {

struct AircraftTextResult {
    std::optional<Aircraft> aircraft;
    std::string error;  // "line N: ..." when the text cannot be used
};

// Parses the description; the points are sorted and, outside QUICK
// PERFORMANCE mode, fitted (a failing fit is an error).
[[nodiscard]] AircraftTextResult parseAircraftText(std::string_view text);

}  // namespace cw::aircraft
