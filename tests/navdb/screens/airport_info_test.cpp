// Airport information as text: every line and its format, the bit-set and
// communication texts, the route frequency, the cycle's date and age, and
// `cirro airport` over the same lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "airport_fixture.h"
#include "navdb/airport_info.h"
#include "navdb/reader.h"
#include "navdb/user_waypoints.h"
#include "route/route.h"
#include "route/waypoint_source.h"
#include "temp_dir.h"

namespace cw::navdb {
namespace {

namespace fs = std::filesystem;
using test::writeAirportDatabase;

// The lines carry the degree sign as the single byte 0xA1. airportInfoText turns it into the UTF-8
// pair C2 B0, so expectations on raw lines use this constant and expectations on the finished text
// do not.
const std::string kDeg(1, static_cast<char>(0xA1));

// Puts the label in front as "label: text". A line with an empty label, such as a continuation of
// the communications, is given as its text alone.
std::vector<std::string> texts(const std::vector<AirportInfoLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.label.empty() ? l.text : l.label + ": " + l.text);
    return out;
}

// Each test gets a fresh instance, so a test may rewrite or remove database files without
// affecting the next one.
class AirportInfo : public ::testing::Test {
protected:
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    // The body runs after dir is built, so the files land in the new temporary directory, which is
    // also the current one by then.
    AirportInfo() { writeAirportDatabase(dir.path()); }
};

TEST_F(AirportInfo, EveryLineOfATowerAirport) {
    // The numbers follow from the record. Latitude code 137450 is 47.450 + 90 in thousandths of a
    // degree, so 0.45 * 60 gives 27.0 minutes; longitude 302300 is 122.300 + 180, giving 18.0. The
    // runway is 119 hundreds of feet, and the pattern altitude is 433 + 1000 = 1433.
    const std::vector<std::string> expected = {
        "KTWR  Tower Field 433'",
        "Townsville, WA  USA",
        "N 47" + kDeg + " 27.0'  W 122" + kDeg + " 18.0'  E20",
        "IFR    Public    Landing Fee",
        "Longest: 11900'  paved",
        "Pattern Alt: 1433' (1000' AGL)",
        "Fuels: 100LL  Jet A  ",
        "Oxygen: high pressure  ",
        "Repairs: minor airframe  major engine  ",
        // Each frequency on the line of its description.
        "Communications: 118.00   Seattle Atis",
        "119.90   Seattle Tower",
        "090" + kDeg + " - 270" + kDeg,
        "121.70   Seattle Ground Control",
        "122.95   Unicom",
        "120.95   Seattle Tower",
        "130.10   Company Ops",  // a type the table does not hold adds nothing
    };
    EXPECT_EQ(texts(airportInfoLines(dir.path(), test::towered())), expected);
}

TEST_F(AirportInfo, AStripWithNothingKnownSaysUnknown) {
    // A three-letter identifier is padded on the left to four columns. Latitude 137300 gives
    // 47.300 degrees, or 18.0 minutes, and longitude 302230 gives 122.230, or 13.8. A pattern
    // height or bit set left unfilled still gets its line, with "unknown" as the text.
    const std::vector<std::string> expected = {
        " S50  Auburn Muni 63'",
        "Auburn, WA  USA",
        "N 47" + kDeg + " 18.0'  W 122" + kDeg + " 13.8'  E17",
        "VFR    Private/Military    No Fee",
        "Longest: 3600'  soft",
        "Pattern Alt: unknown",
        "Fuels: unknown",
        "Oxygen: unknown",
        "Repairs: unknown",
        "Communications: 122.70   Auburn Unicom",
        "122.90   Auburn Multicom",
    };
    EXPECT_EQ(texts(airportInfoLines(dir.path(), test::strip())), expected);
}

TEST(AirportBitSets, NamesEverySetBitOrUnknown) {
    // The three functions share one signature, so one table drives them all. Each name is followed
    // by two blanks, the last one included, and names come in bit order.
    struct Case {
        std::string (*text)(uint16_t);
        uint16_t bits;
        const char* expected;
    } cases[] = {
        {fuelText, 0, "unknown"},
        {fuelText, 1 << 0, "unspecified  "},
        {fuelText, (1 << 1) | (1 << 2) | (1 << 6), "73 Octane  80-87  mogas  "},
        {fuelText, (1 << 4) | (1 << 5) | (1 << 7), "100-130  115-145  Jet  "},
        {fuelText, (1 << 9) | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 13), "Jet A-1  Jet A+  Jet B  Jet 4  Jet 5  "},
        {fuelText, 1 << 15, "unknown"},  // bits beyond the table name nothing
        {oxygenText, 0, "unknown"},
        {oxygenText, 0x1F, "unspecified  high pressure  low pressure  high pressure bottle  low pressure bottle  "},
        {repairsText, 0, "unknown"},
        {repairsText, 0x0F, "minor airframe  minor engine  major airframe  major engine  "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text(c.bits), c.expected) << c.bits;
}

TEST(AirportCommTypes, TheTableTexts) {
    EXPECT_EQ(commTypeText("ACC"), "Area Control Center");
    EXPECT_EQ(commTypeText("DIR"), "Director (Appr Control/Radar)");
    EXPECT_EQ(commTypeText("ODP"), "Parametres (French Radio)");
    EXPECT_EQ(commTypeText("RSA"), "ARSA");
    EXPECT_EQ(commTypeText("VOL"), "VOLMET");
    // The code must match whole and in capitals. Anything else gives an empty text, which is why
    // the XYZ record above shows only its description.
    EXPECT_EQ(commTypeText("TW"), "");
    EXPECT_EQ(commTypeText("twr"), "");
}

TEST_F(AirportInfo, CommunicationsNeedTheirFileAndTheirRecords) {
    // No entry for the airport, an entry beyond the file, another airport's
    // records at the entry, no COMM.DAT at all: no lines, nothing read past.
    AptRecord a = test::towered();
    // Record numbers count from 1, so 0 is free to mean that the airport has no communications.
    a.comm_record = 0;
    EXPECT_TRUE(commLines(dir.path(), a).empty());
    a.comm_record = 99;
    EXPECT_TRUE(commLines(dir.path(), a).empty());
    // Record 7 exists but belongs to S50. Lines are taken only while the record's identifier is
    // the airport's own, so a wrong entry number cannot show another field's frequencies.
    a.comm_record = 7;
    EXPECT_TRUE(commLines(dir.path(), a).empty());
    fs::remove(dir.path() / "COMM.DAT");
    EXPECT_TRUE(commLines(dir.path(), test::towered()).empty());
    const auto lines = airportInfoLines(dir.path(), test::towered());
    // The full window has 16 lines for this airport, 7 of them communications: six frequencies and
    // the sector line. Without the file 9 remain, and no empty "Communications" label is left
    // behind.
    ASSERT_EQ(lines.size(), 9u);  // the rest of the window stays
    EXPECT_EQ(lines.back().label, "Repairs");
}

TEST_F(AirportInfo, TheRouteFrequencyPrefersTowerThenAtisUnicomMulticom) {
    // The type decides before the position in the file: with UNI 122.95 ahead of ATI 118.00 the
    // result is 11800. Ground control alone does not count and leaves the default 12295. A tower
    // whose digits cannot be read ("1x9") is passed over, so the unicom behind it gives 12280.
    struct Case {
        std::vector<CommRecord> records;
        int16_t expected;
    } cases[] = {
        {test::sampleComm(), 12095},  // the last of two towers
        {{test::comm("UNI", "122", "95", "", "KTWR"), test::comm("ATI", "118", "00", "", "KTWR")}, 11800},
        {{test::comm("MUL", "122", "90", "", "KTWR"), test::comm("UNI", "123", "00", "", "KTWR")}, 12300},
        {{test::comm("GND", "121", "70", "", "KTWR"), test::comm("MUL", "122", "90", "", "KTWR")}, 12290},
        {{test::comm("GND", "121", "70", "", "KTWR")}, 12295},
        {{test::comm("TWR", "1x9", "90", "", "KTWR"), test::comm("UNI", "122", "80", "", "KTWR")}, 12280},
        {{}, 12295},
    };
    // Its comm_record is 1, so every list written below is read from its first record.
    AptRecord a = test::towered();
    for (const auto& c : cases) {
        // The last case writes a file with no records. That differs from the missing file tested
        // after the loop, though both end at the default.
        test::writeNav(dir.path(), kCommFile, c.records, encodeCommRecord);
        EXPECT_EQ(airportRadioFrequency(dir.path(), a), c.expected) << c.records.size();
    }
    fs::remove(dir.path() / "COMM.DAT");
    EXPECT_EQ(airportRadioFrequency(dir.path(), a), kDefaultAirportFrequency);
}

TEST_F(AirportInfo, AnAirportAddedToARouteCarriesItsFrequency) {
    struct Case {
        AptRecord apt;
        int16_t frequency;
    } cases[] = {{test::towered(), 12095}, {test::strip(), 12270}};
    for (const auto& c : cases) {
        // The record holds only position, kind and identifier, so the frequency and elevation
        // checked below have to come from looking the airport up in the database.
        auto rec = makeNavRecord(c.apt.position, kKindAirport, c.apt.ident, "", "", "", "");
        const route::WaypointSource src = route::waypointSourceFor(dir.path(), rec);
        EXPECT_EQ(src.frequency, c.frequency) << c.apt.ident;
        EXPECT_EQ(src.elevation_ft, c.apt.elev_ft) << c.apt.ident;
    }
}

TEST_F(AirportInfo, CirroRouteNewCarriesTheFrequencies) {
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft" / "N5172T.AIR", dir.path() / "N5172T.AIR");
    std::string out;
    // T.RTE is a relative name and lands in the fixture's directory because that is the current
    // one. Error output is merged into out so that a failure shows its reason.
    ASSERT_EQ(cw::test::runCommand(std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro route new KTWR S50 -o T.RTE "
                                   "--aircraft N5172T 2>&1",
                                   &out),
              0)
        << out;
    route::RouteFileDamage damage;
    auto file = route::readRouteFile(dir.path() / "T.RTE", damage);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->waypoints.size(), 2u);
    EXPECT_EQ(file->waypoints[0].frequency, 12095);  // tower
    EXPECT_EQ(file->waypoints[1].frequency, 12270);  // unicom
}

