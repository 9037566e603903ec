// cirro navlog --format json|csv: one row per leg in named units, from the
// legs the log itself is built from.
#include <cmath>

#include "cli/route_cmd.h"
#include "geo/geometry.h"
#include "platform/locale_units.h"

namespace cw::cli::route_cmd {

std::string navlogTable(const route::Route& route, const std::vector<compute::RouteLeg>& legs,
                        const aircraft::Aircraft& ac, Format format) {
    // The pilot's fuel unit; US gallons keep the aircraft's own (gallons or pounds).
    const platform::FuelUnit pilot = platform::units().fuel;
    const bool converted = !platform::fuelUnitLabel(pilot).empty();
    const std::string unit = converted ? std::string(platform::fuelUnitName(pilot)) : ac.fuel_units == 1 ? "gal" : "lb";
    auto shown = [&](double f) { return std::round(platform::fuelIn(pilot, f, ac.fuel_units == 1) * 10) / 10; };
    const std::vector<std::string> header = {
        "from", "to", "airway", "true_course_deg", "distance_nm", "time_min", "fuel", "cruise_alt_ft",
        "cruise_tas_kt", "cruise_gs_kt", "cruise_true_heading_deg", "cruise_wind_dir_deg", "cruise_wind_kt",
        "dist_remaining_nm", "time_remaining_min", "fuel_remaining"};
    JsonValue rows = JsonValue::array();
    std::vector<std::vector<std::string>> cells;
    double dist = 0, fuel = 0;
    int time = 0;
    for (size_t i = 0; i < legs.size() && i + 1 < route.waypoints.size(); ++i) {
        const auto& L = legs[i];
        const auto& a = route.waypoints[i];
        const auto& b = route.waypoints[i + 1];
        const double legDist = L.start_dist_nm + L.cruise_dist_nm + L.end_dist_nm;
        const int legTime = L.start_time_min + L.cruise_time_min + L.end_time_min;
        const double legFuel = L.start_fuel + L.cruise_fuel + L.end_fuel;
        dist += legDist, time += legTime, fuel += legFuel;
        JsonValue row = {{"from", a.ident},
                    {"to", b.ident},
                    {"airway", b.airway},
                    {"true_course_deg", std::round(geo::trueCourse(a.lat_code, a.lon_code, b.lat_code, b.lon_code) * 10) / 10},
                    {"distance_nm", std::round(legDist * 10) / 10},
                    {"time_min", legTime},
                    {"fuel", shown(legFuel)},
                    {"cruise_alt_ft", L.cruise_alt_ft},
                    {"cruise_tas_kt", compute::legTas(ac, b, L.cruise_alt_ft)},
                    {"cruise_gs_kt", std::round(L.cruise_gs_kt * 10) / 10},
                    {"cruise_true_heading_deg", std::round(L.cruise_heading_deg * 10) / 10},
                    {"cruise_wind_dir_deg", L.cruise_wind_dir_deg},
                    {"cruise_wind_kt", L.cruise_wind_speed_kt},
                    {"dist_remaining_nm", std::round(L.dist_remaining_nm * 10) / 10},
                    {"time_remaining_min", L.time_remaining_min},
                    {"fuel_remaining", shown(L.fuel_remaining)}};
        cells.push_back(csvRow(header, row));
        rows.push_back(std::move(row));
    }
    if (format == Format::Csv) return csvText(header, cells);
    return jsonText({{"aircraft", aircraft::trimRight(ac.identity.registration)},
                     {"fuel_unit", unit},
                     {"legs", rows},
                     {"totals",
                      {{"distance_nm", std::round(dist * 10) / 10},
                       {"time_min", time},
                       {"fuel", shown(fuel)}}}});
}

}  // namespace cw::cli::route_cmd
