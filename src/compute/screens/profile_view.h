// The vertical profile view (F4, Route/Profile, Quick Plan's Profile): the
// route from the side with each leg's climb, cruise and descent as
// computed, the MEAs and the airport elevations, the totals and the
// selected leg's figures, and the flight engineer's slider column to set
// that leg's (or every leg's) altitude, engine setting and temperature.
// From it: the leg's winds and added fuel, Import Winds, the altitude
// optimizer and the navigation log.
#pragma once

#include <cstdint>
#include <vector>

#include "compute/legs.h"
#include "route/route.h"
#include "session/session.h"
#include "ui/action_ranges.h"

namespace cw::compute {

// Action numbers of the view and of its leg winds dialog.
inline constexpr int kActionProfile = ui::kProfileActions.first;
inline constexpr int kActionLegData = ui::kLegDataActions.first;

// Returns the main loop's result 2 on every path.
int profileCommand(session::Session& session);

// The distance along the route at each waypoint (NM, first 0), from the
// computed legs.
[[nodiscard]] std::vector<double> waypointDistances(const std::vector<RouteLeg>& legs);
// Whether the leg leaving waypoint `leg` is flown below its minimum
// altitude (its MEA, else the grid MORA the program's database knows).
[[nodiscard]] bool belowMinimum(session::Session& session, int leg);

}  // namespace cw::compute
