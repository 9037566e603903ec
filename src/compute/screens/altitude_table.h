// The altitude optimizer's window: the candidate altitudes with their trip
// time, fuel and cost, a "User Altitude" field that adds one of the
// pilot's, and the pick that flies every leg at the chosen altitude.
#pragma once

#include "ui/action_ranges.h"

namespace cw::compute {

// Action numbers of the window.
inline constexpr int kActionOptimizer = ui::kOptimizerActions.first;

// Builds the table for the current route with the flight engineer's
// manifold pressure and shows it. 0x801 when a row was picked (every
// waypoint then has its altitude and the legs are computed again), 0x800
// when closed without one or refused (with the message shown).
int altitudeOptimizerDialog();

}  // namespace cw::compute