TEST(RadioFrequencyCodes, AnEightThirtyThreeChannelKeepsItsThirdDecimal) {
    struct Case {
        int khz;
        // One 16-bit code holds both kinds of channel, told apart by sign. 122950 / 10 = 12295 is
        // positive; 118805 is no multiple of 10, so it becomes -(118805 / 5) = -23761. A value
        // that is no multiple of 5 has no code.
        std::optional<int16_t> code;
        const char* text;
    } cases[] = {
        {122950, 12295, "122.95"},    // two decimals: hundredths, as every older file holds them
        {136990, 13699, "136.99"},
        {118010, 11801, "118.01"},
        {118805, -23761, "118.805"},  // 8.33 kHz channels: minus kHz / 5
        {132005, -26401, "132.005"},
        {118803, std::nullopt, ""},   // no channel
        {-5, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(radioFrequencyCode(c.khz), c.code) << c.khz;
        // Values without a code have nothing to convert back; for the others, code to kHz must be
        // an exact round trip.
        if (!c.code) continue;
        EXPECT_EQ(radioFrequencyKhz(*c.code), c.khz) << c.khz;
        EXPECT_EQ(radioFrequencyText(*c.code), c.text) << c.khz;
    }
    // The second argument is a minimum width, filled on the left: seven characters become eight.
    EXPECT_EQ(radioFrequencyText(-23761, 8), " 118.805");
}

TEST_F(AirportInfo, AnEightThirtyThreeTowerIsShownAndCarriedToTheRoute) {
    CommRecord tower = test::comm("TWR", "118", "80", "SEATTLE", "KTWR");
    // The third decimal has a field of its own, so 118, 80 and 5 together read as 118.805.
    tower.freq_thousandths = "5";
    test::writeNav(dir.path(), kCommFile, std::vector<CommRecord>{test::comm("ATI", "118", "00", "", "KTWR"), tower},
                   encodeCommRecord);
    const std::vector<std::string> lines = commLines(dir.path(), test::towered());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "118.00   Atis");
    // Six characters and three blanks, or seven and two: both make nine columns before the
    // description.
    EXPECT_EQ(lines[1], "118.805  Seattle Tower");  // the descriptions in one column still
    EXPECT_EQ(airportRadioFrequency(dir.path(), test::towered()), -23761);

    // A user waypoint typed on such a channel keeps it too.
    UserWaypointForm form = newUserForm(1);
    form.lat_hemi = "N", form.lat_deg = "47", form.lat_min = "27.0";
    form.lon_hemi = "W", form.lon_deg = "122", form.lon_min = "18.0";
    form.elevation = "0", form.runway = "0", form.variation = "E15";
    // The form shows a frequency in seven characters, so "122.8" comes back as "122.80" with a
    // trailing blank.
    for (const auto& [typed, shown] : {std::pair{"118.805", "118.805"}, std::pair{"122.8", "122.80 "}}) {
        form.frequency = typed;
        FormReading r = recordFromForm(form);
        ASSERT_TRUE(r.record) << r.problem;
        EXPECT_EQ(formFromRecord(*r.record).frequency, shown) << typed;
    }
    const std::string cirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro userwpt ";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(cirro + "add Farm FARM 47.5 -122.25 --freq 118.805 2>&1", &out), 0) << out;
    ASSERT_EQ(cw::test::runCommand(cirro + "list 2>&1", &out), 0) << out;
    // The tabs on both sides make sure that the whole column is 118.805, not a longer or shortened
    // number.
    EXPECT_NE(out.find("\t118.805\t"), std::string::npos) << out;
}

