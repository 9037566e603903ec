#include "aircraft/weight_balance.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cw::aircraft {

using platform::ByteReader;
using platform::ByteWriter;

FlightLoading buildLoading(const Aircraft& ac) {
    FlightLoading loading;
    for (const auto& s : ac.stations)
        loading.push_back({s.description.substr(0, std::min(s.description.size(), kLoadingDescriptionBytes)),
                           s.arm_tenths, s.weight_lb});
    return loading;
}

bool isFuelStation(std::string_view description) {
    std::string u(description);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u.find("FUEL") != std::string::npos;
}

int32_t fuelOnBoard(const Aircraft& ac) {
    int64_t lb = 0;
    for (const auto& s : ac.stations)
        if (isFuelStation(s.description)) lb += s.weight_lb;
    if (ac.fuel_units == 1) lb /= 6;
    return static_cast<int32_t>(std::clamp<int64_t>(lb * 10, INT32_MIN, INT32_MAX));
}

LoadingTotals loadingTotals(const FlightLoading& loading) {
    LoadingTotals t;
    int64_t w = 0, w0 = 0;
    for (const auto& e : loading) {
        w += e.weight_lb;
        t.moment += static_cast<long double>(e.weight_lb) * e.arm_tenths;
        if (!isFuelStation(e.description)) {
            w0 += e.weight_lb;
            t.no_fuel_moment += static_cast<long double>(e.weight_lb) * e.arm_tenths;
        }
    }
    t.weight_lb = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    t.no_fuel_weight_lb = static_cast<int32_t>(std::clamp<int64_t>(w0, INT32_MIN, INT32_MAX));
    if (t.weight_lb != 0) t.cg_in = static_cast<double>(t.moment / t.weight_lb * 0.1L);
    if (t.no_fuel_weight_lb != 0) t.no_fuel_cg_in = static_cast<double>(t.no_fuel_moment / t.no_fuel_weight_lb * 0.1L);
    return t;
}

std::optional<ChartPixel> chartPixel(const Aircraft& ac, int32_t arm_tenths, int32_t weight_lb) {
    int64_t fwd = ac.basics.chart_forward_arm_tenths, aft = ac.basics.chart_aft_arm_tenths;
    int64_t wmax = ac.chart_max_weight_lb, wmin = ac.chart_min_weight_lb;
    if (fwd == aft || wmax == wmin) return std::nullopt;
    int64_t x = 400 + 200 * (arm_tenths - fwd) / (aft - fwd);
    int64_t y = 65 + 295 * (wmax - weight_lb) / (wmax - wmin);
    // Far-off values stay far off the chart without overflowing an int.
    auto cap = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); };
    return ChartPixel{cap(x), cap(y)};
}

ChartPixel clampToChart(ChartPixel p) { return {std::clamp(p.x, 400, 600), std::clamp(p.y, 65, 360)}; }

bool insidePolygon(const std::vector<ChartPixel>& poly, ChartPixel p) {
    const size_t n = poly.size();
    if (n == 0) return false;
    // On the outline (any edge, the closing one included) counts as inside.
    for (size_t i = 0; i < n; ++i) {
        ChartPixel a = poly[i], b = poly[(i + 1) % n];
        int64_t cross = int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
        if (cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
            p.y <= std::max(a.y, b.y))
            return true;
    }
    // Crossing count of a ray to the right.
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        ChartPixel a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            // x of the edge at p.y compared with p.x, in exact integer arithmetic.
            int64_t lhs = int64_t(p.x - a.x) * (b.y - a.y);
            int64_t rhs = int64_t(b.x - a.x) * (p.y - a.y);
            bool left_of_edge = (b.y - a.y) > 0 ? lhs < rhs : lhs > rhs;
            if (left_of_edge) inside = !inside;
        }
    }
    return inside;
}

EnvelopeCheck checkEnvelope(const Aircraft& ac, const FlightLoading& loading) {
    EnvelopeCheck check;
    LoadingTotals t = loadingTotals(loading);
    std::vector<ChartPixel> poly;
    for (const auto& e : ac.envelope)
        if (auto px = chartPixel(ac, e.arm_tenths, e.weight_lb)) poly.push_back(*px);
    auto judge = [&](std::optional<double> cg_in, int32_t weight, EnvelopeVerdict& verdict,
                     std::optional<ChartPixel>& pixel) {
        if (!cg_in) return;
        auto arm_tenths = static_cast<int32_t>(std::clamp(*cg_in * 10.0, -1e9, 1e9));
        pixel = chartPixel(ac, arm_tenths, weight);
        if (!pixel) return;
        verdict = insidePolygon(poly, *pixel) ? EnvelopeVerdict::Inside : EnvelopeVerdict::Outside;
    };
    judge(t.cg_in, t.weight_lb, check.loaded, check.loaded_pixel);
    judge(t.no_fuel_cg_in, t.no_fuel_weight_lb, check.no_fuel, check.no_fuel_pixel);
    return check;
}

std::optional<EnvelopePoint> envelopePointFromClick(const Aircraft& ac, int x, int y) {
    if (x < 371 || x > 564 || y < 65 || y > 334) return std::nullopt;
    int64_t fwd = ac.basics.chart_forward_arm_tenths, aft = ac.basics.chart_aft_arm_tenths;
    int64_t wmax = ac.chart_max_weight_lb, wmin = ac.chart_min_weight_lb;
    int64_t arm = fwd + (aft - fwd) * (x - 371) / 200;
    int64_t weight = wmin + (wmax - wmin) * (334 - y) / 269;
    weight = weight / 10 * 10;
    return EnvelopePoint{static_cast<int16_t>(std::clamp<int64_t>(arm, INT16_MIN, INT16_MAX)),
                         static_cast<int32_t>(std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX))};
}

void writeLoadingBlock(ByteWriter& out, const FlightLoading& loading) {
    auto n = static_cast<int16_t>(std::min<size_t>(loading.size(), kMaxLoadingStations));
    out.i16(n);
    for (int16_t i = 0; i < n; ++i) {
        const auto& e = loading[i];
        out.text(e.description.substr(0, std::min(e.description.size(), kLoadingDescriptionBytes)),
                 kLoadingDescriptionBytes);
        out.i32(e.weight_lb);
        out.i16(e.arm_tenths);
    }
}

LoadingBlockRead readLoadingBlock(ByteReader& in, FlightLoading& loading) {
    int16_t n = in.i16();
    if (!in.ok() || n < 0 || static_cast<size_t>(n) * kLoadingEntryBytes > in.remaining()) {
        in.skip(in.remaining());
        return LoadingBlockRead::Damaged;
    }
    if (static_cast<size_t>(n) != loading.size()) {
        in.skip(static_cast<size_t>(n) * kLoadingEntryBytes);
        return LoadingBlockRead::CountMismatch;
    }
    for (auto& e : loading) {
        e.description = in.text(kLoadingDescriptionBytes);
        e.weight_lb = in.i32();
        e.arm_tenths = in.i16();
    }
    return LoadingBlockRead::Taken;
}

int16_t typedTenths(double value) {
    double t = std::trunc(value * 10 + (value < 0 ? -1e-7 : 1e-7));
    return static_cast<int16_t>(std::clamp(t, -32768.0, 32767.0));
}

}  // namespace cw::aircraft
