/*
 * Carries lines from position codes to pixels: geoSegment picks the short way round, toScreenLine
 * projects both ends, and clippedLine cuts the result to the box before it reaches ui::drawLine.
 * Labels take their own path through chartLabel. Nothing is kept between calls.
 */
#include "chart/draw_util.h"

#include <cmath>

#include "ui/draw.h"

namespace cw::chart {

void clippedLine(double x1, double y1, double x2, double y2, int colour, const ClipBox& box) {
    // Liang-Barsky against the box widened by half a pixel, so end points on
    // the border survive rounding.
    const double dx = x2 - x1, dy = y2 - y1;
    // t0..t1 is the part of the line still visible, as fractions of its length; each side of the
    // box can only shrink it.
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - (box.left - 0.5), (box.right + 0.5) - x1, y1 - (box.top - 0.5),
                         (box.bottom + 0.5) - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: no division is possible, and the line is either wholly outside it
        // or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the line enters across this side, otherwise it leaves. From x = -25 to
        // 175 the left side gives -99.5 / -200 = 0.4975, so drawing starts at 74.5, rounded to 75.
        if (p[i] < 0) {
            if (t > t1) return;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return;
            if (t < t1) t1 = t;
        }
    }
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    ui::drawLine(px(x1 + t0 * dx), px(y1 + t0 * dy), px(x1 + t1 * dx), px(y1 + t1 * dy), colour);
}

ScreenPointD toScreenD(const WindowCodes& w, double lat_code, double lon_code) {
    const double dx = static_cast<double>(w.left) - w.right, dy = static_cast<double>(w.top) - w.bottom;
    if (dx == 0 || dy == 0) return {static_cast<double>(kChartLeft), static_cast<double>(kChartTop)};
    return {kChartLeft + (w.left - lon_code) * kChartWidth / dx, kChartTop + (w.top - lat_code) * kChartHeight / dy};
}

// Clamping an end, as toScreen does, would change the line's slope.
ScreenPointD toScreenLine(const WindowCodes& w, int64_t lat_code, int64_t lon_code) {
    const int64_t dx = static_cast<int64_t>(w.left) - w.right, dy = static_cast<int64_t>(w.top) - w.bottom;
    if (dx == 0 || dy == 0) return {static_cast<double>(kChartLeft), static_cast<double>(kChartTop)};
    return {static_cast<double>(kChartLeft + (w.left - lon_code) * kChartWidth / dx),
            static_cast<double>(kChartTop + (w.top - lat_code) * kChartHeight / dy)};
}

void chartLabel(std::string_view text, int colour, int x, int y) {
    // The margin keeps labels that start outside the area but reach into it.
    if (!nearBox(x, y, 100)) return;
    ui::drawTextClear(ui::FontId::System08, text, colour, x, y);
}

void geoSegment(const WindowCodes& w, int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, int colour) {
    const int32_t d = shortLonDelta(lon1, lon2);
    // From 350000 to 10000, d is 20000 and far2 370000. The second copy below then runs from
    // -10000 to 10000.
    const int64_t far2 = static_cast<int64_t>(lon1) + d;  // the second end next to the first
    const ScreenPointD a = toScreenLine(w, lat1, lon1), b = toScreenLine(w, lat2, far2);
    clippedLine(a.x, a.y, b.x, b.y, colour);
    if (far2 == lon2) return;
    // The same segment seen from the second end's side of the meridian.
    const ScreenPointD a2 = toScreenLine(w, lat1, static_cast<int64_t>(lon2) - d), b2 = toScreenLine(w, lat2, lon2);
    clippedLine(a2.x, a2.y, b2.x, b2.y, colour);
}

}  // namespace cw::chart
