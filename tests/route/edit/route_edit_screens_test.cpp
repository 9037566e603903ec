// The route editor's screens on the headless backend over the bundled
// database: Edit Route (type, replace, insert, delete, cancel, the limit),
// Quick Plan, the panel's marks and leg steps, and the chart clicks (Insert
// Waypoint, Waypoint Info, the leg drag).
#include <gtest/gtest.h>

#include "session/session.h"

#include <filesystem>

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "png_image.h"
#include "chart/chart_view.h"
#include "chart/identify_at.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "platform/files.h"
#include "route/route.h"
#include "route/screens/route_chart.h"
#include "navdb/screens/airport_info_screen.h"
#include "route/screens/route_editor.h"
#include "aircraft/screens/aircraft_screens.h"
#include "ui/input.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;
const fs::path kNavData = fs::path(CIRRO_BINARY_DIR) / "navdata";

std::string idents(const Route& r) {
    std::string s;
    for (const auto& wp : r.waypoints) s += (s.empty() ? "" : " ") + wp.ident;
    return s;
}

class Editor : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    void SetUp() override {
        if (!fs::exists(kNavData / "APT.DAT")) GTEST_SKIP() << "bundled database not built";
        for (const auto& e : fs::directory_iterator(kNavData)) fs::create_symlink(e.path(), dir.path() / e.path().filename());
        session.aircraft() = test::roundAircraft();
        // Western Washington and Oregon.
        session.view() = {137.8f, 135.3f, 303.4f, 301.6f};
        // Quick Plan's W & B button asks the session for the loading screen.
        session.bind(session::CommandId::WeightBalance, aircraft::screens::weightBalanceCommand);
    }
    // The screen pixel of a database point.
    chart::ScreenPoint pixelOf(int32_t lat, int32_t lon) {
        return chart::toScreen(chart::windowCodes(session.view()), lat, lon);
    }
    void twoAirports() {
        start("type KSEA\nkey Enter\ntype KPDX\nkey Enter\nkey Alt-O\n");
        ASSERT_EQ(editRouteCommand(session), 1);
        ASSERT_EQ(idents(session.route()), "KSEA KPDX");
    }
    // OLM VOR, west of the line from Seattle to Portland, 0.003 degrees
    // from Olympia airport (the same pixel).
    static constexpr int32_t kOlmLat = 136971, kOlmLon = 302901;
};

TEST_F(Editor, EditRouteTypesReplacesInsertsAndDeletes) {
    start(
        "type KSEA\nkey Enter\n"        // the empty row appends
        "type KPDX\nkey Enter\n"
        "key Up\ntype BTG\nkey Enter\n"  // an existing row is replaced
        "key Up\nkey Alt-I\ntype KPDX\nkey Enter\nkey Alt-I\n"  // insert mode moves BTG down
        "key Down\nkey Alt-D\n"          // Delete on the empty row does nothing
        "key Up\nkey Alt-D\n"            // Delete on BTG removes it
        "type NOSUCHPLACE\nkey Enter\nshot nothing.png\nkey Enter\n"
        "shot list.png\nkey Alt-O\n");
    EXPECT_EQ(editRouteCommand(session), 1);
    const Route& r = session.route();
    EXPECT_EQ(idents(r), "KSEA KPDX");
    EXPECT_EQ(r.waypoints[0].baseKind(), kAirport);
    EXPECT_EQ(r.waypoints[0].name, "Seattle Tacoma Intl");
    EXPECT_TRUE(shotExists("nothing.png"));
    // The list row of an airport: identifier, name, city and state, the leg out.
    EXPECT_EQ(editRowText(r.waypoints[0], false),
              "KSEA  Seattle Tacoma Intl  Seattle, WA       DIRECT          ");
}

