// The bundled database, compiled by the program from the extract the
// repository carries, answers real questions; and the command line reports
// damaged sources by file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tests run the built program itself, so it has to be compiled before they start.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

// Protects spaces and other special characters from the shell. It holds for paths that contain no
// single quote themselves.
std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

// One parsed result line. The name holds the first name column alone, even if the line has more.
struct Hit {
    std::string kind, ident, name;
    double lat_deg = 0, lon_deg = 0;
};

// "KIND<TAB>IDENT<TAB>NAME…<TAB>LAT<TAB>LON" lines of cirro search.
std::vector<Hit> parseSearch(const std::string& out) {
    std::vector<Hit> hits;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string field;
        while (std::getline(ls, field, '\t')) f.push_back(field);
        // Messages and other lines with fewer than five fields are not hits.
        if (f.size() < 5) continue;
        // The position is taken from the end of the line because the name may fill several
        // columns: with six fields the latitude is f[4], with five it is f[3].
        hits.push_back({f[0], f[1], f[2], std::atof(f[f.size() - 2].c_str()), std::atof(f.back().c_str())});
    }
    return hits;
}

// Compiles the real extract once for the whole suite and lets the tests share the result, which
// they must leave unchanged. The exit status and output are stored rather than checked during
// set-up, so each test begins by asserting the status and shows the log if the build failed.
class BundledDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new cw::test::TempDir;
        std::string out;
        // The "2>&1" sends error text to the same string as normal output, so the stored log
        // explains a failure. The region and the date are given explicitly, so the result does not
        // rest on the program's defaults for them.
        status_ = cw::test::runCommand(kCirro + " navdata build --quiet --src " +
                                           quote(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc") + " --out " +
                                           quote(dir_->path() / "db") + " --region 23 53 -130 -62 --date 2026-07-01 2>&1",
                                       &out, dir_->path());
        log_ = out;
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Cleared so that a later suite run starts from a null pointer and not from a deleted
        // directory.
        dir_ = nullptr;
    }
    static fs::path db() { return dir_->path() / "db"; }
    static inline cw::test::TempDir* dir_ = nullptr;
    // Starts as a failure value, so a build that did not run cannot pass for a successful one.
    static inline int status_ = -1;
    static inline std::string log_;
};

TEST_F(BundledDatabase, BuildsWithRealisticCounts) {
    ASSERT_EQ(status_, 0) << log_;
    // "13 948 airports (…), 1 098 VORs, …": the counts line.
    EXPECT_NE(log_.find(" airports ("), std::string::npos) << log_;
    EXPECT_NE(log_.find(" VORs, "), std::string::npos);
    // File size divided by the record size stands in for a count; 74 bytes is one airport record.
    // The limits are lower bounds, which leaves room for the extract to change.
    EXPECT_GT(fs::file_size(db() / "APT.DAT"), 10000u * 74u);   // more than ten thousand airports
    EXPECT_GT(fs::file_size(db() / "VHF.DAT"), 900u * 42u);     // about a thousand VORs
    EXPECT_GT(fs::file_size(db() / "NEW_W.DAT"), 10000u * 24u); // a real airway network
    EXPECT_GT(fs::file_size(db() / "WORLD1.DAT"), 10000u * 18u);
}

// Goes through the command line twice, first to build and then to search, so the printed columns
// are tested along with the index.
TEST_F(BundledDatabase, SeattleTacomaIsFoundByCodeCityAndIdentifier) {
    ASSERT_EQ(status_, 0) << log_;
    for (const char* key : {"SEA", "SEATTLE", "KSEA"}) {
        SCOPED_TRACE(key);
        std::string out;
        ASSERT_EQ(cw::test::runCommand(kCirro + " search " + key + " --data " + quote(db()), &out, dir_->path()), 0)
            << out;
        auto hits = parseSearch(out);
        auto it = std::find_if(hits.begin(), hits.end(), [](const Hit& h) { return h.ident == "KSEA"; });
        ASSERT_NE(it, hits.end()) << out;
        EXPECT_EQ(it->kind, "AIRPORT");
        // The program prints "Seattle" in mixed case, although the name index stores names in
        // capitals.
        EXPECT_NE(it->name.find("Seattle"), std::string::npos);
        // 47.449° N, 122.309° W, within 0.01°.
        EXPECT_NEAR(it->lat_deg, 47.449, 0.01);
        EXPECT_NEAR(it->lon_deg, -122.309, 0.01);
        // This key is also a VOR's identifier, and neither hit may hide the other.
        if (std::string(key) == "SEA") {
            auto vor = std::find_if(hits.begin(), hits.end(), [](const Hit& h) { return h.kind == "VOR" && h.ident == "SEA"; });
            EXPECT_NE(vor, hits.end()) << out;
        }
    }
}

