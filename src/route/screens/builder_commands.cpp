#include "route/screens/builder_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "aircraft/aircraft.h"
#include "chart/chart_view.h"
#include "route/great_circle.h"
#include "route/airway_altitudes.h"
#include "route/victor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::route {

namespace fs = std::filesystem;
namespace tk = cw::ui::tk;

namespace {

// Messages of the table.
constexpr ui::MessageId kMsgSelectTwo = 0;
constexpr ui::MessageId kMsgNoVictorRoute = 12;
constexpr ui::MessageId kMsgSpacingTooSmall = 20;
constexpr ui::MessageId kMsgInternalError = 34;
constexpr ui::MessageId kMsgNoVortacs = 58;

// Action numbers of the builders' dialogs.
enum : int {
    kActWide = ui::kCorridorActions.at(0),
    kActNarrow = ui::kCorridorActions.at(1),
    kActPlus = ui::kCorridorActions.at(2),
    kActMinus = ui::kCorridorActions.at(3),
    kActKeepAll = ui::kCorridorActions.at(4),
    kActGauge = ui::kCorridorActions.at(5),
    kActSpacingField = ui::kFixSpacingActions.at(0),
    kActFixStyle = ui::kFixSpacingActions.at(1),  // and the next
    kActNearest = ui::kCorridorNearestActions.first,
};

fs::path& dataDir() {
    static fs::path dir = ".";
    return dir;
}

// The corridor width the pilot last chose, and the fix style of Great Circle.
int& corridorWidth() {
    static int w = kDefaultCorridorWidthNm;
    return w;
}
// Whether the ends join their nearest airway points only, as last chosen.
bool& nearestPointsOnly() {
    static bool only = false;
    return only;
}
FixStyle& fixStyle() {
    static FixStyle s = FixStyle::Rnav;
    return s;
}

// A database point on the chart, when it lies inside the chart area.
void drawChartPoint(const navdb::GeoPosition& p, int colour) {
    const chart::ScreenPoint s = chart::toScreen(chart::windowCodes(chart::currentView()), p.lat_code, p.lon_code);
    if (s.x < chart::kChartLeft + 1 || s.x > chart::kChartLeft + chart::kChartWidth - 2 || s.y < chart::kChartTop + 1 ||
        s.y > chart::kChartTop + chart::kChartHeight - 2)
        return;
    ui::setPenColour(colour);
    ui::drawRect(3, s.x - 1, s.y - 1, s.x + 1, s.y + 1);
}

navdb::GeoPosition positionOf(const Route& r, int i) {
    const auto& wp = r.waypoints[static_cast<size_t>(i)];
    return {wp.lat_code, wp.lon_code};
}

// --- The width dialog -----------------------------------------------------------

constexpr int kGaugeLeft = 90, kGaugeRight = 340, kGaugeTop = 132, kGaugeBottom = 148;
constexpr int kWidthMax = 100, kWidthStep = 5;

void drawGauge(int width) {
    tk::hidden([&] {
        tk::fill(kGaugeLeft, kGaugeTop, kGaugeRight, kGaugeBottom, 15);
        const int x = kGaugeLeft + (kGaugeRight - kGaugeLeft) * std::clamp(width, 0, kWidthMax) / kWidthMax;
        if (x > kGaugeLeft) tk::fill(kGaugeLeft, kGaugeTop, x, kGaugeBottom, 4);
        tk::frame(kGaugeLeft, kGaugeTop, kGaugeRight, kGaugeBottom, 0);
        char buf[32];
        std::snprintf(buf, sizeof buf, "Width: %3d NM", width);
        tk::text(ui::FontId::System16, buf, 0, 15, kGaugeLeft, kGaugeBottom + 6);
    });
}

constexpr int kNearestControl = 8;

ui::Window widthDialog(const VictorEnds& ends) {
    ui::Window w;
    w.left = 100;
    w.top = 190;
    w.right = 940;
    w.bottom = 800;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Low Altitude Airways";
    w.labels = {{kGaugeLeft, 118, "NARROW WIDTH", 1, 15, 1},
                {kGaugeRight - 70, 118, "WIDE WIDTH", 1, 15, 1},
                {kGaugeLeft, 230, "Entry: " + ends.entry, 0, 15, 0},
                {kGaugeLeft, 252, " Exit: " + ends.exit, 0, 15, 0},
                {368, 118, "NOTICE", 4, 15, 0}};
    const char* notice[] = {"The wider the width,",     "the more likely you are", "to find a route, but it",
                            "will take longer to find", "the route.  A narrow",    "width will be quicker,",
                            "but may not find a route", "everytime."};
    int y = 140;
    for (const char* line : notice) {
        w.labels.push_back({368, y, line, 0, 15, 1});
        y += 12;
    }
    w.controls = {ui::pushButton(kGaugeLeft, 185, "Narrow", 0, kActNarrow, ui::letterKeys('n')),
                  ui::pushButton(kGaugeLeft + 80, 185, "-", -1, kActMinus, {'-'}),
                  ui::pushButton(kGaugeLeft + 120, 185, "+", -1, kActPlus, {'+'}),
                  ui::pushButton(kGaugeLeft + 160, 185, "Wide", 0, kActWide, ui::letterKeys('w')),
                  ui::checkBox(kGaugeLeft, 290, "Keep all waypoints", kActKeepAll, false),
                  ui::pushButton(368, 320, "Build", 0, ui::kActionDone, ui::letterKeys('b')),
                  ui::pointerHandler(kActGauge),
                  ui::closeBox(),
                  ui::checkBox(kGaugeLeft, 312, "Nearest airway points only", kActNearest, false)};
    w.controls[4].hotKeys = ui::letterKeys('k');
    w.controls[kNearestControl].hotKeys = ui::letterKeys('a');
    return w;
}

// Runs the width dialog; false when cancelled. Sets the width, keep-all and
// whether the ends join their nearest airway points only.
bool askWidth(const VictorEnds& ends, int& width, bool& keep_all, bool& nearest) {
    ui::Window w = widthDialog(ends);
    w.controls[4].flags = keep_all ? ui::kPressed : 0;
    w.controls[kNearestControl].flags = nearest ? ui::kPressed : 0;
    auto set = [&](int v) {
        width = std::clamp(v, 0, kWidthMax);
        drawGauge(width);
        return int{ui::kCarryOn};
    };
    ui::registerAction(kActWide, 4, [&](int off) {
        switch (off) {
            case 0: return set(kWidthMax);
            case 1: return set(0);
            case 2: return set(width + kWidthStep);
            default: return set(width - kWidthStep);
        }
    });
    ui::registerAction(kActKeepAll, 1, [&](int) {
        keep_all = !keep_all;
        w.controls[4].flags = keep_all ? ui::kPressed : 0;
        ui::drawControl(w, 4);
        return int{ui::kCarryOn};
    });
    ui::registerAction(kActNearest, 1, [&](int) {
        nearest = !nearest;
        w.controls[kNearestControl].flags = nearest ? ui::kPressed : 0;
        ui::drawControl(w, kNearestControl);
        return int{ui::kCarryOn};
    });
    ui::registerPointerAction(kActGauge, 1, [&](int, int x, int y) {
        if (x < kGaugeLeft || x > kGaugeRight || y < kGaugeTop || y > kGaugeBottom) return int{ui::kCarryOn};
        return set((x - kGaugeLeft) * kWidthMax / (kGaugeRight - kGaugeLeft));
    });
    width = std::clamp(width, 0, kWidthMax);
    ui::openWindow(w);
    drawGauge(width);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActWide, 4, {});
    ui::registerAction(kActKeepAll, 1, {});
    ui::registerAction(kActNearest, 1, {});
    ui::registerPointerAction(kActGauge, 1, {});
    return result != ui::kCancelled && result != ui::kClosedFromOutside;
}

