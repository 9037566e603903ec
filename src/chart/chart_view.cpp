#include "chart/chart_view.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/files.h"

namespace cw::chart {

ChartView defaultWindowForRegion(int code) {
    if (code >= 0x400) return {137, 132, 305, 296};
    if (code >= 0x300) return {89, 1, 89, 1};
    if (code >= 0x200) return {179, 120, 210, 120};
    if (code >= 0x100) return {179, 1, 359, 1};
    return {142, 115, 307.5f, 243.5f};
}

int readRegionCode(const std::filesystem::path& dataDir) {
    auto bytes = platform::readWholeFile(dataDir / "EWP.DAT");
    if (!bytes || bytes->size() < 2) return 0;
    platform::ByteReader r(*bytes);
    return r.i16();
}

ChartView bigPictureWindow(const std::filesystem::path& dataDir) {
    if (auto bytes = platform::readWholeFile(dataDir / "BIG.DAT"); bytes && bytes->size() >= 16) {
        platform::ByteReader r(*bytes);
        ChartView v;
        v.top = r.f32();
        v.bottom = r.f32();
        v.left = r.f32();
        v.right = r.f32();
        // A window that breaks the edge order would divide by zero or draw
        // mirrored; fall back to the region's default instead.
        if (v.top > v.bottom && v.left > v.right) return v;
    }
    return defaultWindowForRegion(readRegionCode(dataDir));
}

ChartView& currentView() {
    static ChartView view;
    return view;
}

WindowCodes windowCodes(const ChartView& v) {
    return {static_cast<int32_t>(v.top * 1000.0f), static_cast<int32_t>(v.bottom * 1000.0f),
            static_cast<int32_t>(v.left * 1000.0f), static_cast<int32_t>(v.right * 1000.0f)};
}

ScreenPoint toScreen(const WindowCodes& w, int32_t lat_code, int32_t lon_code) {
    // A degenerate window would divide by zero; the commands never make one.
    const int32_t dx = w.left - w.right, dy = w.top - w.bottom;
    if (dx == 0 || dy == 0) return {kChartLeft, kChartTop};
    // 64-bit products: a point far outside the window must not overflow.
    const int64_t x = kChartLeft + (static_cast<int64_t>(w.left) - lon_code) * kChartWidth / dx;
    const int64_t y = kChartTop + (static_cast<int64_t>(w.top) - lat_code) * kChartHeight / dy;
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); };
    return {clampInt(x), clampInt(y)};
}

GeoOffset fromScreen(const ChartView& v, int x, int y) {
    GeoOffset g;
    g.lat = v.top + (y - kChartTop) * (static_cast<double>(v.top) - v.bottom) * (-1.0 / kChartHeight);
    g.lon = v.left + (x - kChartLeft) * (static_cast<double>(v.left) - v.right) * (-1.0 / kChartWidth);
    return g;
}

}  // namespace cw::chart
