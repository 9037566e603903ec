// The aircraft screens driven by scripted keys and clicks on the sample
// aircraft, checked through the files they leave and the model's state.
#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "aircraft_screens_fixture.h"

namespace cw::test {
namespace {

using namespace cw::aircraft;
using namespace cw::aircraft::screens;

// Reads the live session, not the list or a file, so the tests can set what is loaded against what
// is listed and what is on disk.
std::string reg(session::Session& s) { return s.aircraft().identity.registration; }

// Loads into a fresh Aircraft, so a check sees what the dialog saved and not what the session
// still holds. The load is checked with EXPECT, because ASSERT cannot be used in a function
// returning a value; after a failed load the caller goes on with whatever `a` holds.
Aircraft fromFile(const std::filesystem::path& dir, const std::string& r) {
    Aircraft a;
    EXPECT_EQ(loadAircraftFile(dir, r, a), 0) << r;
    return a;
}

// The scripts show the list order: N5172T, N201MJ, N2847R. One Down gives the second; Down, Down,
// Up goes 2, 3, 2 and ends there too; PgDn from the top lands on the third. The choice must show
// both in the session and in the default file.
TEST_F(AircraftScreenTest, SelectLoadsAsTheHighlightMovesAndRemembersTheChoice) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"key Down\nshot select.png\nkey o\n", "N201MJ"},
        {"key Down\nkey Down\nkey Up\nkey o\n", "N201MJ"},
        {"click 100 134\nkey o\n", "N2847R"},      // third row
        {"key Down\nkey Down\nkey Esc\n", "N5172T"},  // cancel restores the aircraft held on entry
        {"key PgDn\nkey o\n", "N2847R"},
    };
    for (const auto& c : cases) {
        // The command leaves its choice in this file, so each case puts N5172T back before
        // start(); otherwise the file would still name the aircraft chosen by the case before.
        ASSERT_TRUE(writeDefaultFile(dir.path(), {"Cessna", "172N", "N5172T", "P1"}));
        start(c.script);
        // The result is 1 for the Esc case as well, so it does not tell a choice from a cancel;
        // the registration does.
        EXPECT_EQ(selectAircraftCommand(session), 1);
        EXPECT_EQ(reg(session), c.expected) << c.script;
        auto d = readDefaultFile(dir.path());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->identity.registration, c.expected) << c.script;
        // No dialog may stay on the window stack, or the next case's keys could reach it.
        EXPECT_EQ(ui::topWindow(), nullptr);
    }
}

// The upper-casing applies to the session and the default file and stops there: choosing an
// aircraft must not rewrite its .AIR file, which still reads "Skyhawk" at the end.
TEST_F(AircraftScreenTest, SelectUpperCasesTheCurrentModel) {
    Aircraft a = fromFile(dir.path(), "N5172T");
    a.identity.model = "Skyhawk";
    ASSERT_EQ(saveAircraftFile(dir.path(), a), 0);
    start("key o\n");
    EXPECT_EQ(selectAircraftCommand(session), 1);
    EXPECT_EQ(session.aircraft().identity.model, "SKYHAWK");
    auto d = readDefaultFile(dir.path());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->identity.model, "SKYHAWK");
    EXPECT_EQ(fromFile(dir.path(), "N5172T").identity.model, "Skyhawk");  // the file keeps what was typed
}

// Two Tabs lead from the make past the model to the registration, where typing replaces the old
// text and is stored in upper case. The file is named after the registration, so saving must write
// N999ZZ.AIR and remove N5172T.AIR.
TEST_F(AircraftScreenTest, BasicDataRenameLeavesOneFile) {
    start("key Tab\nkey Tab\ntype n999zz\nshot basic.png\nkey Alt-S\n");
    EXPECT_EQ(basicDataDialog(session), ui::kDone);
    EXPECT_FALSE(fileExists("N5172T.AIR"));
    ASSERT_TRUE(fileExists("N999ZZ.AIR"));
    EXPECT_EQ(fromFile(dir.path(), "N999ZZ").identity.make, "Cessna");
    // Still three entries: the rename replaces the old entry in the list and does not add a
    // fourth.
    EXPECT_EQ(session.aircraftState().list.entries.size(), 3u);
    EXPECT_TRUE(shownMessages().empty());
}

