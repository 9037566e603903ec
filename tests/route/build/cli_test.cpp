// cirro route airways / gc / p2p and route new --airways end to end on a
// database and an aircraft the test writes.
#include <gtest/gtest.h>

#include "compute_fixtures.h"
#include "airway_fixture.h"
#include "geo/geometry.h"
#include "route/route.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;

// Runs the cirro program itself and checks its exit status, its text and the route files it
// writes. The fixture gives each of its tests a temporary folder with a small airway network and
// an aircraft, and several tests make D.RTE first and then build from it. The last test uses the
// bundled database instead and measures the length of the routes. Status 0 means the command
// succeeded, 1 that the build was refused, 2 that the command line itself was wrong.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

class RouteBuildCli : public ::testing::Test {
protected:
    test::TempDir dir;
    RouteBuildCli() {
        test::straightAirway(28).write(dir.path());
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), test::roundAircraft()), 0);
    }
    // The program runs in dir, so file names in args are relative to it. Error output is folded
    // into standard output, which lets a refusal be compared as a whole string.
    int cirro(const std::string& args, std::string* out = nullptr) {
        return test::runCommand(kCirro + " " + args + " --aircraft N100RT 2>&1", out, dir.path());
    }
    // Joins each name with the airway of the leg that starts there: INTC/V2 means V2 is flown from
    // INTC, and a bare INTD that its leg to XXX has no airway.
    std::vector<std::string> idents(const std::string& name) {
        RouteFileDamage damage;
        auto f = readRouteFile(dir.path() / name, damage);
        EXPECT_TRUE(f) << name;
        std::vector<std::string> out;
        if (f)
            for (const auto& wp : f->waypoints) out.push_back(wp.ident + (wp.airway.empty() ? "" : "/" + wp.airway));
        return out;
    }
};

TEST_F(RouteBuildCli, NewWithAirwaysPrintsAndWritesTheVictorRoute) {
    std::string out;
    ASSERT_EQ(cirro("route new EEE XXX --airways -o T.RTE", &out), 0) << out;
    EXPECT_NE(out.find("Victor route from EEE to XXX at a width of 2 NM"), std::string::npos) << out;
    EXPECT_NE(out.find("VVV    VOR"), std::string::npos) << out;
    EXPECT_NE(out.find("V1      7000"), std::string::npos) << out;
    EXPECT_EQ(idents("T.RTE"), (std::vector<std::string>{"EEE/V1", "VVV/V1", "INTC/V2", "INTD", "XXX"}));
    // --airways takes just a start and an end; a point between them is a fault in the command,
    // hence 2 and not 1.
    EXPECT_EQ(cirro("route new EEE INTA XXX --airways -o U.RTE", &out), 2);
}

TEST_F(RouteBuildCli, AirwaysOnAFileKeepsAllOnRequestAndWritesBesideIt) {
    ASSERT_EQ(cirro("route new EEE XXX -o D.RTE"), 0);
    std::string out;
    ASSERT_EQ(cirro("route airways D.RTE --keep-all -o A.RTE", &out), 0) << out;
    EXPECT_EQ(idents("A.RTE"),
              (std::vector<std::string>{"EEE/V1", "INTA/V1", "INTB/V1", "VVV/V1", "INTC/V2", "INTD", "XXX"}));
    // With -o the input must stay as it was, and the build below relies on that, since it starts
    // from D.RTE again.
    EXPECT_EQ(idents("D.RTE"), (std::vector<std::string>{"EEE", "XXX"}));
    // Without -o the file itself takes the route.
    ASSERT_EQ(cirro("route airways D.RTE --width 10", &out), 0) << out;
    // Without --keep-all INTA and INTB drop out, which leaves five of the seven points above.
    EXPECT_EQ(idents("D.RTE").size(), 5u);
}

TEST_F(RouteBuildCli, MissingAirwayFilesLeaveTheFileAlone) {
    ASSERT_EQ(cirro("route new EEE XXX -o D.RTE"), 0);
    // Without -o a successful build would overwrite D.RTE, so its bytes are kept to show that a
    // failed one does not touch it.
    const std::string before = dir.read("D.RTE");
    fs::remove(dir.path() / "NEW_W.DAT");
    std::string out;
    EXPECT_EQ(cirro("route airways D.RTE", &out), 1);
    EXPECT_EQ(out, "cirro: cannot build a victor route: NEW_W.DAT is missing.\n");
    EXPECT_EQ(dir.read("D.RTE"), before);
    // Here there is no earlier file to keep, so the failure must leave none at all.
    EXPECT_EQ(cirro("route new EEE XXX --airways -o N.RTE", &out), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "N.RTE"));
}

