// The File menu's route commands on the headless screen: pickers, the
// questions before anything is replaced, and the messages.
#include <gtest/gtest.h>

#include "session/session.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "aircraft/weight_balance.h"
#include "route/route.h"
#include "chart/profile.h"
#include "route/screens/route_editor.h"
#include "route/screens/route_files.h"
#include "compute/screens/winds_import.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;

class RouteFilesTest : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    RouteFilesTest() {
        aircraft::Aircraft ac = test::roundAircraft();
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), ac), 0);
        session.aircraft() = ac;
        session.loading() = aircraft::buildLoading(ac);
        Route& r = session.route();
        r.waypoints = {test::waypoint("AAA", kAirport, 45, -122), test::waypoint("BBB", kAirport, 46, -122)};
        session.view() = {140, 130, 300, 290};
        markLayersAndList();
    }
    // Marks the active display profile and the route list's first row, so
    // that a test sees whether a command took them back to their defaults.
    void markLayersAndList() {
        session.activeProfile().grid = kMarked;
        routeListFirstRow(session) = 3;
    }
    bool layersReset() { return session.activeProfile().grid != kMarked; }
    bool listReset() { return routeListFirstRow(session) == 0; }
    RouteFile saved(const std::string& name) {
        RouteFileDamage damage;
        auto f = readRouteFile(dir.path() / name, damage);
        EXPECT_TRUE(f) << name;
        EXPECT_FALSE(damage.damaged) << damage.what;
        return f ? *f : RouteFile{};
    }
    static constexpr int16_t kMarked = 77;
};

TEST_F(RouteFilesTest, SaveWithoutANameIsSaveAs) {
    start("type TRIP\nkey Enter\n");
    EXPECT_EQ(saveRouteCommand(session), 2);
    RouteFile f = saved("TRIP.RTE");
    EXPECT_EQ(f.waypoints, session.route().waypoints);
    EXPECT_EQ(f.chart.top, 140);
    EXPECT_EQ(f.identity.registration, "N100RT");
    EXPECT_FALSE(f.loading_block.empty());
    EXPECT_EQ(fs::path(session.route().file_name).filename(), "TRIP.RTE");
    // Now Save writes to that name without asking (the script is empty).
    session.route().waypoints.push_back(test::waypoint("CCC", kAirport, 47, -122));
    EXPECT_EQ(saveRouteCommand(session), 2);
    EXPECT_EQ(saved("TRIP.RTE").waypoints.size(), 3u);
}

TEST_F(RouteFilesTest, SaveAsAsksBeforeOverwriting) {
    dir.write("OLD.RTE", "keep me");
    start("type OLD\nkey Enter\nkey n\ntype OLD\nkey Enter\nkey y\n");
    EXPECT_EQ(saveRouteAsCommand(session), 2);
    EXPECT_EQ(dir.read("OLD.RTE"), "keep me");
    EXPECT_TRUE(session.route().file_name.empty());
    EXPECT_EQ(saveRouteAsCommand(session), 2);
    EXPECT_EQ(saved("OLD.RTE").waypoints.size(), 2u);
}

TEST_F(RouteFilesTest, OpenAsksFirstAndRetriesAMissingFile) {
    RouteFile other = routeFileFrom(Route{}, ChartEdges{150, 120, 310, 280}, session.aircraft().identity);
    other.waypoints = {test::waypoint("XXX", kVor, 40, -100), test::waypoint("YYY", kVor, 41, -100),
                       test::waypoint("ZZZ", kAirport, 42, -100)};
    other.reserved_word = 9;
    ASSERT_TRUE(writeRouteFile(dir.path() / "OTHER.RTE", other, nullptr));
    // No: nothing happens. Yes: a missing name gives the message and the picker again.
    start("key n\nkey y\ntype NOPE\nkey Enter\nshot missing.png\nkey Enter\ntype OTHER\nkey Enter\n");
    EXPECT_EQ(openRouteCommand(session), 2);
    EXPECT_EQ(session.route().count(), 2);
    EXPECT_EQ(openRouteCommand(session), 1);
    EXPECT_EQ(session.route().waypoints, other.waypoints);
    EXPECT_EQ(session.route().reserved_word, 9);
    EXPECT_EQ(session.view().top, 150);
    EXPECT_TRUE(layersReset());
    EXPECT_TRUE(listReset());
    EXPECT_EQ(fs::path(session.route().file_name).filename(), "OTHER.RTE");
    EXPECT_TRUE(shotExists("missing.png"));
}

