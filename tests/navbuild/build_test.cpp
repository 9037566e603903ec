// The whole compile on small source fixtures, read back through the
// database readers the program itself uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "navbuild/build.h"
#include "navdb/airport_info.h"
#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/cycle.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "navdb/search.h"
#include "temp_dir.h"

namespace cw::navbuild {
namespace {

namespace fs = std::filesystem;

// Four airports near Seattle plus London. KSEA lists its tower twice, as 11990 in a 54 row and
// 119900 in a 1054 row, so a test can see which one survives. KTST and KBFI name no listed city,
// and W55 has a water runway and an "[S]" tag. Changing a runway end moves latitude order, lengths
// and nearest cities together.
const char* kApt =
    "I\n1100 Version - data cycle 2013.10, build 20131335\n\n"
    "1    433 1 0 KSEA Seattle Tacoma Intl\n"
    "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
    "100 45.72 1 1 0.00 1 3 0 16R 47.46383763 -122.31786263 0.00 49.99 3 2 1 1 34L 47.44053695 -122.31806463 0.00 120.09 3 8 1 1\n"
    "54 11990 SEA TWR\n"
    "1054 119900 SEATTLE TWR\n"
    "1053 121700 SEATTLE GND\n"
    "1 21 1 0 KBFI Boeing Field King Co Intl\n"
    "100 60.96 1 1 0.00 1 3 0 14R 47.54084700 -122.31481600 0.00 0.00 3 0 0 0 32L 47.51344800 -122.29362600 0.00 0.00 3 0 0 0\n"
    "1051 122950 CTAF\n"
    "1 300 0 0 KTST Test Field\n"
    "100 20 3 0 0 0 0 0 01 47.4460 -122.2920 0 0 0 0 0 0 19 47.4500 -122.2920 0 0 0 0 0 0\n"
    "1 14 0 0 W55 [S] Kenmore Air Harbor\n"
    "101 30 0 16 47.6302 -122.3375 34 47.6250 -122.3370\n"
    "1302 state Washington\n"
    "1 79 1 0 EGLL London Heathrow\n"
    "100 50 1 0 0 0 0 0 09L 51.4775 -0.4850 0 0 0 0 0 0 27R 51.4776 -0.4335 0 0 0 0 0 0\n"
    "99\n";
// The ILS row naming KSEA is what earns that airport its 'Y' flag; no row names KBFI, which is
// expected to read 'N'. The two VORs differ in range, 130 against 40, to give classes 'H' and 'L'.
const char* kNav =
    "I\n810 Version - data cycle 2013.10\n"
    "2  47.5 -122.5 0 362 25 0.0 XYZ  XRAY NDB\n"
    "3  47.43536111 -122.30961111    354 11680 130   19.0 SEA  SEATTLE VORTAC\n"
    "3  47.91986 -122.27783 610 11060 40 20.0 PAE  PAINE VOR/DME\n"
    "4  47.43577800 -122.31123100    355 11170  18     180.337 ISZI KSEA 16C ILS-cat-III\n"
    "99\n";
// ACORN lies on V23 in the airway source, while LONER is on no airway, so the pair covers both
// values of the airway point link.
const char* kFix =
    "I\n600 Version\n"
    " 47.700000 -122.300000 ACORN\n"
    " 47.200000 -122.900000 LONER\n"
    "99\n";
// Five rows but four distinct legs, because J70 and V495 both join SEA and PAE. The last row
// starts at an NDB, which forces the compile to supply an intersection in its place.
const char* kAwy =
    "I\n640 Version\n"
    "SEA  47.435361 -122.309611 ACORN 47.700000 -122.300000 1 020 180 V23\n"
    "ACORN 47.700000 -122.300000 PAE  47.919860 -122.277830 1 030 180 V23\n"
    "SEA  47.435361 -122.309611 PAE  47.919860 -122.277830 2 180 450 J70\n"
    "SEA  47.435361 -122.309611 PAE  47.919860 -122.277830 1 040 180 V495\n"
    "XYZ  47.500000 -122.500000 SEA  47.435361 -122.309611 1 030 180 V4\n"
    "99\n";
// Tab-separated name, country, state or province, population, latitude and longitude. Population
// matters as much as position: SeaTac is slightly nearer to KBFI than Seattle is, about 0.079° of
// latitude either way, and Seattle is still expected to win.
const char* kCities =
    "Seattle\tUS\tWA\t737015\t47.60621\t-122.33207\n"
    "SeaTac\tUS\tWA\t29000\t47.44846\t-122.29217\n"
    "Tacoma\tUS\tWA\t217827\t47.25288\t-122.44429\n"
    "Everett\tUS\tWA\t110629\t47.97898\t-122.20208\n";

// Replaces a file that is already there, which lets a test call writeSources first and then swap
// in a single source of its own. The stream is a temporary, so the text is flushed and closed
// before the next statement can start a build.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Binary mode keeps "\r\n" as stored, which the byte comparisons rely on. A file that cannot be
// opened reads as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lays down a complete source tree without state or country outlines. The target must not hold a
// magnetic model yet, since copy_file reports an existing destination as an error; the writes
// before it create the directory it copies into.
void writeSources(const fs::path& src) {
    writeFile(src / "Airports/apt.dat", kApt);
    writeFile(src / "Navaids/nav.dat", kNav);
    writeFile(src / "Navaids/fix.dat", kFix);
    writeFile(src / "Navaids/awy.dat", kAwy);
    writeFile(src / "cities.tsv", kCities);
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src / "wmm-2025.json");
}

// Runs one compile with the date fixed at 1 July 2026, so the day the tests run on does not enter
// the options. The counts are dropped; callers judge the result by the return value, the
// diagnostics and the files.
bool build(const fs::path& src, const fs::path& out, Diagnostics& diag, std::optional<Region> region = std::nullopt) {
    BuildOptions opt;
    opt.src_dir = src;
    opt.out_dir = out;
    opt.year = 2026;
    opt.month = 7;
    opt.day = 1;
    // An empty region means no limit, so Heathrow is compiled as well; the fixture passes one to
    // keep it out.
    opt.region = region;
    BuildCounts counts;
    return buildNavData(opt, diag, counts);
}

// Rec is deduced from the decoder, so a layout and its decoder have to be passed as a matching
// pair. Reading stops at the first record that does not decode, which is why callers assert the
// size before they index the result.
template <class Rec>
std::vector<Rec> readAll(const fs::path& dir, const navdb::FileLayout& layout, Rec (*decode)(platform::ByteReader&)) {
    std::vector<Rec> out;
    auto f = navdb::NavFile::open(dir, layout);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // here and the empty vector then trips the caller's size check.
    EXPECT_TRUE(f.has_value()) << layout.name;
    if (!f) return out;
    while (auto rec = navdb::decodeAs(f->next(), decode)) out.push_back(*rec);
    return out;
}

// Shared by the existence test and the byte comparison of two builds; an output file added to the
// compile is covered by both once it is named here.
const char* const kAllFiles[] = {"APT.DAT",    "APT1.DAT",   "NAMES.DAT",    "VHF.DAT",     "NAMEVHF.DAT", "NDB.DAT",
                                 "EWP.DAT",    "NAMEINT.DAT", "city.dat",    "RUNWAY.DAT",  "COMM.DAT",    "MAGVAR.DAT",
                                 "NEW_W.DAT",  "NEW_PT.DAT", "NEW_NAME.DAT", "MEAS.TXT",    "HEADER.DAT",  "SEGMENT.DAT",
                                 "cHEADER.DAT", "cSEGMENT.DAT", "WORLD1.DAT", "WORLD3.DAT", "WORLD4.DAT"};

// Compiles the sources anew for each test, so a test may read or alter its output without touching
// another's. The region is south, north, west, east. Heathrow's latitude, 51.48, falls inside 40
// to 55; it is its longitude of -0.49 that lies outside -130 to -110.
class NavBuildFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeSources(tmp.path() / "src");
        // A fatal failure in SetUp makes the framework skip the test body, so the tests never read
        // a database from a failed build.
        ASSERT_TRUE(build(tmp.path() / "src", out(), diag, Region{40, 55, -130, -110}));
    }
    fs::path out() const { return tmp.path() / "out"; }
    test::TempDir tmp;
    Diagnostics diag;
};