// The search on the screen: Esc or a held button stops it, reached points
// are drawn in colour 4 and examined ones in 15, progress in the status box.
class ScreenObserver : public VictorObserver {
public:
    bool interrupted() override {
        int x = 0, y = 0;
        return ui::pollInterrupt(x, y);
    }
    void reached(const navdb::GeoPosition& p) override { drawChartPoint(p, 4); }
    void expanded(const navdb::GeoPosition& p) override { drawChartPoint(p, 15); }
    void progress(int percent) override {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Building Route: %02d%% Complete", percent);
        ui::showStatus(buf);
    }
    void internalError() override { ui::showMessage(kMsgInternalError); }
};

// --- The spacing dialog ------------------------------------------------------------

// Asks for the spacing until it is at least 25; nullopt when cancelled.
// With `style`, the Great Circle dialog also offers the fix style.
std::optional<double> askSpacing(const char* title, FixStyle* style) {
    ui::Window w;
    w.left = 250;
    w.top = 330;
    w.right = 750;
    w.bottom = style ? 680 : 600;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = title;
    w.labels = {{175, 185, "Distance between waypoints:", 1, 15, 0}};
    w.controls = {ui::textField(175, 208, 7, "50     ", kActSpacingField)};
    int ok_y = 240;
    if (style) {
        w.controls.push_back(ui::optionButton(175, 240, "RNAV fixes", kActFixStyle, *style == FixStyle::Rnav));
        w.controls.push_back(ui::optionButton(175, 262, "Position fixes", kActFixStyle + 1, *style == FixStyle::Position));
        ok_y = 290;
    }
    w.controls.push_back(ui::pushButton(400, ok_y, "OK", 0, ui::kActionDone, ui::letterKeys('o')));
    w.controls.push_back(ui::closeBox());
    ui::registerAction(kActSpacingField, 1, [](int) { return int{ui::kDone}; });
    ui::registerAction(kActFixStyle, 2, [&](int off) {
        *style = off == 0 ? FixStyle::Rnav : FixStyle::Position;
        w.controls[1].flags = off == 0 ? ui::kPressed : 0;
        w.controls[2].flags = off == 1 ? ui::kPressed : 0;
        ui::drawControl(w, 1);
        ui::drawControl(w, 2);
        return int{ui::kCarryOn};
    });
    std::optional<double> spacing;
    for (;;) {
        ui::openWindow(w);
        const int result = ui::runDialog();
        const std::string typed = w.controls[0].text;
        ui::closeWindow(w);
        if (result == ui::kCancelled || result == ui::kClosedFromOutside) break;
        char* end = nullptr;
        const long v = std::strtol(typed.c_str(), &end, 10);
        while (*end == ' ') ++end;  // the field's padding
        const bool whole = end != typed.c_str() && *end == '\0';  // "30x" is no spacing
        if (whole && v >= kMinSpacingNm && v <= 100000) {
            spacing = static_cast<double>(v);
            break;
        }
        ui::showMessage(kMsgSpacingTooSmall);
        w.controls[0].text = "50     ";
    }
    ui::registerAction(kActSpacingField, 1, {});
    ui::registerAction(kActFixStyle, 2, {});
    return spacing;
}

