// Airspace from OpenAir text into the special-use and controlled airspace
// files, and the argument vectors of the programs a fetch runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "navbuild/airspace.h"
#include "navbuild/build.h"
#include "navbuild/fetch.h"
#include "navdb/chart_records.h"
#include "navdb/reader.h"
#include "temp_dir.h"

namespace cw::navbuild {
namespace {

namespace fs = std::filesystem;

// The tests rely on the row numbers of this text, counting the comment as row 1. A row added or
// removed above the last two shifts the expected diagnostics.
const char* kOpenAir =
    "* a restricted area, a class B circle and one we do not draw\n"
    "AC R\n"
    "AN R-6703A\n"
    "AL SFC\n"
    "AH FL180\n"
    "DP 47:00:00 N 122:40:00 W\n"
    "DP 47:10:00 N 122:40:00 W\n"
    "DP 47:10:00 N 122:20:00 W\n"
    "V X=47:05:00 N 122:20:00 W\n"
    "V D=-\n"
    "DB 47:10:00 N 122:20:00 W, 47:00:00 N 122:20:00 W\n"
    "AC B\n"
    "AN SEATTLE CLASS B\n"
    "AL 3000ft MSL\n"
    "AH 10000ft MSL\n"
    "V X=47:26:56 N 122:18:34 W\n"
    "DC 5\n"
    "AC D\n"
    "AN BOEING CLASS D\n"
    "DP 47:30:00 N 122:18:00 W\n"
    "AC R\n"
    "AN BROKEN\n"
    "AL somewhere\n"
    "DP 47:xx N 122 W\n";

TEST(OpenAir, AreasBecomeHeadersAndBoundarySegments) {
    Diagnostics diag;
    std::vector<OpenAirArea> areas;
    parseOpenAir(kOpenAir, "air.txt", diag, areas);
    ASSERT_EQ(areas.size(), 3u);  // class D joins the controlled layer; BROKEN has no usable point
    std::vector<long> lines;
    for (const auto& d : diag.all()) lines.push_back(d.line);
    // The unreadable altitude is row 23 and the unreadable point row 24. Neither stops the parser.
    EXPECT_EQ(lines, (std::vector<long>{23, 24}));

    AirspaceFiles files = encodeAirspaces(areas);
    EXPECT_EQ(files.special_count, 1u);
    EXPECT_EQ(files.controlled_count, 2u);
    test::TempDir tmp;
    // Each encoded file is written under the name in its layout, where NavFile::open looks for it,
    // so the checks below go through the reader and not the encoder's own data.
    for (auto [layout, w] : {std::pair{&navdb::kSuaHeaderFile, &files.sua_header}, {&navdb::kSuaSegmentFile, &files.sua_segments},
                             {&navdb::kControlledHeaderFile, &files.ctl_header},
                             {&navdb::kControlledSegmentFile, &files.ctl_segments}})
        std::ofstream(tmp.path() / std::string(layout->name), std::ios::binary)
            .write(reinterpret_cast<const char*>(w->data().data()), static_cast<std::streamsize>(w->data().size()));

    auto sua = navdb::NavFile::open(tmp.path(), navdb::kSuaHeaderFile);
    ASSERT_TRUE(sua);
    auto h = navdb::decodeAs(sua->next(), navdb::decodeAirspaceHeader);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->label, "R-6703A");
    EXPECT_EQ(h->type, 'R');
    EXPECT_EQ(h->lower_limit, navdb::kLimitGround);
    // A flight level is stored as 1000 plus its number, so FL180 becomes 1180. Altitudes in feet
    // are stored in hundreds, as in the class B area below: 3000 ft is 30 and 10000 ft is 100.
    EXPECT_EQ(h->upper_limit, 1180);
    // Segments are numbered from 1.
    EXPECT_EQ(h->first_segment, 1);
    EXPECT_EQ(h->segment_count, 5);
    // Codes are thousandths of a degree: latitude counts from the south pole, (90 + 47) * 1000 =
    // 137000. Longitude grows westward from 180, and 122:40 W is 122.6667, giving 302666 with the
    // fraction cut off.
    EXPECT_EQ(h->south_lat_code, 137000);
    EXPECT_EQ(h->west_lon_code, 302666);
    auto segs = navdb::NavFile::open(tmp.path(), navdb::kSuaSegmentFile);
    std::string types;
    while (auto s = navdb::decodeAs(segs->next(), navdb::decodeAirspaceSegment)) types.push_back(s->type);
    EXPECT_EQ(types, "LLLBL");  // the anticlockwise arc, then its end point

