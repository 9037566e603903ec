#include "chart/locate_markers.h"

#include "chart/draw_util.h"
#include "ui/draw.h"

namespace cw::chart {

bool anyLocatedInside(const LocateMarkers& markers, const ChartView& view) {
    const WindowCodes w = windowCodes(view);
    for (const navdb::GeoPosition& p : markers.positions)
        if (w.contains(p.lat_code, p.lon_code)) return true;
    return false;
}

void toggleLocateMarkers(LocateMarkers& markers, const ChartView& view) {
    int& phase = markers.phase;
    phase = phase ? 0 : 1;
    if (markers.positions.empty()) return;
    const int colour = phase ? 15 : 0;
    const WindowCodes w = windowCodes(view);
    auto& g = ui::kit();
    g.hideCursor();
    g.rasterOp(platform::RasterOp::Replace);
    g.clipRect({kLayerClip.left, kLayerClip.top + 1, kLayerClip.right, kLayerClip.bottom});
    for (const navdb::GeoPosition& p : markers.positions) {
        if (!w.contains(p.lat_code, p.lon_code)) continue;
        const ScreenPoint s = toScreen(w, p.lat_code, p.lon_code);
        ui::drawLine(s.x + 10, s.y + 10, s.x - 10, s.y - 10, colour);
        ui::drawLine(s.x + 10, s.y + 11, s.x - 10, s.y - 9, colour);
        ui::drawLine(s.x + 10, s.y - 10, s.x - 10, s.y + 10, colour);
        ui::drawLine(s.x + 10, s.y - 9, s.x - 10, s.y + 11, colour);
    }
    g.noClip();
    g.showCursor();
}

}  // namespace cw::chart