// The marked pair of the route, or the message. `room` waypoints must
// still fit under the 50.
std::optional<int> pairOrMessage(Route& route, int room) {
    auto k = markedPair(route);
    if (!k) {
        ui::showMessage(kMsgSelectTwo);
        return k;
    }
    if (route.count() + room > kMaxWaypoints) {
        ui::showMessage(ui::kMsgTooManyWaypoints);
        return std::nullopt;
    }
    return k;
}

}  // namespace

void setBuilderDataDirectory(const fs::path& dir) { dataDir() = dir; }
const fs::path& builderDataDirectory() { return dataDir(); }

int lowAltitudeAirwaysCommand() {
    Route& route = currentRoute();
    // The route as it was, put back whenever the build does not finish.
    const Route original = route;
    bool keep_all = false;
    auto k = pairOrMessage(route, 2);  // the entry and the exit
    if (!k) {
        route = original;
        return 2;
    }
    std::string problem;
    auto graph = loadAirwayGraph(dataDir(), problem);
    auto names = graph ? loadAirwayNames(dataDir(), problem) : std::nullopt;
    if (!graph || !names) {
        route = original;
        ui::showProblemText("A victor route cannot be built: " + problem);
        return 2;
    }
    for (;;) {
        (void)aircraft::loadAircraft();
        const aircraft::Aircraft& ac = aircraft::currentAircraft();
        const Route before_ends = route;
        auto ends = insertVictorEnds(route, *k, *graph, dataDir(), ac);
        if (!ends) {
            route = original;
            ui::showMessage(kMsgInternalError);
            return 2;
        }
        int width = corridorWidth();
        bool nearest = nearestPointsOnly();
        if (!askWidth(*ends, width, keep_all, nearest)) {
            route = original;
            return 2;
        }
        corridorWidth() = width;
        nearestPointsOnly() = nearest;
        ScreenObserver obs;
        AirwayPath path;
        std::optional<EndsSearch> chosen;
        tk::hidden([&] {
            chosen = searchVictorEnds(*graph, positionOf(before_ends, *k), positionOf(before_ends, *k + 1), width,
                                      nearest ? EndChoice::Nearest : EndChoice::Best, dataDir(), &obs);
        });
        if (chosen) path = std::move(chosen->path);
        if (chosen && (chosen->entry != ends->entry_pos || chosen->exit != ends->exit_pos) &&
            (path.result == AirwayPath::Result::Found || path.result == AirwayPath::Result::SamePoint)) {
            // Other airway points make the trip shorter: they become the ends.
            route = before_ends;
            ends = insertVictorEnds(route, *k, chosen->entry, chosen->exit, dataDir(), ac);
            if (!ends) {
                route = original;
                ui::showMessage(kMsgInternalError);
                return 2;
            }
        }
        if (path.result == AirwayPath::Result::Cancelled) {
            route = original;
            return 1;
        }
        if (path.result == AirwayPath::Result::NoPath || path.result == AirwayPath::Result::NoEntry) {
            ui::showMessage(kMsgNoVictorRoute);
            route = before_ends;
            continue;
        }
        completeVictorRoute(route, *k, path, *graph, *names, dataDir(), ac, keep_all, &obs);
        (void)raiseLegsToTheirMea(route, ac);
        ui::showStatus("");
        if (route.count() > kMaxWaypoints) {
            // Cutting it would lose the destination.
            ui::showProblemText(std::string(kTooManyWaypointsMessage) + " The victor route needs " +
                                std::to_string(route.count()) + "; the route is unchanged.");
            route = original;
        }
        return 1;
    }
}

