// Routes and a quick-performance aircraft with round figures, so that the
// tests can compute the expected log by hand.
#pragma once

#include <string>

#include "aircraft/aircraft.h"
#include "navdb/geo_position.h"
#include "route/route.h"

namespace cw::test {

// TAS 100 kt and 8.0 units per hour everywhere; climbs at 500 ft/min and
// 80 kt at every altitude, descends at 500 ft/min and 100 kt.
inline aircraft::Aircraft roundAircraft() {
    aircraft::Aircraft ac = aircraft::newAircraftRecord();
    ac.identity = {"Trainer", "T-1", "N100RT", "P1"};
    ac.basics.mode = aircraft::PerformanceMode::QuickPerformance;
    ac.basics.climb_rate_fpm = 500;
    ac.basics.max_altitude_roc_fpm = 500;
    ac.basics.max_altitude_ft = 14000;
    ac.basics.climb_speed_kt = 80;
    ac.basics.descent_speed_kt = 100;
    ac.basics.taxi_fuel_tenths = 10;
    ac.descent_rate_fpm = 500;
    ac.defaults = {6500, 2400, 230, 65};
    ac.fuel_units = 1;
    ac.quick.power_pct = {55, 65, 75};
    ac.quick.altitude_ft = {0, 4000, 8000, 12000, 16000};
    for (auto& row : ac.quick.tas_kt) row.fill(100);
    for (auto& row : ac.quick.fuel_flow) row.fill(8);
    // 240 lb of fuel: 40 gallons on board.
    ac.stations = {{"Empty Weight", 400, 1500}, {"Pilot", 370, 170}, {"Fuel", 480, 240}};
    ac.envelope = {{350, 1500}, {350, 2000}, {470, 2300}, {470, 1500}};
    return ac;
}

inline route::RouteWaypoint waypoint(std::string ident, int16_t kind, double lat_north, double lon_east,
                                     int32_t alt_ft = 6500, int16_t elev_ft = 0) {
    route::RouteWaypoint wp;
    wp.ident = std::move(ident);
    wp.kind = kind;
    const navdb::GeoPosition p = navdb::geoFromDegrees(lat_north, lon_east);
    wp.lat_code = p.lat_code;
    wp.lon_code = p.lon_code;
    wp.altitude_ft = alt_ft;
    wp.elevation_ft = elev_ft;
    wp.power1 = 65;
    return wp;
}

// Same, from raw codes.
inline route::RouteWaypoint waypointAt(std::string ident, int16_t kind, int32_t lat_code, int32_t lon_code,
                                       int32_t alt_ft = 6500, int16_t elev_ft = 0) {
    route::RouteWaypoint wp = waypoint(std::move(ident), kind, 0, 0, alt_ft, elev_ft);
    wp.lat_code = lat_code;
    wp.lon_code = lon_code;
    return wp;
}

}  // namespace cw::test
