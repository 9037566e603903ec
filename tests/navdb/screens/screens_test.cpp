// The airport information window, the obsolete-data caution and the user
// waypoint list and editor on the headless screen, driven by scripts.
#include <gtest/gtest.h>

#include "session/session.h"

#include <filesystem>

#include "ui_fixture.h"
#include "airport_fixture.h"
#include "navdb/airport_info.h"
#include "navdb/reader.h"
#include "navdb/screens/airport_info_screen.h"
#include "navdb/user_waypoints.h"
#include "png_image.h"

namespace cw::navdb {
namespace {

namespace fs = std::filesystem;

class AirportScreens : public cw::test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    // New waypoints are numbered from the session's SETUP.DAT counter.
    int32_t& counter = session.settings().userWaypointCounter;
    AirportScreens() {
        test::writeAirportDatabase(dir.path());
        counter = 7;
    }

    std::string printed() const {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path() / "PRINTOUT", ec))
            all += dir.read("PRINTOUT/" + e.path().filename().string());
        return all;
    }
    std::vector<UserRecord> users() const { return loadUserWaypoints(dir.path()).records; }
    // Pixels of `colour` (0xRRGGBB) in a rectangle of a screenshot.
    int count(const std::string& shot, int x1, int y1, int x2, int y2, unsigned colour) const {
        const cw::test::Image img = cw::test::readPng((dir.path() / shot).string());
        int n = 0;
        if (!img.ok()) return -1;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += img.pixel(x, y) == colour;
        return n;
    }
    void writeUsers(const std::vector<UserRecord>& records) {
        test::writeNav(dir.path(), kUserFile, records, encodeUserRecord);
    }
};

UserRecord user(std::string name, std::string ident) {
    UserRecord u;
    u.name = std::move(name);
    u.ident = std::move(ident);
    u.position = {1, 0, 47, 0, 122, 0, 30, 0};
    u.elev_ft = 100;
    return u;
}

// --- Airport information ----------------------------------------------------------

TEST_F(AirportScreens, InformationWindowSavesAndPrintsItsLines) {
    // Six more frequencies: 22 rows, two more than the window shows.
    std::vector<CommRecord> comms = test::sampleComm();
    comms.resize(6);
    for (const char* type : {"CLD", "APP", "DEP", "FSS", "AWO", "RMP"})
        comms.push_back(test::comm(type, "125", "30", "SEATTLE", "KTWR"));
    test::writeNav(dir.path(), kCommFile, comms, encodeCommRecord);
    start("shot info.png\nkey PgDn\nshot scrolled.png\nkey Alt-S\ntype KTWR\nkey Enter\nkey Alt-P\nkey Esc\n");
    showAirportInfo(session, test::towered());
    EXPECT_EQ(ui::topWindow(), nullptr);
    const std::string text = airportInfoText(airportInfoLines(dir.path(), test::towered()));
    EXPECT_EQ(dir.read("KTWR.APT"), text);  // the ".APT" extension added
    EXPECT_EQ(printed(), text);
    // The labels stand in blue left of the texts; the first row shows the
    // identity line, and after a page down it is gone.
    EXPECT_GT(count("info.png", 52, 138, 140, 154, cw::test::kBlue), 30);  // "Pattern Alt", the sixth row
    EXPECT_GT(count("info.png", 180, 48, 400, 64, cw::test::kBlack), 100);
    EXPECT_EQ(count("scrolled.png", 52, 48, 560, 64, cw::test::kBlack),
              count("info.png", 52, 48 + 2 * 18, 560, 64 + 2 * 18, cw::test::kBlack));
}