// A refused registration must change nothing. In the script Alt-S tries to save, Esc closes the
// message, and Alt-C leaves the dialog, which is still open after the refusal.
TEST_F(AircraftScreenTest, BasicDataRegistrationRules) {
    struct Case {
        const char* typed;
        std::string_view message;
    };
    // The space leaves the field blank. The lower-case n2847r still clashes with N2847R, so the
    // letter case typed does not hide a duplicate. A/B has a slash, which cannot be part of a file
    // name, and the registration names the file.
    const Case cases[] = {{"key Space", kNoRegistrationMessage},
                          {"type n2847r", kRegistrationExistsMessage},
                          {"type A/B", kBadRegistrationMessage}};
    for (const auto& c : cases) {
        // The messages pile up from one case to the next, so they are cleared here; without this
        // the count of one below would fail from the second case on.
        shownMessages().clear();
        const auto before = dir.read("N5172T.AIR");
        start(std::string("key Tab\nkey Tab\n") + c.typed + "\nkey Alt-S\nkey Esc\nkey Alt-C\n");
        EXPECT_EQ(basicDataDialog(session), ui::kCancelled) << c.typed;
        ASSERT_EQ(shownMessages().size(), 1u) << c.typed;
        EXPECT_EQ(shownMessages()[0], c.message);
        EXPECT_EQ(dir.read("N5172T.AIR"), before);
        EXPECT_EQ(reg(session), "N5172T");
    }
}

// The session is changed after start() and before the dialog opens, so the dialog starts with the
// other unit. The script itself does not press a unit button.
TEST_F(AircraftScreenTest, BasicDataUnitsAndNumbers) {
    // Climb rate is the 7th field; the unit button takes effect at once.
    start("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\ntype 750x\nkey Tab\nkey Alt-S\n");
    // Change the unit before the dialog so the radio state is saved too.
    session.aircraft().fuel_units = 1;
    EXPECT_EQ(basicDataDialog(session), ui::kDone);
    // The x does not reach the number: "750x" is stored as 750.
    EXPECT_EQ(fromFile(dir.path(), "N5172T").basics.climb_rate_fpm, 750);
    // Held in tenths, so 14 stands for 1.4; saving with the other unit selected leaves this number
    // at 14.
    EXPECT_EQ(fromFile(dir.path(), "N5172T").basics.taxi_fuel_tenths, 14);
}

TEST_F(AircraftScreenTest, BasicDataShowsAndKeepsTheIcaoTypeDesignator) {
    // The last field: the designator the make and model give, until typed over.
    std::string to_last;
    // Sixteen Tabs from the first field reach the seventeenth. A field added to or taken out of
    // the dialog shifts this count, as it does the Tab counts in the other scripts.
    for (int i = 0; i < 16; ++i) to_last += "key Tab\n";
    start(to_last + "shot icao.png\nkey Alt-S\n");
    EXPECT_EQ(basicDataDialog(session), ui::kDone);
    // Nothing was typed in the first run, yet the designator is in the file: saving stores the one
    // shown.
    EXPECT_EQ(fromFile(dir.path(), "N5172T").basics.icao_type, "C172");
    // The second run meets the stored C172. End and four Backspaces empty the four characters
    // before c72r is typed, which is then saved in upper case.
    start(to_last + "key End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype c72r\nkey Alt-S\n");
    EXPECT_EQ(basicDataDialog(session), ui::kDone);
    EXPECT_EQ(fromFile(dir.path(), "N5172T").basics.icao_type, "C72R");
    EXPECT_TRUE(shownMessages().empty());
}

// The question comes before the refusal: y answers the first message and Esc closes the second.
// Both are recorded, in that order, and the file stays.
TEST_F(AircraftScreenTest, DeleteRefusesTheLastAircraft) {
    // Removed before start(), so that the list built there holds one aircraft.
    std::filesystem::remove(dir.path() / "N201MJ.AIR");
    std::filesystem::remove(dir.path() / "N2847R.AIR");
    start("key y\nkey Esc\n");
    EXPECT_EQ(deleteSelectedAircraft(session), ui::kCancelled);
    ASSERT_EQ(shownMessages().size(), 2u);
    EXPECT_EQ(shownMessages()[0], "Do you really want to delete this aircraft?");
    EXPECT_EQ(shownMessages()[1], "You cannot delete the last airplane.");
    EXPECT_TRUE(fileExists("N5172T.AIR"));
}

// N5172T is the first row. Once it is gone N201MJ moves up into its place and is loaded, so the
// session does not go on holding an aircraft without a file.
TEST_F(AircraftScreenTest, DeleteRemovesTheFileAndLoadsAnother) {
    start("key y\n");
    EXPECT_EQ(deleteSelectedAircraft(session), ui::kDone);
    EXPECT_FALSE(fileExists("N5172T.AIR"));
    EXPECT_EQ(session.aircraftState().list.entries.size(), 2u);
    EXPECT_EQ(reg(session), "N201MJ");
}