TEST(EditRouteRow, ColumnsPerKindAndLegOut) {
    auto wp = [](const char* id, int16_t kind, const char* airway, int32_t mea) {
        RouteWaypoint w = test::waypoint(id, kind, 46, -122);
        w.airway = airway;
        w.mea_ft = mea;
        return w;
    };
    RouteWaypoint user = wp("HOME", kUserWaypoint, "", 0);
    user.second_name = "Grass strip";
    struct Case {
        RouteWaypoint w;
        bool last;
        const char* row;
    } cases[] = {
        {wp("SEA", kVor | kMeaKnown, "V23", 4000), false,
         "SEA                        VOR Waypoint        V23  MEA: 4000"},
        {wp("SEA", kVor | kMeaKnown, "V495", 0), false,
         "SEA                        VOR Waypoint       V495  MEA: N/A "},
        {wp("SEA", kVor, "V23", 4000), false,  // no MEA-known flag: direct
         "SEA                        VOR Waypoint      DIRECT          "},
        {wp("RNO", kNdb, "", 0), true, "RNO                        NDB Waypoint                      "},
        {wp("COYAS", kIntersection, "", 0), false,
         "COYAS                      Intersection      DIRECT          "},
        {user, false, "HOME                       Grass strip       DIRECT          "},
    };
    for (const auto& c : cases) EXPECT_EQ(editRowText(c.w, c.last), c.row);
}

TEST_F(Editor, SeveralMatchesArePickedFromTheList) {
    // "SEATTLE" names two airports: the second row is taken.
    start("type SEATTLE\nkey Enter\nshot pick.png\nkey Down\nkey Enter\nkey Alt-O\n");
    editRouteCommand(session);
    EXPECT_EQ(idents(session.route()), "0W0");
    // Esc in the pick list adds nothing.
    start("type SEATTLE\nkey Enter\nkey Esc\nkey Alt-O\n");
    editRouteCommand(session);
    EXPECT_EQ(idents(session.route()), "0W0");
}

TEST_F(Editor, TheListScrollsAndPages) {
    auto& wps = session.route().waypoints;
    for (int i = 0; i < 16; ++i) wps.push_back(test::waypoint("N" + std::to_string(i), kNdb, 46, -122));
    // The cursor starts on the empty row (row 16); appending there scrolls
    // the list by one and the next append goes after it.
    start("type BTG\nkey Enter\ntype KSEA\nkey Enter\nkey Alt-O\n");
    editRouteCommand(session);
    ASSERT_EQ(session.route().count(), 18);
    EXPECT_EQ(wps[16].ident, "BTG");
    EXPECT_EQ(wps[17].ident, "KSEA");
    // From the last page, PgUp goes to the top: row 16 is waypoint 16.
    while (session.route().count() < 30) wps.push_back(test::waypoint("M", kNdb, 46, -122));
    start("key PgUp\ntype KPDX\nkey Enter\nkey Alt-O\n");
    editRouteCommand(session);
    EXPECT_EQ(wps[16].ident, "KPDX");
    EXPECT_EQ(session.route().count(), 30);
}

TEST_F(Editor, CancelRestoresTheRoute) {
    twoAirports();
    const auto before = session.route().waypoints;
    start("type BTG\nkey Enter\nkey Up\nkey Up\nkey Alt-D\nkey Alt-F\nkey Alt-C\n");
    EXPECT_EQ(editRouteCommand(session), 1);
    EXPECT_EQ(session.route().waypoints, before);
    EXPECT_TRUE(fs::exists(dir.path() / "old.rou"));
    // Esc in the untouched field cancels as well.
    start("type BTG\nkey Enter\nkey Esc\n");
    editRouteCommand(session);
    EXPECT_EQ(session.route().waypoints, before);
}

TEST_F(Editor, StepAndFlipInTheList) {
    twoAirports();
    start("type BTG\nkey Enter\n"      // KSEA KPDX BTG, cursor on the empty row
          "key Up\nkey Up\nkey Alt-S\n"  // measuring from KPDX: the leg KPDX-BTG
          "key Up\nshot step.png\nkey Enter\n"  // one leg back: KSEA-KPDX
          "key Alt-F\nkey Alt-O\n");
    editRouteCommand(session);
    std::string marks;
    for (const auto& wp : session.route().waypoints) marks += wp.selected ? '1' : '0';
    EXPECT_EQ(idents(session.route()), "BTG KPDX KSEA");
    EXPECT_EQ(marks, "011");  // the marks travel with their waypoints
    EXPECT_TRUE(shotExists("step.png"));
}

TEST_F(Editor, AFullRouteRefusesAnotherWaypoint) {
    session.route().waypoints.assign(kMaxWaypoints, test::waypoint("AAA", kNdb, 46, -122));
    start("type BTG\nkey Enter\nshot full.png\nkey Enter\nkey Alt-O\n");
    editRouteCommand(session);
    EXPECT_EQ(session.route().count(), kMaxWaypoints);
    EXPECT_EQ(session.route().waypoints.back().ident, "AAA");
    EXPECT_TRUE(shotExists("full.png"));
}

