#include "route/screens/route_editor.h"

#include <algorithm>
#include <cstdio>

#include "aircraft/engineer.h"
#include "chart/chart_draw.h"
#include "chart/chart_view.h"
#include "compute/measure.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "route/waypoint_source.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::route {

namespace {

// The click modes of the chart (Insert Waypoint, Waypoint Info), kept in
// the session.
struct ClickModes {
    bool insert = false;
    bool info = false;
};
ClickModes& clickModes(session::Session& session) { return session.screenState<ClickModes>(); }

// Half the side of the chart square set around an object while it is added
// or its airport information is shown, in degrees.
constexpr float kSquareHalfDeg = 0.25f;

// The chart window set to a small square around a position for the span of
// one call, then restored.
template <class F>
void withChartSquare(chart::ChartView& view, const navdb::GeoPosition& p, F&& f) {
    const chart::ChartView saved = view;
    const float lat = static_cast<float>(p.lat_code * 0.001), lon = static_cast<float>(p.lon_code * 0.001);
    view = {lat + kSquareHalfDeg, lat - kSquareHalfDeg, lon + kSquareHalfDeg, lon - kSquareHalfDeg};
    f();
    view = saved;
}

}  // namespace

std::string padText(std::string_view s, size_t n) {
    std::string out(s.substr(0, std::min(s.size(), n)));
    out.resize(n, ' ');
    return out;
}

bool insertClickMode(session::Session& session) { return clickModes(session).insert; }
bool infoClickMode(session::Session& session) { return clickModes(session).info; }

void setClickMode(session::Session& session, ClickMode mode) {
    clickModes(session).insert = mode == ClickMode::Insert;
    clickModes(session).info = mode == ClickMode::Info;
    // The Route menu's ticks and the panel's mode icons follow the modes.
    (void)session.run(session::CommandId::ShowClickModes);
}

int insertWaypointModeCommand(session::Session& session) {
    setClickMode(session, insertClickMode(session) ? ClickMode::Normal : ClickMode::Insert);
    return 2;
}

int waypointInfoModeCommand(session::Session& session) {
    setClickMode(session, infoClickMode(session) ? ClickMode::Normal : ClickMode::Info);
    return 2;
}

// --- Searching -------------------------------------------------------------------

std::string pickRowText(const navdb::NavRecord& rec) {
    std::string desc;
    if (rec.kind == navdb::kKindAirport) {
        desc = rec.city + ", " + rec.state;
    } else {
        desc = rec.state;
        if (!rec.country.empty()) desc += (desc.empty() ? "" : " ") + rec.country;
    }
    return padText(rec.ident, 5) + " " + padText(rec.name, 20) + " " + padText(desc, 17);
}

namespace {

constexpr int kPickRows = 12;
constexpr int kPickX = 124, kPickY = 118, kPickChars = 44;

struct PickState {
    const std::vector<navdb::NavRecord>* records = nullptr;
    int first = 0;
    int selected = 0;
};

void drawPickRows(const PickState& st) {
    const int n = static_cast<int>(st.records->size());
    ui::tk::hidden([&] {
        for (int row = 0; row < kPickRows; ++row) {
            const int i = st.first + row;
            const bool sel = i == st.selected;
            const std::string text = i < n ? padText(pickRowText((*st.records)[static_cast<size_t>(i)]), kPickChars)
                                           : std::string(kPickChars, ' ');
            ui::tk::text(ui::FontId::System16, text, sel && i < n ? 15 : 1, sel && i < n ? 1 : 15, kPickX,
                         kPickY + 16 * row);
        }
    });
}

void selectPick(PickState& st, int i) {
    const int n = static_cast<int>(st.records->size());
    st.selected = std::clamp(i, 0, n - 1);
    if (st.selected < st.first) st.first = st.selected;
    if (st.selected >= st.first + kPickRows) st.first = st.selected - kPickRows + 1;
    drawPickRows(st);
}

}  // namespace

