// User waypoints: the editor's fields to and from the USER.DAT record,
// the file's rewrites (beside and renamed, whole records kept from a
// damaged file), their place in the searches and routes, and `cirro
// userwpt`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>
#include <unordered_set>

#include <filesystem>

#include "navdb_fixture.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "navdb/user_waypoints.h"
#include "route/waypoint_source.h"
#include "temp_dir.h"

namespace cw::navdb {
namespace {

namespace fs = std::filesystem;

// Checks the path of a waypoint from typed text to disk and back: form strings become a
// UserRecord, records become 72-byte entries after a two-byte header, and searches, routes and the
// command line read them again. Most form tests start from the one valid form built here and
// change what they study, so changing its values shifts expected numbers further down. The file
// tests share a fixture with a temporary folder and compare raw bytes as well as decoded records.
// Later ones start real cirro processes, to see concurrent adds, a held lock and a kill in
// mid-save.
UserWaypointForm farmForm() {
    UserWaypointForm f;
    f.name = "Farm strip";
    f.lat_hemi = "N";
    f.lat_deg = "43";
    f.lat_min = "21.1";
    f.lon_hemi = "W";
    f.lon_deg = "128";
    f.lon_min = "45.3";
    f.frequency = "122.9";
    f.elevation = "250";
    f.ident = "FARM";
    f.runway = "2100";
    f.variation = "W19";
    f.comments = "grass, call ahead";
    return f;
}

// Fixed position and default values elsewhere: the tests that use it look at names, identifiers,
// counts and bytes, so two records differ only in what the caller passes.
UserRecord record(std::string name, std::string ident) {
    UserRecord u;
    u.name = std::move(name);
    u.ident = std::move(ident);
    u.position = {1, 0, 47, 50, 122, 0, 30, 15};
    return u;
}

TEST(UserWaypointForm, ReadsEveryFieldIntoTheRecord) {
    // The result holds either a record or a problem text, so the record is asserted before it is
    // dereferenced and the problem is printed when it is absent.
    FormReading r = recordFromForm(farmForm());
    ASSERT_TRUE(r.record) << r.problem;
    const UserRecord& u = *r.record;
    EXPECT_EQ(u.name, "Farm strip");
    // 43 21.1 N: degrees 43, whole minutes 21, hundredths 10, the north flag.
    EXPECT_EQ(u.position.lat_hemisphere, 1);
    EXPECT_EQ(u.position.lat_deg, 43);
    EXPECT_EQ(u.position.lat_min, 21);
    EXPECT_EQ(u.position.lat_hundredths, 10);
    EXPECT_EQ(u.position.lon_hemisphere, 0);
    EXPECT_EQ(u.position.lon_deg, 128);
    EXPECT_EQ(u.position.lon_min, 45);
    EXPECT_EQ(u.position.lon_hundredths, 30);
    // Frequencies are stored as whole hundredths: 122.9 becomes 12290.
    EXPECT_EQ(u.freq_hundredths, 12290);
    EXPECT_EQ(u.elev_ft, 250);
    EXPECT_EQ(u.ident, "FARM");
    EXPECT_EQ(u.rwy_length_ft, 2100);
    // Variation is signed with west positive, so W19 is 19 and an easterly value would be
    // negative.
    EXPECT_EQ(u.var_deg_west, 19);
    EXPECT_EQ(u.comments, "grass, call ahead");
    // Codes are thousandths of a degree, offset by 90000 for latitude and 180000 for longitude,
    // with north and west counted upwards. 21.1' is 351.67 thousandths and the fraction is
    // dropped, giving 90000 + 43351; 128 45.3 W is exactly 128755, giving 308755.
    EXPECT_EQ(packedToGeo(u.position), (GeoPosition{133351, 308755}));
}

// Letters are read without regard to case, a leading zero in the variation is optional, and a
// blank variation counts as zero rather than as an error. East turns the number negative: e5 and
// E05 both give -5.
TEST(UserWaypointForm, HemispheresAndVariationInEitherCase) {
    struct Case {
        const char *lat_hemi, *lon_hemi, *variation;
        uint8_t lat_flag, lon_flag;
        int16_t var;
    } cases[] = {
        {"N", "W", "W19", 1, 0, 19}, {"s", "e", "e5", 0, 1, -5}, {"S", "E", "E05", 0, 1, -5},
        {"n", "w", "w0", 1, 0, 0},   {"N", "W", "", 1, 0, 0},
    };
    for (const auto& c : cases) {
        UserWaypointForm f = farmForm();
        f.lat_hemi = c.lat_hemi;
        f.lon_hemi = c.lon_hemi;
        f.variation = c.variation;
        FormReading r = recordFromForm(f);
        ASSERT_TRUE(r.record) << c.variation << ": " << r.problem;
        EXPECT_EQ(r.record->position.lat_hemisphere, c.lat_flag) << c.lat_hemi;
        EXPECT_EQ(r.record->position.lon_hemisphere, c.lon_flag) << c.lon_hemi;
        EXPECT_EQ(r.record->var_deg_west, c.var) << c.variation;
    }
}

TEST(UserWaypointForm, RefusesFieldsThatDoNotRead) {
    struct Case {
        // A pointer to member lets one table aim each bad text at a different field of the form.
        std::string UserWaypointForm::*field;
        const char* text;
        const char* problem_word;
    } cases[] = {
        {&UserWaypointForm::name, "   ", "name"},
        {&UserWaypointForm::lat_hemi, "X", "latitude"},
        {&UserWaypointForm::lat_deg, "", "latitude"},
        {&UserWaypointForm::lat_deg, "91", "latitude"},
        {&UserWaypointForm::lat_deg, "4x", "latitude"},
        {&UserWaypointForm::lat_min, "60.0", "latitude"},
        {&UserWaypointForm::lat_min, "-1", "latitude"},
        {&UserWaypointForm::lon_hemi, "N", "longitude"},
        {&UserWaypointForm::lon_deg, "181", "longitude"},
        {&UserWaypointForm::lon_deg, "12.5", "longitude"},
        {&UserWaypointForm::lon_min, "abc", "longitude"},
        {&UserWaypointForm::frequency, "122,9", "frequency"},
        {&UserWaypointForm::frequency, "400", "frequency"},
        {&UserWaypointForm::elevation, "250ft", "elevation"},
        {&UserWaypointForm::elevation, "40000", "elevation"},
        {&UserWaypointForm::ident, "", "identifier"},
        {&UserWaypointForm::runway, "-5", "runway"},
        {&UserWaypointForm::runway, "1.5", "runway"},
        {&UserWaypointForm::variation, "X5", "variation"},
        {&UserWaypointForm::variation, "W", "variation"},
        {&UserWaypointForm::variation, "Wx", "variation"},
    };
    for (const auto& c : cases) {
        // A fresh valid form for each case leaves one bad field, so the refusal can come from
        // nothing else and the problem text must name that field.
        UserWaypointForm f = farmForm();
        f.*c.field = c.text;
        FormReading r = recordFromForm(f);
        EXPECT_FALSE(r.record) << c.text;
        EXPECT_NE(r.problem.find(c.problem_word), std::string::npos) << c.text << ": " << r.problem;
    }
    // The edges of the ranges read.
    UserWaypointForm f = farmForm();
    // 90 and 180 degrees are accepted as long as the minutes add nothing. Blank minutes, frequency
    // and runway pass as well, whereas blank degrees are refused in the table above.
    f.lat_deg = "90";
    f.lat_min = "0";
    f.lon_deg = "180";
    f.lon_min = "";
    f.frequency = "";
    f.elevation = "-1500";
    f.runway = " ";
    EXPECT_TRUE(recordFromForm(f).record) << recordFromForm(f).problem;
    // Degrees and minutes are each in range here; only their sum passes 90, so the limit has to be
    // checked on the combined value.
    f.lat_min = "0.1";  // beyond the pole
    EXPECT_FALSE(recordFromForm(f).record);
}

TEST(UserWaypointForm, FilledFromARecordInTheEditorsFormats) {
    UserRecord u = *recordFromForm(farmForm()).record;
    // Edits the record directly to reach the cases that need padding or a sign: one-digit degrees
    // and minutes, a southern latitude and an easterly variation.
    u.var_deg_west = -7;
    u.position.lat_deg = 5;
    u.position.lat_min = 2;
    u.position.lat_hundredths = 0;
    u.position.lat_hemisphere = 0;
    const UserWaypointForm f = formFromRecord(u);
    EXPECT_EQ(f.lat_hemi, "S");
    // Degrees and minutes are padded on the left with a space to keep a fixed width, and the
    // frequency below carries a trailing space. The last part of this test shows that the form
    // reader accepts these spaces.
    EXPECT_EQ(f.lat_deg, " 5");
    EXPECT_EQ(f.lat_min, " 2.0");
    EXPECT_EQ(f.lon_hemi, "W");
    EXPECT_EQ(f.lon_deg, "128");
    EXPECT_EQ(f.lon_min, "45.3");
    EXPECT_EQ(f.frequency, "122.90 ");
    EXPECT_EQ(f.elevation, "250");
    EXPECT_EQ(f.runway, "2100");
    EXPECT_EQ(f.variation, "E07");
    // 59.97' shows as the next whole degree rather than as 60.0'.
    u.position.lat_min = 59;
    // Minutes are shown in tenths, so 59.97 rounds up to 60.0 and must carry: 5 degrees becomes 6
    // and the minutes become 0.0.
    u.position.lat_hundredths = 97;
    EXPECT_EQ(formFromRecord(u).lat_deg + formFromRecord(u).lat_min, " 6 0.0");
    // Puts back the minutes that f was made from, so that the comparison below is between f and
    // its own record.
    u.position.lat_min = 2;
    u.position.lat_hundredths = 0;
    // Read back unchanged, the record is the same.
    FormReading again = recordFromForm(f);
    ASSERT_TRUE(again.record) << again.problem;
    // The round trip is exact here because both minutes are whole tenths (2.00 and 45.30); the
    // form has no place for a further digit.
    EXPECT_EQ(packedToGeo(again.record->position), packedToGeo(u.position));
    EXPECT_EQ(again.record->var_deg_west, -7);
    EXPECT_EQ(again.record->freq_hundredths, 12290);
}

// Identifiers of new waypoints fit the file's five characters and do not
// repeat past U9999, over the whole range of numbers they are made of.
TEST(UserWaypointIdent, FiveCharactersAndNoneRepeats) {
    // Up to 9999 the number is written in decimal. From there, number - 10000 is written as a
    // letter and three base-36 digits, so each letter covers 36 * 36 * 36 = 46656 numbers and the
    // range ends at 10000 + 26 * 46656 = 1223056. Numbers outside it wrap: INT32_MAX leaves
    // 1020367, less 10000 is 1010367, which is 21, 23, 21, 27 in base 36, or VNLR.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "U0"},          {41, "U41"},        {9999, "U9999"},    {10000, "UA000"},
        {10035, "UA00Z"},   {10036, "UA010"},   {10000 + 36 * 36 * 36, "UB000"},
        {kUserIdentNumbers - 1, "UZZZZ"},        {kUserIdentNumbers, "U0"},  // round again
        {-1, "UZZZZ"},      {INT32_MAX, "UVNLR"},
    };
    for (const auto& [number, ident] : cases) EXPECT_EQ(userWaypointIdent(number), ident) << number;
    EXPECT_EQ(newUserForm(10000).ident, "UA000");
    // The name keeps the plain decimal number even where the identifier has moved on to letters.
    EXPECT_EQ(newUserForm(10000).name, "User-10000");
    std::unordered_set<std::string> seen;
    // Walks the whole range, since a clash between the decimal and the lettered forms could sit
    // anywhere; the assertions stop at the first one.
    for (int32_t n = 0; n < kUserIdentNumbers; ++n) {
        const std::string ident = userWaypointIdent(n);
        ASSERT_LE(ident.size(), 5u) << n;
        ASSERT_TRUE(seen.insert(ident).second) << n << " repeats " << ident;
    }
}

TEST(UserWaypointIdent, IdentifiersOnFileAreNotHandedOutAgain) {
    auto named = [](std::string ident) {
        UserRecord u;
        u.ident = std::move(ident);
        return u;
    };
    // "u6 " has to block U6 in spite of its case and trailing space, while FARM matches no
    // generated identifier that is tried here.
    const std::vector<UserRecord> file = {named("U5"), named("u6 "), named("UA001"), named("FARM")};
    // From 5 the search passes U5 and U6 and stops at 7. 10001 is UA001, which is taken, so 10002
    // follows; a free starting number is returned as it is.
    const std::pair<int32_t, int32_t> cases[] = {{4, 4}, {5, 7}, {6, 7}, {10000, 10000}, {10001, 10002}};
    for (const auto& [counter, first] : cases) EXPECT_EQ(firstFreeUserNumber(counter, file), first) << counter;
    EXPECT_EQ(firstFreeUserNumber(5, {}), 5);
    // Round the end of the range: U0 is on file, so U1 is next.
    EXPECT_EQ(firstFreeUserNumber(kUserIdentNumbers, {named("U0")}), kUserIdentNumbers + 1);
}

TEST(UserWaypointForm, ANewWaypointAtAChartPosition) {
    UserWaypointForm f = newUserForm(41);
    EXPECT_EQ(f.name, "User-41");
    EXPECT_EQ(f.ident, "U41");
    // A new form has no position until setFormPosition fills it.
    EXPECT_EQ(f.lat_deg, "");
    // 47.999 degrees leaves 0.999 * 60 = 59.94 minutes, shown as 59.9 and so not carried to 48.
    // The last argument is the variation with west positive, hence -16 gives E16.
    setFormPosition(f, GeoPosition{90000 + 47999, 180000 + 122500}, -16);
    EXPECT_EQ(f.lat_hemi, "N");
    EXPECT_EQ(f.lat_deg, "47");
    EXPECT_EQ(f.lat_min, "59.9");
    EXPECT_EQ(f.lon_hemi, "W");
    EXPECT_EQ(f.lon_deg, "122");
    EXPECT_EQ(f.lon_min, "30.0");
    EXPECT_EQ(f.variation, "E16");
    // Below the offsets the hemispheres turn: 90000 - 33500 is 33.5 degrees south and 180000 -
    // 151250 is 151.25 degrees east, and the minutes are counted from the distance, not from the
    // code.
    setFormPosition(f, GeoPosition{90000 - 33500, 180000 - 151250}, 3);
    EXPECT_EQ(f.lat_hemi + f.lat_deg + f.lat_min, "S33" "30.0");
    EXPECT_EQ(f.lon_hemi + f.lon_deg + f.lon_min, "E151" "15.0");
    EXPECT_EQ(f.variation, "W03");
    EXPECT_EQ(packGeo(GeoPosition{90000 + 47999, 180000 + 122500}).lat_min, 59);
    // The record keeps hundredths, so packGeo holds the 59.94 that the form shortens to 59.9.
    EXPECT_EQ(packGeo(GeoPosition{90000 + 47999, 180000 + 122500}).lat_hundredths, 94);
}

TEST(UserWaypointRows, NameAndIdentifierColumns) {
    // The identifier starts at column 21, after a name of up to 19 characters and two spaces, and
    // is itself padded to five so that rows have equal length.
    EXPECT_EQ(userWaypointRow(record("Farm strip", "FARM")), "Farm strip           FARM ");
    EXPECT_EQ(userWaypointRow(record("A name of 19 chars.", "ABCDE")), "A name of 19 chars.  ABCDE");
}

// --- USER.DAT ---------------------------------------------------------------------

class UserFile : public ::testing::Test {
protected:
    // The cirro commands below name no folder and the lock file is opened by its bare name, so
    // these tests depend on this folder being the working directory.
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    std::string bytes() const { return dir.read("USER.DAT"); }
};

TEST_F(UserFile, FailuresSayWhatWasNotDone) {
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("One", "U1")));
    const std::string before = bytes();
    struct Case {
        const char* what;
        Status status;
        ErrorKind kind;
    };
    // The three calls run while this table is being built, before any check, so the byte
    // comparison at the end covers all of them. Indexes count from 0: with one record on file, 1
    // is already past the end.
    const Case cases[] = {
        {"replace past the end", replaceUserWaypoint(dir.path(), 1, record("Nowhere", "X")), ErrorKind::Failed},
        {"remove past the end", removeUserWaypoint(dir.path(), 1), ErrorKind::UserWaypointNotDeleted},
        {"append into a missing folder", appendUserWaypoint(dir.path() / "missing", record("Two", "U2")),
         ErrorKind::Failed},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.status) << c.what;
        EXPECT_EQ(c.status.error().kind, c.kind) << c.what;
        // The fixed message goes with the general kind; a refused delete is told apart by its own
        // kind.
        if (c.kind == ErrorKind::Failed) {
            EXPECT_EQ(c.status.error().reason, kUserWaypointNotSavedMessage) << c.what;
        }
    }
    EXPECT_EQ(bytes(), before);
}