TEST_F(Editor, QuickPlanAsksThenBuildsADirectRoute) {
    twoAirports();
    session.route().file_name = "OLD.RTE";
    start("key n\n"
          "key y\ntype ZZZZQQ\nkey Enter\nshot notfound.png\nkey Enter\n"
          "type KSEA\nkey Enter\ntype KPDX\nkey Enter\nshot built.png\nkey Alt-D\n");
    EXPECT_EQ(quickPlanCommand(session), 2);  // "no" keeps everything
    EXPECT_EQ(session.route().file_name, "OLD.RTE");
    EXPECT_EQ(quickPlanCommand(session), 1);
    const Route& r = session.route();
    EXPECT_EQ(idents(r), "KSEA KPDX");
    EXPECT_TRUE(r.file_name.empty());
    EXPECT_EQ(r.waypoints[1].second_name, "Portland");
    EXPECT_TRUE(shotExists("notfound.png"));
}

TEST_F(Editor, QuickPlanLooksAtTheChartAndTheLoadingAndKeepsTheRoute) {
    // Chart: the dialog gives way until a key; W & B opens the loading.
    session.aircraftState().loaded = true;
    start("type KSEA\nkey Enter\ntype KPDX\nkey Enter\n"
          "key Alt-C\nshot chart.png\nkey Space\nshot back.png\n"
          "key Alt-W\nshot wb.png\nkey Esc\nkey Alt-D\n");
    EXPECT_EQ(quickPlanCommand(session), 1);
    EXPECT_EQ(idents(session.route()), "KSEA KPDX");
    EXPECT_TRUE(shotExists("chart.png"));
    EXPECT_TRUE(shotExists("wb.png"));
    // The status line's prompt goes once it is answered.
    auto darkInStatusLine = [&](const char* name) {
        const auto shot = test::readPng((dir.path() / name).string());
        int n = 0;
        for (int y = 456; y < 472; ++y)
            for (int x = 86; x < 400; ++x) n += shot.pixel(x, y) == test::kBlack;
        return n;
    };
    EXPECT_GT(darkInStatusLine("chart.png"), 50);
    EXPECT_EQ(darkInStatusLine("back.png"), 0);
    session.aircraftState().loaded = false;
}

TEST_F(Editor, PanelMarksAndLegSteps) {
    for (const char* id : {"AAA", "BBB", "CCC", "DDD", "EEE"})
        session.route().waypoints.push_back(test::waypoint(id, kNdb, 46, -122));
    start("");
    auto marks = [&] {
        std::string s;
        for (const auto& wp : session.route().waypoints) s += wp.selected ? '1' : '0';
        return s;
    };
    auto row = [](int i) { return kRouteListTop + i * kRouteListRowHeight + 4; };
    routeListClick(session, 10, row(1), 0);
    EXPECT_EQ(marks(), "01000");
    routeListClick(session, 10, row(3), ui::kPressCtrl);  // a range from the last click
    EXPECT_EQ(marks(), "01110");
    routeListClick(session, 10, row(2), 0);  // a click toggles
    EXPECT_EQ(marks(), "01010");
    routeListClick(session, 10, row(7), 0);  // below the route: every mark goes
    EXPECT_EQ(marks(), "00000");
    nextLegCommand(session);
    EXPECT_EQ(marks(), "11000");
    nextLegCommand(session);
    nextLegCommand(session);
    nextLegCommand(session);
    nextLegCommand(session);  // stays on the last leg
    EXPECT_EQ(marks(), "00011");
    previousLegCommand(session);
    EXPECT_EQ(marks(), "00110");
    // A long list scrolls by pages, never past its end.
    EXPECT_EQ(routeListKey(session, ui::kNavPageForward), ui::kCarryOn);
    EXPECT_EQ(routeListFirstRow(session), 0);  // five waypoints fit
    // Delete Waypoint removes the marked pair.
    EXPECT_EQ(deleteWaypointCommand(session), 1);
    EXPECT_EQ(idents(session.route()), "AAA BBB EEE");
    for (int i = 0; i < 27; ++i) session.route().waypoints.push_back(test::waypoint("X", kNdb, 46, -122));
    routeListKey(session, ui::kNavPageForward);
    EXPECT_EQ(routeListFirstRow(session), 30 - kRouteListRows);
    routeListKey(session, ui::kNavLineBack);
    EXPECT_EQ(routeListFirstRow(session), 30 - kRouteListRows - 1);
    routeListKey(session, ui::kNavPageBack);
    EXPECT_EQ(routeListFirstRow(session), 0);
    // A click then marks the waypoint of the scrolled row.
    routeListFirstRow(session) = 5;
    routeListClick(session, 10, row(0), 0);
    EXPECT_TRUE(session.route().waypoints[5].selected);
}

