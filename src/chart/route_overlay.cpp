#include "chart/route_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/draw_util.h"
#include "chart/layers.h"
#include "ui/draw.h"

namespace cw::chart {

namespace {

// A leg three pixels wide with a white edge so it reads over every layer.
void drawLegLine(const ScreenPointD& p, const ScreenPointD& q) {
    const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    if (len > 0) {
        // Offsets across the leg: the halo on both sides, then the line.
        const double nx = -dy / len, ny = dx / len;
        for (double o : {-2.0, 2.0}) clippedLine(p.x + nx * o, p.y + ny * o, q.x + nx * o, q.y + ny * o, kRouteHalo);
    }
    for (double o : {-1.0, 0.0, 1.0}) {
        const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
        clippedLine(p.x + nx * o, p.y + ny * o, q.x + nx * o, q.y + ny * o, kRouteColour);
    }
}

// The leg the short way round: across the 180 degree meridian it is drawn
// from each end's side, so the part next to either end shows.
void drawLeg(const WindowCodes& w, const route::RouteWaypoint& a, const route::RouteWaypoint& b) {
    const int32_t d = shortLonDelta(a.lon_code, b.lon_code);
    const int64_t far = static_cast<int64_t>(a.lon_code) + d;
    drawLegLine(toScreenLine(w, a.lat_code, a.lon_code), toScreenLine(w, b.lat_code, far));
    if (far != b.lon_code)
        drawLegLine(toScreenLine(w, a.lat_code, static_cast<int64_t>(b.lon_code) - d),
                    toScreenLine(w, b.lat_code, b.lon_code));
}

void drawSymbol(int x, int y, const route::RouteWaypoint& wp) {
    const bool marked = wp.selected != 0;
    const int c = marked ? kRouteMarkedColour : kRouteColour;
    if (marked) {
        ui::setPenColour(14);
        ui::drawOval(3, x - 9, y - 9, x + 9, y + 9);
        ui::setPenColour(0);
        ui::drawOval(0, x - 9, y - 9, x + 9, y + 9);
    }
    switch (wp.baseKind()) {
        case route::kAirport:  // a filled circle
            ui::setPenColour(c);
            ui::drawOval(3, x - 5, y - 5, x + 5, y + 5);
            ui::setPenColour(0);
            ui::drawOval(0, x - 5, y - 5, x + 5, y + 5);
            break;
        case route::kVor: {  // a hexagon with its centre
            ui::drawLine(x - 3, y - 5, x + 3, y - 5, c);
            ui::drawLine(x + 3, y - 5, x + 6, y, c);
            ui::drawLine(x + 6, y, x + 3, y + 5, c);
            ui::drawLine(x + 3, y + 5, x - 3, y + 5, c);
            ui::drawLine(x - 3, y + 5, x - 6, y, c);
            ui::drawLine(x - 6, y, x - 3, y - 5, c);
            ui::setPenColour(c);
            ui::drawRect(3, x - 1, y - 1, x + 1, y + 1);
            break;
        }
        case route::kNdb:  // a ring
            ui::setPenColour(c);
            ui::drawOval(0, x - 5, y - 5, x + 5, y + 5);
            ui::drawOval(0, x - 4, y - 4, x + 4, y + 4);
            ui::drawRect(3, x - 1, y - 1, x + 1, y + 1);
            break;
        case route::kIntersection:  // a filled triangle
            for (int i = 0; i <= 6; ++i) ui::drawLine(x - i, y - 4 + i, x + i, y - 4 + i, c);
            break;
        case route::kUserWaypoint:  // a diamond
            for (int i = 0; i <= 5; ++i) {
                ui::drawLine(x - i, y - 5 + i, x + i, y - 5 + i, c);
                ui::drawLine(x - i, y + 5 - i, x + i, y + 5 - i, c);
            }
            break;
        default:  // other fixes: a square
            ui::setPenColour(c);
            ui::drawRect(3, x - 4, y - 4, x + 4, y + 4);
            break;
    }
}

}  // namespace

void drawRoute(const ChartView& view, const route::Route& route) {
    const WindowCodes w = windowCodes(view);
    auto& g = ui::kit();
    g.clipRect({kLayerClip.left, kLayerClip.top, kLayerClip.right, kLayerClip.bottom});
    const auto& wps = route.waypoints;
    for (size_t i = 1; i < wps.size(); ++i) drawLeg(w, wps[i - 1], wps[i]);
    // Plates already drawn: an airport and its VOR a mile apart would
    // otherwise print one identifier over the other.
    struct Plate {
        int left, top, right, bottom;
    };
    std::vector<Plate> plates;
    for (const route::RouteWaypoint& wp : wps) {
        const ScreenPoint pt = toScreen(w, wp.lat_code, wp.lon_code);
        if (!nearBox(pt.x, pt.y, 12)) continue;
        drawSymbol(pt.x, pt.y, wp);
        const std::string label = wp.baseKind() == route::kAirport ? airportLabel(wp.ident) : wp.ident;
        const int tx = pt.x + 11, ty = pt.y - 4;
        const int tw = ui::textWidth(ui::FontId::System08, label);
        const Plate plate{tx - 1, ty, tx + tw, ty + 9};
        if (std::any_of(plates.begin(), plates.end(), [&](const Plate& o) {
                return plate.left <= o.right && o.left <= plate.right && plate.top <= o.bottom && o.top <= plate.bottom;
            }))
            continue;
        plates.push_back(plate);
        // The identifier on a white plate, so it stays legible over layers.
        ui::setPenColour(15);
        ui::drawRect(3, plate.left, plate.top, plate.right, plate.bottom);
        chartLabel(label, wp.selected ? kRouteMarkedColour : 0, tx, ty);
    }
    g.noClip();
}


}  // namespace cw::chart
