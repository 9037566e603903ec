#include "chart/screens/chart_commands.h"

#include <algorithm>
#include <filesystem>

#include "chart/chart_draw.h"
#include "chart/locate_markers.h"
#include "chart/profile.h"
#include "route/route.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace cw::chart {

namespace {

constexpr int kMsgTooClose = 4, kMsgNoRoute = 24;

// The rubber band: clipped to the chart, drawn and erased by exclusive-or.
constexpr int kBandLeft = 75, kBandTop = 17, kBandRight = 640, kBandBottom = 439;

void xorBox(int x1, int y1, int x2, int y2) {
    auto& g = ui::kit();
    g.hideCursor();
    g.rasterOp(platform::RasterOp::Xor);
    g.penColour(15);
    g.penSize(1, 1);
    g.lineStyle(0);
    g.frameRect({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    g.rasterOp(platform::RasterOp::Replace);
    g.showCursor();
}

void clampToBand(int& x, int& y) {
    x = std::clamp(x, kBandLeft, kBandRight);
    y = std::clamp(y, kBandTop, kBandBottom);
}

}  // namespace

void setChartWindow(session::Session& session, const ChartView& v) {
    session.view() = v;
    session.selectDisplayProfile();
}

std::string hitsText(const ChartHits& hits) {
    std::string text;
    for (const navdb::Identified* h : {&hits.airport, &hits.vor, &hits.ndb, &hits.intersection, &hits.user}) {
        if (h->text.empty()) continue;
        if (!text.empty()) text += "  ";
        text += h->text;
    }
    return text;
}

ChartHits identifyAndShow(session::Session& session, int x, int y) {
    ChartHits hits = identifyAt(session.view(), session.folder(), x, y);
    const std::string text = hitsText(hits);
    ui::kit().hideCursor();
    ui::showStatus(text.empty() ? "Nothing found at that point." : text);
    ui::kit().showCursor();
    return hits;
}

int chartPress(session::Session& session, int x, int y, int mods) {
    if (mods & ui::kPressCtrl) {
        identifyAndShow(session, x, y);
        ui::flushLeftPresses();
        return 2;
    }
    // Follow the pointer while the button is held, the box between the
    // press point and the pointer drawn by exclusive-or.
    int x0 = x, y0 = y;
    clampToBand(x0, y0);
    int cx = x0, cy = y0;
    bool shown = false;
    int px = x, py = y;
    while (ui::stillHeld(px, py)) {
        clampToBand(px, py);
        if (shown && px == cx && py == cy) continue;
        if (shown) xorBox(x0, y0, cx, cy);
        cx = px;
        cy = py;
        xorBox(x0, y0, cx, cy);
        shown = true;
    }
    clampToBand(px, py);
    if (shown) xorBox(x0, y0, cx, cy);
    ui::flushLeftPresses();
    const ZoomResult r = zoomBox(session.view(), x0, y0, px, py, session.windowStack());
    switch (r.kind) {
        case ZoomResult::Click: identifyAndShow(session, x, y); return 2;
        case ZoomResult::TooClose: ui::showMessage(kMsgTooClose); return 2;
        case ZoomResult::Flat: return 2;
        case ZoomResult::Zoomed: setChartWindow(session, r.window); return 1;
    }
    return 2;
}

void redrawChart(session::Session& session) {
    RedrawOptions o;
    o.dataDir = session.folder();
    o.interrupted = [] {
        int x = 0, y = 0;
        return ui::pollInterrupt(x, y);
    };
    o.checkNavData = [&session] { (void)session.run(session::CommandId::CheckNavData); };
    o.route = &session.route();
    o.aircraft = &session.aircraft().identity;
    renderChart(session.view(), session.chart(), o);
}

void clearChartArea() {
    auto& g = ui::kit();
    g.hideCursor();
    ui::setPenColour(15);
    ui::drawRect(3, 75, 17, 640, 480);
    ui::setPenColour(0);
    ui::drawRect(0, 77, 448, 560, 478);
    g.showCursor();
}

void refreshChartMarks(session::Session& session) { toggleLocateMarkers(session.chart().markers, session.view()); }

int redrawChartCommand(session::Session& session) { return 1; }

int drawChartCommand(session::Session& session) {
    redrawChart(session);
    return 2;
}

int bigPictureCommand(session::Session& session) {
    setChartWindow(session, bigPictureWindow(session.folder()));
    return 1;
}

int expandChartCommand(session::Session& session) {
    setChartWindow(session, expandChart(session.windowStack(), session.view(), readRegionCode(session.folder())));
    return 1;
}

int sizeMapCommand(session::Session& session) {
    std::vector<CodePoint> points;
    for (const route::RouteWaypoint& wp : session.route().waypoints) points.push_back({wp.lat_code, wp.lon_code});
    const auto v = sizeMap(session.view(), points, session.windowStack());
    if (!v) {
        ui::showMessage(kMsgNoRoute);
        return 2;
    }
    setChartWindow(session, *v);
    return 1;
}

namespace {
// Pans keep the profile: only the window moves, and the chart is redrawn
// at once (the shell lights the panel's arrow around it).
int pan(session::Session& session, PanDirection d) {
    session.view() = panned(session.view(), d);
    redrawChart(session);
    return 2;
}
}  // namespace

int panWestCommand(session::Session& session) { return pan(session, PanDirection::West); }
int panEastCommand(session::Session& session) { return pan(session, PanDirection::East); }
int panNorthCommand(session::Session& session) { return pan(session, PanDirection::North); }
int panSouthCommand(session::Session& session) { return pan(session, PanDirection::South); }

}  // namespace cw::chart