TEST_F(NavBuildFixture, WritesEveryFileOfTheDatabase) {
    for (const char* name : kAllFiles) EXPECT_TRUE(fs::exists(out() / name)) << name;
    // The staging directory sits inside the output directory, so a successful build has to clear
    // it away after putting the files in place.
    EXPECT_FALSE(fs::exists(out() / ".navbuild-staging"));
    EXPECT_EQ(fs::file_size(out() / "MAGVAR.DAT"), 130684u);
}

TEST_F(NavBuildFixture, AirportsCarryTheirFiguresNamesAndFrequencies) {
    auto apts = readAll(out(), navdb::kAptFile, navdb::decodeAptRecord);
    // The later checks index this vector by position, so a wrong count has to stop the test here.
    ASSERT_EQ(apts.size(), 4u);  // Heathrow lies outside the region
    // Latitude order.
    EXPECT_EQ(apts[0].ident, "KSEA");
    // The order of the first two is close. The midpoint of KSEA's 16L/34R is 47.4475 and KTST's
    // runway centres on 47.4480; averaging both KSEA runways would give 47.4498 and swap them.
    EXPECT_EQ(apts[1].ident, "KTST");
    EXPECT_EQ(apts[2].ident, "KBFI");
    EXPECT_EQ(apts[3].ident, "W55");
    const auto& sea = apts[0];
    EXPECT_EQ(sea.ifr_flag, 'Y');            // the ILS names it
    // The ends of 16L/34R are 0.0326° of latitude apart, about 3.63 km or 11 900 ft, hence 119
    // hundreds. 16R/34L is shorter and must not win.
    EXPECT_EQ(sea.longest_rwy_hundreds_ft, 119);
    // Surface code 2 in the runway row becomes '1' here; further down, code 3 becomes '0' and a
    // water runway, which has no surface code, becomes '2'.
    EXPECT_EQ(sea.surface, '1');
    EXPECT_EQ(sea.elev_ft, 433);
    // KSEA has no 1302 state row in this fixture and there are no outlines, so the state has to be
    // worked out from the other sources, such as the places list.
    EXPECT_EQ(sea.state, "WA");
    EXPECT_EQ(sea.country, "USA");
    EXPECT_EQ(sea.public_flag, 'Y');
    // X-Plane sets give no pattern altitude, fee, fuel, oxygen or repairs:
    // all unknown, none invented.
    EXPECT_EQ(sea.pattern_height_ft, 0);
    EXPECT_EQ(sea.fee_flag, navdb::kUnknownFlag);
    EXPECT_EQ(sea.fuel_bits | sea.oxygen_bits | sea.repair_bits, 0);
    // The airport's own variation, E15, is not the 19.0 that the SEA station carries; the two must
    // not be mixed up although they lie about a mile apart.
    EXPECT_EQ(sea.var_text, "E15");
    EXPECT_EQ(apts[2].ifr_flag, 'N');
    EXPECT_EQ(apts[1].surface, '0');  // turf
    EXPECT_EQ(apts[3].surface, '2');  // water

    // Turns an entry number from an airport record into its text. An entry that does not decode
    // gives "?", which matches no expected name, so the comparison fails with a readable message
    // instead of a crash on an empty value.
    auto name_of = [&](uint16_t entry) {
        auto f = navdb::NavFile::open(out(), navdb::kNamesFile);
        auto e = navdb::decodeAs(navdb::readRecord(*f, entry), navdb::decodeNamesEntry);
        return e ? e->name : std::string("?");
    };
    EXPECT_EQ(name_of(sea.name_entry), "SEATTLE TACOMA INTL");
    // "SEATTLE TACOMA INTL" names two listed places, and Seattle's 737015 people beat Tacoma's
    // 217827. SeaTac is nearest but is not named, so a name match ranks above distance.
    EXPECT_EQ(name_of(sea.city_entry), "SEATTLE");                  // the biggest place its name names
    EXPECT_EQ(name_of(apts[1].city_entry), "SEATAC");               // otherwise the nearest place
    EXPECT_EQ(name_of(apts[2].city_entry), "SEATTLE");              // the bigger place wins at a like distance
    EXPECT_EQ(name_of(apts[3].name_entry), "KENMORE AIR HARBOR");   // the seaplane tag dropped

    // The kHz rows replaced the 10 kHz tower row.
    auto comms = readAll(out(), navdb::kCommFile, navdb::decodeCommRecord);
    // Airport records refer to frequencies by a number that starts at 1. KSEA's tower and ground
    // take 1 and 2, so KBFI's first frequency is 3, which is comms[2] in the vector.
    ASSERT_EQ(sea.comm_record, 1);
    ASSERT_EQ(comms.size(), 3u);
    EXPECT_EQ(comms[0].type, "TWR");
    // Both the 54 row's 11990 and the 1054 row's 119900 mean 119.90 MHz, so the value alone does
    // not tell which row was kept; the count of three records does.
    EXPECT_EQ(comms[0].freq_whole + "." + comms[0].freq_fraction, "119.90");
    EXPECT_EQ(comms[0].description, "SEATTLE");  // the reader adds "Tower" itself
    EXPECT_EQ(comms[0].airport_ident, "KSEA");
    EXPECT_EQ(comms[1].type, "GND");
    EXPECT_EQ(apts[2].comm_record, 3);
    EXPECT_EQ(comms[2].type, "UNI");
    EXPECT_EQ(comms[2].description, "CTAF");  // nothing but radio words: kept
    // 122950 kHz is stored as 122 and 95: the fraction holds two digits and the last zero is gone.
    EXPECT_EQ(comms[2].freq_whole + comms[2].freq_fraction, "12295");

    auto runways = readAll(out(), navdb::kRunwayFile, navdb::decodeRunwayRecord);
    // Two for KSEA and one each for KTST, KBFI and W55, whose water runway is stored with the land
    // ones.
    ASSERT_EQ(runways.size(), 5u);
    EXPECT_EQ(sea.runway_record, 1);
    EXPECT_EQ(runways[0].designator, "16L");
    // The source's 47.46379733 reads back as 47463000 millionths, so digits beyond a thousandth of
    // a degree do not survive in this file.
    EXPECT_EQ(runways[0].end1_lat_micro, 47463000);

    auto apt1 = readAll(out(), navdb::kApt1File, navdb::decodeAptRecord);
    // KSEA and KBFI both have runways over 11 000 ft. KTST's is 0.004° long, roughly 1 460 ft, and
    // is left out as well.
    ASSERT_EQ(apt1.size(), 2u);  // two long runways; the seaplane base is not in the reduced set
    // The reduced set uses the same entry numbers as the full one, so both files must be written
    // against the same NAMES.DAT.
    EXPECT_EQ(apt1[0].name_entry, sea.name_entry);

    // The cycle of the source's "2013.10" (effective 19 September 2013).
    auto f = navdb::NavFile::open(out(), navdb::kAptFile);
    // Rather than fix a cycle number, the test brackets the date: the cycle in the header has to
    // start on or before 19 September 2013 and the next one after it. A missing header falls back
    // to 0, which the date checks then have to reject.
    int cycle = f->header().value_or(0);
    auto eff = navdb::navDataCycleDate(cycle), next = navdb::navDataCycleDate(cycle + 1);
    ASSERT_TRUE(eff && next);
    int target = navdb::daysFromCivil({2013, 9, 19});
    EXPECT_LE(navdb::daysFromCivil(*eff), target);
    EXPECT_GT(navdb::daysFromCivil(*next), target);
}

