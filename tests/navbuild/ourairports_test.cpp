// The OurAirports CSV files compiled with an X-Plane set's fixes and
// airways, through the command line, and read back by the program's own
// readers; and the CSV rules the files rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navbuild/ourairports.h"
#include "navdb/airport_info.h"
#include "navdb/airway_records.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "temp_dir.h"

namespace cw::navbuild {
namespace {

namespace fs = std::filesystem;

// The tests run the built program as a user would, so they cover option parsing and exit statuses
// as well as the compiling.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";
// Single quotes keep the shell from splitting a path at a space. The path itself must hold no
// single quote.
std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Replaces a file that is already there, which lets SetUp run twice in one test. Binary mode keeps
// the bytes as given, and the temporary stream closes at the end of the statement, so the text is
// on disk before the program reads it.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(CsvRecords, SplitsQuotedFieldsAsPublished) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> rows;
        // The line on which each record begins, counted in physical lines and not in records,
        // because warnings quote it.
        std::vector<long> lines;
    };
    const Case cases[] = {
        {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"\"Smith, John\",\"say \"\"hi\"\"\",x\r\n", {{"Smith, John", "say \"hi\"", "x"}}, {1}},
        {"\"two\nlines\",b\nnext,\n", {{"two\nlines", "b"}, {"next", ""}}, {1, 3}},
        {"\xEF\xBB\xBFid,name\n\n5,\"\"\n", {{"id", "name"}, {"5", ""}}, {1, 3}},
        {"last,no,newline", {{"last", "no", "newline"}}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> rows;
        std::vector<long> lines;
        forEachCsvRecord(c.text, [&](long line, const std::vector<std::string>& f) {
            rows.push_back(f);
            lines.push_back(line);
        });
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(OurAirportsRunways, SurfacesAsTheSiteWritesThem) {
    // "unpaved" contains "paved" and must still come out soft. Upper, lower and mixed case are
    // accepted, and so are compounds such as "ASPH-CONC". Text that tells nothing, including an
    // empty field, gives Unknown and not a guess.
    const std::pair<const char*, Surface> cases[] = {
        {"ASP", Surface::Paved},     {"asphalt", Surface::Paved},  {"ASPH-CONC", Surface::Paved},
        {"Bitumen", Surface::Paved}, {"PEM", Surface::Paved},      {"TURF-G", Surface::Soft},
        {"Grass / gravel", Surface::Soft}, {"GRVL", Surface::Soft}, {"dirt", Surface::Soft},
        {"unpaved", Surface::Soft},  {"WATER", Surface::Water},    {"", Surface::Unknown},
        {"UNK", Surface::Unknown},   {"U", Surface::Unknown},
    };
    for (const auto& [text, surface] : cases) {
        // The three lists run in parallel: the same index in each describes one airport. The
        // runway row below names that airport by both its id, 1, and its ident, KAAA.
        OurAirportsData data;
        data.airports.emplace_back();
        data.airport_ids.push_back("1");
        data.airport_source_idents.push_back("KAAA");
        Diagnostics diag;
        // The surface is quoted so that the empty case is still a field of its own. The header has
        // just these four columns, so the reader must manage without the runway end columns.
        const std::string csv = std::string("airport_ref,airport_ident,length_ft,surface\n1,KAAA,3000,\"") + text + "\"\n";
        ASSERT_TRUE(parseOurAirportsRunways(csv, "runways.csv", diag, data));
        ASSERT_EQ(data.airports[0].runways.size(), 1u) << text;
        EXPECT_EQ(data.airports[0].runways[0].surface, surface) << text;
        // With no end columns in the file, the runway is kept for its length and surface but its
        // ends are marked as not known.
        EXPECT_FALSE(data.airports[0].runways[0].ends_known);
    }
}

// Columns in another order than the site's and one it may add later
// ("keywords"), as the reader must find them by name.
const char* kAirports =
    "\"id\",\"ident\",\"type\",\"name\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\",\"continent\","
    "\"iso_country\",\"iso_region\",\"municipality\",\"scheduled_service\",\"gps_code\",\"iata_code\","
    "\"local_code\",\"keywords\"\n"
    "3875,\"KSEA\",\"large_airport\",\"Seattle Tacoma International Airport\",47.449001,-122.308998,433,\"NA\","
    "\"US\",\"US-WA\",\"Seattle\",\"yes\",\"KSEA\",\"SEA\",\"SEA\",\"Seattle, Tacoma\"\n"
    "20001,\"US-0042\",\"small_airport\",\"Smith Private Strip\",47.60,-122.10,,\"NA\",\"US\",\"US-WA\","
    "\"Redmond\",\"no\",\"\",\"\",\"WA42\",\n"
    "20002,\"KHEL\",\"heliport\",\"Some Heliport\",47.50,-122.20,10,\"NA\",\"US\",\"US-WA\",\"\",\"no\",\"\",\"\",\"\",\n"
    "20003,\"KOLD\",\"closed_airport\",\"Old Field\",47.51,-122.21,10,\"NA\",\"US\",\"US-WA\",\"\",\"no\",\"\",\"\",\"\",\n"
    "20004,\"KBAD\",\"small_airport\",\"Bad Field\",north,-122.21,10,\"NA\",\"US\",\"US-WA\",\"\",\"no\",\"\",\"\",\"\",\n"
    "20005,\"US-0099\",\"small_airport\",\"No Code Field\",47.61,-122.11,10,\"NA\",\"US\",\"US-WA\",\"\",\"no\",\"\",\"\",\"\",\n";
// KSEA's longest runway is closed, and the strip's longer runway has no surface. The longest
// runway's length and surface, checked below, therefore show which row was chosen. The strip's
// ends have names but no coordinates.
const char* kRunways =
    "\"id\",\"airport_ref\",\"airport_ident\",\"length_ft\",\"width_ft\",\"surface\",\"lighted\",\"closed\","
    "\"le_ident\",\"le_latitude_deg\",\"le_longitude_deg\",\"le_elevation_ft\",\"le_heading_degT\","
    "\"le_displaced_threshold_ft\",\"he_ident\",\"he_latitude_deg\",\"he_longitude_deg\"\n"
    "1,3875,\"KSEA\",11901,150,\"CON\",1,0,\"16L\",47.4638,-122.308,,,,\"34R\",47.4312,-122.308\n"
    "2,3875,\"KSEA\",12500,150,\"CON\",1,1,\"16X\",47.4638,-122.310,,,,\"34X\",47.4312,-122.310\n"
    "3,20001,\"US-0042\",2100,40,\"Turf-G\",0,0,\"02\",,,,,,\"20\",,\n"
    "4,20001,\"US-0042\",2600,40,\"\",0,0,\"07\",,,,,,\"25\",,\n";
const char* kFrequencies =
    "\"id\",\"airport_ref\",\"airport_ident\",\"type\",\"description\",\"frequency_mhz\"\n"
    "1,3875,\"KSEA\",\"TWR\",\"SEATTLE TWR\",118.805\n"
    "2,3875,\"KSEA\",\"GND\",\"SEATTLE, GND \"\"WEST\"\"\",121.7\n"
    "3,3875,\"KSEA\",\"ATIS\",\"ATIS\",127.25\n"
    "4,20001,\"US-0042\",\"CTAF\",\"CTAF\",122.9\n"
    "5,3875,\"KSEA\",\"TWR\",\"BROKEN\",tower\n";
// SEA has two different variations, 19.0 slaved and 15.6 magnetic, so the test can tell which one
// is stored. The DME has the VOR's frequency, so only its type sets it apart.
const char* kNavaids =
    "\"id\",\"filename\",\"ident\",\"name\",\"type\",\"frequency_khz\",\"latitude_deg\",\"longitude_deg\","
    "\"elevation_ft\",\"iso_country\",\"dme_frequency_khz\",\"dme_channel\",\"dme_latitude_deg\","
    "\"dme_longitude_deg\",\"dme_elevation_ft\",\"slaved_variation_deg\",\"magnetic_variation_deg\","
    "\"usageType\",\"power\",\"associated_airport\"\n"
    "1,\"x\",\"SEA\",\"Seattle\",\"VORTAC\",116800,47.435361,-122.309611,354,\"US\",,,,,,19.0,15.6,\"BOTH\",\"HIGH\",\"KSEA\"\n"
    "2,\"x\",\"XYZ\",\"Xray\",\"NDB\",362,47.5,-122.5,0,\"US\",,,,,,,15.0,\"LO\",\"MEDIUM\",\n"
    "3,\"x\",\"DMX\",\"Dme only\",\"DME\",116800,47.6,-122.6,0,\"US\",,,,,,,15.0,\"LO\",\"MEDIUM\",\n";
const char* kFix = "I\n1101 Version - data cycle 1310\n 47.700000 -122.300000 ACORN ENRT K1\n99\n";
// The segment's ends repeat the coordinates of SEA in kNavaids and of ACORN in kFix. Change them
// together, or the airway no longer runs between the two.
const char* kAwy = "I\n640 Version\nSEA  47.435361 -122.309611 ACORN 47.700000 -122.300000 1 020 180 V23\n99\n";

class OurAirportsBuild : public ::testing::Test {
protected:
    // Also called in the middle of a test to restore good inputs, so each step must work when the
    // files exist; without overwrite_existing the copy would throw the second time. It leaves the
    // database folder alone.
    void SetUp() override {
        writeFile(oa() / "airports.csv", kAirports);
        writeFile(oa() / "runways.csv", kRunways);
        writeFile(oa() / "airport-frequencies.csv", kFrequencies);
        writeFile(oa() / "navaids.csv", kNavaids);
        writeFile(xp() / "fix.dat", kFix);
        writeFile(xp() / "awy.dat", kAwy);
        fs::create_directories(src());
        fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src() / "wmm-2025.json",
                      fs::copy_options::overwrite_existing);
    }
    fs::path oa() const { return tmp.path() / "ourairports"; }
    // The folder's name, "airac", appears in the source name that the build test expects.
    fs::path xp() const { return tmp.path() / "airac"; }
    fs::path src() const { return tmp.path() / "src"; }
    fs::path db() const { return tmp.path() / "db"; }
    // Returns the program's exit status. Standard error is folded into the output because the
    // warnings are checked there. The fixed date keeps the result independent of the day the test
    // runs, and the region takes in the positions given in the fixture's files.
    int build(std::string& out) {
        return test::runCommand(kCirro + " navdata build --quiet --source ourairports " + quote(oa()) + " --airac " +
                                    quote(xp()) + " --src " + quote(src()) + " --out " + quote(db()) +
                                    " --region 40 55 -130 -110 --date 2026-07-01 2>&1",
                                &out, tmp.path());
    }
    test::TempDir tmp;
};

TEST_F(OurAirportsBuild, CompilesAirportsRunwaysFrequenciesAndNavaidsWithTheSetsAirways) {
    std::string out;
    ASSERT_EQ(build(out), 0) << out;
    // The damaged rows are named by file and line; nothing else is.
    EXPECT_NE(out.find("airports.csv:6: warning: airport KBAD has no position on the globe; skipped"), std::string::npos) << out;
    EXPECT_NE(out.find("airport-frequencies.csv:6: warning: frequency \"tower\""), std::string::npos) << out;
    // Of the six rows in kAirports, KSEA and the strip remain.
    EXPECT_NE(out.find("2 airports"), std::string::npos) << out;
    EXPECT_NE(out.find("airports.csv: warning: 1 airports left out: neither ident, gps_code nor local_code"),
              std::string::npos)
        << out;  // the strip's local code WA42 fits; US-0099 has none that does

    std::vector<navdb::AptRecord> apts;
    auto f = navdb::NavFile::open(db(), navdb::kAptFile);
    ASSERT_TRUE(f);
    while (auto a = navdb::decodeAs(f->next(), navdb::decodeAptRecord)) apts.push_back(*a);
    // The loop also ends at a record that does not decode, so the count must be checked before the
    // indices are used. They rely on KSEA being stored before WA42.
    ASSERT_EQ(apts.size(), 2u);  // heliport, closed field and the damaged row left out
    const navdb::AptRecord& sea = apts[0];
    EXPECT_EQ(sea.ident, "KSEA");
    EXPECT_EQ(sea.elev_ft, 433);
    EXPECT_EQ(sea.state, "WA");
    EXPECT_EQ(sea.country, "USA");
    // The open runway's 11901 ft gives 119 hundreds; the closed one would have given 125.
    EXPECT_EQ(sea.longest_rwy_hundreds_ft, 119);  // the closed 12 500 ft runway does not count
    EXPECT_EQ(sea.surface, '1');
    const navdb::AptRecord& strip = apts[1];
    EXPECT_EQ(strip.ident, "WA42");  // the local code: the site's own ident is too long
    EXPECT_EQ(strip.public_flag, 'N');
    EXPECT_EQ(strip.longest_rwy_hundreds_ft, 26);
    EXPECT_EQ(strip.surface, navdb::kUnknownFlag);  // the longest runway's surface is not given
    EXPECT_EQ(strip.runway_record, 0);              // no runway end is given: no outline
    // Both ends of KSEA's open runway have coordinates, so it has an outline record; 0 stands for
    // none.
    EXPECT_GT(sea.runway_record, 0);

    // Nothing the files do not give is invented.
    std::string info = navdb::airportInfoText(navdb::airportInfoLines(db(), sea), "\n");
    // The frequencies show at least two decimals, so 121.7 becomes 121.70, while 118.805 keeps its
    // third. The line ends in the expected text make sure that nothing follows the name.
    for (const char* expected : {"Fee unknown", "Pattern Alt     unknown", "Fuels           unknown",
                                 "Oxygen          unknown", "Repairs         unknown", "118.805  Seattle Tower\n",
                                 "121.70   Seattle, Gnd \"West\" Ground Control\n", "127.25   Atis\n"})
        EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;

    // VOR and NDB from navaids.csv; the DME alone is no VOR.
    auto vhf = navdb::NavFile::open(db(), navdb::kVhfFile);
    ASSERT_TRUE(vhf);
    auto vor = navdb::decodeAs(vhf->next(), navdb::decodeVhfRecord);
    ASSERT_TRUE(vor);
    EXPECT_EQ(vor->ident, "SEA");
    // 116800 kHz is 116.80 MHz, held as its five digits without the point.
    EXPECT_EQ(vor->freq_digits, "11680");
    EXPECT_EQ(vor->nav_class, 'H');
    // The slaved variation, 19.0, is taken and not the magnetic 15.6.
    EXPECT_EQ(vor->var_text, "E19");
    EXPECT_FALSE(navdb::decodeAs(vhf->next(), navdb::decodeVhfRecord));
    auto ndb = navdb::NavFile::open(db(), navdb::kNdbFile);
    ASSERT_TRUE(ndb);
    auto x = navdb::decodeAs(ndb->next(), navdb::decodeNdbRecord);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->ident, "XYZ");
    EXPECT_EQ(x->freq_khz, 362);

    // The set's fix and airway: V23 from the VOR to ACORN.
    auto ewp = navdb::NavFile::open(db(), navdb::kEwpFile);
    ASSERT_TRUE(ewp);
    auto acorn = navdb::decodeAs(ewp->next(), navdb::decodeEwpRecord);
    ASSERT_TRUE(acorn);
    EXPECT_EQ(acorn->ident, "ACORN");
    EXPECT_GT(acorn->airway_point, 0);
    // The single row of kAwy counts as two segments.
    EXPECT_NE(out.find("2 airway segments"), std::string::npos) << out;

    // The caution names the sources, and the old airways make it obsolete.
    const navdb::NavDataSource source = navdb::navDataSource(db());
    EXPECT_EQ(source.name, "OurAirports open data, airways of airac");
    // The cycle comes from the header line of fix.dat; the one in awy.dat names none.
    EXPECT_EQ(source.cycle, "AIRAC 1310");
    // Cycle 1310 is the tenth of 2013, long past on the date given here.
    EXPECT_TRUE(navdb::navDataObsolete(db(), {2026, 7, 1}));
}

TEST_F(OurAirportsBuild, StopsOnAMissingFileOrColumnAndKeepsTheOldDatabase) {
    std::string out;
    ASSERT_EQ(build(out), 0) << out;
    // The first build must succeed, so that there is a database for the failing ones to leave
    // alone.
    const auto before = fs::last_write_time(db() / "APT.DAT");
    struct Case {
        const char* file;
        // Null removes the file; an empty string leaves it there with no content, which must give
        // a different message.
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"navaids.csv", nullptr, "no navaids.csv under the OurAirports directory"},
        {"runways.csv", "\"id\",\"airport_ident\",\"surface\"\n", "runways.csv:1: error: has no \"length_ft\" column"},
        {"airports.csv", "", "airports.csv: error: is empty"},
    };
    for (const Case& c : cases) {
        // Undoes the damage of the case before, so that each build fails for its own reason alone.
        SetUp();  // the good files again
        if (c.text) writeFile(oa() / c.file, c.text);
        else fs::remove(oa() / c.file);
        out.clear();
        EXPECT_EQ(build(out), 1) << c.file << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("no database file was replaced"), std::string::npos) << out;
    }
    // Checked once after the loop, which covers all three failed builds.
    EXPECT_EQ(fs::last_write_time(db() / "APT.DAT"), before);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 118.805 is an 8.33 kHz channel; 118.80 would be another one.