TEST_F(UserFile, CreateEditDeleteAndReopen) {
    EXPECT_FALSE(loadUserWaypoints(dir.path()).exists);
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("One", "U1")));  // the first one creates the file
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("Two", "U2")));
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("Three", "U3")));
    // Two header bytes and three records of 72 make 218.
    EXPECT_EQ(bytes().size(), 2u + 3 * 72);
    ASSERT_TRUE(replaceUserWaypoint(dir.path(), 1, record("Second", "U2B")));
    EXPECT_FALSE(replaceUserWaypoint(dir.path(), 3, record("Nowhere", "X")));
    // Taken after the replacement and before the delete, so it is both the expected backup and the
    // source of the expected remainder.
    const std::string before = bytes();
    // Record n starts at 2 + 72 * n, so the second one starts at byte 74.
    EXPECT_EQ(before.substr(2 + 72, 6), std::string("Second", 6));  // in place
    ASSERT_TRUE(removeUserWaypoint(dir.path(), 0));
    // Two records are left, so index 2 is out of range. The backup check below also shows that
    // this refused call did not replace USER.BAK.
    EXPECT_FALSE(removeUserWaypoint(dir.path(), 2));
    UserWaypointFile f = loadUserWaypoints(dir.path());
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[0].name, "Second");
    EXPECT_EQ(f.records[1].name, "Three");
    EXPECT_FALSE(f.damaged());
    // Deleting the first record must leave the header followed by everything from byte 74 on.
    EXPECT_EQ(bytes(), before.substr(0, 2) + before.substr(2 + 72));  // the others byte for byte
    // The file before the last change is kept; no temporary file is left.
    EXPECT_EQ(dir.read("USER.BAK"), before);
    int files = 0;
    // Adds one for each file that is neither USER.DAT nor its backup, such as a temporary left
    // behind.
    for (const auto& e : fs::directory_iterator(dir.path()))
        files += e.path().filename() != "USER.DAT" && e.path().filename() != "USER.BAK";
    EXPECT_EQ(files, 0);
}