// Compiles one airport with a frequency row per case and compares the finished text line, so the
// compile's trimming and the reader's appended type are tested together. For "GND/CLNC" the type
// already says ground, so "Clnc" is what remains in front of "Ground Control".
TEST(NavBuild, FrequencyDescriptionsDoNotRepeatTheirType) {
    // The information lines append the type's text to the description, so a
    // description of radio words keeps only what the type does not say.
    struct Case {
        const char* row;
        // The text after the frequency columns. Code 1050 can end in either "Atis" or "Awos", so
        // the type depends on the description as well as on the row code.
        const char* line;
    };
    const Case cases[] = {
        {"1054 118300 TWR", "Tower"},
        {"1054 118325 SEATTLE TWR", "Seattle Tower"},
        {"1050 118350 ATIS", "Atis"},
        {"1050 118375 D-ATIS", "D-Atis Atis"},
        {"1053 121700 GND", "Ground Control"},
        {"1053 121725 GND/CLNC", "Clnc Ground Control"},
        {"1052 121750 CLNC DEL", "Clearance Delivery"},
        {"1051 122950 CTAF", "Ctaf Unicom"},
        {"1051 122975 UNICOM", "Unicom"},
        {"1051 123000 CTAF/UNICOM", "Ctaf Unicom"},
        {"1050 123025 ASOS", "Asos Awos"},
        {"1050 123050 AWOS-3", "Awos-3 Awos"},
        {"1055 123075 APP/DEP", "Dep Approach Control"},
        {"1055 123100 BOSTON APP/DEP", "Boston Approach Control"},
        {"1056 123125 DEP", "Departure Control"},
    };
    std::string apt = "I\n1100 Version - data cycle 2013.10\n\n1    433 1 0 KSEA Seattle Tacoma Intl\n"
                      "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 "
                      "-122.30804122 0.00 121.92 3 8 1 0\n";
    // The rows follow the airport's header because a frequency belongs to the airport above it.
    // Each case has its own frequency, so a line in the output can be traced to its row.
    for (const Case& c : cases) apt += std::string(c.row) + "\n";
    test::TempDir tmp;
    writeSources(tmp.path() / "src");
    writeFile(tmp.path() / "src/Airports/apt.dat", apt + "99\n");
    Diagnostics diag;
    ASSERT_TRUE(build(tmp.path() / "src", tmp.path() / "out", diag, Region{40, 55, -130, -110}));
    auto apts = readAll(tmp.path() / "out", navdb::kAptFile, navdb::decodeAptRecord);
    ASSERT_EQ(apts.size(), 1u);
    auto lines = navdb::commLines(tmp.path() / "out", apts[0]);
    // Lines and cases are paired by index, so a dropped, merged or extra line would shift the
    // pairs that follow; the count must match before the loop starts.
    ASSERT_EQ(lines.size(), std::size(cases));
    // The first nine characters are the fixed-width part before the description. substr throws if
    // a line is shorter than that.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[i].substr(9), cases[i].line) << cases[i].row;
}