TEST_F(BundledDatabase, EveryAirwayPointIsAnIntersectionOrVor) {
    ASSERT_EQ(status_, 0) << log_;
    std::set<cw::navdb::GeoPosition> known;
    // ASSERT_TRUE inside the lambda leaves just the lambda. The test would carry on with fewer
    // known positions, and the failure is still recorded.
    auto collect = [&](const cw::navdb::FileLayout& layout, auto decode) {
        auto f = cw::navdb::NavFile::open(db(), layout);
        ASSERT_TRUE(f);
        while (auto r = cw::navdb::decodeAs(f->next(), decode)) known.insert(r->position);
    };
    collect(cw::navdb::kEwpFile, cw::navdb::decodeEwpRecord);
    collect(cw::navdb::kVhfFile, cw::navdb::decodeVhfRecord);
    auto pts = cw::navdb::NavFile::open(db(), cw::navdb::kAirwayPointFile);
    ASSERT_TRUE(pts);
    size_t missing = 0, count = 0;
    // Skips number 0, the filler at the start of the point file, which matches no intersection or
    // VOR.
    pts->seek(1);
    while (auto p = cw::navdb::decodeAs(pts->next(), cw::navdb::decodeAirwayPoint)) {
        ++count;
        missing += known.count(*p) ? 0 : 1;
    }
    // Without a lower bound an empty point file would pass, as it has nothing missing.
    EXPECT_GT(count, 5000u);
    EXPECT_EQ(missing, 0u);
}

TEST_F(BundledDatabase, OutlinesHoldCoastsAndBordersInLatitudeOrder) {
    ASSERT_EQ(status_, 0) << log_;
    for (const auto* layout : {&cw::navdb::kWorld4File, &cw::navdb::kWorld3File, &cw::navdb::kWorld1File}) {
        SCOPED_TRACE(layout->name);
        auto f = cw::navdb::NavFile::open(db(), *layout);
        ASSERT_TRUE(f);
        size_t coast = 0, border = 0;
        // Starting at 0 also requires that the first segment is not south of the equator, which
        // suits the region built above.
        int32_t last_lat = 0;
        // Feature codes above 6000 are counted as borders and the rest as coast; both kinds must
        // be present in all three files.
        while (auto s = cw::navdb::decodeAs(f->next(), cw::navdb::decodeGeoSegment)) {
            (s->feature_code > 6000 ? border : coast) += 1;
            EXPECT_GE(s->first.lat_code, last_lat);
            last_lat = s->first.lat_code;
        }
        EXPECT_GT(coast, 100u);
        EXPECT_GT(border, 10u);  // the US-Canada and US-Mexico borders at least
    }
}

TEST(NavdataCommand, ReportsDamagedLinesAndStopsOnUnusableSources) {
    cw::test::TempDir tmp;
    fs::create_directories(tmp.path() / "src");
    // The unreadable latitude "x" is on the fifth line of the text, which is the number the
    // warning must carry. KAAA keeps its good runway from line four and so stays in the database
    // as the one airport counted.
    std::ofstream(tmp.path() / "src/apt.dat") << "I\n1000 Version\n1 12 0 0 KAAA Alpha\n"
                                                 "100 30 1 0 0 0 0 0 09 40.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"
                                                 "100 30 1 0 0 0 0 0 09 x -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"
                                                 // Outside the default region (the bundled one): left out.
                                                 "1 79 1 0 EGLL London Heathrow\n"
                                                 "100 50 1 0 0 0 0 0 09L 51.4775 -0.4850 0 0 0 0 0 0 27R 51.4776 -0.4335 0 0 0 0 0 0\n"
                                                 "99\n";
    // A header and an end mark with no rows: having no navaids is accepted, unlike the unreadable
    // header tried below.
    std::ofstream(tmp.path() / "src/nav.dat") << "I\n810 Version\n99\n";
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", tmp.path() / "src/wmm-2025.json");
    std::string out;
    EXPECT_EQ(cw::test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                       quote(tmp.path() / "db") + " 2>&1",
                                   &out, tmp.path()),
              0)
        << out;
    EXPECT_NE(out.find("apt.dat:5: warning: land runway has a bad number or position; line skipped"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 airports"), std::string::npos) << out;

    // Overwrites the source with text that lacks the header. The same output directory is used
    // again, so a finished database is at stake when the build stops with status 1.
    std::ofstream(tmp.path() / "src/nav.dat") << "garbage\n";
    // Empties the string so that text from the first run cannot satisfy the searches below.
    out.clear();
    EXPECT_EQ(cw::test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                       quote(tmp.path() / "db") + " 2>&1",
                                   &out, tmp.path()),
              1);
    EXPECT_NE(out.find("nav.dat: error: not an X-Plane nav.dat file"), std::string::npos) << out;
    EXPECT_NE(out.find("no database file was replaced"), std::string::npos) << out;
}

// Status 2 sets a wrong command line apart from the 1 of a failed build. The dates include 29
// February in a year that is not a leap year and a 31st of April, so checking the day against 31
// would not be enough; the regions include one with south above north.
TEST(NavdataCommand, RefusesBadArguments) {
    const char* cases[] = {
        "navdata",
        "navdata frobnicate",
        "navdata build --date 2026-13-01",
        "navdata build --date yesterday",
        "navdata build --date 2026-02-29",
        "navdata build --date 2026-04-31",
        "navdata build --region 50 40 -130 -60",
        "navdata build --region 20 50 -130",
        "navdata build --region 20 50 west -60",
        "navdata build extra",
    };
    for (const char* args : cases) {
        std::string out;
        EXPECT_EQ(cw::test::runCommand(kCirro + " " + args + " 2>&1", &out), 2) << args << "\n" << out;
        EXPECT_NE(out.find("cirro: "), std::string::npos) << args;
    }
}

}  // namespace
