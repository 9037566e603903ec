// The chart redraw: the window painted layer by layer from the navigation
// files, the route over it and the title line. The same code draws the
// program's screen and `cirro chart`'s picture; everything goes through the
// drawing layer (ui/draw.h) into the graphics kit's framebuffer.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "chart/chart_state.h"
#include "chart/chart_view.h"
#include "route/route.h"

namespace cw::chart {

class LabelPlacement;

// The layers in their drawing order.
enum class Layer : int {
    Grid,
    Geography,
    Cities,
    Airways,
    Intersections,
    Ndbs,
    Vors,
    ControlledAirspace,
    UserWaypoints,
    SpecialUseAirspace,
    Airports,
    Track,
};
inline constexpr int kLayerCount = 12;
const char* layerName(Layer layer);

// Drawing is limited to columns 75..639 and rows 16..437 while the layers run.
inline constexpr int kClipLeft = 75, kClipTop = 16, kClipRight = 639, kClipBottom = 437;

struct LayerInput {
    ChartView view;
    // The profile, colours, geography file and track the layers draw with.
    const ChartState& chart;
    std::filesystem::path dataDir;
    // Asked after every chunk a layer reads: true ends the layer and the
    // redraw's remaining layers (Esc). Empty: never interrupted.
    std::function<bool()> interrupted;
    // Where the layers mark their symbols and ask for their labels
    // (label_placement.h). Empty: drawLayer and drawLayers use one of their
    // own.
    LabelPlacement* labels = nullptr;
};

// One layer with the input's profile, colours and geography file, clipped
// to the chart area. Returns true when interrupted. Without a placement of
// the caller's the layer's labels are placed at its end; with one they wait
// for the caller's place().
bool drawLayer(Layer layer, const LayerInput& in);
// Every layer in order, stopping at the first interrupted one (returned),
// then the labels of the layers drawn.
std::optional<Layer> drawLayers(const LayerInput& in);

struct RedrawOptions {
    std::filesystem::path dataDir = ".";
    std::function<bool()> interrupted;
    // Step 3's data-cycle check (the program's caution box); may be empty.
    std::function<void()> checkNavData;
    // The status box and its texts are shown (the program); `cirro chart`
    // leaves the status box out of its picture.
    bool status = true;
    // The route drawn over the layers and named in the title, and the
    // aircraft the title names; none when null.
    const route::Route* route = nullptr;
    const aircraft::AircraftIdentity* aircraft = nullptr;
    // The placement the layers' labels go through; a caller that keeps
    // one can look at where they went. Empty: one of the redraw's own.
    LabelPlacement* labels = nullptr;
};

// The whole redraw in its order: area and frame, status text, data check,
// layers, route, title line, pan hint. Returns the interrupted layer.
std::optional<Layer> renderChart(const ChartView& view, const ChartState& chart, const RedrawOptions& options);

// The title line: route name and aircraft, upper case, over the chart's top.
std::string chartTitle(const std::string& routeFile, const aircraft::AircraftIdentity& id);
// The 15-character field beside the title (the aircraft's make and model),
// which the route list's RNAV line repeats.
std::string chartStatusField(const aircraft::AircraftIdentity& id);

}  // namespace cw::chart
