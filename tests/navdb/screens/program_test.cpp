// User waypoints in whole runs of the program: the Chart menu's User
// Waypoint item, Alt+click on the chart, and the counter that names new
// waypoints across runs (kept in SETUP.DAT).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "chart/chart_view.h"
#include "navdb/reader.h"
#include "navdb/user_waypoints.h"
#include "temp_dir.h"

namespace cw::navdb {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(CIRRO_BINARY_DIR) + "/src/shell/cirrowend";

int runProgram(const std::string& script, std::string& out) {
    std::ofstream("script.txt") << script;
    out.clear();
    return cw::test::runCommand("timeout 60 " + kProgram + " B --script script.txt 2>&1", &out);
}

TEST(UserWaypointProgram, MenuAndAltClickNumberNewWaypointsAcrossRuns) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
    // Chart / User Waypoint / New, a position typed, OK, and the list closed.
    const std::string viaMenu = "idle 1\nkey Alt-C\nkey u\nkey Alt-N\nkey Tab\ntype N\nkey Tab\ntype 47\nkey Tab\n"
                                "type 30\nkey Tab\ntype W\nkey Tab\ntype 122\nkey Tab\ntype 15\nkey Alt-O\nkey Esc\n";
    std::string out;
    ASSERT_EQ(runProgram(viaMenu, out), 0) << out;
    ASSERT_EQ(runProgram(viaMenu, out), 0) << out;
    // Alt+click in the chart: the editor opens at the pointer; OK keeps it.
    ASSERT_EQ(runProgram("idle 1\nclick 360 230 alt\nkey Alt-O\n", out), 0) << out;
    const auto users = loadUserWaypoints(dir.path()).records;
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].name, "User-0");
    EXPECT_EQ(users[0].ident, "U0");
    EXPECT_EQ(users[1].name, "User-1");
    EXPECT_EQ(users[2].name, "User-2");
    EXPECT_EQ(packedToGeo(users[0].position), (GeoPosition{137500, 302250}));
    // The clicked point, to the tenth of a minute the editor shows.
    const chart::GeoOffset at = chart::fromScreen(chart::defaultWindowForRegion(0), 360, 230);
    const GeoPosition got = packedToGeo(users[2].position);
    EXPECT_NEAR(got.lat_code, at.lat * 1000, 2.0);
    EXPECT_NEAR(got.lon_code, at.lon * 1000, 2.0);
    // The counter was saved with each number taken.
    const std::string setup = dir.read("SETUP.DAT");
    ASSERT_GE(setup.size(), 34u);
    EXPECT_EQ(static_cast<unsigned char>(setup[30]), 3);
}

// Past U9999 the identifiers go on in five characters, and one the file
// already holds (typed by the pilot or given earlier) is skipped.
TEST(UserWaypointProgram, IdentifiersStayUniquePastU9999) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
    std::string out;
    ASSERT_EQ(runProgram("idle 1\n", out), 0) << out;  // writes SETUP.DAT
    std::string setup = dir.read("SETUP.DAT");
    ASSERT_GE(setup.size(), 34u);
    const int32_t counter = 9999;
    for (int i = 0; i < 4; ++i) setup[30 + i] = static_cast<char>((counter >> (8 * i)) & 0xFF);
    dir.write("SETUP.DAT", setup);
    UserRecord kept;
    kept.name = "Typed";
    kept.ident = "UA000";
    kept.position = {1, 0, 47, 0, 122, 0, 30, 0};
    ASSERT_TRUE(appendUserWaypoint(dir.path(), kept));
    const std::string viaMenu = "idle 1\nkey Alt-C\nkey u\nkey Alt-N\nkey Tab\ntype N\nkey Tab\ntype 47\nkey Tab\n"
                                "type 30\nkey Tab\ntype W\nkey Tab\ntype 122\nkey Tab\ntype 15\nkey Alt-O\nkey Esc\n";
    for (int run = 0; run < 3; ++run) ASSERT_EQ(runProgram(viaMenu, out), 0) << out;
    const auto users = loadUserWaypoints(dir.path()).records;
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users[1].ident, "U9999");
    EXPECT_EQ(users[2].ident, "UA001");
    EXPECT_EQ(users[2].name, "User-10001");
    EXPECT_EQ(users[3].ident, "UA002");
}

}  // namespace
}  // namespace cw::navdb
