// Quick Plan (F9): a departure and a destination found by name among the
// airports and user waypoints, a route type, or the whole route typed as
// filed ("KSEA SEA V23 BTG KPDX"), and from there the log, the profile, the
// loading and a look at the chart.
#include <algorithm>

#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute/flight_figures.h"
#include "reports/fuel_stops.h"
#include "route/screens/builder_commands.h"
#include "route/route_string.h"
#include "route/screens/route_editor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace cw::route {

namespace {

constexpr int kFieldChars = 16;
constexpr int kRouteChars = 36;
constexpr int kRouteField = 13;  // control index of the typed route
constexpr int kMsgCouldNotFind = 30;  // "I could not find that waypoint."
constexpr int kMsgLoseRoute = 64;     // "You will lose your current route if you do this, ..."

enum RouteType : int { kDirect = 0, kGreatCircle = 1, kAirways = 2, kPointToPoint = 3 };

// Kept for the run in the session, as the fields' buffers are.
struct QuickPlanState {
    std::optional<navdb::NavRecord> ends[2];  // departure, destination
    std::string shown[2];                     // each field's text when its end was chosen
    int type = kDirect;
    ui::Window* window = nullptr;
};

constexpr int kFirstOption = 3;  // control index of the first route-type button

void showTypes(QuickPlanState& st) {
    for (int i = 0; i < 4; ++i) {
        ui::Control& c = st.window->controls[static_cast<size_t>(kFirstOption + i)];
        c.flags = i == st.type ? (c.flags | ui::kPressed) : (c.flags & ~ui::kPressed);
        ui::drawControl(*st.window, kFirstOption + i);
    }
}

// A route the loading cannot fly with its reserve: say where, and offer
// the stops that would (the pilot can still take them out again). Asked
// when the pilot turns to the figures or is done, not at every build.
void offerFuelStops(session::Session& session) {
    Route& route = session.route();
    const aircraft::Aircraft& ac = session.aircraft();
    if (route.count() < 2 || route.count() >= kMaxWaypoints || !aircraft::isPerformanceUsable(ac)) return;
    Route work = route;
    std::vector<compute::RouteLeg> legs;
    const aircraft::FlightLoading& loading = session.ensureLoading();
    if (compute::computeRouteLegs(work, ac, loading, legs)) return;
    const int reserve_min = session.planningLimits().reserve_min;
    const compute::FuelShortage shortage = compute::findFuelShortage(work, ac, legs, reserve_min);
    if (!shortage.any()) return;
    if (ui::askYesNoText(compute::fuelShortageText(work, shortage, reserve_min) + " Insert fuel stops?", 1) != 1) return;
    const reports::FuelStopPlan plan = reports::insertFuelStops(work, ac, loading, builderDataDirectory(session), reserve_min);
    if (plan.enough) route.waypoints = work.waypoints;
    else ui::showProblemText(plan.problem);  // the route stays as built
    drawRouteList(session);
}

void build(session::Session& session, QuickPlanState& st) {
    if (!st.ends[0] || !st.ends[1]) return;
    Route& route = session.route();
    route.waypoints.clear();
    (void)addSearchResult(session, *st.ends[0], 0, false);
    (void)addSearchResult(session, *st.ends[1], 1, false);
    markRange(route, 0, 1);
    drawRouteList(session);
    (void)session.run(session::CommandId::SizeMap);
    if (st.type != kDirect) {
        // The builders draw what they look at over the chart: let the pilot
        // watch it on the chart of this route, not over this dialog, and
        // see the chart sized around the route they built.
        const int focus = st.window->focus;
        ui::closeWindow(*st.window);
        (void)session.run(session::CommandId::DrawChart);
        switch (st.type) {
            case kGreatCircle: (void)greatCircleCommand(session); break;
            case kAirways: (void)lowAltitudeAirwaysCommand(session); break;
            default: (void)pointToPointCommand(session); break;
        }
        (void)session.run(session::CommandId::SizeMap);
        (void)session.run(session::CommandId::DrawChart);
        ui::openWindow(*st.window);
        st.window->focus = focus;  // where the pilot was, not the first field
        ui::drawControls(*st.window);
    }
    drawRouteList(session);
}

// The two ends joined directly, whatever the route type: the type chosen
// is built when the pilot presses Build (a builder's dialog opened here
// would take the clicks meant for this one).
void buildDirect(session::Session& session, QuickPlanState& st) {
    const int type = st.type;
    st.type = kDirect;
    build(session, st);
    st.type = type;
}

int enterEnd(session::Session& session, QuickPlanState& st, int which) {
    ui::Control& f = st.window->controls[static_cast<size_t>(which)];
    std::string text = f.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty() || (st.ends[which] && text == st.shown[which])) return ui::kCarryOn;
    if (auto rec = findWaypoint(session, text, kSearchAirportsAndUsers, kMsgCouldNotFind)) {
        st.ends[which] = *rec;
        f.text = rec->name.empty() ? rec->ident : rec->name.substr(0, kFieldChars);
        st.shown[which] = f.text;
        ui::drawControl(*st.window, which);
        // Enter goes on to the destination once the departure is known (Tab
        // gets there by itself; a click goes where it was made).
        if (which == 0 && !st.ends[1] && ui::fieldCommitKey() == ui::key::Enter) st.window->focus = 1;
        buildDirect(session, st);
    }
    return ui::kCarryOn;
}