// How often the shell was asked to show the click modes, counted in the
// session the command runs on.
struct ModeShows {
    int count = 0;
};
int countModeShows(session::Session& s) {
    ++s.screenState<ModeShows>().count;
    return 2;
}

TEST_F(Editor, ModeIconsChooseTheClickMode) {
    start("");
    session.bind(session::CommandId::ShowClickModes, countModeShows);
    auto icon = [&](int i) { routeListClick(session, kModeIconX[i] + 4, kModeIconRow + 4, 0); };
    icon(2);
    EXPECT_TRUE(insertClickMode(session));
    icon(1);
    EXPECT_TRUE(infoClickMode(session));
    EXPECT_FALSE(insertClickMode(session));
    icon(0);
    EXPECT_FALSE(infoClickMode(session) || insertClickMode(session));
    EXPECT_EQ(session.screenState<ModeShows>().count, 3);  // the shell's ticks and icons follow each change
    insertWaypointModeCommand(session);
    insertWaypointModeCommand(session);  // the menu item toggles
    EXPECT_FALSE(insertClickMode(session));
}

TEST_F(Editor, InsertWaypointClickGoesIntoTheNearestLeg) {
    twoAirports();
    start("");
    insertWaypointModeCommand(session);
    ASSERT_TRUE(insertClickMode(session));
    const auto p = pixelOf(kOlmLat, kOlmLon);
    EXPECT_EQ(routeChartPress(session, session.view(), p.x, p.y, 0), 1);
    EXPECT_EQ(idents(session.route()), "KSEA OLM KPDX");
    EXPECT_EQ(session.route().waypoints[1].baseKind(), kVor);
    EXPECT_GT(session.route().waypoints[1].frequency, 10800);
    // Nothing there: said, and nothing changes.
    int ex = chart::kChartLeft + 5, ey = 30;
    while (chart::identifyAt(session.view(), dir.path(), ex, ey).any() && ex < 600) ex += 7;
    start("shot nothing.png\nkey Enter\n");
    EXPECT_EQ(routeChartPress(session, session.view(), ex, ey, 0), 2);
    EXPECT_EQ(idents(session.route()), "KSEA OLM KPDX");
    EXPECT_TRUE(shotExists("nothing.png"));
    // An empty route takes the point as its first waypoint.
    session.route() = Route{};
    EXPECT_EQ(routeChartPress(session, session.view(), p.x, p.y, 0), 1);
    EXPECT_EQ(idents(session.route()), "OLM");
    // Ctrl and Alt presses stay the chart's.
    EXPECT_FALSE(routeChartPress(session, session.view(), p.x, p.y, ui::kPressCtrl));
    // The other mode switches this one off.
    waypointInfoModeCommand(session);
    EXPECT_FALSE(insertClickMode(session));
    EXPECT_TRUE(infoClickMode(session));
}

