// What the route subcommands of cirro share beyond cli_util: the kind
// words of listings, and the builders' subcommands (route airways, gc,
// p2p) with their helper for route new.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "cli/cli_util.h"
#include "cli/output.h"
#include "compute/legs.h"
#include "route/route.h"

namespace cw::cli::route_cmd {

using cw::cli::Dirs;
// The kind's word in listings ("AIRPORT", "VOR", "RNAV" ...).
const char* kindWord(int16_t kind);

// The navigation log's legs as json or csv text, in named units.
std::string navlogTable(const route::Route& route, const std::vector<compute::RouteLeg>& legs,
                        const aircraft::Aircraft& ac, Format format);

// cirro route airways|gc|p2p: args after the subcommand word.
int runRouteBuild(const std::string& sub, const Args& args);
// route new --airways: the victor route between the route's two waypoints;
// false after the message when none could be built.
bool addAirways(route::Route& route, const Dirs& dirs, const aircraft::Aircraft& ac);
// cirro route fuel: args after the subcommand word.
int runRouteFuel(const Args& args);

}  // namespace cw::cli::route_cmd