// The four keys reach KSEA by different routes: the identifier without its K, the full identifier,
// the airport's name and its city. The result is searched rather than indexed, because a key such
// as "SEA" also brings up the VOR.
TEST_F(NavBuildFixture, SearchesFindAirportsByNameCityIdentAndShortIdent) {
    for (const char* key : {"SEA", "KSEA", "SEATTLE TACOMA INTL", "SEATTLE"}) {
        auto found = navdb::searchWaypoints(out(), key);
        auto it = std::find_if(found.begin(), found.end(), [](const navdb::NavRecord& r) {
            return r.kind == navdb::kKindAirport && r.ident == "KSEA";
        });
        EXPECT_NE(it, found.end()) << key;
    }
    auto sea = navdb::searchWaypoints(out(), "SEA");
    EXPECT_TRUE(std::any_of(sea.begin(), sea.end(), [](const navdb::NavRecord& r) {
        return r.kind == navdb::kKindVor && r.ident == "SEA";
    }));
    // The NDB, and the intersection that stands for it on its airway.
    auto ndb = navdb::searchWaypoints(out(), "XYZ");
    ASSERT_EQ(ndb.size(), 2u);
    EXPECT_EQ(ndb[0].kind, navdb::kKindNdb);
    EXPECT_EQ(ndb[1].kind, navdb::kKindIntersection);
    EXPECT_EQ(ndb[1].position, ndb[0].position);
}

// Records come back in latitude order, which fixes the indices: SEA at 47.44 before PAE at 47.92,
// and LONER at 47.2 before XYZ at 47.5 and ACORN at 47.7.
TEST_F(NavBuildFixture, NavaidsAndIntersectionsKeepClassesVariationAndAirwayPoints) {
    auto vhf = readAll(out(), navdb::kVhfFile, navdb::decodeVhfRecord);
    ASSERT_EQ(vhf.size(), 2u);
    EXPECT_EQ(vhf[0].ident, "SEA");
    EXPECT_EQ(vhf[0].freq_digits, "11680");
    EXPECT_EQ(vhf[0].nav_class, 'H');
    EXPECT_EQ(vhf[0].var_text, "E19");  // the station's slaved variation
    EXPECT_EQ(vhf[1].nav_class, 'L');
    auto ewp = readAll(out(), navdb::kEwpFile, navdb::decodeEwpRecord);
    // Two fixes from the source plus the one made from the NDB. An airway point of 0 means that
    // the intersection lies on no airway.
    ASSERT_EQ(ewp.size(), 3u);
    EXPECT_EQ(ewp[0].ident, "LONER");
    EXPECT_EQ(ewp[0].airway_point, 0);
    EXPECT_EQ(ewp[1].ident, "XYZ");  // the NDB on V4 becomes an intersection the route builder can use
    EXPECT_NE(ewp[1].airway_point, 0);
    EXPECT_EQ(ewp[2].ident, "ACORN");
    EXPECT_NE(ewp[2].airway_point, 0);
    // East is negative and the unit is a tenth of a degree, so 15.5° east is -155. The loose bound
    // checks sign and scale without depending on the model's last digit.
    EXPECT_LT(ewp[2].var_tenths_west, -140);  // about 15.5° east
    auto ewp_header = navdb::NavFile::open(out(), navdb::kEwpFile)->header();
    EXPECT_EQ(ewp_header, 0);  // North America
    // This lookup works in whole degrees with the same sign, so the result is -15 where the
    // intersection record holds about -155.
    int16_t mv = navdb::magneticVariation(out(), navdb::geoFromDegrees(47.45, -122.31).lat_code,
                                          navdb::geoFromDegrees(47.45, -122.31).lon_code);
    EXPECT_EQ(mv, -15);
}

