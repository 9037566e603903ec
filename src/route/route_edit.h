// Editing the route: adding a found database entry at a place in the list
// (replacing, inserting or appending), removing the marked waypoints, and
// the marks themselves. Screens and the command line share these, so the
// 50-waypoint rule and the airway refresh of changed legs live in one place.
#pragma once

#include <filesystem>

#include "aircraft/aircraft.h"
#include "route/route.h"

namespace cw::route {

enum class AddResult {
    Added,    // replaced the waypoint at the index, or appended
    Inserted, // the waypoints from the index moved one place down first
    TooMany,  // refused: the index (or the grown count) would pass 50 waypoints
};

// Puts `src` at `index`: appends when index == count, replaces the waypoint
// there otherwise, or with `insert` moves the waypoints from `index` on one
// place down first. The leg arriving at the new waypoint is a new leg: its
// airway and MEA (kept on the waypoint before) are cleared and looked up
// again. Indexes beyond the count are taken as the count.
AddResult addWaypointAt(Route& route, int index, bool insert, const WaypointSource& src,
                        const aircraft::Aircraft& ac, const std::filesystem::path& data_dir);

// Removes every marked waypoint. Each leg that now joins the waypoint before
// a removed one to a new successor carries no stale airway: its airway and
// MEA are cleared and looked up again in MEAS.TXT. Returns how many went.
int deleteMarkedWaypoints(Route& route, const std::filesystem::path& data_dir);

void clearMarks(Route& route);
int markedCount(const Route& route);
// Marks every waypoint from a to b (either order), the others unchanged.
void markRange(Route& route, int a, int b);

// An automatic builder may leave more than 50 waypoints: the log and the
// profile take the first 50. True when the route was cut.
bool cutToLimit(Route& route);

// Clears the airway, MEA and MEA-known flag of the leg that arrives at
// waypoint `index` (kept on waypoint index - 1) and looks it up again.
void refreshLegInto(Route& route, int index, const std::filesystem::path& data_dir);

}  // namespace cw::route
