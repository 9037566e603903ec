#include "aircraft/screens/envelope_chart.h"

#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

using namespace cw::ui;

std::optional<ChartPixel> chartPoint(const Aircraft& ac, const ChartArea& a, long arm_tenths, long weight_lb) {
    long fwd = ac.basics.chart_forward_arm_tenths, aft = ac.basics.chart_aft_arm_tenths;
    long wmax = ac.chart_max_weight_lb, wmin = ac.chart_min_weight_lb;
    if (fwd == aft || wmax == wmin) return std::nullopt;
    long long x = a.left + static_cast<long long>(a.width) * (arm_tenths - fwd) / (aft - fwd);
    long long y = a.top + static_cast<long long>(a.height) * (wmax - weight_lb) / (wmax - wmin);
    return ChartPixel{static_cast<int>(std::clamp<long long>(x, -10000, 10000)),
                      static_cast<int>(std::clamp<long long>(y, -10000, 10000))};
}

void drawEnvelopeChart(const Aircraft& ac, const ChartArea& a) {
    const int r = a.left + a.width, b = a.top + a.height;
    tk::hidden([&] {
        tk::fill(a.left, a.top, r, b, 15);
        for (int i = 1; i < 10; ++i) {
            int x = a.left + a.width * i / 10, y = a.top + a.height * i / 10;
            tk::line(x, a.top, x, b, 7);
            tk::line(a.left, y, r, y, 7);
        }
        tk::frame(a.left, a.top, r, b, 0);
        tk::text(FontId::System08, format("%5.1f", ac.basics.chart_forward_arm_tenths / 10.0), 0, 7, a.left - 12, b + 3);
        tk::text(FontId::System08, format("%5.1f", ac.basics.chart_aft_arm_tenths / 10.0), 0, 7, r - 28, b + 3);
        tk::text(FontId::System08, format("%ld", static_cast<long>(ac.chart_max_weight_lb)), 0, 7, a.left + 3, a.top + 2);
        tk::text(FontId::System08, format("%ld", static_cast<long>(ac.chart_min_weight_lb)), 0, 7, a.left + 3, b - 10);
        std::vector<ChartPixel> pts;
        for (const auto& e : ac.envelope)
            if (auto p = chartPoint(ac, a, e.arm_tenths, e.weight_lb)) pts.push_back(*p);
        kit().clipRect({a.left, a.top, r, b});
        for (size_t i = 0; i + 1 < pts.size(); ++i) tk::line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, 1);
        if (pts.size() > 2) tk::line(pts.back().x, pts.back().y, pts.front().x, pts.front().y, 1);
        for (const auto& p : pts) tk::fill(p.x - 1, p.y - 1, p.x + 1, p.y + 1, 1);
        kit().clipRect({0, 0, 639, 479});
    });
}

void drawLoadedMarker(int x, int y) {
    tk::hidden([&] { tk::fill(x - 3, y - 3, x + 3, y + 3, 4); });
}

void drawNoFuelMarker(int x, int y) {
    tk::hidden([&] {
        kit().penColour(2);
        kit().frameOval({x - 4, y - 4, x + 4, y + 4});
    });
}

}  // namespace cw::aircraft::screens