TEST_F(NavBuildFixture, AirwayClassesSplitVictorFromJetRoutes) {
    auto segs = readAll(out(), navdb::kAirwaySegmentFile, navdb::decodeAirwaySegment);
    // J70 and V495 run over the same SEA-PAE leg and share its segment; five source rows thus give
    // four legs and eight directed records.
    ASSERT_EQ(segs.size(), 8u);  // four legs, both ways
    auto pts = readAll(out(), navdb::kAirwayPointFile, navdb::decodeAirwayPoint);
    // The four points are SEA, PAE, ACORN and XYZ. Number 0 is a filler, which is why the loop
    // over the points below starts at 1.
    ASSERT_EQ(pts.size(), 5u);   // number 0 and four points
    // Every point is an intersection or a VOR at exactly its position.
    std::set<navdb::GeoPosition> known;
    for (const auto& e : readAll(out(), navdb::kEwpFile, navdb::decodeEwpRecord)) known.insert(e.position);
    for (const auto& v : readAll(out(), navdb::kVhfFile, navdb::decodeVhfRecord)) known.insert(v.position);
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_TRUE(known.count(pts[i])) << i;
    // Segments are sorted by start latitude, and their point numbers rise with them. A reader that
    // searches by either one depends on both orders holding at once.
    for (size_t i = 1; i < segs.size(); ++i) {
        EXPECT_LE(segs[i - 1].start.lat_code, segs[i].start.lat_code);
        EXPECT_LE(segs[i - 1].start_point, segs[i].start_point);
    }
    for (const auto& s : segs) {
        // A segment stores its ends twice, as point numbers and as positions. The two copies must
        // agree exactly, or a route found by number would be drawn somewhere else.
        EXPECT_EQ(pts[static_cast<size_t>(s.start_point)], s.start);
        EXPECT_EQ(pts[static_cast<size_t>(s.end_point)], s.end);
        EXPECT_TRUE(s.class_bits & navdb::kVictorClassBits);  // SEA-PAE carries V495 as well as J70
    }
    auto names = readAll(out(), navdb::kAirwayNameFile, navdb::decodeAirwayName);
    // The four low legs both ways round (the route builder may meet a leg
    // from either end), the jet route as the source gives it.
    ASSERT_EQ(names.size(), 9u);
    std::set<std::tuple<std::string, std::string, std::string>> legs;
    for (const auto& n : names) legs.emplace(n.from_ident, n.to_ident, n.airway);
    for (const auto& n : names) {
        // Looks up the reversed leg under the same airway name, so a leg stored in one direction
        // fails even if the total happens to be right.
        if (n.airway != "J70") EXPECT_TRUE(legs.count({n.to_ident, n.from_ident, n.airway})) << n.from_ident << n.to_ident;
        bool jet = n.airway == "J70";
        // Checks both directions at once: J70 must have no Victor bit, and the other airways must
        // have at least one.
        EXPECT_EQ(jet, (n.class_bits & navdb::kVictorClassBits) == 0) << n.airway;
        if (n.airway == "V495") {
            EXPECT_EQ(n.mea_hundreds_ft, 40);
        }
    }
    // MEAS.TXT: the VOR-to-VOR low airway, both ways, sorted by "from".
    auto meas = readAll(out(), navdb::kMeaTableFile, navdb::decodeAirwaySegmentEntry);
    // V495 is the one airway here that qualifies. V23 runs through ACORN, V4 starts at an NDB, and
    // J70 is a jet route.
    ASSERT_EQ(meas.size(), 2u);
    EXPECT_EQ(meas[0].from_ident, "PAE");
    EXPECT_EQ(meas[1].from_ident, "SEA");
    EXPECT_EQ(meas[1].to_ident, "PAE");
    EXPECT_EQ(meas[1].airway, "V495");
    EXPECT_EQ(meas[1].mea_ft, 4000);
    // Pins the raw bytes as well as the decoded values: identifiers padded to five columns, the
    // altitude as five digits in feet and a "\r\n" ending, 22 bytes in total.
    EXPECT_EQ(readFile(out() / "MEAS.TXT").substr(0, 22), "PAE  SEA  V495 04000\r\n");
}

// The higher value comes first, followed by 4 000 ft once in the reverse direction and once in the
// same one. Keeping the last row, or treating the two directions as separate legs, would therefore
// give 4 000 somewhere.
TEST(NavBuild, AnAirwaySegmentListedTwiceKeepsItsHigherMea) {
    test::TempDir tmp;
    fs::path src = tmp.path() / "src";
    writeSources(src);
    writeFile(src / "Navaids/awy.dat",
              "I\n640 Version\n"
              "SEA  47.435361 -122.309611 PAE  47.919860 -122.277830 1 060 180 V495\n"
              "PAE  47.919860 -122.277830 SEA  47.435361 -122.309611 1 040 180 V495\n"
              "SEA  47.435361 -122.309611 PAE  47.919860 -122.277830 1 040 180 V495\n"
              "99\n");
    Diagnostics diag;
    ASSERT_TRUE(build(src, tmp.path() / "out", diag));
    auto meas = readAll(tmp.path() / "out", navdb::kMeaTableFile, navdb::decodeAirwaySegmentEntry);
    ASSERT_EQ(meas.size(), 2u);
    // Both output files are checked in both directions, in feet here and in hundreds of feet
    // below.
    for (const auto& m : meas) EXPECT_EQ(m.mea_ft, 6000) << m.from_ident;
    for (const auto& n : readAll(tmp.path() / "out", navdb::kAirwayNameFile, navdb::decodeAirwayName))
        EXPECT_EQ(n.mea_hundreds_ft, 60) << n.from_ident << " " << n.to_ident;
}