TEST_F(RouteFilesTest, OpenOfADamagedFileKeepsTheWholeWaypointsAndSaysSo) {
    RouteFile f = routeFileFrom(session.route(), {}, session.aircraft().identity);
    f.waypoints.push_back(test::waypoint("CCC", kAirport, 47, -122));
    auto bytes = encodeRouteFile(f, nullptr);
    bytes.resize(18 + 2 * kWaypointBytes + 50);  // cut inside the third waypoint
    dir.write("CUT.RTE", std::string(bytes.begin(), bytes.end()));
    session.route().waypoints.clear();
    start("type CUT\nkey Enter\nkey Enter\n");  // the damage box is closed with Enter
    EXPECT_EQ(openRouteCommand(session), 1);
    EXPECT_EQ(session.route().count(), 2);
    EXPECT_EQ(session.route().waypoints[1].ident, "BBB");
}

TEST_F(RouteFilesTest, SaveOverAFileThatLostWaypointsOnOpenAsksFirst) {
    RouteFile f = routeFileFrom(session.route(), {}, session.aircraft().identity);
    f.waypoints.push_back(test::waypoint("CCC", kAirport, 47, -122));
    auto bytes = encodeRouteFile(f, nullptr);
    bytes.resize(18 + 2 * kWaypointBytes + 50);  // the destination cut off
    const std::string cut(bytes.begin(), bytes.end());
    dir.write("CUT.RTE", cut);
    session.route().waypoints.clear();
    // Open (the damage box), Save: no keeps the file, Save again: yes writes.
    start("type CUT\nkey Enter\nkey Enter\nshot asked.png\nkey n\nkey y\n");
    EXPECT_EQ(openRouteCommand(session), 1);
    EXPECT_EQ(saveRouteCommand(session), 2);
    EXPECT_TRUE(shotExists("asked.png"));
    EXPECT_EQ(dir.read("CUT.RTE"), cut);
    EXPECT_EQ(saveRouteCommand(session), 2);
    EXPECT_EQ(saved("CUT.RTE").waypoints.size(), 2u);
    // Saved once, the route is whole again: the next Save asks nothing.
    EXPECT_FALSE(session.route().shortened);
}

// Appended whole or not at all: a cut would lose the appended destination.
TEST_F(RouteFilesTest, AppendTakesTheWholeFileOrRefusesWithTheMessage) {
    Route big;
    for (int i = 0; i < 5; ++i) big.waypoints.push_back(test::waypoint("W" + std::to_string(i), kVor, 40 + i, -100));
    ASSERT_TRUE(writeRouteFile(dir.path() / "BIG.RTE", routeFileFrom(big, {}, {}), nullptr));
    struct Case {
        int before, after;
        std::string last;
    } cases[] = {{45, 50, "W4"}, {46, 46, "AAA"}, {47, 47, "AAA"}};
    for (const auto& c : cases) {
        session.route().waypoints.assign(static_cast<size_t>(c.before), test::waypoint("AAA", kAirport, 45, -122));
        markLayersAndList();
        const bool refused = c.after == c.before;
        fs::remove(dir.path() / "full.png");
        start("type BIG\nkey Enter\n" + std::string(refused ? "shot full.png\nkey Enter\n" : ""));
        EXPECT_EQ(appendRouteCommand(session), 2);
        EXPECT_EQ(session.route().count(), c.after) << c.before;
        EXPECT_EQ(session.route().waypoints.back().ident, c.last) << c.before;
        EXPECT_EQ(layersReset(), !refused) << c.before;
        EXPECT_EQ(shotExists("full.png"), refused) << "the message box waited for its key";
    }
}

TEST_F(RouteFilesTest, AppendAnswersItsOwnButtonsHotKey) {
    Route two;
    two.waypoints.push_back(test::waypoint("AAA", kAirport, 45, -122));
    two.waypoints.push_back(test::waypoint("BBB", kVor, 46, -122));
    ASSERT_TRUE(writeRouteFile(dir.path() / "TWO.RTE", routeFileFrom(two, {}, {}), nullptr));
    session.route().waypoints.resize(1, test::waypoint("CCC", kAirport, 44, -122));
    // The dialog's button is "Append" (Alt-A), not "Load".
    start("type TWO\nkey Alt-A\n");
    EXPECT_EQ(appendRouteCommand(session), 2);
    EXPECT_EQ(session.route().count(), 3);
}

TEST_F(RouteFilesTest, DeleteAsksAndRemoves) {
    dir.write("GONE.RTE", "x");
    dir.write("STAY.RTE", "x");
    start("type NOPE\nkey Enter\nkey Enter\ntype GONE\nkey Enter\nkey y\ntype STAY\nkey Enter\nkey n\n");
    EXPECT_EQ(deleteRouteCommand(session), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "GONE.RTE"));
    EXPECT_EQ(deleteRouteCommand(session), 2);
    EXPECT_TRUE(fs::exists(dir.path() / "STAY.RTE"));
}

