// Edit Route (F8): the route as a 17-row list with a text field on the
// cursor row. Typing an identifier or a name there finds it in the five
// kinds and puts it at the cursor (replacing, or in insert mode inserting;
// on the empty row after the last waypoint, appending). Cancel puts back the
// route as it was when the list opened. The Filed route field below the
// list takes a whole route as filed, as Quick Plan's does.
#include <algorithm>
#include <cstdio>

#include "aircraft/aircraft.h"
#include "route/route_string.h"
#include "route/screens/builder_commands.h"
#include "route/screens/route_editor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::route {

namespace {

constexpr int kRows = 17;
constexpr int kRowTop = 39, kRowHeight = 20, kRowX = 82;
constexpr int kRowChars = 61;
constexpr int kFieldChars = 26;
constexpr int kButtonY = 392;
constexpr int kModeY = 422;
constexpr int kRouteX = 284, kRouteChars = 34;

struct EditState {
    session::Session* session = nullptr;
    int first = 0;   // first visible row
    int cursor = 0;  // cursor row, 0..16
    bool insert = false;
    ui::Window* window = nullptr;
    int field = 0;   // index of the text field control
    int route_field = 0;  // index of the Filed route field
    std::string shown;  // the field's text when the cursor came to the row
};

int cursorIndex(const EditState& st) { return st.first + st.cursor; }

void drawRows(const EditState& st) {
    const Route& route = st.session->route();
    ui::tk::hidden([&] {
        // The field's frame reaches past its row; a moved field leaves none behind.
        ui::tk::fill(kRowX - 3, kRowTop - 3, kRowX + 8 * kRowChars + 3, kRowTop + kRows * kRowHeight, 15);
        for (int row = 0; row < kRows; ++row) {
            const int i = st.first + row;
            std::string text;
            bool marked = false;
            if (i < route.count()) {
                const auto& wp = route.waypoints[static_cast<size_t>(i)];
                text = editRowText(wp, i == route.count() - 1);
                marked = wp.selected != 0;
            }
            ui::tk::text(ui::FontId::System16, padText(text, kRowChars), marked ? 15 : 0, marked ? 1 : 15, kRowX,
                         kRowTop + row * kRowHeight);
        }
        ui::tk::text(ui::FontId::System16, st.insert ? "Insert mode" : "           ", 4, 15, kRowX, kModeY);
    });
}

// Moves the text field to the cursor row with that row's identifier.
void placeField(EditState& st) {
    const Route& route = st.session->route();
    ui::Control& f = st.window->controls[static_cast<size_t>(st.field)];
    f.y = kRowTop + st.cursor * kRowHeight;
    const int i = cursorIndex(st);
    f.text = i < route.count() ? route.waypoints[static_cast<size_t>(i)].ident : std::string();
    st.shown = f.text;
    st.window->focus = st.field;
    drawRows(st);
    ui::drawControl(*st.window, st.field);
}

// Cursor to waypoint index i (0..count), scrolling the list as needed.
void moveTo(EditState& st, int i) {
    const int count = st.session->route().count();
    i = std::clamp(i, 0, count);
    if (i < st.first) st.first = i;
    if (i >= st.first + kRows) st.first = i - kRows + 1;
    st.cursor = i - st.first;
    placeField(st);
}

int enterText(EditState& st) {
    const ui::Control& f = st.window->controls[static_cast<size_t>(st.field)];
    std::string text = f.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const int index = cursorIndex(st);
    // A click elsewhere commits the field before it acts: the cursor stays
    // on its row, so that a button acts on the row the pilot chose.
    const int next = ui::fieldCommitKey() == 0 ? index : index + 1;
    if (text.empty() || text == st.shown) {
        // Nothing typed: Enter walks down the list.
        moveTo(st, next);
        return ui::kCarryOn;
    }
    auto rec = findWaypoint(*st.session, text, kSearchAll, 17);  // "Unable to find anything with your selection."
    if (rec && addSearchResult(*st.session, *rec, index, st.insert)) {
        moveTo(st, next);
        return ui::kCarryOn;
    }
    placeField(st);
    return ui::kCarryOn;
}

// The route typed as filed replaces the route; a word that cannot be
// placed is named and nothing changes.
int enterRouteString(EditState& st) {
    const ui::Control& f = st.window->controls[static_cast<size_t>(st.route_field)];
    if (f.text.find_first_not_of(' ') == std::string::npos) return ui::kCarryOn;
    auto parsed = parseRouteString(f.text, builderDataDirectory(*st.session), st.session->aircraft());
    if (!parsed.route) {
        ui::showProblemText(parsed.problem);
        placeField(st);
        return ui::kCarryOn;
    }
    st.session->route().waypoints = std::move(parsed.route->waypoints);
    st.first = 0;
    moveTo(st, st.session->route().count());
    return ui::kCarryOn;
}

int deleteAtCursor(EditState& st) {
    if (st.insert) {
        st.insert = false;
        drawRows(st);
        return ui::kCarryOn;
    }
    Route& route = st.session->route();
    const int i = cursorIndex(st);
    if (i >= route.count()) return ui::kCarryOn;
    clearMarks(route);
    route.waypoints[static_cast<size_t>(i)].selected = 1;
    (void)deleteMarkedWaypoints(route, st.session->folder());
    moveTo(st, i);
    return ui::kCarryOn;
}

// Marks the leg from the cursor's waypoint (an RNAV fix alone) and shows
// its measuring line; Up and Down move it, Enter, Esc or an Alt key end it.
int stepMeasuring(EditState& st) {
    Route& route = st.session->route();
    if (route.count() == 0) return ui::kCarryOn;
    int i = std::clamp(cursorIndex(st), 0, std::max(0, route.count() - 2));
    for (;;) {
        clearMarks(route);
        // An RNAV fix alone shows its radial and distance; otherwise the leg.
        const bool rnav = route.waypoints[static_cast<size_t>(i)].baseKind() == kRnavFix;
        markRange(route, i, rnav ? i : std::min(i + 1, route.count() - 1));
        if (i < st.first) st.first = i;
        if (i >= st.first + kRows) st.first = i - kRows + 1;
        st.cursor = i - st.first;
        drawRows(st);
        measureSelection(*st.session);
        int key = ui::readKey();
        while (key == ui::key::None || key == ui::key::Consumed) {
            if (ui::closeRequest()) return ui::kClosedFromOutside;
            ui::waitForInput(500);
            key = ui::readKey();
        }
        if (key == ui::key::Up) i = std::max(0, i - 1);
        else if (key == ui::key::Down) i = std::min(std::max(0, route.count() - 2), i + 1);
        else if (key == ui::key::Enter || key == ui::key::Esc || key > 0x400) break;
    }
    placeField(st);
    return ui::kCarryOn;
}

int airportInfoAtCursor(EditState& st) {
    const Route& route = st.session->route();
    const int i = cursorIndex(st);
    if (i < route.count() && route.waypoints[static_cast<size_t>(i)].baseKind() == kAirport) {
        const auto& wp = route.waypoints[static_cast<size_t>(i)];
        showAirportInfoAt(*st.session, {wp.lat_code, wp.lon_code}, wp.ident);
    }
    return ui::kCarryOn;
}

}  // namespace