TEST_F(Editor, InsertClicksTakeIntersectionsNdbsAndUserWaypoints) {
    // A user waypoint of the pilot's own, N46 30.00 W122 30.00.
    navdb::UserRecord home;
    home.name = "Home strip";
    home.ident = "HOME";
    home.position.lat_deg = 46;
    home.position.lat_min = 30;
    home.position.lon_deg = 122;
    home.position.lon_min = 30;
    ASSERT_TRUE(platform::writeFileAtomically(
        dir.path() / "USER.DAT", navdb::fileImage(navdb::kUserFile, 1, std::vector{home}, navdb::encodeUserRecord)));
    const navdb::GeoPosition home_at = navdb::packedToGeo(home.position);
    start("");
    setClickMode(session, ClickMode::Insert);
    struct Case {
        int32_t lat, lon;
        const char* ident;
        int16_t kind;
    } cases[] = {{136961, 302905, "COYAS", kIntersection},
                 {138076, 302153, "AW", kNdb},
                 {home_at.lat_code, home_at.lon_code, "HOME", kUserWaypoint}};
    for (const auto& c : cases) {
        // Zoomed in on the point so that nothing else lies under the pointer.
        session.view() = {c.lat * 0.001f + 0.02f, c.lat * 0.001f - 0.02f, c.lon * 0.001f + 0.03f,
                                c.lon * 0.001f - 0.03f};
        session.route() = Route{};
        const auto p = pixelOf(c.lat, c.lon);
        EXPECT_EQ(routeChartPress(session, session.view(), p.x, p.y, 0), 1) << c.ident;
        ASSERT_EQ(session.route().count(), 1) << c.ident;
        EXPECT_EQ(session.route().waypoints[0].ident, c.ident);
        EXPECT_EQ(session.route().waypoints[0].kind, c.kind);
    }
}

TEST_F(Editor, WaypointInfoClickDescribesAndChangesNothing) {
    twoAirports();
    waypointInfoModeCommand(session);
    start("shot info.png\nkey Enter\n");
    const auto p = pixelOf(kOlmLat, kOlmLon);
    EXPECT_EQ(routeChartPress(session, session.view(), p.x, p.y, 0), 2);
    EXPECT_EQ(idents(session.route()), "KSEA KPDX");
    EXPECT_TRUE(shotExists("info.png"));
}

TEST_F(Editor, DraggingALegOntoAPointInsertsIt) {
    twoAirports();
    const auto a = pixelOf(session.route().waypoints[0].lat_code, session.route().waypoints[0].lon_code);
    const auto b = pixelOf(session.route().waypoints[1].lat_code, session.route().waypoints[1].lon_code);
    const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const auto olm = pixelOf(kOlmLat, kOlmLon);
    auto drag = [&](int x, int y) {
        start("press " + std::to_string(mx) + " " + std::to_string(my) + "\nmove " + std::to_string(x) + " " +
              std::to_string(y) + "\nshot band.png\nrelease " + std::to_string(x) + " " + std::to_string(y) +
              "\nidle 2\n");
        int px = 0, py = 0;
        while (!ui::takeLeftPress(px, py)) ui::waitForInput(10);
        return routeChartPress(session, session.view(), px, py, 0);
    };
    // Released on empty ground: nothing changes.
    EXPECT_EQ(drag(mx + 60, 400), 2);
    EXPECT_EQ(idents(session.route()), "KSEA KPDX");
    EXPECT_EQ(drag(olm.x, olm.y), 1);
    EXPECT_EQ(idents(session.route()), "KSEA OLM KPDX");
    EXPECT_TRUE(shotExists("band.png"));
    // A press away from every leg is the chart's own.
    start("");
    EXPECT_FALSE(routeChartPress(session, session.view(), mx + 100, my, 0));
}

std::string g_topTitle;

TEST_F(Editor, AirportInformationOpensForAirportsSharingALatitude) {
    // KORD and KGRB share their latitude code with an airport stored before
    // them; KSEA does not. The editor asks the session's table for the window.
    session.bind(session::CommandId::AirportInfo, navdb::airportInfoCommand);
    for (const char* ident : {"KORD", "KGRB", "KSEA"}) {
        auto file = navdb::NavFile::open(dir.path(), navdb::kAptFile);
        ASSERT_TRUE(file);
        std::optional<navdb::AptRecord> apt;
        while (auto r = navdb::decodeAs(file->next(), navdb::decodeAptRecord))
            if (r->ident == ident) apt = *r;
        ASSERT_TRUE(apt) << ident;
        g_topTitle.clear();
        ui::setPrintScreenHandler([] { g_topTitle = ui::topWindow() ? ui::topWindow()->title : ""; });
        start("key Shift-F10\nkey Esc\n");
        showAirportInfoAt(session, apt->position, apt->ident);
        ui::setPrintScreenHandler(nullptr);
        EXPECT_EQ(g_topTitle, "Airport Information") << ident;
    }
}

}  // namespace
}  // namespace cw::route