// More names than 16-bit entry numbers reach: the airports farthest from
// the middle lose their entries, whatever their names.
TEST(NavBuild, AFullNameIndexKeepsTheAirportsNearestTheMiddle) {
    test::TempDir tmp;
    fs::path src = tmp.path() / "src";
    writeSources(src);
    // With no places listed, city names take no entries and the count depends on the airports.
    writeFile(src / "cities.tsv", "");
    // 66 000 entries exceed the 65 535 that a 16-bit number can address with 0 kept for "no
    // entry", so at least 465 have to go.
    constexpr int kAirports = 33000;  // a name and an identifier each: 66 000 entries
    std::string apt = "I\n1100 Version\n";
    char line[200];
    // Counts in base 26 for unique four-letter identifiers: 0 gives AAAA and 32999 gives BWVF.
    // Names run the other way, from ZZ99999 down to ZZ67000, so cutting the index alphabetically
    // would drop the nearest airport first and fail the test.
    for (int i = 0; i < kAirports; ++i) {
        // Northward from the middle (38.5 N 95.5 W); the nearest sorts last.
        std::string ident = {static_cast<char>('A' + i / 17576), static_cast<char>('A' + i / 676 % 26),
                             static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26)};
        // Steps of 0.001° give each airport its own latitude, from 38.5 to 71.499, so distance
        // from the middle and latitude order agree and the first and last records are the nearest
        // and the farthest.
        double lat = 38.5 + i * 0.001;
        std::snprintf(line, sizeof line,
                      "1 100 0 0 %s ZZ%05d\n100 20 1 0 0 0 0 0 01 %.4f -95.5000 0 0 0 0 0 0 19 %.4f -95.4990 0 0 0 0 0 0\n",
                      ident.c_str(), 99999 - i, lat, lat);
        apt += line;
    }
    writeFile(src / "Airports/apt.dat", apt + "99\n");
    Diagnostics diag;
    ASSERT_TRUE(build(src, tmp.path() / "out", diag));
    // Two header bytes and 65 535 entries of 24 bytes: the index is filled to its limit rather
    // than cut back further than needed.
    EXPECT_EQ(fs::file_size(tmp.path() / "out/NAMES.DAT"), 2u + 24u * 65535u);
    auto apts = readAll(tmp.path() / "out", navdb::kAptFile, navdb::decodeAptRecord);
    // Losing a name entry must not cost an airport its record.
    ASSERT_EQ(apts.size(), static_cast<size_t>(kAirports));
    EXPECT_NE(apts.front().name_entry, 0);  // the nearest keeps its name
    EXPECT_EQ(apts.back().name_entry, 0);   // the farthest has lost its
}

// Builds into two different directories from one source tree. A result that depended on the output
// path, on addresses in memory or on the order of an unordered container could show up as a
// differing byte.
TEST(NavBuild, SameSourcesGiveByteIdenticalFiles) {
    test::TempDir tmp;
    writeSources(tmp.path() / "src");
    Diagnostics d1, d2;
    ASSERT_TRUE(build(tmp.path() / "src", tmp.path() / "a", d1));
    ASSERT_TRUE(build(tmp.path() / "src", tmp.path() / "b", d2));
    for (const char* name : kAllFiles) {
        std::string a = readFile(tmp.path() / "a" / name), b = readFile(tmp.path() / "b" / name);
        EXPECT_EQ(a, b) << name;
    }
    EXPECT_EQ(readAll(tmp.path() / "a", navdb::kAptFile, navdb::decodeAptRecord).size(), 5u);  // no region: Heathrow too
}

// Makes a good database first, then aims failing builds at the same output directory and compares
// the airport file byte for byte after each damaged source.
TEST(NavBuild, AFailedBuildLeavesTheOldDatabaseAlone) {
    test::TempDir tmp;
    writeSources(tmp.path() / "src");
    Diagnostics ok;
    ASSERT_TRUE(build(tmp.path() / "src", tmp.path() / "out", ok));
    std::string before = readFile(tmp.path() / "out/APT.DAT");
    const struct {
        const char* file;
        const char* text;
    } breaks[] = {
        {"Navaids/nav.dat", "not a nav file\n"},
        {"wmm-2025.json", "{\"epoch\": 2025"},
    };
    for (const auto& b : breaks) {
        // A fresh tree for each round keeps the damage to a single file; otherwise the first
        // broken source could hide the second.
        test::TempDir src2;
        writeSources(src2.path() / "src");
        writeFile(src2.path() / "src" / b.file, b.text);
        Diagnostics diag;
        EXPECT_FALSE(build(src2.path() / "src", tmp.path() / "out", diag)) << b.file;
        // Fatal, because the next line takes the last diagnostic and calling back() on an empty
        // list is undefined.
        ASSERT_TRUE(diag.failed());
        EXPECT_NE(diag.all().back().file.find(fs::path(b.file).filename().string()), std::string::npos);
        EXPECT_EQ(readFile(tmp.path() / "out/APT.DAT"), before);
    }
    fs::remove(tmp.path() / "src/Airports/apt.dat");
    Diagnostics missing;
    EXPECT_FALSE(build(tmp.path() / "src", tmp.path() / "out", missing));
    // A missing source has to be the first thing reported, so the user sees the cause before
    // anything that follows from it.
    EXPECT_NE(Diagnostics::format(missing.all().front()).find("no apt.dat"), std::string::npos);
}

