#include "aircraft/performance.h"

#include <cmath>
#include <limits>

namespace cw::aircraft {

namespace {

// Float to int32 truncating toward zero; out-of-range and NaN results of a
// wild fit saturate instead of being undefined.
int32_t truncToInt32(long double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

size_t fitIndex(PerformanceOutput output) {
    switch (output) {
        case PerformanceOutput::Power: return 0;
        case PerformanceOutput::Tas: return 1;
        default: return 2;
    }
}

// Bracket (lo, hi) of v on an ascending axis: the segment whose lower end is
// the last value below v, the end segments outside the axis, and (i, i) on
// an exact match.
template <size_t N>
std::pair<size_t, size_t> bracket(const std::array<double, N>& axis, double v) {
    for (size_t i = 0; i < N; ++i)
        if (axis[i] == v) return {i, i};
    size_t lo = 0;
    for (size_t i = 0; i + 1 < N; ++i)
        if (axis[i] < v) lo = i;
    return {lo, lo + 1};
}

double quickLookup(const QuickPerformanceTable& q, int32_t altitude_ft, int16_t isa_dev_c, int16_t power,
                   PerformanceOutput output) {
    if (output == PerformanceOutput::Power) return power;
    const auto& grid = output == PerformanceOutput::Tas ? q.tas_kt : q.fuel_flow;
    double h = altitude_ft, p = power;
    // Plain variables, not a structured binding: the lambda below captures them.
    const auto alt_bracket = bracket(q.altitude_ft, h);
    const size_t i1 = alt_bracket.first, i2 = alt_bracket.second;
    auto [j1, j2] = bracket(q.power_pct, p);
    // Multiplied before divided: the result is truncated, and dividing the
    // difference first would drop exact figures a hair below the whole number.
    auto along = [&](size_t j) {
        double da = q.altitude_ft[i1] - q.altitude_ft[i2];
        if (da == 0) return grid[j][i1];
        return grid[j][i1] + (h - q.altitude_ft[i1]) * (grid[j][i1] - grid[j][i2]) / da;
    };
    double v1 = along(j1), v2 = along(j2);
    double dp = q.power_pct[j1] - q.power_pct[j2];
    double r = dp == 0 ? v1 : v1 + (p - q.power_pct[j1]) * (v1 - v2) / dp;
    if (isa_dev_c != 0) {
        bool tas = output == PerformanceOutput::Tas;
        double c = isa_dev_c < 0 ? (tas ? q.tas_change_below_pct : q.fuel_change_below_pct)
                                 : (tas ? q.tas_change_above_pct : q.fuel_change_above_pct);
        r = r + (std::abs(isa_dev_c) / 20.0) * (r * (1 + c / 100) - r);
    }
    if (output == PerformanceOutput::FuelFlow) r *= 10;
    return r;
}

}  // namespace

int32_t lookupPerformance(const Aircraft& ac, int32_t altitude_ft, int16_t isa_dev_c, int16_t power_or_rpm,
                          int16_t mp_tenths, PerformanceOutput output) {
    if (ac.basics.mode == PerformanceMode::QuickPerformance)
        return truncToInt32(quickLookup(ac.quick, altitude_ft, isa_dev_c, power_or_rpm, output));
    const auto& c = ac.fits[fitIndex(output)].coefficients;
    auto f = [&](size_t i) { return extendedToLongDouble(c[i]); };
    long double s = f(0) * altitude_ft + f(2) * power_or_rpm + f(1) * isa_dev_c;
    if (isFixedPitch(ac.identity))
        s = s + f(3);
    else
        s = s + f(3) * mp_tenths + f(4);
    return truncToInt32(s + 0.5L);
}

bool solveNormalEquations(std::vector<std::vector<long double>>& a, std::vector<long double>& solution) {
    const size_t n = a.size();
    std::vector<size_t> perm(n + 1);
    for (size_t i = 0; i <= n; ++i) perm[i] = i;
    bool failed = false;
    auto allZeroRow = [&]() {
        for (size_t r = 0; r < n; ++r) {
            bool zero = true;
            for (size_t c = 0; c < n && zero; ++c) zero = a[r][c] == 0;
            if (zero) return true;
        }
        return false;
    };
    for (size_t k = 0; k < n && !failed; ++k) {
        // Largest magnitude from row k down; a later row wins a tie.
        size_t pivot = k;
        long double best = 0;
        for (size_t r = k; r < n; ++r) {
            if (std::fabs(a[r][k]) >= best) {
                best = std::fabs(a[r][k]);
                pivot = r;
            }
        }
        std::swap(a[k], a[pivot]);
        std::swap(perm[k], perm[pivot]);
        if (a[k][k] == 0) {
            failed = true;
            break;
        }
        for (size_t rr = n; rr-- > 0 && !failed;) {
            if (rr == k || a[rr][k] == 0) continue;
            long double m = a[k][k] / a[rr][k];
            for (size_t c = 0; c <= n; ++c) {
                long double v = a[rr][c] * m - a[k][c];
                a[rr][c] = std::fabs(v) < 1e-8L ? 0 : v;
            }
            if (allZeroRow()) failed = true;
        }
    }
    if (failed) return false;
    solution.assign(n, 0);
    for (size_t i = 0; i < n; ++i) solution[i] = a[i][n] / a[i][i];
    return true;
}

bool fitPerformance(Aircraft& ac) {
    const bool p1 = isFixedPitch(ac.identity);
    const size_t n = p1 ? 4 : 5;
    auto regressors = [&](const PerformancePoint& p) {
        std::vector<long double> x = {static_cast<long double>(p.altitude_ft),
                                      static_cast<long double>(p.isa_dev_c), static_cast<long double>(p.rpm)};
        if (!p1) x.push_back(p.mp_tenths);
        x.push_back(1);
        return x;
    };
    bool all = true;
    for (size_t out = 0; out < 3; ++out) {
        std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1, 0));
        for (const auto& p : ac.points) {
            auto x = regressors(p);
            long double y = out == 0 ? p.power_pct : out == 1 ? p.tas_kt : p.fuel_flow_tenths;
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = 0; j < n; ++j) a[i][j] += x[i] * x[j];
                a[i][n] += y * x[i];
            }
        }
        std::vector<long double> solution;
        auto& fit = ac.fits[out];
        if (solveNormalEquations(a, solution)) {
            for (size_t i = 0; i < n; ++i) fit.coefficients[i] = toExtended(solution[i]);
            fit.valid = 1;
        } else {
            fit.valid = 0;
            all = false;
        }
    }
    ac.solutions_valid = all;
    if (!all) notify(kNotEnoughPointsMessage);
    return all;
}