// Save onto a file that is there: Append keeps what it holds and adds this
// airport after it (on a line of its own), Replace writes over it, Cancel
// and Esc leave it as it was.
TEST_F(AirportScreens, SavingOverAnExistingFileAppendsReplacesOrKeepsIt) {
    const std::string text = airportInfoText(airportInfoLines(dir.path(), test::towered()));
    const std::string held = "KOLD  Old Field 12'\r\n";
    struct Case {
        const char* answer;
        std::string before, after;
    } cases[] = {
        {"key a", held, held + text},
        {"key Alt-A", "no line end", "no line end\r\n" + text},
        {"key r", held, text},
        {"key c", held, held},
        {"key Esc", held, held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dir.write("KTWR.APT", c.before);
        start("key Alt-S\ntype KTWR\nkey Enter\nshot asked.png\n" + std::string(c.answer) + "\nkey Esc\n");
        showAirportInfo(session, test::towered());
        EXPECT_EQ(ui::topWindow(), nullptr);
        EXPECT_EQ(dir.read("KTWR.APT"), c.after);
        // The question box in yellow over the window.
        EXPECT_GT(count("asked.png", 170, 200, 470, 290, cw::test::kYellow), 10000);
    }
}

TEST_F(AirportScreens, ALongFuelListGoesOnOnTheNextRow) {
    AptRecord a = test::towered();
    a.fuel_bits = 0x3FFF;
    start("shot fuels.png\nkey Esc\n");
    showAirportInfo(session, a);
    auto rowY = [](int row) { return 48 + 18 * row; };
    EXPECT_GT(count("fuels.png", 52, rowY(6), 170, rowY(6) + 15, cw::test::kBlue), 20);  // "Fuels"
    EXPECT_EQ(count("fuels.png", 52, rowY(7), 170, rowY(7) + 15, cw::test::kBlue), 0);   // continued
    EXPECT_GT(count("fuels.png", 180, rowY(7), 560, rowY(7) + 15, cw::test::kBlack), 100);
    EXPECT_GT(count("fuels.png", 52, rowY(9), 170, rowY(9) + 15, cw::test::kBlue), 20);  // "Oxygen" after three rows
}

// A frequency stands on the row of its description, also when the line is
// too long for the window and goes on on the next row.
TEST_F(AirportScreens, EachFrequencyStandsBesideItsDescription) {
    test::writeNav(dir.path(), kCommFile,
                   std::vector<CommRecord>{test::comm("DIR", "124", "20", "SEATTLE CENTER NORTH SECTOR HI", "KTWR"),
                                           test::comm("TWR", "119", "90", "SEATTLE", "KTWR")},
                   encodeCommRecord);
    start("shot comm.png\nkey Esc\n");
    showAirportInfo(session, test::towered());
    auto rowY = [](int row) { return 48 + 18 * row; };
    // Right of the frequency column (nine characters from x 180) on the first
    // communications row, its continuation and the tower's row.
    for (int row : {9, 10, 11}) EXPECT_GT(count("comm.png", 252, rowY(row), 560, rowY(row) + 15, cw::test::kBlack), 50) << row;
    EXPECT_EQ(count("comm.png", 52, rowY(10), 170, rowY(10) + 15, cw::test::kBlue), 0);  // continued, unlabelled
}

TEST_F(AirportScreens, AnAirportWithoutCommunicationsStillShows) {
    fs::remove(dir.path() / "COMM.DAT");
    start("shot nocomm.png\nkey Esc\n");
    showAirportInfo(session, test::towered());
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_TRUE(shotExists("nocomm.png"));
}

TEST_F(AirportScreens, ObsoleteCautionOncePerRun) {
    test::writeAirportDatabase(dir.path(), 1);
    setNavDataCautionShown(session, false);
    start("shot caution.png\nkey Enter\n");
    checkNavDataAge(session);
    EXPECT_TRUE(navDataCautionShown(session));
    checkNavDataAge(session);  // a second wait would use up the script
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_GT(count("caution.png", 110, 180, 540, 230, cw::test::kBlack), 400);
    EXPECT_GT(count("caution.png", 96, 158, 544, 170, cw::test::kRed), 300);  // the frame
}

TEST_F(AirportScreens, TheCautionLeavesKeysTypedAheadForWhatComesNext) {
    test::writeAirportDatabase(dir.path(), 1);
    setNavDataCautionShown(session, false);
    start("key F9\nkey a\nshot caution.png\nkey Enter\nkey b\n");
    // Typed before the caution opens (F9 for the quick plan, then a letter).
    ui::waitForInput(50);
    ui::waitForInput(50);
    checkNavDataAge(session);
    EXPECT_TRUE(shotExists("caution.png"));
    EXPECT_EQ(ui::topWindow(), nullptr);  // Enter closed it
    ui::waitForInput(50);                  // typed after it closed
    EXPECT_EQ(ui::readKey(), ui::key::F9);
    EXPECT_EQ(ui::readKey(), 'a');
    EXPECT_EQ(ui::readKey(), 'b');
    EXPECT_EQ(ui::readKey(), ui::key::None);
}

TEST_F(AirportScreens, NoCautionForCurrentData) {
    // The cycle that is in force today.
    int cycle = 41;
    while (navDataCycleDate(cycle + 1) && daysFromCivil(*navDataCycleDate(cycle + 1)) <= daysFromCivil(today())) ++cycle;
    test::writeAirportDatabase(dir.path(), static_cast<uint16_t>(cycle));
    setNavDataCautionShown(session, false);
    start("");
    checkNavDataAge(session);
    EXPECT_FALSE(navDataCautionShown(session));
}

TEST_F(AirportScreens, EffectiveDateDrawnWhereAsked) {
    start("");
    showNavDataEffective(session, 100, 200, 1, 15);
    EXPECT_GT([&] {
        int n = 0;
        for (int y = 200; y < 216; ++y)
            for (int x = 100; x < 100 + 8 * 27; ++x) n += px(x, y) == 1;
        return n;
    }(), 150);
}

// --- User waypoints --------------------------------------------------------------

TEST_F(AirportScreens, NewWaypointFromTheListWithEveryField) {
    start("key Alt-N\n"
          "type Farm strip\nkey Tab\ntype n\nkey Tab\ntype 43\nkey Tab\ntype 21.1\nkey Tab\n"
          "type W\nkey Tab\ntype 128\nkey Tab\ntype 45.3\nkey Tab\ntype 122.9\nkey Tab\ntype 250\nkey Tab\n"
          "type FARM\nkey Tab\ntype 2100\nkey Tab\ntype e5\nkey Tab\ntype grass\n"
          "shot editor.png\nkey Alt-O\nshot list.png\nkey Esc\n");
    EXPECT_EQ(userWaypointList(session), 1);
    EXPECT_EQ(ui::topWindow(), nullptr);
    const auto u = users();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].name, "Farm strip");
    EXPECT_EQ(u[0].position.lat_deg, 43);
    EXPECT_EQ(u[0].position.lat_min, 21);
    EXPECT_EQ(u[0].position.lat_hundredths, 10);
    EXPECT_EQ(u[0].position.lat_hemisphere, 1);
    EXPECT_EQ(u[0].freq_hundredths, 12290);
    EXPECT_EQ(u[0].elev_ft, 250);
    EXPECT_EQ(u[0].ident, "FARM");
    EXPECT_EQ(u[0].rwy_length_ft, 2100);
    EXPECT_EQ(u[0].var_deg_west, -5);
    EXPECT_EQ(u[0].comments, "grass");
    EXPECT_EQ(counter, 8);  // one number taken
    // The new row is selected: white on blue.
    EXPECT_GT(count("list.png", 160, 104, 368, 120, cw::test::kBlue), 500);
}