TEST_F(AirportInfo, FindsAnAirportByIdentifierInAnyCase) {
    ASSERT_TRUE(findAirport(dir.path(), "ktwr "));
    // KTWR is the second record in the file; comm_record 1 tells it from S50, which has 7.
    EXPECT_EQ(findAirport(dir.path(), "ktwr ")->comm_record, 1);
    // A leading part of an identifier is no match, and neither is an empty one.
    EXPECT_FALSE(findAirport(dir.path(), "KTW"));
    EXPECT_FALSE(findAirport(dir.path(), ""));
}

TEST(AirportInfoText, LabelColumnLineEndsAndDegreeSign) {
    // Lines before the first label start at the margin. From the first label on, texts start at
    // column 16: "Fuels" plus eleven blanks, or sixteen blanks for a line without a label.
    // Trailing blanks are cut.
    const std::vector<AirportInfoLine> lines = {
        {"", "KTWR  Tower Field 433'"}, {"", "N 47" + kDeg + " 27.0'"}, {"Fuels", "100LL  "}, {"", "119.90"}};
    EXPECT_EQ(airportInfoText(lines),
              "KTWR  Tower Field 433'\r\nN 47\xC2\xB0 27.0'\r\nFuels           100LL\r\n                119.90\r\n");
    EXPECT_EQ(airportInfoText(lines, "\n").find('\r'), std::string::npos);
}