TEST_F(AircraftScreenTest, SelectCancelledAfterTheEntryAircraftWentAwayKeepsTheLoadedOne) {
    // The aircraft held on entry is deleted (or renamed) inside the dialog; Cancel
    // cannot reload it, and the aircraft loaded now must keep its own identity,
    // or the next save would bring the deleted file back with another's data.
    struct Case {
        const char* script;
        const char* gone;
    };
    // The first script deletes the entry aircraft with d, and the second renames it through Basic
    // Data, opened with b. Both end with Esc, when N5172T.AIR no longer exists.
    const Case cases[] = {
        {"key d\nkey y\nkey Esc\n", "N5172T.AIR"},
        {"key b\nkey Tab\nkey Tab\ntype N999ZZ\nkey Alt-S\nkey Esc\n", "N5172T.AIR"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeDefaultFile(dir.path(), {"Cessna", "172N", "N5172T", "P1"}));
        start(c.script);
        EXPECT_EQ(selectAircraftCommand(session), 1);
        EXPECT_FALSE(fileExists(c.gone)) << c.script;
        // ASSERT, because the comparisons below mean nothing if the session still names the
        // aircraft whose file is gone.
        ASSERT_NE(reg(session), "N5172T") << c.script;
        Aircraft on_disk = fromFile(dir.path(), reg(session));
        // Identity and points are compared separately: a cancel that put back just the old
        // identity would leave the points of one aircraft under the name of another.
        EXPECT_EQ(session.aircraft().identity, on_disk.identity) << c.script;
        EXPECT_EQ(session.aircraft().points, on_disk.points) << c.script;
        auto d = readDefaultFile(dir.path());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->identity.registration, reg(session)) << c.script;
        // The highlight, the default file and the session must name the same aircraft, since the
        // dialog's buttons act on the highlighted entry.
        EXPECT_EQ(session.aircraftState().list.entries[session.aircraftState().list.selected].registration, reg(session)) << c.script;
        // Restore the sample for the next case.
        if (!fileExists("N5172T.AIR"))
            std::filesystem::copy_file(std::filesystem::path(CIRRO_SOURCE_DATA_DIR) / "aircraft" / "N5172T.AIR",
                                       dir.path() / "N5172T.AIR");
        // Left by the rename case. For the delete case there is no such file, and
        // std::filesystem::remove then returns false without an error.
        std::filesystem::remove(dir.path() / "N999ZZ.AIR");
    }
}

// Down highlights N201MJ, whose load fails. The session, the default file and the highlight must
// then all still name N5172T, even though the dialog is closed with o and not cancelled.
TEST_F(AircraftScreenTest, HighlightOnAnEntryWhoseFileVanishedKeepsThePreviousAircraft) {
    start("key Down\nkey o\n");
    // The order matters: start() has already listed the aircraft, so the entry is there while its
    // file is not.
    std::filesystem::remove(dir.path() / "N201MJ.AIR");  // listed, but gone from the disk
    EXPECT_EQ(selectAircraftCommand(session), 1);
    EXPECT_EQ(reg(session), "N5172T");
    EXPECT_EQ(session.aircraft().identity, fromFile(dir.path(), "N5172T").identity);
    EXPECT_EQ(readDefaultFile(dir.path())->identity.registration, "N5172T");
    EXPECT_EQ(session.aircraftState().list.entries[session.aircraftState().list.selected].registration, "N5172T");
}

TEST_F(AircraftScreenTest, SelectHighlightsTheAircraftAnOpenedRouteLoaded) {
    // Open Route and a restart load the route's aircraft by identity, after the
    // list was positioned at start-up: the buttons must act on that aircraft.
    struct Case {
        const char* loaded;
        const char* script;
        const char* gone;
        const char* stays;
    };
    // The three scripts are the same: d and y delete the highlighted aircraft, o closes. What
    // differs is the aircraft loaded beforehand. If the highlight were still on the start-up row,
    // N5172T.AIR would be the file to go, which the `stays` column catches.
    const Case cases[] = {
        {"N2847R", "key d\nkey y\nkey o\n", "N2847R.AIR", "N5172T.AIR"},
        {"N201MJ", "key d\nkey y\nkey o\n", "N201MJ.AIR", "N5172T.AIR"},
        {"N7000X", "key d\nkey y\nkey o\n", "N7000X.AIR", "N5172T.AIR"},  // filed after the start-up scan
    };
    const std::filesystem::path samples = std::filesystem::path(CIRRO_SOURCE_DATA_DIR) / "aircraft";
    for (const auto& c : cases) {
        ASSERT_TRUE(writeDefaultFile(dir.path(), {"Cessna", "172N", "N5172T", "P1"}));
        start(c.script);
        // Saved after start(), so the list does not have it yet and the dialog has to find it by
        // itself. It is a copy of N2847R under another registration.
        if (std::string(c.loaded) == "N7000X") {
            Aircraft a = fromFile(dir.path(), "N2847R");
            a.identity.registration = "N7000X";
            ASSERT_EQ(saveAircraftFile(dir.path(), a), 0);
        }
        // Just the registration is changed before loading; the make and model still in the session
        // are the previous aircraft's, and the load finds the file all the same.
        session.aircraft().identity.registration = c.loaded;
        ASSERT_EQ(session.loadAircraft(), 0);
        EXPECT_EQ(selectAircraftCommand(session), 1);
        EXPECT_FALSE(fileExists(c.gone)) << c.script;
        EXPECT_TRUE(fileExists(c.stays)) << c.script;
        const auto& list = session.aircraftState().list;
        // After the deletion another aircraft is loaded, and the highlight must have moved with
        // it.
        EXPECT_EQ(list.entries[list.selected].registration, reg(session)) << c.script;
        // The case has deleted one of these files. Copying the three with overwrite puts the
        // directory back whichever it was.
        for (const char* f : {"N5172T.AIR", "N201MJ.AIR", "N2847R.AIR"})
            std::filesystem::copy_file(samples / f, dir.path() / f, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(dir.path() / "N7000X.AIR");
    }
}

// The Tab out of the field brings up the warning and Esc closes it. Were no message open, that Esc
// would go to the loading dialog itself. Alt-O does not warn a second time, hence exactly one
// message.
TEST_F(AircraftScreenTest, LoadingScreenWarnsAndKeepsTheWeights) {
    // Baggage 1 is the fifth field: 300 lb puts the loaded CG aft and above the envelope.
    start("key Tab\nkey Tab\nkey Tab\nkey Tab\ntype 300\nkey Tab\nshot loading.png\nkey Esc\nkey Alt-O\n");
    EXPECT_EQ(weightBalanceCommand(session), 2);
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0], "You are outside of the moment envelope.");
    // Index 4 is the fifth field. The weight is kept: the message warns and does not refuse the
    // loading.
    EXPECT_EQ(session.loading()[4].weight_lb, 300);
    EXPECT_EQ(loadingTotals(session.loading()).weight_lb, 2330);
}

