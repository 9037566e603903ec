/*
 * Paints the chart: clears the area, runs the layers in the order of their enum values, then adds
 * the route and the title. renderChart drives a whole redraw through drawLayers, which calls
 * drawLayer for one value after another until one reports an interruption. The layers of a pass
 * share one label placement, cleared before the first and placed after the last one drawn.
 * drawLayer can also be called alone, and does the clearing and placing itself when it is given no
 * placement.
 */
#include "chart/chart_draw.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "aircraft/aircraft.h"
#include "chart/label_placement.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "chart/route_overlay.h"
#include "chart/track.h"
#include "route/route.h"
#include "ui/draw.h"

namespace cw::chart {

// The enum value is the index, so the names must stay in the order of Layer; a value outside the
// table gives an empty string.
const char* layerName(Layer layer) {
    static constexpr const char* kNames[kLayerCount] = {
        "grid", "geography", "cities", "airways", "intersections", "ndbs", "vors", "controlled-airspace",
        "user-waypoints", "special-use-airspace", "airports", "track"};
    const int i = static_cast<int>(layer);
    return i >= 0 && i < kLayerCount ? kNames[i] : "";
}

namespace {

// The placement of callers without one, kept so that its masks are not
// made again for every redraw.
LabelPlacement& ownLabels() {
    static LabelPlacement labels;
    return labels;
}

// Whether the active profile labels anything at this window: a wide chart
// without labels need not mark where its symbols are.
bool anyLabels(const ChartView& view, const DisplayProfile& p) {
    // Runway diagrams count too, even with every ident switched off, but only when airports are
    // displayed and this window shows diagrams.
    return p.vorIdent || p.ndbIdent || p.aptIdent || p.intIdent || p.cityName || p.airwayIdent || p.suaLabels ||
           (p.aptDisplay && runwayDiagramsShown(windowCodes(view)));
}

}  // namespace

bool drawLayer(Layer layer, const LayerInput& input) {
    // Without a placement the function calls itself on a copy that has one, so the inner call
    // skips this branch. A caller that passes its own must clear and place it, which lets
    // drawLayers gather labels over several layers.
    if (!input.labels) {
        LayerInput in = input;
        in.labels = &ownLabels();
        in.labels->clear(anyLabels(in.view, in.chart.profile));
        const bool stopped = drawLayer(layer, in);
        in.labels->place();
        return stopped;
    }
    const LayerInput& in = input;
    auto& g = ui::kit();
    g.clipRect({kClipLeft, kClipTop, kClipRight, kClipBottom});
    g.rasterOp(platform::RasterOp::Replace);
    bool stopped = false;
    switch (layer) {
        case Layer::Grid: stopped = drawGrid(in); break;
        case Layer::Geography: stopped = drawGeography(in); break;
        case Layer::Cities: stopped = drawCities(in); break;
        case Layer::Airways: stopped = drawAirways(in); break;
        case Layer::Intersections: stopped = drawIntersections(in); break;
        case Layer::Ndbs: stopped = drawNdbs(in); break;
        case Layer::Vors: stopped = drawVors(in); break;
        case Layer::ControlledAirspace: stopped = drawControlledAirspace(in); break;
        case Layer::UserWaypoints: stopped = drawUserWaypoints(in); break;
        case Layer::SpecialUseAirspace: stopped = drawSpecialUseAirspace(in); break;
        case Layer::Airports: stopped = drawAirports(in); break;
        case Layer::Track: stopped = drawRecordedTrack(in.chart.track, in.view, in.interrupted) != 0; break;
    }
    // The kit is shared: without this reset the title and status drawn later would inherit a
    // layer's line style, fill and clip.
    g.lineStyle(0);
    g.fillPattern(1);
    g.noClip();
    return stopped;
}

std::optional<Layer> drawLayers(const LayerInput& input) {
    LayerInput in = input;
    // Set before the loop so that drawLayer does not clear and place for each layer separately.
    if (!in.labels) in.labels = &ownLabels();
    in.labels->clear(anyLabels(in.view, in.chart.profile));
    std::optional<Layer> stopped;
    for (int i = 0; i < kLayerCount && !stopped; ++i)
        if (drawLayer(static_cast<Layer>(i), in)) stopped = static_cast<Layer>(i);
    // Reached after an interruption as well, so the layers already drawn still get their labels.
    in.labels->place();
    return stopped;
}

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The route's name as the pilot saved it: the file name without folder or
// extension.
std::string routeName(std::string name) {
    const size_t slash = name.find_last_of("/\\:");
    // The folder goes first, so a dot in a folder name is not taken for the extension: "A.B/TRIP"
    // gives TRIP. Only the last dot cuts, so "TRIP.ONE.RTE" gives TRIP.ONE.
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

constexpr int kTitleX = 78, kTitleY = 19;

}  // namespace

std::string chartTitle(const std::string& routeFile, const aircraft::AircraftIdentity& id) {
    char buf[96];
    // Route "trip.rte" and registration "N123" give "TRIP N123" and seven blanks, one of the eight
    // being removed below. Text beyond 95 characters is cut.
    std::snprintf(buf, sizeof buf, "%s %s        ", routeName(routeFile).c_str(), aircraft::trimRight(id.registration).c_str());
    std::string title = upper(buf);
    if (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

std::string chartStatusField(const aircraft::AircraftIdentity& id) {
    std::string model = aircraft::trimRight(id.make);
    if (!id.model.empty()) model += (model.empty() ? "" : " ") + aircraft::trimRight(id.model);
    char field[32];
    // Both padded and cut, so the field is 15 characters whatever the make and model.
    std::snprintf(field, sizeof field, "%-15s", upper(model).substr(0, 15).c_str());
    return field;
}

namespace {

void drawTitleLine(const RedrawOptions& options) {
    const aircraft::AircraftIdentity none;
    const aircraft::AircraftIdentity& id = options.aircraft ? *options.aircraft : none;
    const std::string title = chartTitle(options.route ? options.route->file_name : std::string(), id);
    const std::string field = chartStatusField(id);
    // Nothing to say without a route name or an aircraft.
    if (title.find_first_not_of(' ') == std::string::npos && field.find_first_not_of(' ') == std::string::npos)
        return;
    ui::drawText(ui::FontId::System08, title, 0, 15, kTitleX, kTitleY);
    // Starts where the title ends, measured with its trailing blanks, which therefore set the gap
    // between the two.
    ui::drawText(ui::FontId::System08, field, 1, 15, kTitleX + ui::textWidth(ui::FontId::System08, title), kTitleY);
}

}  // namespace

std::optional<Layer> renderChart(const ChartView& view, const ChartState& chart, const RedrawOptions& options) {
    auto& g = ui::kit();
    g.hideCursor();
    g.rasterOp(platform::RasterOp::Replace);
    // 1. The white area and the frame of the status box.
    ui::setPenColour(15);
    ui::drawRect(3, 75, 17, 640, 480);
    if (options.status) {
        ui::setPenColour(0);
        ui::drawRect(0, 77, 448, 560, 478);
    }
    // 2-3.
    if (options.status) ui::showStatus("Drawing Chart... <ESC> to interrupt");
    // Runs before any layer is drawn, and is optional like the status box.
    if (options.checkNavData) options.checkNavData();
    // 4-5. The layers, clipped to the chart area.
    LayerInput in{view, chart, options.dataDir, options.interrupted, options.labels};
    const std::optional<Layer> stopped = drawLayers(in);
    // 6. The route, the title line and the pan hint.
    g.noClip();
    // An interrupted redraw leaves the route out too, as the layers after it.
    if (!stopped && options.route) drawRoute(view, *options.route);
    drawTitleLine(options);
    if (options.status) ui::showStatus("Use Ctrl arrow keys to pan chart.");
    g.showCursor();
    return stopped;
}

}  // namespace cw::chart