// Along a border the nearest place is often across it: the state outlines
// and ICAO identifiers decide the country, and city and state come from
// places of that country.
TEST(NavBuild, BorderAirportsKeepTheirOwnCountryStateAndCity) {
    test::TempDir tmp;
    fs::path src = tmp.path() / "src";
    writeSources(src);
    // D99 centres on 48.99 N, inside the North Dakota box below but nearer to Altona, 0.11° away,
    // than to Cavalier, 0.20° away. CYAM at 46.485 lies just north of the Michigan box, which ends
    // at 46.45.
    writeFile(src / "Airports/apt.dat",
              "I\n1100 Version - data cycle 2013.10\n"
              "1 830 0 0 D99 Border Strip\n"  // in North Dakota, nearest Altona MB
              "100 20 3 0 0 0 0 0 18 48.9950 -97.5600 0 0 0 0 0 0 36 48.9850 -97.5600 0 0 0 0 0 0\n"
              "1 630 1 0 CYAM Sault Ste Marie\n"  // in Ontario, nearest the Michigan town
              "100 45 1 0 0 0 0 0 04 46.4800 -84.5150 0 0 0 0 0 0 22 46.4900 -84.5030 0 0 0 0 0 0\n"
              "99\n");
    // Two places share the name Sault Ste. Marie, so matching the airport's name cannot settle the
    // state. The country has to be decided first; after that, province code 08 gives "ON".
    writeFile(src / "cities.tsv",
              "Altona\tCA\t03\t4000\t49.10410\t-97.55900\n"
              "Cavalier\tUS\tND\t1300\t48.79360\t-97.62230\n"
              "Sault Ste. Marie\tUS\tMI\t14000\t46.49530\t-84.34530\n"
              "Sault Ste. Marie\tCA\t08\t73000\t46.51680\t-84.33330\n");
    // A minimal TopoJSON file with two rectangles standing in for the states. It has no
    // "transform" member, so the arcs hold plain longitude and latitude pairs rather than scaled
    // differences, and each ring closes on its first point.
    writeFile(src / "states-10m.json",
              R"({"type":"Topology","objects":{"states":{"type":"GeometryCollection","geometries":[)"
              R"({"type":"Polygon","arcs":[[0]],"id":"38","properties":{"name":"North Dakota"}},)"
              R"({"type":"Polygon","arcs":[[1]],"id":"26","properties":{"name":"Michigan"}}]}},)"
              R"("arcs":[[[-104,46],[-97,46],[-97,49],[-104,49],[-104,46]],)"
              R"([[-90,41.7],[-82.4,41.7],[-82.4,46.45],[-90,46.45],[-90,41.7]]]})");
    Diagnostics diag;
    ASSERT_TRUE(build(src, tmp.path() / "out", diag));
    auto apts = readAll(tmp.path() / "out", navdb::kAptFile, navdb::decodeAptRecord);
    ASSERT_EQ(apts.size(), 2u);
    auto f = navdb::NavFile::open(tmp.path() / "out", navdb::kNamesFile);
    auto name_of = [&](uint16_t entry) {
        auto e = navdb::decodeAs(navdb::readRecord(*f, entry), navdb::decodeNamesEntry);
        return e ? e->name : std::string("?");
    };
    // CYAM comes first because records are in latitude order, although it stands second in the
    // source.
    const auto& cyam = apts[0];
    EXPECT_EQ(cyam.ident, "CYAM");
    EXPECT_EQ(cyam.country, "CAN");
    EXPECT_EQ(cyam.state, "ON");
    const auto& strip = apts[1];
    EXPECT_EQ(strip.country, "USA");
    EXPECT_EQ(strip.state, "ND");
    // Cavalier is farther away than Altona; it is chosen because places of the other country are
    // passed over.
    EXPECT_EQ(name_of(strip.city_entry), "CAVALIER");
}

// "ST LOUIS" names St. Louis and "COEUR D ALENE" names Coeur d'Alene,
// though the suburbs lie nearer.
TEST(NavBuild, AirportNamesNamePlacesWrittenWithAbbreviationsOrPunctuation) {
    // Hazelwood lies about 0.02° from the St. Louis airport and the city itself over 0.1°, so
    // picking by distance would give the suburb. Matching has to overlook the full stop and the
    // apostrophe.
    test::TempDir tmp;
    fs::path src = tmp.path() / "src";
    writeSources(src);
    writeFile(src / "Airports/apt.dat",
              "I\n1100 Version - data cycle 2013.10\n"
              "1 618 1 0 KSTL Lambert St Louis Intl\n"
              "100 45 1 0 0 0 0 0 12 38.7600 -90.3800 0 0 0 0 0 0 30 38.7400 -90.3600 0 0 0 0 0 0\n"
              "1 2320 1 0 KCOE Coeur D Alene Air Terminal\n"
              "100 45 1 0 0 0 0 0 05 47.7700 -116.8300 0 0 0 0 0 0 23 47.7750 -116.8100 0 0 0 0 0 0\n"
              "99\n");
    writeFile(src / "cities.tsv",
              "St. Louis\tUS\tMO\t315685\t38.62727\t-90.19789\n"
              "Hazelwood\tUS\tMO\t25000\t38.77144\t-90.37095\n"
              "Coeur d'Alene\tUS\tID\t54628\t47.67768\t-116.78047\n"
              "Hayden\tUS\tID\t15000\t47.76602\t-116.78658\n");
    Diagnostics diag;
    ASSERT_TRUE(build(src, tmp.path() / "out", diag));
    auto apts = readAll(tmp.path() / "out", navdb::kAptFile, navdb::decodeAptRecord);
    ASSERT_EQ(apts.size(), 2u);
    auto f = navdb::NavFile::open(tmp.path() / "out", navdb::kNamesFile);
    auto name_of = [&](uint16_t entry) {
        auto e = navdb::decodeAs(navdb::readRecord(*f, entry), navdb::decodeNamesEntry);
        return e ? e->name : std::string("?");
    };
    EXPECT_EQ(apts[0].ident, "KSTL");
    // Punctuation is ignored for matching but kept in the stored name.
    EXPECT_EQ(name_of(apts[0].city_entry), "ST. LOUIS");
    EXPECT_EQ(name_of(apts[1].city_entry), "COEUR D'ALENE");
}

TEST(NavBuild, AsciiFoldKeepsNamesReadable) {
    // The literal is split after the escape because a hex escape takes in as many hex digits as
    // follow, and the "a" of "al" would be read as one. The "d" and "A" below need the same split.
    EXPECT_EQ(asciiFold("Montr\xC3\xA9" "al"), "Montreal");
    EXPECT_EQ(asciiFold("Trois-Rivi\xC3\xA8res"), "Trois-Rivieres");
    EXPECT_EQ(asciiFold("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "Lodz");
    // A character without an ASCII counterpart is dropped with no placeholder.
    EXPECT_EQ(asciiFold("\xE4\xB8\x8A" "A"), "A");
}

}  // namespace
}  // namespace cw::navbuild