    auto ctl = navdb::NavFile::open(tmp.path(), navdb::kControlledHeaderFile);
    auto c = navdb::decodeAs(ctl->next(), navdb::decodeAirspaceHeader);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, 'T');
    EXPECT_EQ(c->lower_limit, 30);
    EXPECT_EQ(c->upper_limit, 100);
    auto cseg = navdb::decodeAs(navdb::NavFile::open(tmp.path(), navdb::kControlledSegmentFile)->next(),
                                navdb::decodeAirspaceSegment);
    ASSERT_TRUE(cseg);
    EXPECT_EQ(cseg->type, 'C');
    // A circle keeps its centre and a point on its rim. 5 NM is 5/60 of a degree, 0.0833, or 83 in
    // thousandths; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(cseg->other.lat_code - cseg->point.lat_code, 83, 1);  // 5 NM north of the centre
}

TEST(OpenAir, ClassDAndControlZonesAreKeptAndOtherClassesCounted) {
    const char* text =
        "AC D\nAN BOEING D\nDP 47:30:00 N 122:18:00 W\nDP 47:35:00 N 122:18:00 W\n"
        "AC CTR\nAN ZURICH CTR\nDP 47:20:00 N 8:30:00 E\nDP 47:30:00 N 8:30:00 E\n"
        "AC E\nAN E ONE\nDP 47:00:00 N 122:00:00 W\n"
        "AC E\nAN E TWO\nDP 47:00:00 N 122:00:00 W\n"
        "AC RMZ\nAN RMZ ONE\nDP 47:00:00 N 122:00:00 W\n"
        "AC GP\nDP 47:00:00 N 122:00:00 W\n";
    Diagnostics diag;
    std::vector<OpenAirArea> areas;
    std::map<std::string, size_t> passed_over;
    parseOpenAir(text, "air.txt", diag, areas, &passed_over);
    ASSERT_EQ(areas.size(), 2u);
    for (const OpenAirArea& a : areas) {
        EXPECT_TRUE(a.controlled) << a.label;
        EXPECT_EQ(a.type, 'C') << a.label;  // the controlled layer's smallest class
    }
    // Each left-out area is counted under its class, even the GP one, which has no name row.
    EXPECT_EQ(passed_over, (std::map<std::string, size_t>{{"E", 2}, {"GP", 1}, {"RMZ", 1}}));

    BuildCounts counts;
    // Set by hand, so this checks the wording alone; the next test checks that a build fills it
    // in.
    counts.airspaces_passed_over = "E 2, GP 1, RMZ 1";
    EXPECT_NE(describeCounts(counts).find("; airspaces of classes not drawn: E 2, GP 1, RMZ 1"), std::string::npos);
}

TEST(OpenAir, TheBuildSaysWhichClassesItLeftOut) {
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "src");
    // The smallest source for a build: one airport with a single runway, and below it a navaid
    // file without entries.
    std::ofstream(tmp.path() / "src/apt.dat")
        << "I\n1000 Version\n1 12 0 0 KAAA Alpha\n"
           "100 30 1 0 0 0 0 0 09 40.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n99\n";
    std::ofstream(tmp.path() / "src/nav.dat") << "I\n810 Version\n99\n";
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", tmp.path() / "src/wmm-2025.json");
    std::ofstream(tmp.path() / "air.txt") << "AC D\nAN ALPHA D\nDP 40:00:00 N 100:00:00 W\nDP 40:05:00 N 100:00:00 W\n"
                                             "AC E\nAN ALPHA E\nDP 40:00:00 N 100:00:00 W\n";
    std::string out;
    // 2>&1 puts the error output into the same string, so the warning is found whichever stream it
    // was written to.
    ASSERT_EQ(test::runCommand(std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro navdata build --quiet --src '" +
                                   (tmp.path() / "src").string() + "' --out '" + (tmp.path() / "db").string() +
                                   "' --airspace '" + (tmp.path() / "air.txt").string() + "' 2>&1",
                               &out, tmp.path()),
              0)
        << out;
    EXPECT_NE(out.find("air.txt: warning: areas of classes the chart has no layer for are left out: E 1"), std::string::npos) << out;
    // The leading space keeps a count such as 11 from matching. The class E area is not part of
    // the number.
    EXPECT_NE(out.find(" 1 airspaces,"), std::string::npos) << out;  // the class D zone
    auto ctl = navdb::NavFile::open(tmp.path() / "db", navdb::kControlledHeaderFile);
    ASSERT_TRUE(ctl);
    auto d = navdb::decodeAs(ctl->next(), navdb::decodeAirspaceHeader);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->label, "ALPHA D");
}

