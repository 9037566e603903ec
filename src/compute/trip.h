// The trip estimate behind the reports' totals and preconditions: flight
// time at each leg's ground speed, the direct distance, and the trip fuel
// of the computed legs including the taxi fuel.
#pragma once

#include <cstdint>
#include <vector>

#include "aircraft/aircraft.h"
#include "compute/legs.h"
#include "route/route.h"

namespace cw::compute {

struct TripEstimate {
    int32_t time_min = 0;      // whole minutes per leg at its cruise ground speed
    double dist_nm = 0;        // great-circle distances between differing positions
};

// Before any leg computation: legs whose two ends coincide are skipped, and
// a leg whose wind is stronger than the airspeed is timed at the airspeed
// (the leg computation reports that wind). 0 minutes without performance.
[[nodiscard]] TripEstimate estimateTrip(const route::Route& route, const aircraft::Aircraft& ac);

// Trip figures of computed legs.
struct TripFigures {
    int32_t time_min = 0;
    double dist_nm = 0;
    int32_t fuel_tenths = 0;  // leg fuel at each leg's cruise fuel flow, plus taxi per take-off
};
[[nodiscard]] TripFigures tripFigures(const route::Route& route, const aircraft::Aircraft& ac,
                                      const std::vector<RouteLeg>& legs);

}  // namespace cw::compute