TEST_F(UserFile, DeletingTheOnlyOneLeavesTheHeaderUnchanged) {
    // Starts from a header with no records, to see that an append and a delete carry its two bytes
    // through as they were.
    dir.write("USER.DAT", std::string("\x07\x01", 2));
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("Only", "U1")));
    ASSERT_TRUE(removeUserWaypoint(dir.path(), 0));
    EXPECT_EQ(bytes(), std::string("\x07\x01", 2));
}

TEST_F(UserFile, ADamagedFileKeepsItsWholeRecordsAndSaysSo) {
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("One", "U1")));
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("Two", "U2")));
    const std::string whole = bytes();
    // Cutting 30 bytes leaves 72 - 30 = 42 of the second record, which is the stray count expected
    // below.
    const std::string cut = whole.substr(0, whole.size() - 30);  // the second record cut short
    dir.write("USER.DAT", cut);
    UserWaypointFile f = loadUserWaypoints(dir.path());
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].name, "One");
    EXPECT_EQ(f.stray_bytes, 42u);
    EXPECT_EQ(userFileProblem(f),
              "USER.DAT is damaged: its last 42 bytes are not a whole waypoint. The 1 whole waypoints are kept; "
              "the next change saves the file as it was in USER.BAK.");
    // The searches read the whole records only.
    EXPECT_EQ(searchWaypoints(dir.path(), "ONE").size(), 1u);
    EXPECT_TRUE(searchWaypoints(dir.path(), "TWO").empty());
    // A change keeps the damaged file aside and writes whole records.
    ASSERT_TRUE(appendUserWaypoint(dir.path(), record("Three", "U3")));
    EXPECT_EQ(dir.read("USER.BAK"), cut);
    // Compares the header and the first record with the original; the tail is taken from the file
    // itself, as it holds the new record. The size below then shows that the 42 stray bytes are
    // gone: 2 + 2 * 72 = 146.
    EXPECT_EQ(bytes(), whole.substr(0, 2 + 72) + bytes().substr(2 + 72));
    EXPECT_EQ(bytes().size(), 2u + 2 * 72);
    EXPECT_FALSE(loadUserWaypoints(dir.path()).damaged());
    // A file cut inside its header holds no waypoints.
    dir.write("USER.DAT", "\x01");
    f = loadUserWaypoints(dir.path());
    // The file counts as present although one byte is less than its header, so damage is not
    // mistaken for a missing file.
    EXPECT_TRUE(f.exists);
    EXPECT_TRUE(f.records.empty());
    EXPECT_TRUE(f.damaged());
}

