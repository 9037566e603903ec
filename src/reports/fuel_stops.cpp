#include "reports/fuel_stops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "compute/flight_figures.h"
#include "geo/geometry.h"
#include "navdb/geo_position.h"
#include "navdb/reader.h"
#include "route/victor.h"
#include "route/waypoint_source.h"

namespace cw::reports {

namespace {

constexpr double kSampleNm = 5.0;

struct Sample {
    int32_t lat_code, lon_code;
};

// Points every few NM along the great circle from a to the fraction `upto`
// of the way to b.
std::vector<Sample> samplesAlong(const route::RouteWaypoint& a, const route::RouteWaypoint& b, double upto) {
    const double d = geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code) * upto;
    const int n = std::clamp(static_cast<int>(std::ceil(d / kSampleNm)), 1, 2000);
    std::vector<Sample> s;
    for (int k = 0; k <= n; ++k) {
        const geo::Degrees at = geo::pointAlong(a.lat_code, a.lon_code, b.lat_code, b.lon_code, upto * k / n);
        const navdb::GeoPosition p = navdb::geoFromDegrees(at.lat, at.lon);
        s.push_back({p.lat_code, p.lon_code});
    }
    return s;
}

}  // namespace

std::optional<navdb::AptRecord> fuelStopAirport(const std::filesystem::path& data_dir, const route::RouteWaypoint& a,
                                                const route::RouteWaypoint& b, double upto,
                                                const std::vector<std::string>& exclude) {
    const std::vector<Sample> samples = samplesAlong(a, b, upto);
    int32_t lat_lo = INT32_MAX, lat_hi = INT32_MIN, lon_lo = INT32_MAX, lon_hi = INT32_MIN;
    for (const Sample& s : samples) {
        lat_lo = std::min(lat_lo, s.lat_code), lat_hi = std::max(lat_hi, s.lat_code);
        lon_lo = std::min(lon_lo, s.lon_code), lon_hi = std::max(lon_hi, s.lon_code);
    }
    // The corridor in codes: 1000 per degree, a degree of longitude shrinking
    // with the cosine of the latitude.
    const double max_lat = std::max(std::fabs(geo::latCodeToDegrees(lat_lo)), std::fabs(geo::latCodeToDegrees(lat_hi)));
    const int32_t dlat = static_cast<int32_t>(kFuelStopCorridorNm / 60.0 * 1000) + 1;
    const int32_t dlon = static_cast<int32_t>(dlat / std::max(0.05, std::cos(std::min(max_lat, 87.0) * std::numbers::pi / 180)));
    auto file = navdb::openAtLatitude(data_dir, navdb::kAptFile, lat_lo - dlat);
    if (!file) return std::nullopt;
    struct Best {
        navdb::AptRecord apt;
        size_t along = 0;
        bool open = false, fuel = false;
    };
    std::optional<Best> best;
    for (auto bytes = file->nextView(); !bytes.empty(); bytes = file->nextView()) {
        const auto lat = navdb::latitudeOf(navdb::kAptFile, bytes);
        if (!lat || *lat > lat_hi + dlat) break;
        const auto rec = navdb::decodeAs(bytes, navdb::decodeAptRecord);
        if (!rec) break;
        const auto& p = rec->position;
        if (p.lon_code < lon_lo - dlon || p.lon_code > lon_hi + dlon) continue;
        if (std::find(exclude.begin(), exclude.end(), rec->ident) != exclude.end()) continue;
        // Along-track: the sample nearest the airport, within the corridor;
        // never past the last point, which the fuel only just reaches.
        size_t along = 0;
        double off = 1e9;
        for (size_t k = 0; k < samples.size(); ++k) {
            const double d = geo::greatCircleDistance(samples[k].lat_code, samples[k].lon_code, p.lat_code, p.lon_code);
            if (d < off) off = d, along = k;
        }
        if (off > kFuelStopCorridorNm) continue;
        const Sample& end = samples.back();
        if (geo::greatCircleDistance(a.lat_code, a.lon_code, p.lat_code, p.lon_code) >
            geo::greatCircleDistance(a.lat_code, a.lon_code, end.lat_code, end.lon_code))
            continue;
        // Kinds of fuel listed (a set holding only the "none" bit lists none).
        const bool fuel = (rec->fuel_bits & ~navdb::kFacilityNone) != 0;
        const bool open = rec->public_flag == 'Y';
        // A public airport beats a private strip, then a listed fuel beats any
        // distance along; then the furthest along.
        const auto rank = [](bool o, bool f, size_t n) { return std::tuple{o, f, n}; };
        if (!best || rank(open, fuel, along) > rank(best->open, best->fuel, best->along))
            best = Best{*rec, along, open, fuel};
    }
    if (!best) return std::nullopt;
    return best->apt;
}