TEST_F(RouteFilesTest, NewAsksBeforeClearing) {
    session.route().file_name = "TRIP.RTE";
    start("key n\nkey y\n");
    EXPECT_EQ(newRouteCommand(session), 2);
    EXPECT_EQ(session.route().count(), 2);
    EXPECT_EQ(newRouteCommand(session), 1);
    EXPECT_EQ(session.route().count(), 0);
    EXPECT_TRUE(session.route().file_name.empty());
}

TEST_F(RouteFilesTest, ImportWindsWithoutAForecastSaysSoAndChangesNothing) {
    dir.write("BRIEF.ASC", "No winds in this briefing.\r\n");
    session.route().waypoints[1].winds.speed_kt[0] = 33;
    start("type BRIEF.ASC\nkey Enter\nshot nowinds.png\nkey Enter\nkey Esc\n");
    EXPECT_EQ(compute::importWindsCommand(session), 2);
    EXPECT_EQ(session.route().waypoints[1].winds.speed_kt[0], 33);
    EXPECT_TRUE(shotExists("nowinds.png"));
    EXPECT_EQ(compute::importWindsCommand(session), 2);  // the picker cancelled
}

// Two sessions in one process, each on a folder of its own: the route
// commands and the settings read and write inside the session's folder, the
// same names in both never meet, and the working directory is not touched.
class TwoFolders : public test::UiTest {
protected:
    test::TempDir other;
    cw::session::Session first{dir.path()}, second{other.path()};

    TwoFolders() {
        const aircraft::Aircraft ac = test::roundAircraft();
        for (cw::session::Session* s : {&first, &second}) {
            EXPECT_EQ(aircraft::saveAircraftFile(s->folder(), ac), 0);
            s->aircraft() = ac;
            s->loading() = aircraft::buildLoading(ac);
        }
    }

    static std::vector<std::string> listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The toolkit works in the folder of the session whose command runs.
    int run(cw::session::Session& session, int (*command)(cw::session::Session&)) {
        context.setFolder(session.folder());
        return command(session);
    }
};

TEST_F(TwoFolders, EachSessionKeepsItsRouteAndSettingsInItsOwnFolder) {
    const fs::path work = fs::current_path();
    const std::vector<std::string> before = listing(work);
    first.route().waypoints = {test::waypoint("AAA", kAirport, 45, -122), test::waypoint("BBB", kAirport, 46, -122)};
    second.route().waypoints = {test::waypoint("CCC", kVor, 40, -100), test::waypoint("DDD", kVor, 41, -100),
                                test::waypoint("EEE", kAirport, 42, -100)};
    // Both save as TRIP, then each opens TRIP again from an empty route.
    start("type TRIP\nkey Enter\ntype TRIP\nkey Enter\ntype TRIP\nkey Enter\ntype TRIP\nkey Enter\n");
    EXPECT_EQ(run(first, saveRouteAsCommand), 2);
    EXPECT_EQ(run(second, saveRouteAsCommand), 2);
    // The name stored is the name given, as on the working directory.
    EXPECT_EQ(first.route().file_name, "TRIP.RTE");
    EXPECT_EQ(second.route().file_name, "TRIP.RTE");
    const auto firstRoute = first.route().waypoints, secondRoute = second.route().waypoints;
    first.route().waypoints.clear();
    second.route().waypoints.clear();
    EXPECT_EQ(run(second, openRouteCommand), 1);
    EXPECT_EQ(run(first, openRouteCommand), 1);
    EXPECT_EQ(first.route().waypoints, firstRoute);
    EXPECT_EQ(second.route().waypoints, secondRoute);

    first.settings().printerPort = 1;
    second.settings().printerPort = 2;
    ASSERT_TRUE(first.saveSetup());
    ASSERT_TRUE(second.saveSetup());
    first.preferences()[0].grid = 1;
    second.preferences()[0].grid = 0;
    ASSERT_TRUE(first.savePrefs());
    ASSERT_TRUE(second.savePrefs());
    cw::session::Session firstAgain{dir.path()}, secondAgain{other.path()};
    (void)firstAgain.loadSetup();
    (void)secondAgain.loadSetup();
    (void)firstAgain.loadPrefs();
    (void)secondAgain.loadPrefs();
    EXPECT_EQ(firstAgain.settings().printerPort, 1);
    EXPECT_EQ(secondAgain.settings().printerPort, 2);
    EXPECT_EQ(firstAgain.preferences()[0].grid, 1);
    EXPECT_EQ(secondAgain.preferences()[0].grid, 0);

    for (const fs::path& folder : {dir.path(), other.path()})
        for (const char* name : {"TRIP.RTE", "SETUP.DAT", "PREFS.DAT"})
            EXPECT_TRUE(fs::exists(folder / name)) << folder << " " << name;
    EXPECT_EQ(fs::current_path(), work);
    EXPECT_EQ(listing(work), before);
}

}  // namespace
}  // namespace cw::route