TEST_F(UserFile, FoundByNameAndIdentifierAndCarriedIntoRoutes) {
    UserRecord u = *recordFromForm(farmForm()).record;
    ASSERT_TRUE(appendUserWaypoint(dir.path(), u));
    // Case does not matter and a prefix is enough. "fa" begins both the name and the identifier,
    // yet the waypoint must be listed once.
    for (const char* text : {"farm", "FARM STRIP", "fa"}) {
        auto found = searchWaypoints(dir.path(), text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0].kind, kKindUser);
        EXPECT_EQ(found[0].ident, "FARM");
        EXPECT_EQ(found[0].name, "Farm strip");
        EXPECT_EQ(found[0].position, packedToGeo(u.position));
    }
    // A search result carries no elevation, frequency or variation that is checked above, so this
    // follows the step from a match to the values a route uses.
    const auto src = route::waypointSourceFor(dir.path(), searchWaypoints(dir.path(), "FARM")[0]);
    EXPECT_EQ(src.elevation_ft, 250);
    EXPECT_EQ(src.frequency, 12290);
    EXPECT_EQ(src.magvar_deg_west, 19);
}

// --- cirro userwpt ----------------------------------------------------------------

const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

// The arguments go through a shell, so a name with spaces needs its own quotes. Error output is
// merged into out, which lets the tests look for messages there, and a result of 0 means success.
int cirro(const std::string& args, std::string& out) {
    out.clear();
    return cw::test::runCommand(kCirro + " userwpt " + args + " 2>&1", &out);
}

