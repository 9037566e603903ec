// The navigation log window on the headless screen: its refusals, saving
// the file from the window (with the overwrite question) and printing.
#include <gtest/gtest.h>

#include "session/session.h"

#include <algorithm>
#include <filesystem>

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "aircraft/weight_balance.h"
#include "reports/navlog.h"
#include "reports/screens/navlog_screen.h"
#include "route/route.h"

namespace cw::reports {
namespace {

namespace fs = std::filesystem;

class LogWindow : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    LogWindow() {
        aircraft::Aircraft ac = test::roundAircraft();
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), ac), 0);
        session.aircraft() = ac;
        session.loading() = aircraft::buildLoading(ac);
        session.route().waypoints = {test::waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                                           test::waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    }

    std::vector<std::string> expectedLines() {
        route::Route r = session.route();
        std::vector<compute::RouteLeg> legs;
        return makeNavigationLog(r, session.aircraft(), session.loading(), legs).lines;
    }
};

TEST_F(LogWindow, SaveWritesTheFileAndAsksBeforeOverwriting) {
    const auto lines = expectedLines();
    ASSERT_FALSE(lines.empty());
    start("key PgDn\nkey Down\nshot log.png\nkey Alt-S\ntype TRIP\nkey Enter\n"
          "key Alt-S\ntype TRIP\nkey Enter\nkey n\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(dir.read("TRIP.LOG"), navigationLogFileText(lines));
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_TRUE(shotExists("log.png"));
}

TEST_F(LogWindow, KeysScrollALongLogWithinItsEnd) {
    auto& wps = session.route().waypoints;
    for (int i = 0; i < 20; ++i) wps.insert(wps.end() - 1, test::waypoint("V" + std::to_string(i), route::kVor, 45.0 + 0.05 * i, -122));
    wps.back() = test::waypoint("BBB", route::kAirport, 46.5, -122, 6500, 0);
    const int count = static_cast<int>(expectedLines().size());
    ASSERT_GT(count, 80);
    start("key PgDn\nkey PgDn\nkey Up\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(navigationLogFirstLine(), 37);
    // Paging stops at the last full window; one line more is allowed, a second
    // one goes back to it.
    start("key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(navigationLogFirstLine(), count - 20);
    start("key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey Down\nshot end.png\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(navigationLogFirstLine(), count - 19);
    start("key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey Down\nkey Down\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(navigationLogFirstLine(), count - 20);
}

TEST_F(LogWindow, OverwriteAnsweredYesReplacesTheFile) {
    dir.write("OLD.LOG", "old");
    start("key Alt-S\ntype OLD.LOG\nkey Enter\nkey y\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(dir.read("OLD.LOG"), navigationLogFileText(expectedLines()));
}

TEST_F(LogWindow, PrintSendsTheTitleBlock) {
    session.userName() = "J. Pilot";
    start("key Alt-P\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    session.userName().clear();
    std::string printed;
    for (const auto& e : fs::directory_iterator(dir.path() / "PRINTOUT")) printed += dir.read("PRINTOUT/" + e.path().filename().string());
    EXPECT_TRUE(printed.starts_with("                            Cirrowend (V3.0) Flightplan\r\n\r\nName: J. Pilot "))
        << printed.substr(0, 200);
    EXPECT_NE(printed.find("Aircraft: Trainer\r\n"), std::string::npos);
    EXPECT_NE(printed.find(navigationLogFileText(expectedLines())), std::string::npos);
    EXPECT_TRUE(printed.ends_with("\f"));
}

// What the window showed when Shift-F10 was pressed in it.
platform::Framebuffer g_screen;
std::vector<std::string> g_shown;
void keepWindow() {
    g_screen = ui::kit().framebuffer();
    g_shown = navigationLogWindowLines();
}

TEST_F(LogWindow, LongLinesAreFoldedIntoTheWindowNotCutAtItsEdge) {
    // Both legs below their airway's MEA: each leg's flag stands past column
    // 79 in the file, and so does the warning naming both legs. BBB is a
    // fuel stop, whose REFUEL mark leaves no room for the flag beside it.
    auto& wps = session.route().waypoints;
    wps = {test::waypoint("AAA", route::kAirport, 45.2, -122.5, 6500, 0),
           test::waypoint("BBB", route::kAirport, 46.2, -122.5, 6500, 0),
           test::waypoint("CCC", route::kAirport, 47.4, -122.5, 6500, 0)};
    wps[1].landing = route::kLands;
    wps[1].refuel = 1;
    for (auto [i, mea] : {std::pair{0, 8000}, std::pair{1, 9000}}) {
        wps[i].kind |= route::kMeaKnown;
        wps[i].airway = "V23";
        wps[i].mea_ft = mea;
    }
    const auto file = expectedLines();
    ASSERT_EQ(file.back(), "WARNING: below the minimum altitude: AAA-BBB 6500 (MEA 8000), BBB-CCC 6500 (MEA 9000)");
    ui::setPrintScreenHandler(keepWindow);
    start("key Shift-F10\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    ui::setPrintScreenHandler(nullptr);

    for (const auto& l : g_shown) EXPECT_LE(l.size(), 79u) << l;
    // The flag moves left to end at the window's edge, figure and all.
    int flag_row = -1;
    for (size_t k = 0; k < g_shown.size(); ++k)
        if (g_shown[k].find("V23 MEA: 8000") != std::string::npos) flag_row = static_cast<int>(k);
    ASSERT_GE(flag_row, 0);
    ASSERT_LT(flag_row, 20);
    EXPECT_TRUE(g_shown[flag_row].ends_with("  BELOW MEA 8000")) << g_shown[flag_row];
    // On the screen too: text where the file has blanks (columns 65-69).
    int ink = 0;
    for (int y = 62 + 18 * flag_row; y < 62 + 18 * flag_row + 16; ++y)
        for (int x = 4 + 8 * 65; x < 4 + 8 * 70; ++x) ink += g_screen.at(x, y) == 0;
    EXPECT_GT(ink, 10);
    // Beside REFUEL the flag takes a line of its own, at the edge.
    const auto refuel = std::find_if(g_shown.begin(), g_shown.end(), [](const std::string& l) { return l.ends_with("REFUEL"); });
    ASSERT_NE(refuel, g_shown.end());
    ASSERT_NE(refuel + 1, g_shown.end());
    EXPECT_EQ(refuel[1], std::string(65, ' ') + "BELOW MEA 9000");
    // The warning folds after a comma, its second line indented.
    ASSERT_GE(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[g_shown.size() - 2], "WARNING: below the minimum altitude: AAA-BBB 6500 (MEA 8000),");
    EXPECT_EQ(g_shown.back(), "    BBB-CCC 6500 (MEA 9000)");
    // Scrolling counts the window's lines.
    start("key PgDn\nkey PgDn\nkey PgDn\nkey Esc\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(navigationLogFirstLine(), static_cast<int>(g_shown.size()) - 20);
}

TEST_F(LogWindow, RefusalsShowTheirMessageAndNoWindow) {
    session.route().waypoints.resize(1);
    start("shot refused.png\nkey Enter\n");
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_TRUE(shotExists("refused.png"));
    EXPECT_TRUE(navigationLogLines().empty());
}

TEST_F(LogWindow, WindsTooStrongShowTheWarningOnce) {
    auto& w = session.route().waypoints[1].winds;
    w.speed_kt.fill(150);
    w.direction_deg.fill(90);
    start("key Enter\n");  // the one warning box; a second one would use up the script
    EXPECT_EQ(showNavigationLog(session), 2);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

}  // namespace
}  // namespace cw::reports
