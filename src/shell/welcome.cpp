#include "shell/welcome.h"

#include "route/screens/route_editor.h"
#include "shell/menus.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::shell {

namespace tk = cw::ui::tk;
using ui::FontId;

namespace {

constexpr const char* kWelcomeLines[] = {
    "Warning, program and data errors are possible.  It is",
    "the User/Pilot sole responsibility to verify the",
    "correctness of all flight plans.  Cirrowend software",
    "and data is provided for advisory purposes only.",
    "Tarnwick Inc. assumes no responsibility for the",
    "correctness or accuracy of same.  In no event shall",
    "Tarnwick Inc. be liable for any damages including",
    "special, consequential or exemplary damages despite",
    "the fact that the possibility of such damages are or",
    "may be known to Tarnwick Inc.   Tarnwick Inc. makes",
    "no express or implied warranty of merchantability or",
    "fitness for a particular purpose with respect to",
    "Cirrowend flight planning software.",
};

using route::kModeIconX;
constexpr int kIconRow = route::kModeIconRow;

// The text sits centred in the frame's inside (x 100..539): the longest
// line is 53 characters.
constexpr int kTextX = 108;

}  // namespace

bool showWelcomeDialog() {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 150;
        d.top = 150;
        d.right = 850;
        d.bottom = 750;
        d.frameColour = 6;
        d.bodyColour = 14;
        d.title = "Welcome To Cirrowend";
        int y = 100;
        for (const char* line : kWelcomeLines) {
            d.labels.push_back({kTextX, y, line, 0, 14, 0});
            y += 16;
        }
        d.labels.push_back({kTextX, 315, "Select Startup:", 0, 14, 0});
        d.controls = {ui::pushButton(250, 312, "Quick Plan", 0, ui::kActionWelcomeQuickPlan, ui::letterKeys('q')),
                      ui::pushButton(360, 312, "Chart View", 0, ui::kActionWelcomeChartView, ui::letterKeys('c')),
                      ui::closeBox()};
        return d;
    }();
    // The buttons' actions run only inside this dialog's loop below.
    bool quickPlanChosen = false;
    ui::registerAction(ui::kActionWelcomeQuickPlan, 1, [&quickPlanChosen](int) {
        quickPlanChosen = true;
        return int{ui::kDone};
    });
    ui::registerAction(ui::kActionWelcomeChartView, 1, [&quickPlanChosen](int) {
        quickPlanChosen = false;
        return int{ui::kDone};
    });
    ui::openWindow(w);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    return result == ui::kDone && quickPlanChosen;
}

ui::Window& routePanel() {
    static ui::Window w = [] {
        ui::Window p;
        p.left = 0;
        p.top = 35;
        p.right = 116;
        p.bottom = 999;
        p.frameColour = 1;
        p.bodyColour = 15;
        p.title = "Route";
        p.controls = route::routeListControls();
        return p;
    }();
    return w;
}

void openRoutePanel(session::Session& session) {
    route::installRouteList(session);
    ui::openWindow(routePanel());
    route::drawRouteList(session);
}
void closeRoutePanel() { ui::closeWindow(routePanel()); }

void panArrowPosition(PanArrow arrow, int& x, int& y) {
    switch (arrow) {
        case PanArrow::North: x = 31, y = 445; break;
        case PanArrow::South: x = 31, y = 467; break;
        case PanArrow::West: x = 18, y = 456; break;
        case PanArrow::East: x = 44, y = 456; break;
    }
}

namespace {
char panGlyph(PanArrow a) {
    switch (a) {
        case PanArrow::North: return ui::kIconPanNorth;
        case PanArrow::South: return ui::kIconPanSouth;
        case PanArrow::West: return ui::kIconPanWest;
        default: return ui::kIconPanEast;
    }
}
}  // namespace

void highlightPanArrow(PanArrow arrow, bool on) {
    int x, y;
    panArrowPosition(arrow, x, y);
    tk::hidden([&] { tk::text(FontId::Icon, std::string(1, panGlyph(arrow)), on ? 15 : 1, on ? 1 : 15, x, y); });
}

void drawPanelIcons(MenuBar& bar) {
    const MenuItem* info = findMenuItem(bar, CommandId::WaypointInfo);
    const MenuItem* insert = findMenuItem(bar, CommandId::InsertWaypoint);
    const int active = (info && info->check) ? 1 : (insert && insert->check) ? 2 : 0;
    constexpr char kGlyphs[3] = {ui::kIconNormal, ui::kIconInfo, ui::kIconInsert};
    tk::hidden([&] {
        for (int i = 0; i < 3; ++i) {
            const bool on = i == active;
            tk::text(FontId::Icon, std::string(1, kGlyphs[i]), on ? 15 : 1, on ? 1 : 15, kModeIconX[i], kIconRow);
        }
    });
    for (PanArrow a : {PanArrow::North, PanArrow::South, PanArrow::West, PanArrow::East}) highlightPanArrow(a, false);
}

}  // namespace cw::shell