TEST_F(UserFile, CommandLineListsAddsAndDeletes) {
    std::string out;
    // Positions are decimal degrees with south and west negative: -128.755 is W 128 and 0.755 * 60
    // = 45.30 minutes.
    ASSERT_EQ(cirro("add 'Farm strip' FARM 43.35 -128.755 --freq 122.9 --elev 250 --runway 2100 --var e5 "
                    "--comment grass",
                    out),
              0)
        << out;
    ASSERT_EQ(cirro("add Lake LAKE 47.5 -122.25", out), 0) << out;
    ASSERT_EQ(cirro("list", out), 0) << out;
    // Rows are separated by tabs and numbered from 1, with minutes to hundredths. Options left out
    // appear as zeros and W00, and an empty comment still leaves its tab, so the column count
    // stays the same.
    EXPECT_EQ(out,
              "1\tFARM\tFarm strip\tN 43 21.00\tW 128 45.30\t122.90\t250\t2100\tE05\tgrass\n"
              "2\tLAKE\tLake\tN 47 30.00\tW 122 15.00\t0.00\t0\t0\tW00\t\n");
    EXPECT_EQ(searchWaypoints(dir.path(), "LAKE").size(), 1u);
    // The refusals from here to the deletes must add and remove nothing, since the file is
    // expected to be down to its header after two more deletes.
    EXPECT_NE(cirro("add Bad BAD 47.5 -122.25 --elev high", out), 0);
    EXPECT_NE(out.find("elevation"), std::string::npos) << out;
    EXPECT_NE(cirro("add Bad BAD 95 -122.25", out), 0);
    EXPECT_NE(cirro("add 'A name much too long for it' BAD 45 -122", out), 0);
    EXPECT_NE(cirro("delete 3", out), 0);
    EXPECT_NE(cirro("delete NONE", out), 0);
    // An identifier is matched without regard to case. The list is renumbered after it goes, so
    // Lake is now number 1.
    ASSERT_EQ(cirro("delete farm", out), 0) << out;
    ASSERT_EQ(cirro("delete 1", out), 0) << out;
    EXPECT_EQ(bytes().size(), 2u);
    ASSERT_EQ(cirro("list", out), 0);
    EXPECT_EQ(out, "");
    // One whole record of zeros and five bytes over: the list still succeeds and reports the
    // damage beside it.
    dir.write("USER.DAT", std::string(2 + 72 + 5, '\0'));
    ASSERT_EQ(cirro("list", out), 0) << out;
    EXPECT_NE(out.find("USER.DAT is damaged: its last 5 bytes"), std::string::npos) << out;
}