// No Tab comes before Alt-O, so the hot key itself has to take over the field's text before the
// check runs. Enter then closes the warning, and the dialog still ends as done.
TEST_F(AircraftScreenTest, LoadingScreenOkHotKeyTakesTheWeightBeingTyped) {
    // Alt-O straight from the field: the 300 lb still counts and is checked.
    start("key Tab\nkey Tab\nkey Tab\nkey Tab\ntype 300\nkey Alt-O\nkey Enter\n");
    EXPECT_EQ(loadingDialog(session), ui::kDone);
    EXPECT_EQ(session.loading()[4].weight_lb, 300);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"You are outside of the moment envelope."});
}

// The Tab after 100 takes the weight over before Alt-C, so there is a change to undo. The loading
// must again equal the one built from the aircraft's own data.
TEST_F(AircraftScreenTest, LoadingScreenCancelPutsTheWeightsBack) {
    start("key Tab\nkey Tab\nkey Tab\ntype 100\nkey Tab\nkey Alt-C\n");
    EXPECT_EQ(loadingDialog(session), ui::kCancelled);
    EXPECT_EQ(session.loading(), buildLoading(session.aircraft()));
}

// A click on the chart adds an envelope point at the end of the list. The top left corner is the
// smallest arm and the largest weight: pixel 371, 65 becomes an arm of 34.0, stored as 340 tenths,
// and 2400 lb.
TEST_F(AircraftScreenTest, CheckDataClickAtTheChartsTopLeft) {
    start("click 371 65\nshot check.png\nkey Alt-O\n");
    EXPECT_EQ(checkDataDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N5172T");
    ASSERT_EQ(a.envelope.size(), 6u);
    EXPECT_EQ(a.envelope.back().arm_tenths, 340);
    EXPECT_EQ(a.envelope.back().weight_lb, 2400);
}

// The new station goes to the end. Its weight is a whole number, 45, while the arm is held in
// tenths, so 47.3 is stored as 473. Alt-R empties the envelope, and both changes are saved by the
// one Alt-O.
TEST_F(AircraftScreenTest, CheckDataStationsAndEnvelope) {
    // Insert a station from the three entry fields (the fifth field on), then remove the envelope.
    start("key Tab\nkey Tab\nkey Tab\nkey Tab\ntype Cargo Pod\nkey Tab\ntype 45\nkey Tab\ntype 47.3\nkey Alt-I\n"
          "key Alt-R\nkey Alt-O\n");
    EXPECT_EQ(checkDataDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N5172T");
    ASSERT_EQ(a.stations.size(), 7u);
    EXPECT_EQ(a.stations.back().description, "Cargo Pod");
    EXPECT_EQ(a.stations.back().weight_lb, 45);
    EXPECT_EQ(a.stations.back().arm_tenths, 473);
    EXPECT_TRUE(a.envelope.empty());
}

// Enter opens the line for a new cost. The amount is held in cents, so 12.34 becomes 1234, and the
// x, which is no known kind letter, is stored as kind 3, shown as O.
TEST_F(AircraftScreenTest, CostLineTypedWithAnUnknownKindIsOther) {
    start("key Enter\ntype Fuel tax\nkey Tab\ntype 12.34\nkey Tab\ntype x\nkey Enter\nshot costs.png\nkey o\n");
    EXPECT_EQ(costsDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N5172T");
    ASSERT_EQ(a.costs.size(), 8u);
    EXPECT_EQ(a.costs.back().description, "Fuel tax");
    EXPECT_EQ(a.costs.back().amount_cents, 1234);
    EXPECT_EQ(a.costs.back().kind, 3);
    EXPECT_EQ(costKindLetter(a.costs.back().kind), 'O');
}

// The Esc keys give up the row and not the dialog: it is still open to take the o and ends as
// done. The sample's seven costs stay, without one called "Nothing".
TEST_F(AircraftScreenTest, CostRowEditAbandonedWithEsc) {
    start("key Enter\ntype Nothing\nkey Esc\nkey Esc\nkey o\n");
    EXPECT_EQ(costsDialog(session), ui::kDone);
    EXPECT_EQ(fromFile(dir.path(), "N5172T").costs.size(), 7u);
}

// One typed row becomes three points with the same RPM, one for each temperature column. After the
// RPM come power, speed and fuel flow three times over; the middle group, 76, 113 and 8.6, belongs
// to the standard temperature and is the one checked below.
TEST_F(AircraftScreenTest, AltitudeTableAddsThreePointsAndRefits) {
    start("key a\ntype 2500\nkey Tab\ntype 80\nkey Tab\ntype 114\nkey Tab\ntype 9.0\nkey Tab\n"
          "type 76\nkey Tab\ntype 113\nkey Tab\ntype 8.6\nkey Tab\ntype 72\nkey Tab\ntype 112\nkey Tab\ntype 8.2\n"
          "key Tab\nshot altitude.png\nkey o\n");
    // Counted after start() and before the dialog, which changes the session's points.
    const size_t before = session.aircraft().points.size();
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N5172T");
    ASSERT_EQ(a.points.size(), before + 3);
    int found = 0;
    for (const auto& p : a.points)
        if (p.altitude_ft == 2000 && p.rpm == 2500) {
            ++found;
            EXPECT_EQ(p.mp_tenths, fixedPitchManifoldPressure(2000));
            EXPECT_EQ(p.mp_tenths, 279);  // 299.2 less 1 inHg per 1000 ft of 2000.07 ft
            if (p.isa_dev_c == 0) {
                EXPECT_EQ(p.tas_kt, 113);
                EXPECT_EQ(p.fuel_flow_tenths, 86);
                EXPECT_EQ(p.power_pct, 76);
            }
        }
    // The checks in the loop run just for matching points, so without this count the test would
    // pass if none were found.
    EXPECT_EQ(found, 3);
    // The saved file must also carry a successful fit, not merely the added points.
    EXPECT_TRUE(isPerformanceUsable(a));
}

// Equality of the whole point lists also checks their order: adding the row and deleting it again
// must leave the points exactly as sorted before.
TEST_F(AircraftScreenTest, TheHighlightFollowsTheRowJustEntered) {
    // The 2500 RPM row sorts to the top of the 2000 ft page; Delete right
    // after adding it removes that row and no other.
    start("key a\ntype 2500\nkey Tab\ntype 80\nkey Tab\ntype 114\nkey Tab\ntype 9.0\nkey Tab\n"
          "type 76\nkey Tab\ntype 113\nkey Tab\ntype 8.6\nkey Tab\ntype 72\nkey Tab\ntype 112\nkey Tab\ntype 8.2\n"
          "key Tab\nkey d\nkey o\n");
    const auto before = session.aircraft().points;
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    EXPECT_EQ(fromFile(dir.path(), "N5172T").points, before);
}

TEST_F(AircraftScreenTest, EscInAPerformanceTableLeavesTheFileAsItWas) {
    // Rows deleted, added or edited, then the table abandoned with Esc: the
    // file stays byte for byte and the loaded aircraft is the file's again.
    const std::string add_row = "key a\ntype 2500\nkey Tab\ntype 80\nkey Tab\ntype 114\nkey Tab\ntype 9.0\nkey Tab\n"
                                "type 76\nkey Tab\ntype 113\nkey Tab\ntype 8.6\nkey Tab\ntype 72\nkey Tab\ntype 112\n"
                                "key Tab\ntype 8.2\nkey Tab\n";
    std::string tabs10;  // through the ten fields of a fixed-pitch row
    for (int i = 0; i < 10; ++i) tabs10 += "key Tab\n";
    struct Case {
        const char* aircraft;
        std::string script;
    };
    // The cases cover the three kinds of table: N5172T has one page per altitude, N2847R one per
    // percent power, and N201MJ the quick table. The key n moves to another page before deleting,
    // so a change away from the first page is undone too.
    const Case cases[] = {
        {"N5172T", "key d\nkey d\nkey Esc\n"},
        {"N5172T", add_row + "key Esc\n"},
        {"N5172T", "key e\ntype 9\n" + tabs10 + "key Esc\n"},
        {"N5172T", "key n\nkey d\nkey Esc\n"},
        {"N2847R", "key d\nkey Esc\n"},
        {"N201MJ", "key Tab\ntype 9\nkey Tab\nkey Esc\n"},  // the quick table
    };
    for (const auto& c : cases) {
        start(c.script);
        // start() comes first and the aircraft is switched afterwards, so the script is waiting
        // when the table opens on the aircraft named in the case.
        session.aircraftState().aircraft.identity.registration = c.aircraft;
        ASSERT_EQ(session.loadAircraft(), 0);
        const std::string file = std::string(c.aircraft) + ".AIR";
        // The raw content is taken before the dialog, so that a file rewritten with equal values
        // but in another form would also fail the test.
        const auto before = dir.read(file);
        EXPECT_EQ(performanceEntryDialog(session), ui::kCancelled) << c.script;
        EXPECT_EQ(dir.read(file), before) << c.script;
        EXPECT_EQ(session.aircraft().points, fromFile(dir.path(), c.aircraft).points) << c.script;
    }
}

// The counterpart of the Esc test: the same d followed by o is final. One row is three points,
// hence the 3 taken off.
TEST_F(AircraftScreenTest, ADeletedRowIsGoneOnceTheTableIsSaved) {
    start("key d\nkey o\n");
    const auto before = session.aircraft().points;
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    EXPECT_EQ(fromFile(dir.path(), "N5172T").points.size(), before.size() - 3);
}

// The key p asks for the altitude of a page. Six Deletes empty the field before 2020 is typed, and
// the row is then entered as on an existing page.
TEST_F(AircraftScreenTest, FixedPitchRowTakesThePressureAtTheUntruncatedDensityAltitude) {
    // A new page at 2020 ft: its density altitude is 2020.07 ft, so the
    // stored pressure is trunc(299.2 - 20.2007) = 278, not the 279 of 2020 ft.
    start("key p\nkey Delete\nkey Delete\nkey Delete\nkey Delete\nkey Delete\nkey Delete\ntype 2020\nkey Enter\n"
          "key a\ntype 2400\nkey Tab\ntype 70\nkey Tab\ntype 105\nkey Tab\ntype 7.5\nkey Tab\ntype 68\nkey Tab\n"
          "type 104\nkey Tab\ntype 7.2\nkey Tab\ntype 65\nkey Tab\ntype 103\nkey Tab\ntype 6.9\nkey Tab\nkey o\n");
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    int found = 0;
    // The loop runs over a member of a temporary Aircraft. Binding to the member directly keeps
    // the whole object alive until the loop ends; going through a function that returns a
    // reference would not.
    for (const auto& p : fromFile(dir.path(), "N5172T").points)
        if (p.altitude_ft == 2020) {
            ++found;
            EXPECT_EQ(p.mp_tenths, 278);
        }
    EXPECT_EQ(found, 3);
}

// The script's a is refused and Esc closes that message; o then saves and refits, and the last Esc
// closes the second message. The points are saved even though the fit fails, so the file holds
// them but is not usable.
TEST_F(AircraftScreenTest, APageHoldsFifteenRows) {
    Aircraft& a = session.aircraft();
    // The page is full; leaving refits, and one altitude alone cannot be fitted.
    start("key a\nkey Esc\nkey o\nkey Esc\n");
    a.points.clear();
    // Fifteen rows of three temperatures make 45 points, all at 2000 ft. Row 0 is 60 % at 2100 RPM
    // and row 14 is 74 % at 2380, so no two rows share an RPM. The casts are needed because braces
    // do not allow int to narrow to int16_t.
    for (int16_t r = 0; r < 15; ++r)
        for (int16_t d : {-20, 0, 20})
            a.points.push_back({static_cast<int16_t>(60 + r), static_cast<int16_t>(2100 + 20 * r), 0, d,
                                static_cast<int16_t>(100 + r - d / 10), static_cast<int16_t>(70 + r), 2000});
    sortPoints(a.points, a.basics.mode);
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"You may not add any more lines to this screen.",
                                                         "You don't have enough performance data points."}));
    Aircraft saved = fromFile(dir.path(), "N5172T");
    EXPECT_EQ(saved.points.size(), 45u);
    EXPECT_FALSE(isPerformanceUsable(saved));
}

