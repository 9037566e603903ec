// Small aircraft built by the tests, with every list filled.
#pragma once

#include "aircraft/aircraft.h"
#include "aircraft/performance.h"

namespace cw::aircraft::test {

inline Aircraft sampleAircraft(std::string registration = "N123AB", std::string make = "Trainer") {
    Aircraft ac = newAircraftRecord();
    ac.identity = {make, "T-172", registration, "P1"};
    ac.basics.equipment_code = "/U";
    ac.basics.colour = "White/Blue";
    ac.basics.usable_fuel = 40;
    ac.basics.climb_rate_fpm = 700;
    ac.basics.climb_speed_kt = 75;
    ac.basics.max_altitude_ft = 13000;
    ac.basics.max_altitude_roc_fpm = 100;
    ac.basics.descent_speed_kt = 110;
    ac.basics.taxi_fuel_tenths = 14;
    ac.basics.reserved_a = {1, 2, 3, 4, 5};
    ac.basics.reserved_b = {6, 7};
    ac.basics.chart_aft_arm_tenths = 480;
    ac.basics.chart_forward_arm_tenths = 340;
    ac.basics.overhaul_hours = 2000;
    ac.basics.annual_hours = 200;
    ac.defaults = {6000, 2400, 0, 65};
    ac.descent_rate_fpm = 500;
    ac.fuel_units = 1;
    ac.chart_max_weight_lb = 2500;
    ac.chart_min_weight_lb = 1500;
    ac.stations = {{"Empty Weight", 395, 1500}, {"Front Seats", 370, 340}, {"Rear Seats", 730, 0},
                   {"Fuel", 480, 240}, {"Baggage", 950, 20}};
    ac.envelope = {{352, 1500}, {352, 1950}, {390, 2400}, {475, 2400}, {475, 1500}};
    ac.costs = {{"Insurance", 240000, 2}, {"Engine Reserve", 1800, 1}, {"Landing Fees", 1500, 3},
                {"Avgas", 650, 4}};
    for (int16_t rpm : {2300, 2400, 2500})
        for (int16_t dev : {-20, 0, 20})
            for (int32_t alt : {2000, 6000, 10000})
                ac.points.push_back(PerformancePoint{static_cast<int16_t>(rpm / 40 - dev / 10 - alt / 2000), rpm, 0,
                                                     dev, static_cast<int16_t>(rpm / 25 + alt / 1000),
                                                     static_cast<int16_t>(rpm / 30), alt});
    sortPoints(ac.points, ac.basics.mode);  // as every saved file holds them
    fitPerformance(ac);
    return ac;
}

}  // namespace cw::aircraft::test
