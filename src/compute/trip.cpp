/*
 * Totals a route in two independent ways: estimateTrip works from the waypoints and their winds
 * alone, while tripFigures adds up legs already computed and works out their fuel. In both, leg i
 * takes its route data from the waypoint it ends at, i + 1.
 */
#include "compute/trip.h"

#include <cmath>

#include "compute/winds.h"
#include "geo/geometry.h"
#include "platform/numeric.h"

namespace cw::compute {

TripEstimate estimateTrip(const route::Route& route, const aircraft::Aircraft& ac) {
    TripEstimate t;
    for (int i = 0; i + 1 < route.count(); ++i) {
        const auto& from = route.waypoints[static_cast<size_t>(i)];
        const auto& to = route.waypoints[static_cast<size_t>(i + 1)];
        if (from.lat_code == to.lat_code && from.lon_code == to.lon_code) continue;
        const double dist = geo::greatCircleDistance(from.lat_code, from.lon_code, to.lat_code, to.lon_code);
        t.dist_nm += dist;
        const double tas = legTas(ac, to, to.altitude_ft);
        // The distance is already counted here, so without performance the trip still has its
        // length but no minutes.
        if (tas <= 0) continue;
        const double tc = geo::trueCourse(from.lat_code, from.lon_code, to.lat_code, to.lon_code);
        double gs = groundSpeed(tas, tc, windSpeedAt(to.winds, to.altitude_ft),
                                         windDirectionAt(to.winds, to.altitude_ft));
        // Keeps the divisor below positive, as tas is above zero here.
        if (gs <= 0) gs = tas;
        t.time_min += platform::truncMinutes(dist / gs * 60);
    }
    return t;
}

TripFigures tripFigures(const route::Route& route, const aircraft::Aircraft& ac,
                        const std::vector<RouteLeg>& legs) {
    TripFigures f;
    double fuel = 0;
    for (size_t i = 0; i < legs.size() && i + 1 < route.waypoints.size(); ++i) {
        const auto& L = legs[i];
        const int32_t minutes = L.start_time_min + L.cruise_time_min + L.end_time_min;
        f.time_min += minutes;
        f.dist_nm += L.start_dist_nm + L.cruise_dist_nm + L.end_dist_nm;
        const double ff = legFuelFlow(ac, route.waypoints[i + 1], L.cruise_alt_ft);
        // Dividing by 6 here and by 10 below makes minutes times flow over 60: 90 minutes at a
        // flow of 125 add 1875, kept as 187.
        fuel += minutes * ff * (1.0 / 6);
    }
    // Taxi and take-off fuel once per take-off: the departure and each stop.
    int32_t take_offs = 1;
    // Starts at 1 because the initial count covers waypoint 0.
    for (size_t i = 1; i < legs.size(); ++i)
        if (isLandingStop(route, i)) ++take_offs;
    // Held inside 32 bits: the fuel flows of a damaged aircraft file can
    // give any amount.
    f.fuel_tenths = platform::truncToInt32(std::trunc(fuel * 0.1) + static_cast<double>(take_offs) *
                                                                         ac.basics.taxi_fuel_tenths);
    return f;
}

}  // namespace cw::compute