// --- The NavData cycle ---------------------------------------------------------

TEST_F(AirportInfo, EffectiveDateOfTheCycleNumber) {
    // Cycles 40 and 41 are 28 days apart, but cycle 1 is off that grid: 40 steps of 28 days back
    // from 01/06/94 reach 12/13/90, not 01/01/91. Plain multiplication from cycle 1 would
    // therefore miss the later dates. Numbers 0 and 65535 name no date and give an empty text.
    struct Case {
        uint16_t cycle;
        const char* text;
    } cases[] = {{1, "NavData Effective: 01/01/91"}, {40, "NavData Effective: 12/09/93"},
                 {41, "NavData Effective: 01/06/94"}, {0, ""}, {65535, ""}};
    for (const auto& c : cases) {
        writeAirportDatabase(dir.path(), c.cycle);
        EXPECT_EQ(navDataEffectiveText(dir.path()), c.text) << c.cycle;
    }
    fs::remove(dir.path() / "APT.DAT");
    EXPECT_EQ(navDataEffectiveText(dir.path()), "");
}

TEST_F(AirportInfo, ObsoleteAfterFourCycles) {
    writeAirportDatabase(dir.path(), 41);  // 01/06/94
    // Four cycles are 4 * 28 = 112 days, and the limit itself still counts as current: 01/06/94 +
    // 112 is 04/28/94, so the warning begins on 04/29. A day before the effective date is not
    // obsolete either.
    struct Case {
        CivilDate today;
        bool obsolete;
    } cases[] = {{{1994, 1, 6}, false}, {{1994, 4, 28}, false},  // 112 days: still the fourth cycle
                 {{1994, 4, 29}, true},  {{1993, 12, 1}, false}, {{2026, 12, 22}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(navDataObsolete(dir.path(), c.today), c.obsolete) << formatDate(c.today);
    // The sign runs from today to the effective date, so data already in force gives a negative
    // number.
    EXPECT_EQ(navDataAgeDays(dir.path(), {1994, 4, 29}), -113);
    // A cycle number that names no cycle cannot be trusted; no database at
    // all has nothing to warn about.
    writeAirportDatabase(dir.path(), 0);
    EXPECT_TRUE(navDataObsolete(dir.path(), {1994, 1, 6}));
    fs::remove(dir.path() / "APT.DAT");
    EXPECT_FALSE(navDataObsolete(dir.path(), {2026, 12, 22}));
}

TEST(AirportBundledData, EffectiveIn2013AndObsoleteToday) {
    const fs::path data = fs::path(CIRRO_BINARY_DIR) / "navdata";
    if (!fs::exists(data / "APT.DAT")) GTEST_SKIP() << "no bundled database built";
    const std::string text = navDataEffectiveText(data);
    // Only the length and the year are compared, which leaves the day within 2013 open.
    ASSERT_EQ(text.size(), std::string("NavData Effective: 12/12/13").size()) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "13");
    EXPECT_TRUE(navDataObsolete(data, today()));
    // The caution names the data's real source and cycle and how to update.
    const auto lines = navDataCautionLines(navDataSource(data));
    const std::vector<std::string> expected = {
        "CAUTION - This NavData is obsolete. Do not", "use this data for flight planning.  It is:",
        "FlightGear open data (not current), AIRAC 1310", "To update it, run \"cirro navdata update\", or",
        "choose Chart / Preferences / Database / Update..."};
    EXPECT_EQ(lines, expected);
}

TEST_F(AirportInfo, TheSourceNoteOfADatabaseAndOfOneCompiledBeforeIt) {
    // Keys may come in any order. Control characters are dropped from a value, a line without "="
    // is ignored, and a missing name becomes "unknown source" while a missing cycle stays empty.
    struct Case {
        const char* note;  // nullptr: no SOURCE.TXT
        const char* name;
        const char* cycle;
    } cases[] = {
        {nullptr, "unknown source", ""},
        {"source=OurAirports open data\ncycle=AIRAC 2701\n", "OurAirports open data", "AIRAC 2701"},
        {"cycle=\nsource=A set\x01 of mine\r\nnoise\n", "A set of mine", ""},
        {"", "unknown source", ""},
    };
    for (const Case& c : cases) {
        // Clears the note of the previous case; otherwise a case with nullptr could read an older
        // one. Removing a file that is not there is no error.
        fs::remove(dir.path() / kSourceNoteFile);
        if (c.note) dir.write(kSourceNoteFile, c.note);
        const NavDataSource s = navDataSource(dir.path());
        EXPECT_EQ(s.name, c.name) << (c.note ? c.note : "none");
        EXPECT_EQ(s.cycle, c.cycle) << (c.note ? c.note : "none");
    }
    // With no cycle, the line is the name alone, without the comma that joins the two.
    EXPECT_EQ(navDataCautionLines(NavDataSource{})[2], "unknown source");
}

// --- cirro airport -----------------------------------------------------------------

const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

TEST_F(AirportInfo, CommandLinePrintsTheSameLines) {
    std::string out;
    EXPECT_EQ(cw::test::runCommand(kCirro + " airport ktwr --data " + dir.path().string(), &out), 0);
    // The command prints with bare line feeds, hence the second argument; the default is CR LF.
    std::string expected = airportInfoText(airportInfoLines(dir.path(), test::towered()), "\n");
    EXPECT_EQ(out, expected);
    out.clear();
    EXPECT_NE(cw::test::runCommand(kCirro + " airport KXXX --data " + dir.path().string() + " 2>&1", &out), 0);
    EXPECT_NE(out.find("no airport with the identifier 'KXXX'"), std::string::npos) << out;
    // An unreadable database must be reported as such, not as an unknown identifier.
    fs::remove(dir.path() / "APT.DAT");
    out.clear();
    EXPECT_NE(cw::test::runCommand(kCirro + " airport KTWR --data " + dir.path().string() + " 2>&1", &out), 0);
    EXPECT_NE(out.find("cannot read APT.DAT"), std::string::npos) << out;
}

TEST(AirportBundledData, CommandLineShowsKseaWithItsFrequencies) {
    const fs::path data = fs::path(CIRRO_BINARY_DIR) / "navdata";
    if (!fs::exists(data / "COMM.DAT")) GTEST_SKIP() << "no bundled database built";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(kCirro + " airport KSEA --data " + data.string(), &out), 0);
    // rfind from position 0 can match only at the start, so this tests that the output begins with
    // the identity line.
    EXPECT_EQ(out.rfind("KSEA  Seattle Tacoma Intl 433'\n", 0), 0u) << out;
    EXPECT_NE(out.find("\nCommunications  "), std::string::npos) << out;
    EXPECT_NE(out.find(" Tower\n"), std::string::npos) << out;
    auto ksea = findAirport(data, "KSEA");
    ASSERT_TRUE(ksea);
    const int16_t f = airportRadioFrequency(data, *ksea);
    char freq[16];
    // Rebuilds the frequency column as the listing prints it, for example 11990 as "119.90" and
    // three blanks. This fits codes in hundredths, which are positive.
    std::snprintf(freq, sizeof freq, "%d.%02d   ", f / 100, f % 100);
    const size_t at = out.find(freq);
    ASSERT_NE(at, std::string::npos) << freq << out;  // the tower frequency is listed, on its tower's line
    // Cuts from the frequency to the end of its line, so a "Tower" on some other line cannot
    // satisfy the check.
    EXPECT_NE(out.substr(at, out.find('\n', at) - at).find("Tower"), std::string::npos) << out;
    EXPECT_NE(f, kDefaultAirportFrequency);
}

}  // namespace
}  // namespace cw::navdb