int greatCircleCommand() {
    Route& route = currentRoute();
    auto k = pairOrMessage(route, 1);
    if (!k) return 2;
    FixStyle style = fixStyle();
    auto spacing = askSpacing("Great Circle", &style);
    if (!spacing) return 2;
    fixStyle() = style;
    if (const SplitSize size = greatCircleSplitSize(route, *k, *spacing); !size.fits()) {
        ui::showProblemText(splitRefusedText(size, *spacing));
        return 2;
    }
    const SplitResult res = buildGreatCircleRoute(route, *k, *spacing, style, dataDir(), aircraft::currentAircraft(),
                                                  [](const navdb::GeoPosition& p, int colour) {
                                                      tk::hidden([&] { drawChartPoint(p, colour); });
                                                  });
    if (res.no_vor) ui::showMessage(kMsgNoVortacs);
    return 1;  // the new points were drawn over the chart
}

int pointToPointCommand() {
    Route& route = currentRoute();
    auto k = pairOrMessage(route, 1);
    if (!k) return 2;
    auto spacing = askSpacing("Point to Point", nullptr);
    if (!spacing) return 2;
    // Which navaids it takes is known only once built: built on a copy.
    Route built = route;
    const SplitResult res = buildPointToPointRoute(built, *k, *spacing, dataDir(), aircraft::currentAircraft(),
                                                   [](const navdb::GeoPosition& p, int colour) {
                                                       tk::hidden([&] { drawChartPoint(p, colour); });
                                                   });
    if (const SplitSize size = pointToPointSplitSize(route, *k, res.inserted); !size.fits())
        ui::showProblemText(splitRefusedText(size, *spacing));
    else
        route = std::move(built);
    return 1;  // the navaids looked at were drawn over the chart
}

}  // namespace cw::route