// Editing replaces the one point with three: 311 - 1 + 3 = 313. The room must be checked before
// the old row is removed, or a refusal would lose it.
TEST_F(AircraftScreenTest, EditRefusedByAFullPoolKeepsTheRow) {
    // 311 points, the lowest page holding a row with one point only:
    // re-entering it with three columns would need 313, so it is refused
    // and the row stays as it was.
    start("key e\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Enter\nkey o\n"
          "key Enter\n");
    Aircraft& a = session.aircraft();
    a.points.clear();
    a.points.push_back({70, 2400, 0, 0, 105, 75, 1000});
    // With i / 50 from 0 to 6 these points lie from 3000 to 9000 ft, so the 1000 ft page holds
    // nothing but the point added above.
    for (int16_t i = 0; i < 310; ++i)
        a.points.push_back({static_cast<int16_t>(50 + i % 30), static_cast<int16_t>(2000 + 10 * (i % 50)), 0,
                            static_cast<int16_t>(20 * (i % 3) - 20), static_cast<int16_t>(90 + i % 40),
                            static_cast<int16_t>(60 + i % 20), 3000 + 1000 * (i / 50)});
    // Sorting puts the 1000 ft point first, which the front() check at the end relies on.
    sortPoints(a.points, a.basics.mode);
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    ASSERT_FALSE(shownMessages().empty());
    // The message is compared by its place and not by the total count, so further messages on
    // leaving the table do not matter here.
    EXPECT_EQ(shownMessages()[0], "You may not add any more lines to this screen.");
    Aircraft saved = fromFile(dir.path(), "N5172T");
    EXPECT_EQ(saved.points.size(), 311u);
    EXPECT_EQ(saved.points.front(), (PerformancePoint{70, 2400, 0, 0, 105, 75, 1000}));
}

