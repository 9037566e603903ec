// Airport information and user waypoints as the screens open them: from
// the route editor's airport rows, Waypoint Info clicks and Alt+click on
// the chart.
#pragma once

#include "navdb/records.h"

namespace cw::navdb {

// The airport information window for one airport record; returns when the
// pilot closes it.
void showAirportInfo(const AptRecord& apt);

// Alt+click on the chart: the user-waypoint editor opened on a new waypoint
// at the position (offset degrees: latitude + 90, west longitude + 180).
// Returns the command result (1 redraw, 2 carry on).
int newUserWaypointAt(double lat_offset_deg, double lon_offset_deg);

// The NavData cycle check: the obsolete-data caution when the database's
// cycle has expired, at most once per run.
void checkNavDataAge();

}  // namespace cw::navdb
