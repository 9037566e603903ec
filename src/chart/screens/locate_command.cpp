// Locate Waypoint: airports by name or city, and a VOR by its identifier,
// marked on the chart with blinking crosses; when none lies in the window
// the window is centred on the first one.
#include <string>

#include "chart/locate_markers.h"
#include "chart/profile.h"
#include "chart/screens/chart_commands.h"
#include "navdb/search.h"
#include "ui/actions.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace cw::chart {

namespace {
constexpr int kActionLocateField = ui::kLocateActions.first;
constexpr int kMsgNothingFound = 17;
}  // namespace

int locateWaypointCommand(session::Session& session) {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 250;
        d.top = 350;
        d.right = 750;
        d.bottom = 560;
        d.frameColour = 1;
        d.bodyColour = 15;
        d.title = "Locate Waypoint";
        d.labels = {{180, 195, "Locate:", 1, 15, 0}};
        d.controls = {ui::textField(245, 195, 25, "", kActionLocateField),
                      ui::pushButton(400, 228, "OK", 0, ui::kActionDone, ui::letterKeys('o')), ui::closeBox()};
        return d;
    }();
    w.controls[0].text.clear();
    // Enter in the field runs the search.
    ui::registerAction(kActionLocateField, 1, [](int) { return int{ui::kDone}; });
    ui::openWindow(w);
    const int result = ui::runDialog();
    const std::string typed = w.controls[0].text;
    ui::closeWindow(w);
    if (result != ui::kDone) return 2;

    // The old crosses go (drawn once more in white), then the new search.
    LocateMarkers& markers = session.chart().markers;
    markers.phase = 0;
    toggleLocateMarkers(markers, session.view());
    markers.positions.clear();
    if (typed.find_first_not_of(' ') == std::string::npos) return 2;
    markers.positions = navdb::locateMatches(session.folder(), typed);
    if (markers.positions.empty()) {
        ui::showMessage(kMsgNothingFound);
        return 2;
    }
    if (!anyLocatedInside(markers, session.view())) {
        // Centre on the first, keeping the span; the markers blink after the redraw.
        const auto& first = markers.positions.front();
        setChartWindow(session, centredOn(session.view(), first.lat_code * 0.001f, first.lon_code * 0.001f));
        return 1;
    }
    toggleLocateMarkers(markers, session.view());
    return 2;
}

}  // namespace cw::chart
