// The Automatic commands on the headless screen: the width dialog of Low
// Altitude Airways, the spacing dialog of Great Circle and Point to Point,
// and their messages, over a database the test writes.
#include <gtest/gtest.h>

#include "session/session.h"

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "airway_fixture.h"
#include "route/route.h"
#include "route/screens/builder_commands.h"

namespace cw::route {
namespace {

// Drives the Automatic commands with scripted keys and clicks and checks the route they leave in
// the session. start takes the script of one run and the command is then called directly, so each
// call needs its script set beforehand. A status of 1 means the build was carried out, even if it
// added nothing; 2 means it was cancelled or refused. The tests begin with two airports and a
// small airway network in a temporary folder; the last two switch to the bundled database and are
// skipped without it.
constexpr int32_t kEq = 90000;

// fixture is declared below the constructor but, being a member, is initialised before the
// constructor's body runs, so there is a network to write by then.
class BuilderScreens : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    BuilderScreens() {
        setBuilderDataDirectory(session, dir.path());
        fixture.write(dir.path());
        aircraft::Aircraft ac = test::roundAircraft();
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), ac), 0);
        // The aircraft goes both into a file, which the cirro program started by a later test
        // needs, and into the session, so that screen and command line work with the same one.
        session.aircraft() = ac;
        // Codes are thousandths of a degree and 90000 is the equator. The longitudes differ by
        // 3600, or 3.6 degrees, which at 60 NM a degree makes the leg of 216 NM that the spacing
        // tests count on.
        session.route().waypoints = {test::waypointAt("KDEP", kAirport, kEq - 20, 200300),
                                    test::waypointAt("KARR", kAirport, kEq - 20, 196700)};
    }
    std::vector<std::string> idents() const {
        std::vector<std::string> out;
        for (const auto& wp : session.route().waypoints) out.push_back(wp.ident);
        return out;
    }
    test::AirwayFixture fixture = test::straightAirway(28);
};

