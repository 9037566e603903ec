// What the report commands share beyond cli_util's route and aircraft
// arguments: the pilot's name, a chart window around a route, and writing
// an output file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "cli/cli_util.h"
#include "route/route.h"

namespace cw::cli {

// --user NAME, else the first line of USER.NAM in the aircraft folder.
std::string pilotName(const Dirs& dirs, const std::optional<std::string>& user);

// A chart window around the route with a margin, in offset degrees.
route::ChartEdges chartAround(const route::Route& r);

// Writes `text` beside the target and renames it over ("-": to standard
// output); false after the message.
bool writeOutput(const std::filesystem::path& path, const std::string& text);
// Writes a route file named `out` (".RTE" added when it has no extension;
// "-": to standard output); the name written, nullopt after the message.
std::optional<std::string> writeRouteOutput(const std::string& out, const route::RouteFile& file,
                                            const aircraft::FlightLoading* loading);

}  // namespace cw::cli