FuelStopPlan insertFuelStops(route::Route& route, const aircraft::Aircraft& ac, const aircraft::FlightLoading& loading,
                             const std::filesystem::path& data_dir, int reserve_min) {
    FuelStopPlan plan;
    std::vector<compute::RouteLeg> legs;
    std::optional<size_t> last_stop;  // index of the stop inserted last
    for (int round = 0; round <= route::kMaxWaypoints; ++round) {
        if (auto why = compute::computeRouteLegs(route, ac, loading, legs)) {
            plan.problem = std::string(*why);
            return plan;
        }
        const compute::FuelShortage s = compute::findFuelShortage(route, ac, legs, reserve_min);
        if (!s.any()) {
            plan.enough = true;
            return plan;
        }
        const size_t i = *s.below_reserve;
        if (last_stop && i < *last_stop) {
            // The stop did not bring the fuel above the reserve before it:
            // take it out again rather than creep back along the leg.
            plan.inserted.pop_back();
            route.waypoints.erase(route.waypoints.begin() + static_cast<std::ptrdiff_t>(*last_stop));
            plan.problem = "No airport near leg " + route::legName(route, i) +
                           " keeps the fuel above the reserve: plan a stop yourself or carry more fuel.";
            return plan;
        }
        const auto& a = route.waypoints[i];
        const auto& b = route.waypoints[i + 1];
        const std::string leg_name = route::legName(route, i);
        if (route.count() >= route::kMaxWaypoints) {
            plan.problem = "The route has no room for another fuel stop before leg " + leg_name +
                           ": split the flight or carry more fuel.";
            return plan;
        }
        // How far into the leg the fuel reaches the reserve.
        const compute::RouteLeg& L = legs[i];
        const double burn = L.start_fuel + L.cruise_fuel + L.end_fuel;
        const double before = L.fuel_remaining + burn;
        // Aimed a quarter of an hour short of the reserve, for the descent
        // and landing the stop itself adds.
        const double reserve = (reserve_min + 15) / 60.0 * compute::legFuelFlow(ac, b, L.cruise_alt_ft) * 0.1;
        const double upto = burn > 0 ? std::clamp((before - reserve) / burn, 0.0, 1.0) : 0.0;
        std::vector<std::string> exclude;
        for (const auto& wp : route.waypoints) exclude.push_back(wp.ident);
        const auto apt = upto > 0 ? fuelStopAirport(data_dir, a, b, upto, exclude) : std::nullopt;
        if (!apt) {
            plan.problem = "No airport lies within " + std::to_string(static_cast<int>(kFuelStopCorridorNm)) +
                           " NM of leg " + leg_name +
                           " before the fuel falls below the reserve: plan a stop yourself or carry more fuel.";
            return plan;
        }
        const navdb::NavRecord rec =
            navdb::makeNavRecord(apt->position, navdb::kKindAirport, apt->ident, navdb::nameEntry(data_dir, apt->city_entry),
                                 apt->state, apt->country, navdb::nameEntry(data_dir, apt->name_entry));
        // Both halves of the split leg keep its altitude.
        const int32_t leg_alt_ft = b.altitude_ft;
        const int at = static_cast<int>(i) + 1;
        route::insertWaypointAt(route, at, route::waypointSourceFor(data_dir, rec), ac, data_dir);
        route::RouteWaypoint& stop = route.waypoints[static_cast<size_t>(at)];
        stop.landing = route::kLands;
        stop.refuel = 1;
        stop.altitude_ft = leg_alt_ft;
        plan.inserted.push_back(apt->ident);
        last_stop = static_cast<size_t>(at);
    }
    plan.problem = "Fuel stops could not make the route long enough: split the flight.";
    return plan;
}

}  // namespace cw::reports
