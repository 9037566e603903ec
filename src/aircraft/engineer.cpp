#include "aircraft/engineer.h"

#include <algorithm>
#include <cmath>

#include "aircraft/performance.h"

namespace cw::aircraft {

double isaTemperature(int32_t altitude_ft) { return 15.0 + altitude_ft * (-0.0019812); }

double densityAltitude(int32_t altitude_ft, int16_t isa_dev_c) {
    double t = isaTemperature(altitude_ft) + isa_dev_c;
    double p = std::pow(1.0 - altitude_ft * 6.882312456985547e-06, 5.255);
    double sigma = p / (1.8 * t + 491.4) * 518.4;
    return (1.0 - std::pow(sigma, 0.235)) * 145300.0;
}

int16_t availableManifoldPressure(int32_t altitude_ft) {
    double v = std::trunc(299.2 - 0.01 * altitude_ft);
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

int16_t fixedPitchManifoldPressure(int32_t altitude_ft) {
    double v = std::trunc(299.2 - 0.01 * densityAltitude(altitude_ft, 0));
    return static_cast<int16_t>(std::clamp(std::isnan(v) ? 0.0 : v, -32768.0, 32767.0));
}

void resetCondition(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& r) {
    r.alt_max_ft = ac.basics.max_altitude_ft + 3000;
    int rpm_max = -1, mp_max = -1;
    for (const auto& p : ac.points) {
        rpm_max = std::max<int>(rpm_max, p.rpm);
        mp_max = std::max<int>(mp_max, p.mp_tenths);
    }
    r.power_max = static_cast<int16_t>(std::min(rpm_max + 100, 32767));
    r.mp_max = static_cast<int16_t>(std::min(mp_max + 10, 32767));
    r.mp_floor = 140;
    if (ac.basics.mode == PerformanceMode::QuickPerformance) {
        r.power_max = 100;
        r.power_min = 0;
        cond.power_setting = ac.defaults.power_pct;
    } else {
        r.power_min = 1400;
        cond.power_setting = ac.defaults.rpm;
        cond.mp_tenths = ac.defaults.mp_tenths;
    }
    cond.pressure_alt_ft = ac.defaults.altitude_ft;
    if (cond.power_setting > r.power_max) cond.power_setting = static_cast<int16_t>(r.power_max - 100);
}

void applyLimits(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& r) {
    if (cond.limits_on) {
        cond.pressure_alt_ft = std::min(cond.pressure_alt_ft, ac.basics.max_altitude_ft);
        if (!isTurbocharged(ac.identity))
            cond.mp_tenths = std::min(cond.mp_tenths, availableManifoldPressure(cond.pressure_alt_ft));
    }
    r.mp_min = std::min(r.mp_floor, cond.mp_tenths);
}

EngineerReadings engineerReadings(const Aircraft& ac, const EngineerCondition& c) {
    auto look = [&](PerformanceOutput out) {
        return lookupPerformance(ac, c.pressure_alt_ft, c.isa_dev_c, c.power_setting, c.mp_tenths, out);
    };
    EngineerReadings r;
    r.percent_power = std::clamp<int32_t>(look(PerformanceOutput::Power), 0, 100);
    r.tas_kt = look(PerformanceOutput::Tas);
    r.fuel_flow_tenths = std::max<int32_t>(0, look(PerformanceOutput::FuelFlow));
    const int32_t fuel = ac.basics.usable_fuel;
    if (r.fuel_flow_tenths != 0) {
        r.endurance_min = static_cast<int32_t>(std::trunc(static_cast<double>(fuel) / r.fuel_flow_tenths * 600));
        r.range_nm = static_cast<int32_t>(static_cast<int64_t>(fuel) * r.tas_kt * 10 / r.fuel_flow_tenths);
    }
    const double climb = ac.basics.climb_rate_fpm;
    const int32_t max_alt = ac.basics.max_altitude_ft;
    const double slope = max_alt == 0 ? 0.0 : (ac.basics.max_altitude_roc_fpm - climb) / max_alt;
    const double rate = climb + slope * densityAltitude(c.pressure_alt_ft, static_cast<int16_t>(c.isa_dev_c / 2));
    r.climb_gauge = static_cast<int32_t>(std::trunc(0.1 * rate));
    r.density_alt_ft = static_cast<int32_t>(std::trunc(densityAltitude(c.pressure_alt_ft, c.isa_dev_c)));
    r.oat_c = isaTemperature(c.pressure_alt_ft) + c.isa_dev_c;
    return r;
}

void autoOptimize(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& r, OptimizeFor goal,
                  const std::function<void(int16_t)>& candidate) {
    int32_t upper = r.mp_max;
    if (cond.limits_on && !isTurbocharged(ac.identity)) {
        const int16_t available = availableManifoldPressure(cond.pressure_alt_ft);
        if (available < r.mp_max) upper = available;
    }
    if (upper < r.mp_min) upper = r.mp_min;
    if (isFixedPitch(ac.identity) && ac.basics.mode != PerformanceMode::QuickPerformance) {
        upper = -1;
        r.mp_min = -1;
    }
    int64_t best = -1;
    int32_t best_rpm = 0, best_mp = 0;
    for (int32_t rpm = r.power_min; rpm <= r.power_max - 100; rpm += 50) {
        if (candidate) candidate(static_cast<int16_t>(rpm));
        for (int32_t mp = r.mp_min; mp <= upper; mp += 10) {
            auto look = [&](PerformanceOutput out) {
                return lookupPerformance(ac, cond.pressure_alt_ft, cond.isa_dev_c, static_cast<int16_t>(rpm),
                                         static_cast<int16_t>(mp), out);
            };
            const int32_t tas = look(PerformanceOutput::Tas);
            int64_t score = tas;
            if (goal == OptimizeFor::Range) {
                const int32_t ff = look(PerformanceOutput::FuelFlow);
                score = ff == 0 ? 0 : static_cast<int64_t>(ac.basics.usable_fuel) * tas / ff;
            }
            const int32_t pct = look(PerformanceOutput::Power);
            if (score > best && pct > 45 && pct < 75) {
                best = score;
                best_rpm = rpm;
                best_mp = mp;
            }
        }
    }
    if (best < 0) {
        cond.mp_tenths = r.mp_min;
        cond.power_setting = r.power_min;
    } else {
        cond.mp_tenths = static_cast<int16_t>(best_mp);
        cond.power_setting = static_cast<int16_t>(best_rpm);
    }
    if (cond.power_setting < 1) cond.power_setting = 50;
}

}  // namespace cw::aircraft
