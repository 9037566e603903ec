// What the route commands share: the --data and --dir folders, route files
// read with their damage reported, the aircraft named or remembered, the
// route's loading, and the pilot's name for the reports.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "cli/cli_util.h"
#include "route/route.h"

namespace cw::cli {

struct Dirs {
    std::filesystem::path data = ".";
    std::filesystem::path aircraft = ".";
};
// Takes --data DIR and --dir DIR; false (after the message) when bad.
bool takeDirs(Args& args, Dirs& dirs);

// Reads a route file (".RTE" added when the name has no "."), reporting
// damage on stderr; nullopt after the message when it cannot be read.
std::optional<route::RouteFile> readRoute(const std::string& name);

// The aircraft named on the command line, else `fallback`, else DEFAULT.DAT's.
bool loadAircraftFor(const Dirs& dirs, const std::optional<std::string>& reg, const std::string& fallback,
                     aircraft::Aircraft& out);

// The route file's loading when it fits the aircraft, else its default loading.
aircraft::FlightLoading routeLoading(const route::RouteFile& file, const aircraft::Aircraft& ac);

// --user NAME, else the first line of USER.NAM in the aircraft folder.
std::string pilotName(const Dirs& dirs, const std::optional<std::string>& user);

// A chart window around the route with a margin, in offset degrees.
route::ChartEdges chartAround(const route::Route& r);

// Writes `text` beside the target and renames it over; false after the message.
bool writeOutput(const std::filesystem::path& path, const std::string& text);

}  // namespace cw::cli