// The route typed as filed replaces the route; a word that cannot be
// placed is shown and nothing changes.
int enterRouteString(session::Session& session, QuickPlanState& st) {
    ui::Control& f = st.window->controls[static_cast<size_t>(kRouteField)];
    if (f.text.find_first_not_of(' ') == std::string::npos) return ui::kCarryOn;
    auto parsed = parseRouteString(f.text, builderDataDirectory(session), session.aircraft());
    if (!parsed.route) {
        ui::showProblemText(parsed.problem);
        return ui::kCarryOn;
    }
    Route& route = session.route();
    route.waypoints = std::move(parsed.route->waypoints);
    // The ends show in their fields; the route types build from them no more.
    for (int which = 0; which < 2; ++which) {
        st.ends[which].reset();
        ui::Control& end = st.window->controls[static_cast<size_t>(which)];
        end.text = (which == 0 ? route.waypoints.front() : route.waypoints.back()).ident;
        st.shown[which] = end.text;
        ui::drawControl(*st.window, which);
    }
    routeListFirstRow(session) = 0;
    (void)session.run(session::CommandId::SizeMap);
    drawRouteList(session);
    return ui::kCarryOn;
}

// Before the log or the profile: an automatic route may have passed the limit.
void cutToFifty(session::Session& session) {
    if (cutToLimit(session.route())) ui::showMessage(ui::kMsgTooManyWaypoints);
}

void lookAtChart(session::Session& session, QuickPlanState& st) {
    ui::closeWindow(*st.window);
    (void)session.run(session::CommandId::DrawChart);
    ui::showStatus("Press any key, or hit left mouse button");
    ui::flushKeys();
    ui::flushLeftPresses();
    for (;;) {
        const int key = ui::readKey();
        int x, y;
        if ((key != ui::key::None && key != ui::key::Consumed) || ui::takeLeftPress(x, y) || ui::closeRequest()) break;
        ui::waitForInput(500);
    }
    ui::showStatus("");  // the prompt has been answered
    ui::openWindow(*st.window);
}

}  // namespace

int quickPlanCommand(session::Session& session) {
    Route& route = session.route();
    if (route.count() > 0 && ui::askYesNo(kMsgLoseRoute, ui::kAskWarning) != 1) return 2;
    QuickPlanState& st = session.screenState<QuickPlanState>();
    st = QuickPlanState{};
    route.file_name.clear();
    route.waypoints.clear();
    routeListFirstRow(session) = 0;
    drawRouteList(session);

    ui::Window w;
    w.left = 150;
    w.top = 150;
    w.right = 850;
    w.bottom = 740;  // room for the typed route
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Quick Plan";
    w.labels = {{120, 110, "  Departure:", 0, 15, 0}, {120, 140, "Destination:", 0, 15, 0},
                {120, 180, "Route:", 0, 15, 0}, {104, 312, "Filed route:", 0, 15, 0}};
    w.controls = {
        ui::textField(224, 110, kFieldChars, "", kActQuick + 0),
        ui::textField(224, 140, kFieldChars, "", kActQuick + 1),
        ui::closeBox(),
        ui::optionButton(180, 184, "Direct", kActQuick + 2, true),
        ui::optionButton(180, 204, "Great Circle", kActQuick + 3),
        ui::optionButton(180, 224, "Low Altitude Airways", kActQuick + 4),
        ui::optionButton(180, 244, "Point to Point", kActQuick + 5),
        ui::pushButton(110, 280, "Build", 0, kActQuick + 6, ui::letterKeys('b')),
        ui::pushButton(168, 280, "Flight Plan", 0, kActQuick + 7, ui::letterKeys('f')),
        ui::pushButton(274, 280, "Profile", 0, kActQuick + 8, ui::letterKeys('p')),
        ui::pushButton(348, 280, "W & B", 0, kActQuick + 9, ui::letterKeys('w')),
        ui::pushButton(406, 280, "Chart", 0, kActQuick + 10, ui::letterKeys('c')),
        ui::pushButton(464, 280, "Done", 0, kActQuick + 11, ui::letterKeys('d')),
        ui::textField(208, 312, kRouteChars, "", kActQuick + 12),
    };
    w.controls.back().capacity = kRouteStringChars;  // a route as filed is longer than the field: it scrolls
    const char kTypeKeys[4] = {'i', 'g', 'l', 't'};
    for (int i = 0; i < 4; ++i) w.controls[static_cast<size_t>(kFirstOption + i)].hotKeys = ui::letterKeys(kTypeKeys[i]);
    st.window = &w;

    ui::registerAction(kActQuick, 13, [&](int off) -> int {
        switch (off) {
            case 0:
            case 1: return enterEnd(session, st, off);
            case 2: case 3: case 4: case 5:
                st.type = off - 2;  // built when the pilot presses Build
                showTypes(st);
                break;
            case 6: build(session, st); break;
            case 7:
            case 8:
                cutToFifty(session);
                offerFuelStops(session);
                (void)session.run(off == 7 ? session::CommandId::FlightPlan : session::CommandId::Profile);
                break;
            case 9: (void)session.run(session::CommandId::WeightBalance); break;
            case 10: lookAtChart(session, st); break;
            case 11:
                offerFuelStops(session);
                return ui::kDone;
            case 12: return enterRouteString(session, st);
        }
        return ui::kCarryOn;
    });

    ui::openWindow(w);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActQuick, 13, {});
    (void)result;  // done or cancelled: the route stands as built
    st.window = nullptr;
    drawRouteList(session);
    return 1;
}

}  // namespace cw::route
