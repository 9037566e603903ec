// The performance model: percent power, true airspeed and fuel flow at an
// altitude, temperature and power setting, from a least-squares fit of the
// handbook points (ALTITUDE and PERCENT POWER modes) or from the bilinear
// quick table (QUICK PERFORMANCE mode).
#pragma once

#include <cstdint>
#include <vector>

#include "aircraft/aircraft.h"

namespace cw::aircraft {

// power_or_rpm is the RPM, or the percent power in QUICK PERFORMANCE mode
// (where mp_tenths is ignored). POWER in percent, TAS in knots, FUEL_FLOW in
// tenths of a fuel unit per hour.
[[nodiscard]] int32_t lookupPerformance(const Aircraft& ac, int32_t altitude_ft, int16_t isa_dev_c,
                                        int16_t power_or_rpm, int16_t mp_tenths, PerformanceOutput output);

// Refits the three outputs from the points; sets each flag and the
// aircraft's solutions-valid flag. Raises kNotEnoughPointsMessage and returns
// false when any fit fails (a failed fit keeps its old coefficients).
bool fitPerformance(Aircraft& ac);

// Solves the n x (n+1) augmented system in place by Gauss-Jordan elimination
// with row pivoting; the solution is written to `solution` (n values).
// False when the system is singular. Exposed for the fit's tests.
bool solveNormalEquations(std::vector<std::vector<long double>>& a, std::vector<long double>& solution);

[[nodiscard]] bool isPerformanceUsable(const Aircraft& ac);

// ALTITUDE order (altitude up, RPM down, MP down, ISA up) or PERCENT POWER
// order (power up, altitude up, RPM up, ISA up); QUICK PERFORMANCE uses the
// ALTITUDE order.
void sortPoints(std::vector<PerformancePoint>& points, PerformanceMode mode);

}  // namespace cw::aircraft
