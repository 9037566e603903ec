// Cruise altitudes for a route just built along the airways: every leg
// whose airway MEA lies above its altitude is raised to the lowest IFR
// altitude for its direction of flight at or above the MEA (odd thousands
// for magnetic courses 0-179, even thousands for 180-359). The pilot can
// still type another altitude afterwards.
#pragma once

#include <cstdint>

#include "aircraft/aircraft.h"
#include "route/route.h"

namespace cw::route {

// The lowest direction-of-flight altitude at or above `minimum_ft`.
[[nodiscard]] int32_t directionOfFlightAltitude(int32_t minimum_ft, double magnetic_course_deg);

// Raises the legs below their MEA as above, never above the aircraft's
// maximum operating altitude (such a leg keeps its altitude, and the log
// flags it). Returns how many legs were raised.
int raiseLegsToTheirMea(Route& route, const aircraft::Aircraft& ac);

}  // namespace cw::route