// On this table a row starts with altitude and RPM, followed by manifold pressure, fuel flow and
// speed for each of three temperatures. The power is not typed; it comes from the page. The third
// group's 18.1 is the +20 degree column, stored as 181 tenths.
TEST_F(AircraftScreenTest, PercentPowerRowGetsThePagesPower) {
    // The first page is the smallest power, 55 %: add a 12000 ft row at 2200 RPM.
    start("key a\ntype 12000\nkey Tab\ntype 2200\nkey Tab\ntype 16.9\nkey Tab\ntype 7.4\nkey Tab\ntype 132\nkey Tab\n"
          "type 17.5\nkey Tab\ntype 7.4\nkey Tab\ntype 134\nkey Tab\ntype 18.1\nkey Tab\ntype 7.4\nkey Tab\ntype 135\n"
          "key Tab\nshot power.png\nkey o\n");
    session.aircraftState().aircraft.identity.registration = "N2847R";
    ASSERT_EQ(session.loadAircraft(), 0);
    const size_t before = session.aircraft().points.size();
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N2847R");
    ASSERT_EQ(a.points.size(), before + 3);
    int found = 0;
    for (const auto& p : a.points)
        if (p.altitude_ft == 12000 && p.rpm == 2200) {
            ++found;
            EXPECT_EQ(p.power_pct, 55);
            if (p.isa_dev_c == 20) EXPECT_EQ(p.mp_tenths, 181);
        }
    EXPECT_EQ(found, 3);
}

