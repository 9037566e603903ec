// The route list of the left panel: one row per waypoint identifier from
// the first visible row, marked waypoints shown inverted. A click toggles a
// mark, Ctrl+click marks the whole range from the last waypoint clicked, and
// a click on the empty rows below the route clears every mark; each change
// shows the measuring line. A click on a mode icon below the list chooses
// that chart-click mode.
#include <algorithm>

#include "route/screens/route_editor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/tk_draw.h"

namespace cw::route {

namespace {

// The list's place in the session.
struct RouteListState {
    int first_row = 0;
    int last_clicked = -1;  // where a Ctrl+click range starts
};
RouteListState& listState(session::Session& session) { return session.screenState<RouteListState>(); }

constexpr int kRowChars = 5;
// The scroll bar beside the rows (18 pixels wide, inside the panel's frame).
constexpr int kScrollX = 52;

int maxFirstRow(const Route& route) { return std::max(0, route.count() - kRouteListRows); }

int rowAt(int x, int y) {
    if (x < 0 || x >= kScrollX || y < kRouteListTop || y >= kRouteListTop + kRouteListRows * kRouteListRowHeight)
        return -1;
    return (y - kRouteListTop) / kRouteListRowHeight;
}

}  // namespace

int& routeListFirstRow(session::Session& session) { return listState(session).first_row; }

std::vector<ui::Control> routeListControls() {
    return {ui::scrollBar(kScrollX, kRouteListTop - 2, kRouteListTop + kRouteListRows * kRouteListRowHeight),
            ui::keyHandler(kActPanel), ui::pointerHandler(kActPanel)};
}

void installRouteList(session::Session& session) {
    ui::registerKeyAction(kActPanel, 1, [&session](int, int code) { return routeListKey(session, code); });
    ui::registerPointerAction(kActPanel, 1,
                              [&session](int, int x, int y) { return routeListClick(session, x, y, ui::lastPressModifiers()); });
}

void drawRouteList(session::Session& session, int keepVisible) {
    const Route& route = session.route();
    int& gFirstRow = listState(session).first_row;
    if (keepVisible >= 0) {
        if (keepVisible < gFirstRow) gFirstRow = keepVisible;
        if (keepVisible >= gFirstRow + kRouteListRows) gFirstRow = keepVisible - kRouteListRows + 1;
    }
    gFirstRow = std::clamp(gFirstRow, 0, maxFirstRow(route));
    if (!ui::graphicsStarted()) return;
    ui::tk::hidden([&] {
        for (int row = 0; row < kRouteListRows; ++row) {
            const int i = gFirstRow + row;
            std::string text;
            bool marked = false;
            if (i < route.count()) {
                text = route.waypoints[static_cast<size_t>(i)].ident.substr(0, kRowChars);
                marked = route.waypoints[static_cast<size_t>(i)].selected != 0;
            }
            text.resize(kRowChars, ' ');
            ui::tk::text(ui::FontId::System16, text, marked ? 15 : 1, marked ? 1 : 15, kRouteListX,
                         kRouteListTop + row * kRouteListRowHeight);
        }
    });
}

int routeListClick(session::Session& session, int x, int y, int mods) {
    if (y >= kModeIconRow && y < kModeIconRow + 12) {
        constexpr ClickMode kModes[3] = {ClickMode::Normal, ClickMode::Info, ClickMode::Insert};
        for (int i = 0; i < 3; ++i)
            if (x >= kModeIconX[i] && x < kModeIconX[i] + 12) {
                // The icon of the mode that is on leaves it, as choosing it from the menu does.
                const bool on = (kModes[i] == ClickMode::Insert && insertClickMode(session)) ||
                                (kModes[i] == ClickMode::Info && infoClickMode(session));
                setClickMode(session, on ? ClickMode::Normal : kModes[i]);
            }
        return ui::kCarryOn;
    }
    const int row = rowAt(x, y);
    if (row < 0) return ui::kCarryOn;
    Route& route = session.route();
    const int gFirstRow = listState(session).first_row;
    int& gLastClicked = listState(session).last_clicked;
    const int i = gFirstRow + row;
    if (i >= route.count()) {
        clearMarks(route);
        gLastClicked = -1;
    } else if ((mods & ui::kPressCtrl) && gLastClicked >= 0 && gLastClicked < route.count()) {
        markRange(route, gLastClicked, i);
        gLastClicked = i;
    } else {
        auto& wp = route.waypoints[static_cast<size_t>(i)];
        wp.selected = wp.selected ? 0 : 1;
        gLastClicked = i;
    }
    drawRouteList(session);
    measureSelection(session);
    return ui::kCarryOn;
}

int routeListKey(session::Session& session, int code) {
    int& gFirstRow = listState(session).first_row;
    int first = gFirstRow;
    switch (code) {
        case ui::kNavLineBack: --first; break;
        case ui::kNavLineForward: ++first; break;
        case ui::kNavPageBack: first -= kRouteListRows; break;
        case ui::kNavPageForward: first += kRouteListRows; break;
        default: return ui::kCarryOn;
    }
    gFirstRow = std::clamp(first, 0, maxFirstRow(session.route()));
    drawRouteList(session);
    return ui::kCarryOn;
}

}  // namespace cw::route