bool isPerformanceUsable(const Aircraft& ac) {
    if (ac.basics.max_altitude_ft == 0) return false;
    if (ac.basics.mode == PerformanceMode::QuickPerformance) return true;
    return ac.fits[0].valid == 1 && ac.fits[1].valid == 1 && ac.fits[2].valid == 1;
}

void sortPoints(std::vector<PerformancePoint>& points, PerformanceMode mode) {
    auto before = [mode](const PerformancePoint& a, const PerformancePoint& b) {
        if (mode == PerformanceMode::PercentPower) {
            if (a.power_pct != b.power_pct) return a.power_pct < b.power_pct;
            if (a.altitude_ft != b.altitude_ft) return a.altitude_ft < b.altitude_ft;
            if (a.rpm != b.rpm) return a.rpm < b.rpm;
            return a.isa_dev_c < b.isa_dev_c;
        }
        if (a.altitude_ft != b.altitude_ft) return a.altitude_ft < b.altitude_ft;
        if (a.rpm != b.rpm) return a.rpm > b.rpm;
        if (a.mp_tenths != b.mp_tenths) return a.mp_tenths > b.mp_tenths;
        return a.isa_dev_c < b.isa_dev_c;
    };
    // Exchange sort, as the entry screens expect of equal keys.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (before(points[j], points[i])) std::swap(points[i], points[j]);
}

}  // namespace cw::aircraft