// Eight Tabs reach the first speed field. Only 131 is typed; the other three values checked are
// the sample's own, which must come through the fields and the file unchanged, including the
// fraction in 10.2.
TEST_F(AircraftScreenTest, QuickTableFieldsAreReadBack) {
    start("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\ntype 131\nshot quick.png\nkey Alt-O\n");
    session.aircraftState().aircraft.identity.registration = "N201MJ";
    ASSERT_EQ(session.loadAircraft(), 0);
    EXPECT_EQ(performanceEntryDialog(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N201MJ");
    EXPECT_EQ(a.quick.tas_kt[0][0], 131);
    EXPECT_EQ(a.quick.tas_kt[0][1], 134);
    EXPECT_EQ(a.quick.fuel_flow[2][4], 10.2);
    EXPECT_EQ(a.quick.power_pct[2], 75);
}

// The 25.0 typed is 250 tenths, more than the air gives at 6000 ft: about 29.92 less 6 inHg, or
// 23.9. The dialog stores 239 without a message to answer.
TEST_F(AircraftScreenTest, DefaultsCapManifoldPressureAtTheEngineerAltitude) {
    start("key Tab\nkey Tab\ntype 25.0\nkey Alt-O\n");
    session.aircraftState().aircraft.identity.registration = "N2847R";
    ASSERT_EQ(session.loadAircraft(), 0);
    // The expected 239 depends on this altitude, so the test stops here if the engineer's
    // condition starts elsewhere.
    ASSERT_EQ(session.engineerCondition().pressure_alt_ft, 6000);
    EXPECT_EQ(defaultsDialog(session), ui::kDone);
    EXPECT_EQ(fromFile(dir.path(), "N2847R").defaults.mp_tenths, 239);
}

// The y confirms that the points are to go, the click picks the percent power mode and o accepts.
// With no points there is nothing to fit, so the aircraft is not usable until a table is entered.
TEST_F(AircraftScreenTest, NewPerfTableDiscardsThePointsAndStoresTheMode) {
    start("key y\nclick 224 212\nkey o\n");
    EXPECT_EQ(newPerformanceTable(session), ui::kDone);
    Aircraft a = fromFile(dir.path(), "N5172T");
    EXPECT_TRUE(a.points.empty());
    EXPECT_EQ(a.basics.mode, PerformanceMode::PercentPower);
    EXPECT_FALSE(isPerformanceUsable(a));
}

// The in-memory list and a new scan of the directory are both counted, since an entry or a file
// left behind would show in just one of them.
TEST_F(AircraftScreenTest, AbandoningANewAircraftLeavesEverythingAsItWas) {
    start("key Alt-C\nkey y\n");
    EXPECT_EQ(newAircraftSequence(session), ui::kCancelled);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Do you want to abandon the input of this aircraft?"});
    EXPECT_EQ(session.aircraftState().list.entries.size(), 3u);
    EXPECT_EQ(reg(session), "N5172T");
    EXPECT_EQ(scanAircraft(dir.path()).entries.size(), 3u);
}

// Saving Basic Data already writes N77.AIR, so abandoning at a later step has to delete that file,
// drop its entry and load the former aircraft again.
TEST_F(AircraftScreenTest, NewAircraftAbandonedAfterBasicDataRemovesItsFile) {
    // Basic Data saved with registration N77, then Costs cancelled and the input abandoned.
    start("type Beech\nkey Tab\ntype A36\nkey Tab\ntype N77\nkey Alt-S\nkey Alt-C\nkey y\n");
    EXPECT_EQ(newAircraftSequence(session), ui::kCancelled);
    EXPECT_FALSE(fileExists("N77.AIR"));
    EXPECT_EQ(scanAircraft(dir.path()).entries.size(), 3u);
    EXPECT_EQ(reg(session), "N5172T");
}

TEST_F(AircraftScreenTest, AnsweringNoToTheAbandonQuestionRepeatsTheStep) {
    // Basic Data cancelled and repeated, then saved as N77; Costs cancelled
    // and repeated, then cancelled again and the input abandoned.
    start("key Alt-C\nkey n\ntype Beech\nkey Tab\ntype A36\nkey Tab\ntype N77\nkey Alt-S\n"
          "key Alt-C\nkey n\nkey Alt-C\nkey y\n");
    EXPECT_EQ(newAircraftSequence(session), ui::kCancelled);
    // The question is asked three times: at Basic Data, answered n, and twice at Costs, answered n
    // and then y. The parentheses make a vector of three equal strings.
    EXPECT_EQ(shownMessages(), std::vector<std::string>(3, "Do you want to abandon the input of this aircraft?"));
    EXPECT_FALSE(fileExists("N77.AIR"));
    EXPECT_EQ(session.aircraftState().list.entries.size(), 3u);
    EXPECT_EQ(reg(session), "N5172T");
}

// One line of the script serves one step, in the order given below; only the table's line needs an
// extra Esc, to close the refit's message. A step that took one key more or less would send the
// rest to the wrong dialog.
TEST_F(AircraftScreenTest, NewAircraftSequenceRunsEveryStep) {
    // Basic Data, Costs, Check Data, Which Input Mode (ALTITUDE), the empty
    // altitude table (its refit reports the missing points), Defaults.
    start("type Beech\nkey Tab\ntype A36\nkey Tab\ntype n36ab\nkey Alt-S\n"
          "key o\n"
          "type 3650\nkey Tab\ntype 2100\nkey Tab\ntype 74.0\nkey Tab\ntype 87.7\nkey Alt-O\n"
          "key o\n"
          "key o\nkey Esc\n"
          "type 8000\nkey Tab\ntype 2500\nkey Tab\ntype 23.5\nkey Alt-O\n");
    EXPECT_EQ(newAircraftSequence(session), ui::kDone);
    ASSERT_TRUE(fileExists("N36AB.AIR"));
    Aircraft a = fromFile(dir.path(), "N36AB");
    EXPECT_EQ(a.identity.make, "Beech");
    EXPECT_EQ(a.chart_max_weight_lb, 3650);
    EXPECT_EQ(a.basics.chart_aft_arm_tenths, 877);
    EXPECT_EQ(a.basics.mode, PerformanceMode::Altitude);
    EXPECT_EQ(a.defaults.altitude_ft, 8000);
    EXPECT_EQ(a.defaults.rpm, 2500);
    EXPECT_EQ(a.defaults.mp_tenths, 235);  // below the 23.9 inHg available at the engineer's 6000 ft
    // The failed fit is reported but does not end the sequence: Defaults still runs, and its
    // values are in the file.
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"You don't have enough performance data points."});
    EXPECT_EQ(session.aircraftState().list.entries.size(), 4u);
    // The new aircraft is listed as the fourth and is the highlighted one, wherever the list's
    // order puts it.
    EXPECT_EQ(session.aircraftState().list.entries[session.aircraftState().list.selected].registration, "N36AB");
}

}  // namespace
}  // namespace cw::test
