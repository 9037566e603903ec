// Routes typed as text, as pilots file and pass them on: "KSEA SEA V23 OLM
// V287 BTG KPDX", or an ICAO item 15 ("N0110A060 SEA V23 OLM DCT BTG").
// Words are identifiers (airports, VORs, NDBs, intersections, user
// waypoints; an identifier several records share is taken nearest the
// previous point), airways between two of their points (every point along
// the airway, the legs named with their MEAs), DCT, speed and level groups
// (the level applied to the legs that follow), positions ("4530N12245W",
// "46N122W", "N4530.5W12245.2") and radial-distance fixes ("SEA180020").
// Pure: reads the database folder, draws nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aircraft/aircraft.h"
#include "route/route.h"

namespace cw::route {

// How much a screen's route field holds: a long cross-country route as filed.
inline constexpr int kRouteStringChars = 250;

struct RouteStringResult {
    std::optional<Route> route;  // nullopt when some word could not be placed
    std::string problem;         // then: the word and why
};

[[nodiscard]] RouteStringResult parseRouteString(std::string_view text, const std::filesystem::path& data_dir,
                                                 const aircraft::Aircraft& ac);

}  // namespace cw::route
