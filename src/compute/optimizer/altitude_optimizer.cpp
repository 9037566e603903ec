#include "compute/optimizer/altitude_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "compute/cost_rates.h"
#include "compute/legs.h"
#include "compute/trip.h"
#include "geo/geometry.h"

namespace cw::compute {

namespace {

// The highest altitude the aircraft's own figures describe: beyond the
// highest measured point the fit is an extrapolation not worth listing.
int32_t performanceCeiling(const aircraft::Aircraft& ac) {
    if (ac.basics.mode == aircraft::PerformanceMode::QuickPerformance)
        return static_cast<int32_t>(ac.quick.altitude_ft.back());
    int32_t top = 0;
    for (const auto& p : ac.points) top = std::max(top, p.altitude_ft);
    return top > 0 ? top : ac.basics.max_altitude_ft;
}

}  // namespace

std::optional<std::string_view> optimizerRefusal(const route::Route& route, const aircraft::Aircraft& ac) {
    if (!aircraft::isPerformanceUsable(ac)) return aircraft::kNotEnoughPointsMessage;
    if (route.count() < 2) return kNoRouteMessage;
    return std::nullopt;
}

CandidateRange candidateRange(const route::Route& route, const aircraft::Aircraft& ac, int32_t minimum_ft) {
    CandidateRange r;
    int32_t highest_elev = INT32_MIN, highest_mea = INT32_MIN;
    for (const auto& wp : route.waypoints) {
        highest_elev = std::max<int32_t>(highest_elev, wp.elevation_ft);
        if (wp.kind & route::kMeaKnown) highest_mea = std::max(highest_mea, wp.mea_ft);
    }
    int32_t low = (highest_elev + 1500) / 1000 * 1000;
    // A grid MORA comes in hundreds; candidates are whole thousands.
    low = std::max({low, highest_mea, (minimum_ft + 999) / 1000 * 1000});
    if (route.count() >= 2) {
        const auto& a = route.waypoints[0];
        const auto& b = route.waypoints[1];
        // Brought into 0..359 so that a course near north with easterly
        // variation is not taken for eastbound.
        int mc = static_cast<int>(geo::trueCourse(a.lat_code, a.lon_code, b.lat_code, b.lon_code)) + a.magvar_deg_west;
        mc = ((mc % 360) + 360) % 360;
        r.eastbound = mc < 180;
    }
    const bool even_thousands = (low / 1000) % 2 == 0;
    if (r.eastbound == even_thousands) low += 1000;
    r.low_ft = low;
    const int32_t max_alt = ac.basics.max_altitude_ft;
    int32_t high = low + (max_alt - low) / 2;
    high = std::min({high, performanceCeiling(ac), max_alt});
    r.high_ft = std::max(high, low);
    return r;
}

AltitudeRow evaluateAltitude(route::Route& route, const OptimizerInput& in, int32_t altitude_ft) {
    const aircraft::Aircraft& ac = *in.aircraft;
    int16_t mp = in.mp_tenths;
    if (!aircraft::isTurbocharged(ac.identity)) mp = std::min(mp, aircraft::availableManifoldPressure(altitude_ft));
    // A fixed-pitch propeller has no manifold pressure to set.
    const bool set_mp = !aircraft::isFixedPitch(ac.identity);
    for (auto& wp : route.waypoints) {
        wp.altitude_ft = altitude_ft;
        if (set_mp) wp.power2 = mp;
    }
    route::prepareRouteForComputation(route);
    std::vector<RouteLeg> legs;
    computeLegs(route, ac, in.fuel_on_board_tenths, legs);
    const TripFigures f = tripFigures(route, ac, legs);
    AltitudeRow row;
    row.altitude_ft = altitude_ft;
    row.time_min = f.time_min;
    row.fuel_tenths = f.fuel_tenths;
    row.cost_cents = tripCostCents(costRates(ac), f.fuel_tenths, f.time_min);
    row.mp_tenths = set_mp ? mp : route.waypoints.back().power2;
    // A headwind stronger than the airspeed gives a ground speed below zero
    // rather than the -1 of a crosswind too strong to hold the course.
    row.winds_too_strong = std::any_of(legs.begin(), legs.end(), [](const RouteLeg& L) {
        return L.cruise_gs_kt == -1 || (L.cruise_gs_kt <= 0 && L.cruise_dist_nm > 0);
    });
    return row;
}

std::string progressText(const CandidateRange& range, int32_t altitude_ft) {
    char buf[32];
    if (range.high_ft <= range.low_ft) {
        std::snprintf(buf, sizeof buf, "50%% Complete");
    } else {
        const long pct = static_cast<long>(altitude_ft - range.low_ft) * 100 / (range.high_ft - range.low_ft);
        std::snprintf(buf, sizeof buf, "%2ld%% Complete", pct);
    }
    return buf;
}

AltitudeTable optimizeAltitude(const route::Route& route, const OptimizerInput& in,
                               const std::function<void(const std::string&)>& progress) {
    AltitudeTable table;
    if (route.count() < 2 || in.aircraft == nullptr) return table;
    const std::vector<LegMinimum> minimums = legMinimums(route, in.mora);
    for (size_t i = 0; i < minimums.size(); ++i) {
        if (minimums[i].known() && minimums[i].alt_ft > table.minimum.alt_ft) {
            table.minimum = minimums[i];
            table.minimum_leg = route::legName(route, i);
        }
    }
    const CandidateRange range = candidateRange(route, *in.aircraft, table.minimum.alt_ft);
    if (range.low_ft > in.aircraft->basics.max_altitude_ft) {
        table.above_ceiling_ft = range.low_ft;
        return table;
    }
    route::Route work = route;
    for (int32_t a = range.low_ft; a <= range.high_ft && table.rows.size() < kMaxAltitudeRows; a += 2000) {
        if (progress) progress(progressText(range, a));
        const AltitudeRow row = evaluateAltitude(work, in, a);
        if (row.winds_too_strong) ++table.left_out;
        else table.rows.push_back(row);
    }
    return table;
}

bool addUserAltitude(AltitudeTable& table, const route::Route& route, const OptimizerInput& in, int32_t altitude_ft) {
    if (altitude_ft <= 0 || table.rows.size() >= kMaxAltitudeRows || route.count() < 2 || in.aircraft == nullptr)
        return false;
    // Above the ceiling the tables are extrapolated: no figure worth listing.
    if (altitude_ft > in.aircraft->basics.max_altitude_ft) return false;
    auto at = std::lower_bound(table.rows.begin(), table.rows.end(), altitude_ft,
                               [](const AltitudeRow& r, int32_t a) { return r.altitude_ft < a; });
    if (at != table.rows.end() && at->altitude_ft == altitude_ft) return false;
    route::Route work = route;
    const AltitudeRow row = evaluateAltitude(work, in, altitude_ft);
    if (row.winds_too_strong) {
        ++table.left_out;
        return false;
    }
    at = table.rows.insert(at, row);
    table.selected = static_cast<int>(at - table.rows.begin());
    return true;
}

std::string userAltitudeProblem(const aircraft::Aircraft& ac) {
    return "The altitude must be whole feet from 1 to " + std::to_string(ac.basics.max_altitude_ft) +
           ", the aircraft's maximum operating altitude.";
}

std::string aboveCeilingProblem(const AltitudeTable& table, const aircraft::Aircraft& ac) {
    if (table.above_ceiling_ft == 0) return {};
    return "The lowest altitude for this route's terrain, MEAs and direction, " +
           std::to_string(table.above_ceiling_ft) + " ft, lies above the aircraft's maximum operating altitude of " +
           std::to_string(ac.basics.max_altitude_ft) + " ft.";
}

std::string minimumNote(const AltitudeTable& table) {
    if (!table.minimum.known()) return {};
    const char* what = table.minimum.source == MinimumSource::Mea ? "MEA" : "grid MORA";
    return "No altitude below " + std::to_string(table.minimum.alt_ft) + " ft is offered: the " + what + " of " +
           table.minimum_leg + ".";
}

void applyAltitudeRow(route::Route& route, const AltitudeRow& row, const aircraft::Aircraft& ac) {
    for (auto& wp : route.waypoints) {
        wp.altitude_ft = row.altitude_ft;
        if (!aircraft::isFixedPitch(ac.identity)) wp.power2 = row.mp_tenths;
    }
}

std::string altitudeRowText(const AltitudeRow& row) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "  %5ld      %2ld:%02ld  %8.1f   %8.2f", static_cast<long>(row.altitude_ft),
                  static_cast<long>(row.time_min / 60), static_cast<long>(row.time_min % 60), row.fuel_tenths * 0.1,
                  row.cost_cents * 0.01);
    return buf;
}

}  // namespace cw::compute
