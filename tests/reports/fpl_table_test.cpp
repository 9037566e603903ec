// The Garmin flight plan a device loads: every waypoint of its table named
// as the published flight-plan patterns allow (identifiers of upper-case
// letters and digits, at most 12; comments of upper-case letters, digits,
// blanks and '/', at most 25; the listed waypoint types), and no two points
// of a route merged into one entry, RNAV and position fixes included.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> all(const std::string& text, const std::string& tag) {
    std::vector<std::string> out;
    const std::regex re("<" + tag + ">([^<]*)</" + tag + ">");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

TEST(GarminFlightPlan, EveryFixHasANameOfItsOwnInTheTable) {
    if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "the bundled database is not built";
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::test::copySampleAircraft(dir.path());
    // The bundled database with a user waypoint of the pilot's beside it.
    fs::create_directory(dir.path() / "db");
    for (const auto& e : fs::directory_iterator(cw::test::kBundledNavData))
        fs::create_symlink(e.path(), dir.path() / "db" / e.path().filename());
    const std::string cirro = cw::test::kCirroProgram + " ";
    const std::string data = " --data " + (dir.path() / "db").string() + " 2>&1";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(cirro + "userwpt add 'Home strip, N side' HOME 45.9 -122.4" + data, &out), 0) << out;
    struct Case {
        std::string route;
        size_t table;  // distinct points
    };
    const Case cases[] = {
        // Two RNAV fixes off one VOR, and a radial-distance fix again.
        {"KSEA SEA180020 SEA180030 BTG KPDX", 5},
        // Position fixes, two of them within one minute of each other.
        {"KSEA 4530N12245W N4530.4W12245.2 46N122W KPDX", 5},
        // A user waypoint, an NDB-free mix, one point visited twice.
        {"KSEA HOME SEA HOME KPDX", 4},
    };
    for (const auto& c : cases) {
        out.clear();
        ASSERT_EQ(cw::test::runCommand(cirro + "route new -q --string '" + c.route + "' -o R" + data, &out), 0)
            << c.route << "\n" << out;
        out.clear();
        ASSERT_EQ(cw::test::runCommand(cirro + "export fpl R.RTE -o R" + data, &out), 0) << out;
        const std::string fpl = dir.read("R.fpl");
        const std::string table = fpl.substr(0, fpl.find("</waypoint-table>"));
        const auto ids = all(table, "identifier"), types = all(table, "type"), comments = all(table, "comment");
        ASSERT_EQ(ids.size(), c.table) << c.route << "\n" << fpl;
        ASSERT_EQ(types.size(), ids.size());
        std::map<std::string, int> seen;
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_TRUE(std::regex_match(ids[i], std::regex("[A-Z0-9]{1,12}"))) << ids[i];
            EXPECT_TRUE(std::regex_match(types[i], std::regex("AIRPORT|VOR|NDB|INT|INT-VRP|USER WAYPOINT"))) << types[i];
            EXPECT_EQ(++seen[ids[i] + "|" + types[i]], 1) << c.route << ": " << ids[i] << " twice in the table";
        }
        for (const auto& comment : comments)
            EXPECT_TRUE(std::regex_match(comment, std::regex("[A-Z0-9 /]{0,25}"))) << comment;
        // Every point of the route is an entry of the table.
        const auto route = fpl.substr(fpl.find("<route>"));
        const auto pointIds = all(route, "waypoint-identifier"), pointTypes = all(route, "waypoint-type");
        ASSERT_EQ(pointIds.size(), pointTypes.size());
        for (size_t i = 0; i < pointIds.size(); ++i)
            EXPECT_EQ(seen.count(pointIds[i] + "|" + pointTypes[i]), 1u) << pointIds[i];
        if (cw::test::runCommand("command -v xmllint >/dev/null") == 0) {
            EXPECT_EQ(cw::test::runCommand("xmllint --noout R.fpl 2>&1", &out), 0) << out;
        }
        // RNAV fixes are named by their VOR, radial and distance.
        if (&c == &cases[0]) {
            EXPECT_NE(fpl.find("<identifier>SEA180020</identifier>"), std::string::npos) << fpl;
        }
    }
    // The airport's elevation in metres: Sea-Tac stands at 433 ft.
    const auto elevations = all(dir.read("R.fpl"), "elevation");
    ASSERT_FALSE(elevations.empty());
    EXPECT_NEAR(std::stod(elevations.front()), 132, 1);
}

}  // namespace