TEST_F(AirportScreens, RefusedFieldsKeepTheEditorOpenAndCancelAddsNothing) {
    // The name and identifier start as "User-7" / "U7"; the empty position
    // is refused with a message, then Cancel leaves USER.DAT alone.
    start("key Alt-N\nshot fresh.png\nkey Alt-O\nshot refused.png\nkey Enter\nshot back.png\nkey Alt-C\nkey Esc\n");
    EXPECT_EQ(userWaypointList(session), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "USER.DAT"));
    EXPECT_EQ(counter, 8);  // the number is used up even so
    EXPECT_GT(count("fresh.png", 232, 214, 272, 230, cw::test::kRed), 20);  // "U7" in the identifier field
    EXPECT_GT(count("refused.png", 0, 0, 639, 479, cw::test::kYellow), 5000);  // the problem box
    EXPECT_EQ(count("back.png", 0, 0, 639, 479, cw::test::kYellow), 0);
}

TEST_F(AirportScreens, EditAndDeleteTheSelectedRow) {
    writeUsers({user("First", "U1"), user("Second", "U2"), user("Third", "U3")});
    start("key Down\nkey Alt-E\ntype Renamed\nkey Alt-O\n"  // edit row 2
          "key Up\nkey Alt-D\nkey n\n"                         // delete row 1: no
          "key Alt-D\nkey y\nshot after.png\nkey Esc\n");      // yes
    EXPECT_EQ(userWaypointList(session), 1);
    auto u = users();
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].name, "Renamed");
    EXPECT_EQ(u[0].ident, "U2");
    EXPECT_EQ(u[0].elev_ft, 100);  // the other fields as they were
    EXPECT_EQ(u[1].name, "Third");
    // Reopened, the list shows both rows.
    start("shot reopened.png\nkey Esc\n");
    EXPECT_EQ(userWaypointList(session), 1);
    EXPECT_GT(count("reopened.png", 160, 122, 368, 138, cw::test::kBlack), 20);
    EXPECT_EQ(count("reopened.png", 160, 140, 368, 156, cw::test::kBlack), 0);  // row 3 blank
}