TEST_F(BuilderScreens, WidthDialogBuildsTheVictorRoute) {
    // The k key toggles keeping all points. Pressed twice it is off again, so INTA and INTB are
    // left out; KeepAllFromTheDialog presses it once and they stay.
    start("shot width.png\nkey +\nkey k\nshot changed.png\nkey k\nkey b\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "EEE", "VVV", "INTC", "INTD", "XXX", "KARR"}));
    // The airway and mea_ft stand on the waypoint where a leg begins, so those of EEE describe the
    // leg from EEE to VVV.
    EXPECT_EQ(session.route().waypoints[1].airway, "V1");
    EXPECT_EQ(session.route().waypoints[1].mea_ft, 7000);
    EXPECT_TRUE(shotExists("width.png"));
}

TEST_F(BuilderScreens, CancellingTheWidthDialogChangesNothing) {
    const Route before = session.route();
    start("key Esc\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 2);
    EXPECT_EQ(session.route().waypoints, before.waypoints);
}

TEST_F(BuilderScreens, KeepAllFromTheDialog) {
    start("key k\nkey b\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "EEE", "INTA", "INTB", "VVV", "INTC", "INTD", "XXX", "KARR"}));
}

TEST_F(BuilderScreens, NoPathSaysTryAWiderWidthAndAsksAgain) {
    // With bits at 4 on each link the builder finds no path. The files have to be written again,
    // because the constructor has already written a network that does connect.
    for (auto& l : fixture.links) l.bits = 4;
    fixture.write(dir.path());
    const Route before = session.route();
    start("key b\nshot nopath.png\nkey Enter\nshot again.png\nkey Esc\n");
    lowAltitudeAirwaysCommand(session);
    // The marks on the two ends are cleared first, so that only a change to the rest of the
    // waypoints fails the comparison.
    session.route().waypoints[0].selected = session.route().waypoints[1].selected = 0;
    EXPECT_EQ(session.route().waypoints, before.waypoints);
    EXPECT_TRUE(shotExists("again.png"));
}

TEST_F(BuilderScreens, WithoutAMarkedPairTheWarningComes) {
    // Two waypoints need no marks, as the tests above show, since they form a single pair. A third
    // leaves the choice of leg open, and none is marked here.
    session.route().waypoints.push_back(test::waypointAt("KTHR", kAirport, kEq, 190000));
    const Route before = session.route();
    for (auto command : {lowAltitudeAirwaysCommand, greatCircleCommand, pointToPointCommand}) {
        start("shot warning.png\nkey Enter\n");
        EXPECT_EQ(command(session), 2);
        EXPECT_EQ(session.route().waypoints, before.waypoints);
    }
}

TEST_F(BuilderScreens, AFullRouteIsRefusedWithTheFiftyWaypointMessage) {
    auto& wps = session.route().waypoints;
    while (session.route().count() < 49) wps.insert(wps.begin(), test::waypointAt("KFAR", kAirport, kEq + 900, 210000));
    // The filling went in at the front, so KDEP and KARR are now the last of 49, at 47 and 48, and
    // are marked as the pair. An entry and an exit would make 51.
    wps[47].selected = wps[48].selected = 1;
    const Route before = session.route();
    start("shot full.png\nkey Enter\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 2);  // no room for the entry and the exit
    EXPECT_EQ(session.route().waypoints, before.waypoints);
    // One more at the front makes 50 and moves the pair, marks included, to 48 and 49. At 49 there
    // would still be a place for one inserted point, so these two commands are tried with none
    // left.
    wps.insert(wps.begin(), test::waypointAt("KFAR", kAirport, kEq + 900, 210000));
    for (auto command : {greatCircleCommand, pointToPointCommand}) {
        start("key Enter\n");
        EXPECT_EQ(command(session), 2);
        EXPECT_EQ(session.route().count(), 50);
    }
}

TEST_F(BuilderScreens, MissingAirwayFilesAreReported) {
    std::filesystem::remove(dir.path() / "NEW_W.DAT");
    start("shot missing.png\nkey Enter\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 2);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "KARR"}));
}

TEST_F(BuilderScreens, SpacingBelowTwentyFiveIsRefusedThenTwentyFiveBuilds) {
    // 24 and a spacing that is not wholly a number are refused alike.
    start("shot spacing.png\nkey Delete\nkey Delete\ntype 24\nkey Enter\nshot refused.png\nkey Enter\n"
          "key Delete\nkey Delete\ntype 30x\nkey Enter\nkey Enter\n"
          "key Delete\nkey Delete\ntype 25\nclick 180 246\nkey o\n");
    // 216 / 25 is 8.64, so the leg is cut into 8 equal steps of 27 NM. The eighth ends on KARR and
    // is dropped: 7 fixes and the two airports make 9.
    EXPECT_EQ(greatCircleCommand(session), 1);
    // 216 NM at 25: seven RNAV fixes on the three VORs, none on KARR itself.
    ASSERT_EQ(session.route().count(), 9);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(session.route().waypoints[static_cast<size_t>(i)].kind, kRnavFix);
    EXPECT_EQ(session.route().waypoints.back().ident, "KARR");
}

TEST_F(BuilderScreens, PositionFixesChosenInTheDialogStayChosen) {
    // The click at 180 268 picks position fixes, the one at 180 246 in the other tests RNAV fixes,
    // so both depend on the dialog's layout. The spacing is left as the dialog opens; three fixes
    // mean four steps of 54 NM.
    start("click 180 268\nkey o\nshot fixes.png\nkey Enter\n");
    EXPECT_EQ(greatCircleCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "WPT01", "WPT02", "WPT03", "KARR"}));
    // The next dialog opens on position fixes; cancelled, nothing changes.
    start("shot again.png\nkey Esc\n");
    EXPECT_EQ(greatCircleCommand(session), 2);
    EXPECT_EQ(session.route().count(), 5);
}

TEST_F(BuilderScreens, NoVortacNearTheLegIsSaid) {
    // RNAV fixes are laid on the VORs of VHF.DAT. Without them the build adds nothing, yet the
    // status is still 1, so 1 cannot be taken to mean that the route changed.
    std::filesystem::remove(dir.path() / "VHF.DAT");
    start("click 180 246\nkey o\nshot novor.png\nkey Enter\n");
    EXPECT_EQ(greatCircleCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "KARR"}));
    EXPECT_TRUE(shotExists("novor.png"));
}

TEST_F(BuilderScreens, PointToPointInsertsTheVorOnTheLeg) {
    // 216 NM at 90 gives two steps of 108 NM. Point to point also looks for a navaid at the far
    // end, where great circle drops its point, hence XXX just before KARR.
    start("key Delete\nkey Delete\ntype 90\nkey Enter\n");
    EXPECT_EQ(pointToPointCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KDEP", "VVV", "XXX", "KARR"}));
}

TEST_F(BuilderScreens, SeattleToPortlandOnTheScreenIsTheRouteOfTheCommandLine) {
    const std::filesystem::path bundled = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
    if (!std::filesystem::exists(bundled / "NEW_W.DAT")) GTEST_SKIP() << "no bundled database in " << bundled;
    setBuilderDataDirectory(session, bundled);
    session.route().waypoints = {test::waypointAt("KSEA", kAirport, 137447, 302312),
                                test::waypointAt("KPDX", kAirport, 135588, 302594)};
    // The route is written before the command runs, because the command changes it in the session
    // and cirro has to start from the same two airports.
    ASSERT_TRUE(writeRouteFile(dir.path() / "D.RTE",
                               routeFileFrom(session.route(), {}, session.aircraft().identity), nullptr));
    // Only b is pressed, so the width the dialog opens with has to lead to the same route as cirro
    // run without --width.
    start("key b\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 1);
    const std::string cirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";
    // cirro runs in the test's folder, where the route and the aircraft are.
    ASSERT_EQ(test::runCommand("cd '" + dir.path().string() + "' && " + cirro +
                               " route airways D.RTE -o A.RTE --aircraft N100RT --data " + bundled.string() +
                               " >/dev/null 2>&1"),
              0);
    RouteFileDamage damage;
    auto file = readRouteFile(dir.path() / "A.RTE", damage);
    ASSERT_TRUE(file);
    // With unequal lengths the loop below could index past the end of the session's route.
    ASSERT_EQ(file->waypoints.size(), session.route().waypoints.size());
    for (size_t i = 0; i < file->waypoints.size(); ++i) {
        const auto& a = file->waypoints[i];
        const auto& b = session.route().waypoints[i];
        EXPECT_EQ(a.ident, b.ident) << i;
        EXPECT_EQ(a.airway, b.airway) << i;
        EXPECT_EQ(a.mea_ft, b.mea_ft) << i;
    }
    EXPECT_EQ(session.route().waypoints[1].ident, "SEA");
    EXPECT_EQ(session.route().waypoints[1].airway, "V495");
}

TEST_F(BuilderScreens, TheNearestPointsCheckBoxBuildsThroughTheNearestAirwayPoints) {
    const std::filesystem::path bundled = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
    if (!std::filesystem::exists(bundled / "NEW_W.DAT")) GTEST_SKIP() << "no bundled database in " << bundled;
    setBuilderDataDirectory(session, bundled);
    // trip keeps the bare pair: the first build leaves seven waypoints in the session, and the
    // second has to start again from two.
    const Route trip = session.route() = Route{{test::waypointAt("KSEA", kAirport, 137447, 302312),
                                              test::waypointAt("KPDX", kAirport, 135588, 302594)}};
    start("key a\nshot nearest.png\nkey b\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KSEA", "SEA", "BTG", "GLARA", "HARZL", "PDX", "KPDX"}));
    EXPECT_TRUE(shotExists("nearest.png"));
    // The choice is kept for the next build, like the width; unticked again,
    // the exit is BTG on V23, 9 NM from the airport.
    session.route() = trip;
    start("key a\nkey b\n");
    EXPECT_EQ(lowAltitudeAirwaysCommand(session), 1);
    EXPECT_EQ(idents(), (std::vector<std::string>{"KSEA", "SEA", "BTG", "KPDX"}));
}

}  // namespace
}  // namespace cw::route
