// The program's current flight condition (engine setting, pressure altitude,
// temperature) as the flight engineer leaves it, its slider ranges, the
// limits that cut altitude and manifold pressure, and the density altitude.
#pragma once

#include <cstdint>
#include <functional>

#include "aircraft/aircraft.h"

namespace cw::aircraft {

struct EngineerCondition {
    int16_t power_setting = 2250;  // RPM; percent power in QUICK PERFORMANCE mode
    int16_t mp_tenths = 210;
    int16_t isa_dev_c = 0;
    int32_t pressure_alt_ft = 9000;
    int16_t limits_on = 1;  // 1 after "Standard", 0 after "Override"
};

struct EngineerRanges {
    int16_t power_max = 2500, power_min = 1400;
    int16_t mp_max = 240, mp_min = 140;
    int16_t mp_floor = 140;  // the manifold-pressure minimum never rises above it
    int16_t temp_max = 40, temp_min = -40;
    int32_t alt_max_ft = 15000, alt_min_ft = 0;
};

// ISA temperature at a pressure altitude, degrees C.
[[nodiscard]] double isaTemperature(int32_t altitude_ft);
[[nodiscard]] double densityAltitude(int32_t altitude_ft, int16_t isa_dev_c);
// Manifold pressure available at an altitude: 29.92 inHg less 1 per 1000 ft.
[[nodiscard]] int16_t availableManifoldPressure(int32_t altitude_ft);
// The manifold pressure stored with a fixed-pitch aircraft's points: what is
// available at the density altitude of `altitude_ft` at standard temperature
// (the density altitude is not rounded first).
[[nodiscard]] int16_t fixedPitchManifoldPressure(int32_t altitude_ft);

// Ranges and condition from the aircraft (on load and when the screen opens).
void resetCondition(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& ranges);
// With limits on: altitude cut to the maximum operating altitude and, unless
// type "P3", manifold pressure cut to what is available there. The
// manifold-pressure minimum follows the current pressure down to the floor.
void applyLimits(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& ranges);

// What the aircraft's performance gives for a condition: every gauge of
// the flight engineer.
struct EngineerReadings {
    int32_t percent_power = 0;  // clamped to 0..100
    int32_t tas_kt = 0;
    int32_t fuel_flow_tenths = 0;  // per hour, never negative
    int32_t endurance_min = 0;     // 0 when the fuel flow is 0
    int32_t range_nm = 0;          // unclamped; the screen shows at most 9999
    int32_t climb_gauge = 0;       // tenths of the climb rate available (fpm / 10)
    int32_t density_alt_ft = 0;
    double oat_c = 0;
};
// The readings of `cond` as it stands (limits are not applied here).
[[nodiscard]] EngineerReadings engineerReadings(const Aircraft& ac, const EngineerCondition& cond);

// "Range" or "Air Speed": searches power settings (steps of 50) and manifold
// pressures (steps of 1 inHg) for the best score between 45 and 75 percent
// power, and leaves it in `cond` (or the slider minimums when nothing
// qualified). `candidate` (may be empty) sees each power setting tried.
enum class OptimizeFor { Range, AirSpeed };
void autoOptimize(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& ranges, OptimizeFor goal,
                  const std::function<void(int16_t power)>& candidate = {});

}  // namespace cw::aircraft