TEST_F(OurAirportsBuild, AnEightThirtyThreeChannelSurvivesIntoTheRouteFileAndItsExport) {
    std::string out;
    ASSERT_EQ(build(out), 0) << out;
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft" / "N5172T.AIR", db() / "N5172T.AIR");
    // The commands run in the database folder, so the bare file names they are given, such as
    // T.RTE, are found and written there. The text is cleared first, so a check cannot match an
    // earlier command's output.
    auto cirro = [&](const std::string& args, std::string& text) {
        text.clear();
        return test::runCommand(kCirro + " " + args + " 2>&1", &text, db());
    };
    ASSERT_EQ(cirro("airport KSEA", out), 0) << out;
    EXPECT_NE(out.find("Communications  118.805  Seattle Tower\n"), std::string::npos) << out;
    ASSERT_EQ(cirro("route new KSEA WA42 -o T.RTE --aircraft N5172T", out), 0) << out;
    // The departure's frequency field (file offset 18 + 144): minus 118805 / 5.
    std::string bytes = readFile(db() / "T.RTE");
    ASSERT_GT(bytes.size(), 164u);
    // The field is 16 bits, low byte first. 118805 / 5 is 23761, and its negative is stored as the
    // bytes 2F A3. The casts to uint8_t stop a signed char from spreading its sign into the other
    // byte, and the cast to int16_t brings back the minus.
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint8_t>(bytes[162]) | static_cast<uint8_t>(bytes[163]) << 8), -23761);
    ASSERT_EQ(cirro("route show T.RTE", out), 0) << out;
    EXPECT_NE(out.find(" 118.805\n"), std::string::npos) << out;
    ASSERT_EQ(cirro("export gpx T.RTE -o T.GPX", out), 0) << out;
    EXPECT_NE(readFile(db() / "T.GPX").find("<cmt>118.805 MHz</cmt>"), std::string::npos) << readFile(db() / "T.GPX");
    ASSERT_EQ(cirro("navlog T.RTE", out), 0) << out;

    // A route file of before, with the two-decimal 122.95, reads as it did.
    bytes[162] = static_cast<char>(12295 & 0xFF);
    // 12295 is hex 3007, so the bytes are 07 and 30. The sign tells the two forms apart: a
    // positive value counts hundredths of a MHz, a negative one steps of 5 kHz.
    bytes[163] = static_cast<char>(12295 >> 8);
    std::ofstream(db() / "OLD.RTE", std::ios::binary) << bytes;
    ASSERT_EQ(cirro("route show OLD.RTE", out), 0) << out;
    // The older form must print with two decimals, not as 122.950.
    EXPECT_NE(out.find(" 122.95\n"), std::string::npos) << out;
    ASSERT_EQ(cirro("export gpx OLD.RTE -o OLD.GPX", out), 0) << out;
    EXPECT_NE(readFile(db() / "OLD.GPX").find("<cmt>122.95 MHz</cmt>"), std::string::npos);
}

TEST(OurAirportsCommand, RefusesAnUnknownKindOrAMissingFolder) {
    for (const char* args : {"navdata build --source jeppesen /tmp", "navdata build --source ourairports",
                             "navdata build --source xplane /tmp"}) {
        std::string out;
        // A wrong command line exits with 2, whereas a build that fails on its input files exits
        // with 1.
        EXPECT_EQ(test::runCommand(kCirro + " " + args + " 2>&1", &out), 2) << args << "\n" << out;
        EXPECT_NE(out.find("--source"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace cw::navbuild