TEST_F(RouteBuildCli, SpacingBelowTwentyFiveIsRefused) {
    ASSERT_EQ(cirro("route new EEE XXX -o D.RTE"), 0);
    std::string out;
    EXPECT_EQ(cirro("route gc D.RTE --spacing 24 --fixes", &out), 1);
    EXPECT_EQ(out, "cirro: You must have a distance greater than 25 NM to complete this function.\n");
    // 180 / 25 is 7.2, so there are 7 equal steps of about 25.7 NM, and the seventh, on XXX, is
    // dropped. Writing to G.RTE leaves D.RTE with its two waypoints for the builds that follow.
    ASSERT_EQ(cirro("route gc D.RTE --spacing 25 --fixes -o G.RTE", &out), 0) << out;
    // 180 NM: a point every 25 NM, none on XXX itself.
    EXPECT_EQ(idents("G.RTE"), (std::vector<std::string>{"EEE", "WPT01", "WPT02", "WPT03", "WPT04", "WPT05", "WPT06",
                                                         "XXX"}));
    ASSERT_EQ(cirro("route gc D.RTE --spacing 60 -o R.RTE", &out), 0) << out;
    EXPECT_NE(out.find("RNAV"), std::string::npos) << out;
    EXPECT_NE(out.find("radial"), std::string::npos) << out;
    ASSERT_EQ(cirro("route p2p D.RTE --spacing 90 -o P.RTE", &out), 0) << out;
    EXPECT_EQ(idents("P.RTE"), (std::vector<std::string>{"EEE", "VVV", "XXX"}));
    // The spacing has to be given: leaving it out is a fault in the command, while 24 above is a
    // value refused with 1.
    EXPECT_EQ(cirro("route gc D.RTE", &out), 2);
}

// Seattle to Portland on the bundled database: the nearest airway point of
// KPDX is the PDX VOR, which V595 joins only from the south; BTG, 9 NM
// north of the airport, is on V23.
TEST(RouteBuildBundled, SeattleToPortlandJoinsTheAirwayPointOfTheShortestTrip) {
    const fs::path bundled = fs::path(CIRRO_BINARY_DIR) / "navdata";
    if (!fs::exists(bundled / "NEW_W.DAT")) GTEST_SKIP() << "no bundled database in " << bundled;
    test::TempDir dir;
    ASSERT_EQ(aircraft::saveAircraftFile(dir.path(), test::roundAircraft()), 0);
    // --data points cirro at the bundled files, while the routes and the aircraft stay in the
    // temporary folder.
    auto run = [&](const std::string& args) {
        std::string out;
        EXPECT_EQ(test::runCommand(kCirro + " " + args + " --aircraft N100RT --data " + bundled.string() + " 2>&1", &out,
                                   dir.path()),
                  0)
            << out;
    };
    run("route new KSEA KPDX -o D.RTE");
    run("route airways D.RTE -o B.RTE");
    run("route airways D.RTE --nearest -o N.RTE");
    struct Trip {
        std::vector<std::string> idents;
        double nm = 0;
        bool airways_named = true;  // every leg between the airports
    };
    // A file that cannot be read gives an empty trip, so the checks on the names below fail.
    auto trip = [&](const std::string& name) {
        RouteFileDamage damage;
        auto f = readRouteFile(dir.path() / name, damage);
        Trip t;
        if (!f) return t;
        const auto& w = f->waypoints;
        for (size_t i = 0; i < w.size(); ++i) {
            t.idents.push_back(w[i].ident);
            if (i == 0) continue;
            t.nm += geo::greatCircleDistance(w[i - 1].lat_code, w[i - 1].lon_code, w[i].lat_code, w[i].lon_code);
            // The first and last legs join the airports to the airways and are exempt. For KSEA
            // SEA BTG KPDX only i = 2 is tested, with the airway held by SEA. An empty name gives
            // an empty substr and so counts as unnamed.
            if (i >= 2 && i + 1 < w.size() && w[i - 1].airway.substr(0, 1) != "V") t.airways_named = false;
        }
        return t;
    };
    const Trip direct = trip("D.RTE"), best = trip("B.RTE"), nearest = trip("N.RTE");
    ASSERT_EQ(direct.idents.size(), 2u);
    EXPECT_EQ(best.idents, (std::vector<std::string>{"KSEA", "SEA", "BTG", "KPDX"}));
    // The best trip may be at most 15 per cent longer than the direct one, while the nearest must
    // be over 50 per cent longer, so the two choices cannot pass for each other.
    EXPECT_LE(best.nm, direct.nm * 1.15);
    EXPECT_TRUE(best.airways_named);
    // The nearest points: out past Portland and back, as before.
    EXPECT_EQ(nearest.idents, (std::vector<std::string>{"KSEA", "SEA", "BTG", "GLARA", "HARZL", "PDX", "KPDX"}));
    EXPECT_GT(nearest.nm, direct.nm * 1.5);
}

}  // namespace
}  // namespace cw::route
