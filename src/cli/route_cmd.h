// What the route subcommands of cirro share: the database and aircraft
// directories, the aircraft and route file readers, and the builders'
// subcommands (route airways, gc, p2p) with their helper for route new.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "cli/cli_util.h"
#include "route/route.h"

namespace cw::cli::route_cmd {

struct Dirs {
    std::filesystem::path data = ".";
    std::filesystem::path aircraft = ".";
};
// Takes --data DIR and --dir DIR; false (after the message) on a bad one.
bool takeDirs(Args& args, Dirs& dirs);
// The aircraft named on the command line, else `fallback`, else DEFAULT.DAT's.
bool loadAircraftFor(const Dirs& dirs, const std::optional<std::string>& reg, const std::string& fallback,
                     aircraft::Aircraft& out);
// Reads a route file, reporting damage on stderr.
std::optional<route::RouteFile> readRoute(const std::string& name);
std::string printable(std::string s);
const char* kindWord(int16_t kind);
route::ChartEdges chartAround(const route::Route& r);

// cirro route airways|gc|p2p: args after the subcommand word.
int runRouteBuild(const std::string& sub, Args args);
// route new --airways: the victor route between the route's two waypoints;
// false after the message when none could be built.
bool addAirways(route::Route& route, const Dirs& dirs, const aircraft::Aircraft& ac);

}  // namespace cw::cli::route_cmd