std::optional<size_t> pickWaypoint(const std::vector<navdb::NavRecord>& records) {
    if (records.empty()) return std::nullopt;
    PickState st;
    st.records = &records;
    ui::Window w;
    w.left = 180;
    w.top = 150;
    w.right = 820;
    w.bottom = 770;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Select Waypoint";
    w.labels = {{kPickX, kPickY - 20, padText("Ident Name                 Location", kPickChars), 0, 15, 0}};
    w.controls = {ui::pushButton(200, 328, "OK", 0, kActPick + 0, ui::letterKeys('o')),
                  ui::pushButton(260, 328, "Cancel", 0, kActPick + 1, ui::letterKeys('c')),
                  ui::scrollBar(kPickX + 8 * kPickChars + 6, kPickY - 2, kPickY + 16 * kPickRows + 1),
                  ui::keyHandler(kActPick),
                  ui::pointerHandler(kActPick),
                  ui::closeBox()};
    ui::registerAction(kActPick, 2, [](int off) { return off == 0 ? int{ui::kDone} : int{ui::kCancelled}; });
    ui::registerKeyAction(kActPick, 1, [&](int, int code) {
        const int step = code == ui::kNavLineBack ? -1 : code == ui::kNavLineForward ? 1
                       : code == ui::kNavPageBack ? -kPickRows : code == ui::kNavPageForward ? kPickRows : 0;
        if (step) selectPick(st, st.selected + step);
        return int{ui::kCarryOn};
    });
    ui::registerPointerAction(kActPick, 1, [&](int, int x, int y) {
        if (x < kPickX || x >= kPickX + 8 * kPickChars || y < kPickY || y >= kPickY + 16 * kPickRows)
            return int{ui::kCarryOn};
        const int i = st.first + (y - kPickY) / 16;
        if (i >= static_cast<int>(records.size())) return int{ui::kCarryOn};
        // A click on the chosen row again takes it.
        if (i == st.selected) return int{ui::kDone};
        selectPick(st, i);
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    drawPickRows(st);
    const int r = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActPick, 2, {});
    ui::registerKeyAction(kActPick, 1, {});
    ui::registerPointerAction(kActPick, 1, {});
    if (r != ui::kDone) return std::nullopt;
    return static_cast<size_t>(st.selected);
}

std::optional<navdb::NavRecord> findWaypoint(session::Session& session, std::string_view text, SearchKinds kinds, int not_found) {
    const std::filesystem::path& dir = session.folder();
    const std::string key = navdb::indexKey(text);
    if (key.empty()) return std::nullopt;
    std::vector<navdb::NavRecord> found;
    if (kinds == kSearchAll) {
        found = navdb::searchWaypoints(dir, key);
    } else {
        navdb::SearchResults results;
        navdb::searchAirportsByName(dir, key, results);
        navdb::searchUserWaypoints(dir, key, results);
        found = std::move(results.records());
    }
    if (found.empty()) {
        ui::showMessage(not_found);
        return std::nullopt;
    }
    if (found.size() == 1) return found.front();
    if (auto i = pickWaypoint(found)) return found[*i];
    return std::nullopt;
}

bool addSearchResult(session::Session& session, const navdb::NavRecord& rec, int index, bool insert) {
    AddResult r = AddResult::TooMany;
    withChartSquare(session.view(), rec.position, [&] {
        r = addWaypointAt(session.route(), index, insert, waypointSourceFor(session.folder(), rec),
                          session.aircraft(), session.folder());
    });
    if (r == AddResult::TooMany) ui::showMessage(ui::kMsgTooManyWaypoints);
    return r != AddResult::TooMany;
}

void showAirportInfoAt(session::Session& session, const navdb::GeoPosition& where, std::string_view ident) {
    auto file = navdb::openAtLatitude(session.folder(), navdb::kAptFile, where.lat_code);
    if (!file) return;
    while (auto apt = navdb::decodeAs(file->next(), navdb::decodeAptRecord)) {
        if (apt->position.lat_code > where.lat_code) break;
        if (apt->position == where && apt->ident == ident) {
            session.airportToShow() = *apt;
            withChartSquare(session.view(), where, [&] { (void)session.run(session::CommandId::AirportInfo); });
            return;
        }
    }
}

// --- Measuring and the Route menu's commands ---------------------------------------

void measureSelection(session::Session& session) {
    const std::string status = chart::chartStatusField(session.aircraft().identity);
    if (auto text = compute::measureSelectionText(session.route(), session.aircraft(),
                                                  session.engineerCondition(), status))
        ui::showStatus(*text);
}

int deleteWaypointCommand(session::Session& session) {
    Route& route = session.route();
    if (markedCount(route) == 0) {
        ui::showMessage(6);  // "You must select at least one waypoint."
        return 2;
    }
    (void)deleteMarkedWaypoints(route, session.folder());
    drawRouteList(session);
    return 1;
}

int flipRouteCommand(session::Session& session) {
    flipRoute(session.route(), session.aircraft());
    drawRouteList(session);
    return 1;
}

namespace {
int stepLeg(session::Session& session, int direction) {
    Route& route = session.route();
    if (route.count() < 2) return 2;
    const int last_leg = route.count() - 2;
    int first = -1;
    for (int i = 0; i < route.count() && first < 0; ++i)
        if (route.waypoints[static_cast<size_t>(i)].selected) first = i;
    int leg = 0;
    if (first >= 0 && first <= last_leg && markedCount(route) == 2 &&
        route.waypoints[static_cast<size_t>(first + 1)].selected)
        leg = std::clamp(first + direction, 0, last_leg);  // a marked leg: the next or previous one
    else if (first >= 0)
        leg = std::min(first, last_leg);                    // other marks: from the first of them
    else
        leg = direction > 0 ? 0 : last_leg;                 // none: from the end the key points from
    clearMarks(route);
    markRange(route, leg, leg + 1);
    drawRouteList(session, direction > 0 ? leg + 1 : leg);
    measureSelection(session);
    return 2;
}
}  // namespace

int previousLegCommand(session::Session& session) { return stepLeg(session, -1); }
int nextLegCommand(session::Session& session) { return stepLeg(session, +1); }

}  // namespace cw::route
