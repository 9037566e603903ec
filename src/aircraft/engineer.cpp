#include "aircraft/engineer.h"

#include <algorithm>
#include <cmath>

namespace cw::aircraft {

EngineerCondition& engineerCondition() {
    static EngineerCondition cond;
    return cond;
}

EngineerRanges& engineerRanges() {
    static EngineerRanges ranges;
    return ranges;
}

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

void resetCondition() { resetCondition(currentAircraft(), engineerCondition(), engineerRanges()); }

void applyLimits(const Aircraft& ac, EngineerCondition& cond, EngineerRanges& r) {
    if (cond.limits_on) {
        cond.pressure_alt_ft = std::min(cond.pressure_alt_ft, ac.basics.max_altitude_ft);
        if (!isTurbocharged(ac.identity))
            cond.mp_tenths = std::min(cond.mp_tenths, availableManifoldPressure(cond.pressure_alt_ft));
    }
    r.mp_min = std::min(r.mp_floor, cond.mp_tenths);
}

}  // namespace cw::aircraft
