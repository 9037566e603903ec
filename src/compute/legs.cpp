#include "compute/legs.h"

#include <cmath>
#include <cstdlib>

#include "aircraft/performance.h"
#include "compute/winds.h"
#include "geo/geometry.h"
#include "platform/numeric.h"

namespace cw::compute {

int32_t climbTime(const aircraft::Aircraft& ac, int32_t h1_ft, int32_t h2_ft) {
    const double r0 = ac.basics.climb_rate_fpm;
    const double rc = ac.basics.max_altitude_roc_fpm;
    const double h = ac.basics.max_altitude_ft;
    if (r0 == 0 || h == 0) return 0;
    const double r = ((rc - r0) / h * (static_cast<double>(h1_ft) + h2_ft) + 2 * r0) * 0.5;
    if (r == 0) return 0;
    return platform::truncMinutes((static_cast<double>(h2_ft) - h1_ft) / r);
}

int32_t descentTime(const aircraft::Aircraft& ac, int32_t h1_ft, int32_t h2_ft) {
    if (ac.descent_rate_fpm == 0) return 0;
    return platform::truncMinutes((static_cast<double>(h1_ft) - h2_ft) / ac.descent_rate_fpm);
}

double groundSpeed(double a, double tc, double w, double d) {
    if (a == 0) return w == 0 ? 0.0 : -1.0;  // no airspeed: standing still, or blown away
    const double angle = (std::fabs(360 - tc) + d + 180) * kWindDegToRad;
    const double x = w * std::sin(angle) / a;
    if (x >= 1 || x <= -1) return -1;
    return std::cos(std::asin(x)) * a + std::cos(angle) * w;
}

double trueHeading(double a, double tc, double w, double d) {
    // The heading that holds the course: turn into the wind by the wind
    // correction angle of the same triangle groundSpeed solves.
    if (a == 0 || w == 0) return tc;
    const double x = w * std::sin((std::fabs(360 - tc) + d + 180) * kWindDegToRad) / a;
    const double wca = std::asin(std::fmax(-1.0, std::fmin(1.0, x))) * kWindRadToDeg;
    double h = tc - wca;
    if (h <= 0) h += 360;
    else if (h > 360) h -= 360;
    return h;
}

int32_t legTas(const aircraft::Aircraft& ac, const route::RouteWaypoint& to, int32_t alt_ft) {
    return aircraft::lookupPerformance(ac, alt_ft, to.winds.isa_dev_c, to.power1, to.power2,
                                       aircraft::PerformanceOutput::Tas);
}

int32_t legFuelFlow(const aircraft::Aircraft& ac, const route::RouteWaypoint& to, int32_t alt_ft) {
    return aircraft::lookupPerformance(ac, alt_ft, to.winds.isa_dev_c, to.power1, to.power2,
                                       aircraft::PerformanceOutput::FuelFlow);
}

namespace {

// The corrections lower altitudes by 2000 ft or pin them to a neighbour, so
// the fit ends long before this; the cap only guards against aircraft data
// (negative rates) that make a climb take negative time.
constexpr int kMaxFitPasses = 2000;

struct Segment {
    double gs = 0, heading = 0;
};

Segment segment(double airspeed, double tc, int wind_speed, int wind_dir) {
    return {groundSpeed(airspeed, tc, wind_speed, wind_dir), trueHeading(airspeed, tc, wind_speed, wind_dir)};
}

// TAS per leg, looked up again only when the fit changed the leg's altitude.
struct TasCache {
    std::vector<int32_t> alt_ft;
    std::vector<double> tas_kt;
};

void computePass(const route::Route& route, const aircraft::Aircraft& ac, std::vector<RouteLeg>& legs,
                 TasCache& cache) {
    for (size_t i = 0; i < legs.size(); ++i) {
        RouteLeg& L = legs[i];
        const route::RouteWaypoint& from = route.waypoints[i];
        const route::RouteWaypoint& to = route.waypoints[i + 1];
        L.flags = 0;
        if (L.start_alt_ft < L.cruise_alt_ft) L.flags |= kClimbAtStart;
        if (L.start_alt_ft > L.cruise_alt_ft) L.flags |= kDescentAtStart;
        if (L.cruise_alt_ft > L.end_alt_ft) L.flags |= kDescentAtEnd;
        if (L.cruise_alt_ft < L.end_alt_ft) L.flags |= kClimbAtEnd;

        L.start_time_min = (L.flags & kClimbAtStart)     ? climbTime(ac, L.start_alt_ft, L.cruise_alt_ft)
                           : (L.flags & kDescentAtStart) ? descentTime(ac, L.start_alt_ft, L.cruise_alt_ft)
                                                         : 0;
        L.end_time_min = (L.flags & kClimbAtEnd)     ? climbTime(ac, L.cruise_alt_ft, L.end_alt_ft)
                         : (L.flags & kDescentAtEnd) ? descentTime(ac, L.cruise_alt_ft, L.end_alt_ft)
                                                     : 0;

        const int32_t start_mid = static_cast<int32_t>((static_cast<int64_t>(L.start_alt_ft) + L.cruise_alt_ft) / 2);
        const int32_t end_mid = static_cast<int32_t>((static_cast<int64_t>(L.cruise_alt_ft) + L.end_alt_ft) / 2);
        const WindAt cruise_w = windAt(to.winds, L.cruise_alt_ft);
        const WindAt sw = windAt(to.winds, start_mid);
        const WindAt ew = windAt(to.winds, end_mid);
        L.cruise_wind_speed_kt = static_cast<int16_t>(cruise_w.speed_kt);
        L.cruise_wind_dir_deg = static_cast<int16_t>(cruise_w.direction_deg);
        L.start_wind_speed_kt = static_cast<int16_t>(sw.speed_kt);
        L.start_wind_dir_deg = static_cast<int16_t>(sw.direction_deg);
        L.end_wind_speed_kt = static_cast<int16_t>(ew.speed_kt);
        L.end_wind_dir_deg = static_cast<int16_t>(ew.direction_deg);

        const double tc = geo::trueCourse(from.lat_code, from.lon_code, to.lat_code, to.lon_code);
        if (cache.alt_ft[i] != L.cruise_alt_ft || cache.tas_kt[i] < 0) {
            cache.alt_ft[i] = L.cruise_alt_ft;
            cache.tas_kt[i] = legTas(ac, to, L.cruise_alt_ft);
        }
        const double tas = cache.tas_kt[i];
        const double climb_kt = ac.basics.climb_speed_kt;
        const double descent_kt = ac.basics.descent_speed_kt;

        Segment s{0, tc};
        if (L.flags & kClimbAtStart) s = segment(climb_kt, tc, L.start_wind_speed_kt, L.start_wind_dir_deg);
        else if (L.flags & kDescentAtStart) s = segment(descent_kt, tc, L.start_wind_speed_kt, L.start_wind_dir_deg);
        L.start_gs_kt = s.gs;
        L.start_heading_deg = s.heading;

        s = segment(tas, tc, L.cruise_wind_speed_kt, L.cruise_wind_dir_deg);
        L.cruise_gs_kt = s.gs;
        L.cruise_heading_deg = s.heading;

        s = Segment{0, tc};
        if (L.flags & kClimbAtEnd) s = segment(climb_kt, tc, L.end_wind_speed_kt, L.end_wind_dir_deg);
        else if (L.flags & kDescentAtEnd) s = segment(descent_kt, tc, L.end_wind_speed_kt, L.end_wind_dir_deg);
        L.end_gs_kt = s.gs;
        L.end_heading_deg = s.heading;

        L.start_dist_nm = L.start_time_min == 0 ? 0.0 : L.start_time_min * L.start_gs_kt / 60;
        L.end_dist_nm = L.end_time_min == 0 ? 0.0 : L.end_time_min * L.end_gs_kt / 60;
        L.cruise_dist_nm = geo::greatCircleDistance(from.lat_code, from.lon_code, to.lat_code, to.lon_code) -
                           L.start_dist_nm - L.end_dist_nm;
    }
}

enum class Correction { None, Climb, Descent, Cruise };

Correction chooseCorrection(const RouteLeg& L) {
    const bool start_pos = L.start_dist_nm > 0, end_pos = L.end_dist_nm > 0;
    if (start_pos && end_pos) {
        if ((L.flags & kDescentAtStart) && (L.flags & kDescentAtEnd)) return Correction::Descent;
        if ((L.flags & kClimbAtStart) && (L.flags & kClimbAtEnd)) return Correction::Climb;
        return Correction::Cruise;
    }
    if (start_pos && (L.flags & kClimbAtStart)) return Correction::Climb;
    if (end_pos && (L.flags & kDescentAtEnd)) return Correction::Descent;
    if (start_pos && (L.flags & kDescentAtStart)) return Correction::Descent;
    if (end_pos && (L.flags & kClimbAtEnd)) return Correction::Climb;
    return Correction::None;
}

// One fit step over all legs; true when some altitude changed.
bool fitPass(std::vector<RouteLeg>& legs) {
    bool changed = false;
    for (size_t i = 0; i < legs.size(); ++i) {
        RouteLeg& L = legs[i];
        RouteLeg* next = i + 1 < legs.size() ? &legs[i + 1] : nullptr;
        RouteLeg* prev = i > 0 ? &legs[i - 1] : nullptr;
        if (L.cruise_dist_nm < 0) {
            switch (chooseCorrection(L)) {
                case Correction::Climb:
                    L.cruise_alt_ft -= 2000;
                    L.end_alt_ft -= 2000;
                    if (next) next->start_alt_ft -= 2000;
                    if (L.start_alt_ft > L.cruise_alt_ft) {
                        L.end_alt_ft = L.start_alt_ft;
                        L.cruise_alt_ft = L.end_alt_ft;
                        if (next) next->start_alt_ft = L.cruise_alt_ft;
                    }
                    changed = true;
                    break;
                case Correction::Descent:
                    if (prev) prev->end_alt_ft = L.start_alt_ft - 2000;
                    L.start_alt_ft -= 2000;
                    L.cruise_alt_ft -= 2000;
                    if (L.start_alt_ft < L.end_alt_ft) {
                        if (prev) prev->end_alt_ft = L.end_alt_ft;
                        L.start_alt_ft = L.end_alt_ft;
                        L.cruise_alt_ft = L.start_alt_ft;
                    }
                    changed = true;
                    break;
                case Correction::Cruise:
                    L.cruise_alt_ft -= 2000;
                    if (L.start_alt_ft > L.cruise_alt_ft) L.cruise_alt_ft = L.start_alt_ft;
                    if (L.cruise_alt_ft < L.end_alt_ft) L.cruise_alt_ft = L.end_alt_ft;
                    changed = true;
                    break;
                case Correction::None:
                    break;
            }
        }
        L.cruise_time_min = (L.cruise_gs_kt != -1 && L.cruise_gs_kt != 0)
                                ? platform::truncMinutes(L.cruise_dist_nm / L.cruise_gs_kt * 60)
                                : 0;
    }
    return changed;
}

double roundTenth(double x) { return static_cast<double>(static_cast<long long>(x * 10 + 0.5)) * 0.1; }

bool warned = false;

}  // namespace

void computeLegs(const route::Route& route, const aircraft::Aircraft& ac, int32_t fuel_on_board_tenths,
                 std::vector<RouteLeg>& legs) {
    legs.clear();
    const int n = route.count();
    if (n < 2) return;
    legs.resize(static_cast<size_t>(n - 1));
    for (size_t i = 0; i < legs.size(); ++i) {
        RouteLeg& L = legs[i];
        const route::RouteWaypoint& to = route.waypoints[i + 1];
        L.start_alt_ft = i == 0 ? route.waypoints[0].elevation_ft : legs[i - 1].end_alt_ft;
        L.cruise_alt_ft = to.altitude_ft;
        L.end_alt_ft = to.landing == route::kLands ? to.elevation_ft : to.altitude_ft;
    }
    TasCache cache{std::vector<int32_t>(legs.size(), 0), std::vector<double>(legs.size(), -1.0)};
    for (int pass = 0; pass < kMaxFitPasses; ++pass) {
        computePass(route, ac, legs, cache);
        if (!fitPass(legs)) break;
    }
    computeFuelAndTotals(route, ac, fuel_on_board_tenths, legs);
}

void computeFuelAndTotals(const route::Route& route, const aircraft::Aircraft& ac, int32_t fuel_on_board_tenths,
                          std::vector<RouteLeg>& legs) {
    if (legs.empty() || route.count() < static_cast<int>(legs.size()) + 1) return;
    double total_dist = 0;
    int32_t total_time = 0;
    for (size_t i = 0; i < legs.size(); ++i) {
        RouteLeg& L = legs[i];
        const double ff = legFuelFlow(ac, route.waypoints[i + 1], L.cruise_alt_ft);
        L.start_fuel = L.start_time_min * 0.1 * ff * (1.0 / 6) * 0.1;
        L.cruise_fuel = L.cruise_time_min * 0.1 * ff * (1.0 / 6) * 0.1;
        L.end_fuel = L.end_time_min * 0.1 * ff * (1.0 / 6) * 0.1;
        if (L.cruise_time_min == 0) {
            if (L.start_time_min > 0) L.start_dist_nm += L.cruise_dist_nm;
            else L.end_dist_nm += L.cruise_dist_nm;
            L.cruise_dist_nm = 0;
        }
        total_dist += L.start_dist_nm + L.end_dist_nm + L.cruise_dist_nm;
        total_time += L.start_time_min + L.end_time_min + L.cruise_time_min;
    }
    const double taxi = ac.basics.taxi_fuel_tenths * 0.1;
    legs[0].start_fuel += taxi;
    const double fob = fuel_on_board_tenths * 0.1;
    double fuel = fob;
    for (size_t i = 0; i < legs.size(); ++i) {
        RouteLeg& L = legs[i];
        const route::RouteWaypoint& at = route.waypoints[i];
        total_time -= L.start_time_min + L.end_time_min + L.cruise_time_min;
        L.time_remaining_min = total_time;
        fuel = roundTenth(fuel - (L.start_fuel + L.cruise_fuel + L.end_fuel));
        total_dist = roundTenth(total_dist - (L.start_dist_nm + L.end_dist_nm + L.cruise_dist_nm));
        L.dist_remaining_nm = total_dist;
        // The departure is never a stop, even when a flipped route left its
        // landing mark there: its taxi fuel is already in the first leg.
        if (isLandingStop(route, i)) {
            if (at.refuel == 1) {
                fuel = fob;
                L.start_fuel += taxi;
                fuel = fuel - (L.start_fuel + L.cruise_fuel + L.end_fuel);
                L.fuel_remaining = fuel;
            } else if (at.add_fuel_tenths != 0) {
                fuel = fuel + (at.add_fuel_tenths - ac.basics.taxi_fuel_tenths) * 0.1;
                L.fuel_remaining = fuel;
                L.start_fuel += taxi;
            } else {
                L.fuel_remaining = fuel - taxi;
                L.start_fuel += taxi;
                fuel = fuel - taxi;
            }
        } else {
            L.fuel_remaining = fuel;
        }
    }
}

bool isLandingStop(const route::Route& route, size_t index) {
    if (index == 0 || index + 1 >= route.waypoints.size()) return false;
    const route::RouteWaypoint& at = route.waypoints[index];
    return at.isAirportOrUser() && at.landing == route::kLands;
}

int checkWinds(const std::vector<RouteLeg>& legs, const std::function<void(std::string_view)>& warn) {
    for (const RouteLeg& L : legs) {
        // A head wind at or above the airspeed leaves the aircraft standing
        // or flying backwards: as impossible as a crosswind it cannot hold.
        const bool blocked = L.cruise_gs_kt <= 0 || (L.start_time_min > 0 && L.start_gs_kt <= 0) ||
                             (L.end_time_min > 0 && L.end_gs_kt <= 0);
        if (blocked) {
            if (!warned) {
                warned = true;
                if (warn) warn(kWindsTooStrongMessage);
            }
            return 1;
        }
    }
    return 0;
}

void resetWindsWarning() { warned = false; }

std::optional<std::string_view> zeroSpeedProblem(const aircraft::Aircraft& ac, const std::vector<RouteLeg>& legs) {
    bool climbs = false, descends = false;
    for (const RouteLeg& L : legs) {
        climbs |= (L.start_time_min > 0 && (L.flags & kClimbAtStart)) || (L.end_time_min > 0 && (L.flags & kClimbAtEnd));
        descends |= (L.start_time_min > 0 && (L.flags & kDescentAtStart)) ||
                    (L.end_time_min > 0 && (L.flags & kDescentAtEnd));
    }
    if (climbs && ac.basics.climb_speed_kt <= 0) return kZeroClimbSpeedMessage;
    if (descends && ac.basics.descent_speed_kt <= 0) return kZeroDescentSpeedMessage;
    return std::nullopt;
}

int checkLegsFlyable(const aircraft::Aircraft& ac, const std::vector<RouteLeg>& legs,
                     const std::function<void(std::string_view)>& warn) {
    if (auto why = zeroSpeedProblem(ac, legs)) {
        if (!warned) {
            warned = true;
            if (warn) warn(*why);
        }
        return 1;
    }
    return checkWinds(legs, warn);
}

FuelShortage findFuelShortage(const route::Route& route, const aircraft::Aircraft& ac, const std::vector<RouteLeg>& legs,
                              int reserve_min) {
    FuelShortage s;
    for (size_t i = 0; i < legs.size() && i + 1 < route.waypoints.size(); ++i) {
        const RouteLeg& L = legs[i];
        const double reserve = reserve_min / 60.0 * legFuelFlow(ac, route.waypoints[i + 1], L.cruise_alt_ft) * 0.1;
        if (!s.below_reserve && L.fuel_remaining < reserve) s.below_reserve = i;
        if (!s.below_zero && L.fuel_remaining < 0) s.below_zero = i;
    }
    return s;
}

std::string fuelShortageText(const route::Route& route, const FuelShortage& s, int reserve_min) {
    if (!s.any()) return {};
    std::string text = "WARNING: fuel falls below the " + std::to_string(reserve_min) + "-minute reserve on leg " +
                       route::legName(route, *s.below_reserve);
    if (s.below_zero) text += " and runs out on leg " + route::legName(route, *s.below_zero);
    return text + ".";
}

}  // namespace cw::compute