TEST_F(AirportScreens, ScrollingKeepsTheSelectionInTheTwelveRows) {
    std::vector<UserRecord> many;
    for (int i = 0; i < 30; ++i) many.push_back(user("Point " + std::to_string(i), "P" + std::to_string(i)));
    writeUsers(many);
    start("key PgDn\nkey PgDn\nkey Down\nkey Alt-D\nkey y\nkey Esc\n");
    EXPECT_EQ(userWaypointList(session), 1);
    auto u = users();
    ASSERT_EQ(u.size(), 29u);
    EXPECT_EQ(u[24].name, "Point 24");
    EXPECT_EQ(u[25].name, "Point 26");
    for (const auto& r : u) EXPECT_NE(r.name, "Point 25") << "deleted the wrong row";
}

TEST_F(AirportScreens, AltClickMakesOneAtThePointer) {
    start("shot alt.png\nkey Alt-O\n");
    EXPECT_EQ(newUserWaypointAt(session, 90 + 47.5, 180 + 122.25), 1);
    auto u = users();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].name, "User-7");
    EXPECT_EQ(u[0].ident, "U7");
    EXPECT_EQ(packedToGeo(u[0].position), (GeoPosition{137500, 302250}));
    EXPECT_EQ(u[0].var_deg_west, 0);  // no MAGVAR.DAT here
    start("key Esc\n");
    EXPECT_EQ(newUserWaypointAt(session, 90 + 10, 180 - 20), 2);
    EXPECT_EQ(users().size(), 1u);
    EXPECT_EQ(counter, 9);
}

TEST_F(AirportScreens, ADamagedFileIsReportedWhenTheListOpens) {
    writeUsers({user("Kept", "K1")});
    dir.write("USER.DAT", dir.read("USER.DAT") + std::string(10, 'x'));
    start("shot damaged.png\nkey Enter\nshot list.png\nkey Esc\n");
    EXPECT_EQ(userWaypointList(session), 1);
    EXPECT_EQ(users().size(), 1u);
    EXPECT_GT(count("damaged.png", 0, 0, 639, 479, cw::test::kYellow), 5000);  // the problem box first
    EXPECT_EQ(count("list.png", 0, 0, 639, 479, cw::test::kYellow), 0);
}

}  // namespace
}  // namespace cw::navdb