TEST(OpenAir, MissingOrUnreadableLimitsAreNotSpecifiedRatherThanSurface) {
    Diagnostics diag;
    std::vector<OpenAirArea> areas;
    parseOpenAir("AC R\nAN R-1\nAL high\nDP 47:00:00 N 122:40:00 W\nDP 47:10:00 N 122:40:00 W\n", "air.txt", diag,
                 areas);
    ASSERT_EQ(areas.size(), 1u);
    // The unreadable AL and the absent AH end up the same, but the absent one is not reported.
    // Reading either as the surface would show a limit the source never gave.
    EXPECT_EQ(areas[0].lower, navdb::kLimitNotSpecified);
    EXPECT_EQ(areas[0].upper, navdb::kLimitNotSpecified);
    ASSERT_EQ(diag.all().size(), 1u);  // the unreadable AL row
}

TEST(OpenAir, ArcsByRadiusAndBearingsRunAboutTheCentre) {
    Diagnostics diag;
    std::vector<OpenAirArea> areas;
    parseOpenAir("AC C\nAN ARSA\nAL SFC\nAH 4000ft\nV X=47:00:00 N 122:00:00 W\nDP 47:00:00 N 122:00:00 W\n"
                 "V D=-\nDA 6, 90, 0\nDA 6, 90\n",
                 "air.txt", diag, areas);
    ASSERT_EQ(areas.size(), 1u);
    const auto& seg = areas[0].segments;
    // 6 NM is 0.1 degree, which gives the offsets below.
    ASSERT_EQ(seg.size(), 3u);  // the point, then the arc from 090 anticlockwise to 360
    EXPECT_EQ(seg[1].type, 'B');
    EXPECT_NEAR(seg[1].point.lat_deg, 47.0, 1e-9);
    // The arc starts due east of the centre. A degree of longitude shrinks with the cosine of the
    // latitude, so the 0.1 degree is divided by cos 47.
    EXPECT_NEAR(seg[1].point.lon_deg, -122.0 + 0.1 / std::cos(47.0 * M_PI / 180), 1e-9);
    // For an arc the second point is the centre.
    EXPECT_NEAR(seg[1].other.lat_deg, 47.0, 1e-9);
    EXPECT_EQ(seg[2].type, 'L');
    // The arc's end, due north of the centre: 47.0 + 0.1. It is a segment of its own, because the
    // arc segment holds its start and centre but not its end.
    EXPECT_NEAR(seg[2].point.lat_deg, 47.1, 1e-9);
    EXPECT_NEAR(seg[2].point.lon_deg, -122.0, 1e-9);
    ASSERT_EQ(diag.all().size(), 1u);  // the arc without its end bearing
    // The second DA row is the ninth row of the text; it is reported and adds no segment.
    EXPECT_EQ(diag.all()[0].line, 9);
}

TEST(OpenAir, AltitudeLimits) {
    const struct {
        const char* text;
        std::optional<int16_t> want;
    } cases[] = {
        {"SFC", navdb::kLimitGround}, {"GND", navdb::kLimitGround}, {"UNLTD", navdb::kLimitUnlimited},
        {"FL180", 1180},              {"FL 45", 1045},              {"4500ft MSL", 45},
        {"12500", 125},               {"NOTAM", navdb::kLimitByNotam}, {"FL999", std::nullopt},
        {"high", std::nullopt},
    };
    // No value means the text could not be read or the level is out of range. That is distinct
    // from kLimitNotSpecified, which the parser stores for such a row.
    for (const auto& c : cases) EXPECT_EQ(encodeAltitudeLimit(c.text), c.want) << c.text;
}

TEST(Fetch, ProgramsGetTheirArgumentsVerbatim) {
    // Shell characters reach the program as they stand: nothing interprets them.
    EXPECT_EQ(runProgram({"test", "a;b $(x) `y`", "=", "a;b $(x) `y`"}, {}), 0);
    EXPECT_EQ(runProgram({"test", "a", "=", "b"}, {}), 1);
    EXPECT_EQ(runProgram({"no-such-program-cirrowend"}, {}), -1);
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "sub");
    // The second argument is the folder the program runs in. The name has a space, so splitting it
    // would create two files and "made here" would be missing.
    EXPECT_EQ(runProgram({"touch", "made here"}, tmp.path() / "sub"), 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "sub" / "made here"));
}

}  // namespace
}  // namespace cw::navbuild