// Programs that add at the same time change USER.DAT one after the other:
// every waypoint is kept.
TEST_F(UserFile, TwentyAddsAtOnceKeepTwentyWaypoints) {
    std::string script;
    // Each add is put in the background by the closing &, so the twenty processes overlap; the
    // final wait keeps the shell from returning before they have ended.
    for (int i = 0; i < 20; ++i)
        script += kCirro + " userwpt add P" + std::to_string(i) + " P" + std::to_string(i) + " 47." +
                  std::to_string(10 + i) + " -122.5 >/dev/null 2>&1 &\n";
    ASSERT_EQ(cw::test::runCommand("sh -c '" + script + "wait'"), 0);
    const UserWaypointFile f = loadUserWaypoints(dir.path());
    EXPECT_FALSE(f.damaged());
    std::set<std::string> idents;
    for (const auto& r : f.records) idents.insert(r.ident);
    // Twenty different identifiers show that no add was lost, and twenty records in all show that
    // none was written twice.
    EXPECT_EQ(idents.size(), 20u);
    EXPECT_EQ(f.records.size(), 20u);
}

TEST_F(UserFile, TheCommandLineSaysWhenTheProgramRunsThere) {
    std::string out;
    ASSERT_EQ(cirro("add Lake LAKE 47.5 -122.25", out), 0);
    // Without a lock holder the notice must not appear, which makes its presence below meaningful.
    EXPECT_EQ(out.find("is running"), std::string::npos) << out;
    // A program of the directory holds its lock (and its process id).
    const int fd = ::open("CIRROWEND.LCK", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to this open descriptor, so cirro, which opens the file for itself,
    // finds it held. Closing the descriptor releases it.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ASSERT_EQ(::write(fd, "4242\n", 5), 5);
    // The held lock does not stop the add: it succeeds with a notice, and both waypoints are on
    // file at the end.
    ASSERT_EQ(cirro("add Farm FARM 47.6 -122.25", out), 0);
    ::close(fd);
    EXPECT_NE(out.find("Cirrowend is running in " + dir.path().string() + " (process 4242); it shares USER.DAT"),
              std::string::npos)
        << out;
    EXPECT_EQ(loadUserWaypoints(dir.path()).records.size(), 2u);
}

// USER.BAK is written beside and renamed like USER.DAT: a program killed in
// the middle of a save leaves both whole.
TEST_F(UserFile, AKillDuringASaveLeavesUserBakWhole) {
    // Thirty records give each save something to write and set the floor for the sizes checked
    // below.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(appendUserWaypoint(dir.path(), record("W" + std::to_string(i), "W")));
    for (int round = 0; round < 40; ++round) {
        // Killed at a different moment of its save each round.
        const std::string delay = "0.00" + std::to_string(round % 10);
        // The result is ignored because the add may finish before the kill or be cut off by it;
        // both are allowed, and only the files are judged.
        cw::test::runCommand("sh -c '" + kCirro + " userwpt add K K 47.5 -122.5 >/dev/null 2>&1 & p=$!; sleep " +
                             delay + "; kill -9 $p 2>/dev/null; wait'");
        // USER.BAK holds the file before the last change.
        for (const auto& [name, least] : {std::pair{"USER.DAT", 30u}, std::pair{"USER.BAK", 29u}}) {
            const size_t size = dir.read(name).size();
            // Past the header the length must be a whole number of records; a remainder would mean
            // that a partly written file had taken the name.
            EXPECT_EQ((size - 2) % 72, 0u) << name << " of " << size << " bytes, round " << round;
            // Adds only make the file longer, so USER.DAT never falls below 2 + 30 * 72 = 2162
            // bytes. The backup is one change behind, hence 29 records and 2090 bytes.
            EXPECT_GE(size, 2u + least * 72) << name << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace cw::navdb
