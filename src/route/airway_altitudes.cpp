#include "route/airway_altitudes.h"

#include <cmath>

#include "geo/geometry.h"

namespace cw::route {

int32_t directionOfFlightAltitude(int32_t minimum_ft, double magnetic_course_deg) {
    const double mc = std::fmod(std::fmod(magnetic_course_deg, 360.0) + 360.0, 360.0);
    const bool eastbound = mc < 180.0;
    int32_t thousands = (std::max<int32_t>(minimum_ft, 0) + 999) / 1000;
    if ((thousands % 2 == 1) != eastbound) ++thousands;
    return thousands * 1000;
}

int raiseLegsToTheirMea(Route& route, const aircraft::Aircraft& ac) {
    int raised = 0;
    for (size_t i = 0; i + 1 < route.waypoints.size(); ++i) {
        const RouteWaypoint& from = route.waypoints[i];
        RouteWaypoint& to = route.waypoints[i + 1];  // holds the leg's altitude
        if (!(from.kind & kMeaKnown) || from.mea_ft <= 0 || to.altitude_ft >= from.mea_ft) continue;
        const double tc = geo::trueCourse(from.lat_code, from.lon_code, to.lat_code, to.lon_code);
        const int32_t alt = directionOfFlightAltitude(from.mea_ft, tc + to.magvar_deg_west);
        if (ac.basics.max_altitude_ft > 0 && alt > ac.basics.max_altitude_ft) continue;
        to.altitude_ft = alt;
        ++raised;
    }
    return raised;
}

}  // namespace cw::route