namespace cw::navbuild {
namespace {

// The same few facts in each generation of the X-Plane formats, compiled
// and read back.
struct VersionSet {
    // The versions of the apt, nav, fix and awy texts, in that order; it is printed with a failure
    // to show which set was being compiled.
    const char* label;
    const char* apt;
    const char* nav;
    const char* fix;
    const char* awy;
};
// The newer sets name an airway's ends by identifier, region and type number instead of by
// coordinates, so positions must be looked up in the nav and fix files; the 3 after SEA is the
// VOR's own row code. They also put region columns into the navaid rows, which the name and
// airport parsing must step over.
const VersionSet kVersionSets[] = {
    {"1000/810/600/640",
     "I\n1000 Version\n1 433 1 0 KSEA Seattle Tacoma Intl\n"
     "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
     "54 11990 SEA TWR\n99\n",
     "I\n810 Version\n3  47.43536111 -122.30961111 354 11680 130 19.0 SEA  SEATTLE VORTAC\n"
     "4  47.43577800 -122.31123100 355 11170 18 180.337 ISZI KSEA 16C ILS-cat-III\n99\n",
     "I\n600 Version\n 47.700000 -122.300000 ACORN\n99\n",
     "I\n640 Version\nSEA  47.43536111 -122.30961111 ACORN 47.700000 -122.300000 1 020 180 V23\n99\n"},
    {"1100/1100/1101/1100",
     "I\n1100 Version\n1 433 1 0 KSEA Seattle Tacoma Intl\n1302 city Seattle\n1302 state WA\n1302 country United States\n"
     "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
     "54 11990 SEA TWR\n99\n",
     "I\n1100 Version\n3  47.43536111 -122.30961111 354 11680 130 19.0 SEA  ENRT K1 SEATTLE VORTAC\n"
     "4  47.43577800 -122.31123100 355 11170 18 180.337 ISZI KSEA K1 16C ILS-cat-III\n99\n",
     "I\n1101 Version\n 47.700000 -122.300000 ACORN ENRT K1\n99\n",
     "I\n1100 Version\nSEA K1 3 ACORN K1 11 N 1 020 180 V23\n99\n"},
    {"1200/1200/1200/1100",
     "I\n1200 Version\n1 433 1 0 KSEA Seattle Tacoma Intl\n"
     "100 46.02 20 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
     "1054 119900 SEA TWR\n99\n",
     "I\n1200 Version\n3  47.43536111 -122.30961111 354 11680 125 19.0 SEA  ENRT K1 SEATTLE VORTAC\n"
     "4  47.43577800 -122.31123100 355 11170 18 180.337 ISZI KSEA K1 16C ILS-cat-III\n99\n",
     "I\n1200 Version\n 47.700000 -122.300000 ACORN ENRT K1 2138112\n99\n",
     "I\n1100 Version\nSEA K1 3 ACORN K1 11 N 1 020 180 V23\n99\n"},
};

// The expectations are the same for the three sets, so a column read from the wrong place in one
// format shows up as a differing value.
TEST(NavBuild, EachFormatGenerationCompilesToTheSameDatabase) {
    for (const VersionSet& v : kVersionSets) {
        SCOPED_TRACE(v.label);
        test::TempDir tmp;
        const fs::path src = tmp.path() / "src";
        writeFile(src / "apt.dat", v.apt);
        // Uses a flat directory and the "earth_" names, unlike writeSources, so the search for
        // sources is tested with a second layout.
        writeFile(src / "earth_nav.dat", v.nav);
        writeFile(src / "earth_fix.dat", v.fix);
        writeFile(src / "earth_awy.dat", v.awy);
        writeFile(src / "cities.tsv", kCities);
        fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src / "wmm-2025.json");
        Diagnostics diag;
        ASSERT_TRUE(build(src, tmp.path() / "out", diag));
        for (const auto& d : diag.all()) EXPECT_EQ(d.line, 0) << Diagnostics::format(d);  // only the missing outline files
        auto apts = readAll(tmp.path() / "out", navdb::kAptFile, navdb::decodeAptRecord);
        ASSERT_EQ(apts.size(), 1u);
        EXPECT_EQ(apts[0].ident, "KSEA");
        EXPECT_EQ(apts[0].ifr_flag, 'Y');
        // The second set alone states this in a 1302 row; for the other two it has to come from
        // the places list.
        EXPECT_EQ(apts[0].state, "WA");
        EXPECT_EQ(apts[0].country, "USA");
        auto comms = readAll(tmp.path() / "out", navdb::kCommFile, navdb::decodeCommRecord);
        ASSERT_EQ(comms.size(), 1u);
        EXPECT_EQ(comms[0].freq_whole + "." + comms[0].freq_fraction, "119.90");
        auto vhf = readAll(tmp.path() / "out", navdb::kVhfFile, navdb::decodeVhfRecord);
        // One record although nav.dat has two rows: the ILS does not count as a VOR.
        ASSERT_EQ(vhf.size(), 1u);
        EXPECT_EQ(vhf[0].nav_class, 'H');
        EXPECT_EQ(vhf[0].var_text, "E19");
        auto ewp = readAll(tmp.path() / "out", navdb::kEwpFile, navdb::decodeEwpRecord);
        ASSERT_EQ(ewp.size(), 1u);
        // ACORN must be linked to V23 whether the airway row gave its coordinates or just its
        // identifier.
        EXPECT_NE(ewp[0].airway_point, 0);
        auto names = readAll(tmp.path() / "out", navdb::kAirwayNameFile, navdb::decodeAirwayName);
        // The leg both ways round, sorted by the from identifier.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1].from_ident, "SEA");
        EXPECT_EQ(names[1].to_ident, "ACORN");
        EXPECT_EQ(names[0].from_ident, "ACORN");
        EXPECT_EQ(names[0].to_ident, "SEA");
        for (const auto& n : names) {
            EXPECT_EQ(n.airway, "V23");
            EXPECT_EQ(n.mea_hundreds_ft, 20);
        }
        // A single leg, stored once from each end.
        EXPECT_EQ(readAll(tmp.path() / "out", navdb::kAirwaySegmentFile, navdb::decodeAirwaySegment).size(), 2u);
    }
}

}  // namespace
}  // namespace cw::navbuild