std::string editRowText(const RouteWaypoint& wp, bool last) {
    char buf[64];
    std::string desc;
    switch (wp.baseKind()) {
        case kAirport: desc = wp.second_name + ", " + wp.short_code; break;
        case kVor: desc = "VOR Waypoint"; break;
        case kNdb: desc = "NDB Waypoint"; break;
        case kIntersection: desc = "Intersection"; break;
        default: desc = padText(wp.second_name, 15); break;
    }
    std::string leg;
    if (last) {
        leg = std::string(16, ' ');
    } else if ((wp.kind & kMeaKnown) && wp.mea_ft != 0) {
        std::snprintf(buf, sizeof buf, "%5s  MEA:%5d", wp.airway.c_str(), static_cast<int>(wp.mea_ft));
        leg = buf;
    } else if (wp.kind & kMeaKnown) {
        std::snprintf(buf, sizeof buf, "%5s  MEA: N/A ", wp.airway.c_str());
        leg = buf;
    } else {
        leg = "DIRECT          ";
    }
    return padText(wp.ident, 5) + " " + padText(wp.name, 20) + " " + padText(desc, 17) + " " + leg;
}

int editRouteCommand(session::Session& session) {
    Route& route = session.route();
    const std::vector<RouteWaypoint> saved = route.waypoints;
    (void)backupRoute(route, session.folder());
    EditState st;
    st.session = &session;
    st.first = std::max(0, route.count() - 16);
    st.cursor = std::min(route.count() - st.first, kRows - 1);

    ui::Window w;
    w.left = 118;
    w.top = 20;
    w.right = 905;
    w.bottom = 930;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Edit Route";
    w.labels = {{180, kModeY, "Filed route:", 0, 15, 0}};
    auto withKey = [](std::vector<int> keys, int extra) {
        keys.push_back(extra);
        return keys;
    };
    w.controls = {
        ui::textField(kRowX, kRowTop, kFieldChars, "", kActEdit + 0),
        ui::pushButton(82, kButtonY, "Insert", 0, kActEdit + 1, withKey(ui::letterKeys('i'), ui::key::Insert)),
        ui::pushButton(148, kButtonY, "Delete", 0, kActEdit + 2, withKey(ui::letterKeys('d'), ui::key::Delete)),
        ui::pushButton(214, kButtonY, "Flip", 0, kActEdit + 3, ui::letterKeys('f')),
        ui::pushButton(264, kButtonY, "Airport Info", 0, kActEdit + 4, ui::letterKeys('a')),
        ui::pushButton(378, kButtonY, "Step", 0, kActEdit + 5, ui::letterKeys('s')),
        ui::pushButton(428, kButtonY, "OK", 0, kActEdit + 6, ui::letterKeys('o')),
        ui::pushButton(462, kButtonY, "Cancel", 0, kActEdit + 7, ui::letterKeys('c')),
        ui::keyHandler(kActEdit),
        ui::pointerHandler(kActEdit),
        ui::closeBox(),
        ui::textField(kRouteX, kModeY, kRouteChars, "", kActEdit + 8),
    };
    w.controls.back().capacity = kRouteStringChars;  // a route as filed is longer than the field: it scrolls
    st.window = &w;
    st.field = 0;
    st.route_field = static_cast<int>(w.controls.size()) - 1;

    ui::registerAction(kActEdit, 9, [&](int off) -> int {
        switch (off) {
            case 0: return enterText(st);
            case 1:
                st.insert = !st.insert;
                drawRows(st);
                break;
            case 2: return deleteAtCursor(st);
            case 3:
                flipRoute(route, session.aircraft());
                break;
            case 4: return airportInfoAtCursor(st);
            case 5: return stepMeasuring(st);
            case 6: return ui::kDone;
            case 7: return ui::kCancelled;
            case 8: return enterRouteString(st);
        }
        placeField(st);
        return ui::kCarryOn;
    });
    ui::registerKeyAction(kActEdit, 1, [&](int, int code) -> int {
        const int i = cursorIndex(st);
        switch (code) {
            case ui::kNavLineBack: moveTo(st, i - 1); break;
            case ui::kNavLineForward: moveTo(st, i + 1); break;
            case ui::kNavPageBack:
            case ui::kNavPageForward: {
                const int step = code == ui::kNavPageBack ? -kRows : kRows;
                st.first = std::clamp(st.first + step, 0, std::max(0, route.count() - 16));
                st.cursor = std::min(st.cursor, route.count() - st.first);
                placeField(st);
                break;
            }
            default: break;
        }
        return ui::kCarryOn;
    });
    ui::registerPointerAction(kActEdit, 1, [&](int, int x, int y) -> int {
        if (x < 70 || x > 479 || y < kRowTop || y > 394) return ui::kCarryOn;
        const int row = std::min((y - kRowTop) / kRowHeight, kRows - 1);
        if (st.first + row <= route.count()) {
            st.cursor = row;
            placeField(st);
        }
        return ui::kCarryOn;
    });

    ui::openWindow(w);
    placeField(st);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActEdit, 9, {});
    ui::registerKeyAction(kActEdit, 1, {});
    ui::registerPointerAction(kActEdit, 1, {});
    // The copy taken at the start is exact even when old.rou could not be
    // written (a stale file from an earlier session must not come back).
    if (result == ui::kCancelled) route.waypoints = saved;
    drawRouteList(session);
    return 1;
}

}  // namespace cw::route
