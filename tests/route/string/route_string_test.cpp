// Routes read from text on the bundled database: identifiers, airways
// expanded point by point as their records run, DCT, speed and level
// groups, positions and radial-distance fixes; a word that cannot be placed
// is named and nothing is made. The ICAO item 15 cirro prints reads back
// to the same route.
#include <gtest/gtest.h>

#include <cmath>

#include "compute_fixtures.h"
#include "geo/geometry.h"
#include "navdb/geo_position.h"
#include "route/route_string.h"
#include "route/victor.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;
// Feeds route strings to the parser and checks the waypoints that come back, or the text of the
// problem when none do. The fixture's parse hands the text, the database path and one sample
// aircraft to parseRouteString, and the result holds a route that the tests check for before they
// read it. The airway test reads the database's name records itself, so the expansion is compared
// with the data and not only with a fixed list. The last test goes through the command line
// instead, and compares two route files field by field.
const fs::path& kDb = test::kBundledNavData;

class RouteString : public testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so a build without the database
    // reports skipped tests and no failures.
    void SetUp() override {
        if (!test::bundledDatabaseBuilt()) GTEST_SKIP() << "the bundled database is not built";
    }
    RouteStringResult parse(const std::string& text) { return parseRouteString(text, kDb, ac); }
    // Joins the waypoint identifiers with single blanks, so a whole expansion can be compared as
    // one string.
    static std::string idents(const Route& r) {
        std::string s;
        for (const auto& w : r.waypoints) s += (s.empty() ? "" : " ") + w.ident;
        return s;
    }
    aircraft::Aircraft ac = test::roundAircraft();
};

TEST_F(RouteString, StringsBecomeRoutes) {
    struct Case {
        std::string text, idents;
    };
    // Idents are the expected waypoints after expansion. Typed positions have no identifier of
    // their own and are numbered in order, WPT01 to WPT03, while SEA180020 keeps the identifier of
    // its reference, SEA. Speed and level groups and DCT add no waypoint.
    const Case cases[] = {
        {"KSEA SEA BTG KPDX", "KSEA SEA BTG KPDX"},
        {"ksea  sea\tbtg kpdx", "KSEA SEA BTG KPDX"},  // any case, any blanks
        {"KSEA SEA V23 BTG KPDX", "KSEA SEA MCKEN ONALS MALAY COUGA ROARK BTG KPDX"},
        {"N0110A060 KSEA SEA V23 BTG DCT KPDX", "KSEA SEA MCKEN ONALS MALAY COUGA ROARK BTG KPDX"},
        {"KSEA SEA DCT BTG KPDX", "KSEA SEA BTG KPDX"},
        {"KSEA 4530N12245W 46N122W N4530.5W12245.2 KPDX", "KSEA WPT01 WPT02 WPT03 KPDX"},
        {"KSEA SEA180020 KPDX", "KSEA SEA KPDX"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.text);
        // Has to be an ASSERT, because the next line dereferences the route.
        ASSERT_TRUE(r.route) << c.text << ": " << r.problem;
        EXPECT_EQ(idents(*r.route), c.idents) << c.text;
    }
}

TEST_F(RouteString, AnAirwayIsFlownAlongItsRecordsWithTheirMeas) {
    auto r = parse("KSEA SEA V23 BTG KPDX");
    ASSERT_TRUE(r.route) << r.problem;
    std::string problem;
    auto names = loadAirwayNames(kDb, problem);
    ASSERT_TRUE(names) << problem;
    // The record's text fields are padded with blanks at the end, which would make a plain
    // comparison with "V23" or an identifier fail.
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    const auto& w = r.route->waypoints;
    // Every leg from SEA to BTG is a V23 segment of the records, with its MEA.
    for (size_t i = 1; i + 2 < w.size(); ++i) {
        // A leg's airway and MEA are kept on the waypoint where the leg starts. With the nine
        // waypoints of this route i runs from 1 (SEA) to 6 (ROARK), so the last leg looked at is
        // ROARK - BTG. Writing the bound as i + 2 < size avoids an unsigned underflow on a short
        // route.
        bool found = false;
        for (size_t k = 0; k < names->size(); ++k) {
            const cw::navdb::AirwayName rec = names->at(k);
            const std::string from = trimmed(rec.from_ident), to = trimmed(rec.to_ident);
            if (trimmed(rec.airway) != "V23") continue;
            // A record may name the two ends in either order, whichever way the route flies the
            // segment.
            if (!((from == w[i].ident && to == w[i + 1].ident) || (to == w[i].ident && from == w[i + 1].ident))) continue;
            found = true;
            // The record holds the MEA in hundreds of feet, the waypoint in feet. The loop goes on
            // after a match, so every record of the segment has to agree.
            EXPECT_EQ(w[i].mea_ft, rec.mea_hundreds_ft * 100) << w[i].ident;
        }
        EXPECT_TRUE(found) << w[i].ident << " - " << w[i + 1].ident << " is no V23 segment";
        EXPECT_EQ(w[i].airway, "V23") << w[i].ident;
        EXPECT_TRUE(w[i].kind & kMeaKnown) << w[i].ident;
        EXPECT_TRUE(w[i].baseKind() == kVor || w[i].baseKind() == kIntersection) << w[i].ident;
    }
    EXPECT_EQ(w[0].airway, "");              // KSEA - SEA is direct
    EXPECT_EQ(w[w.size() - 2].airway, "");   // BTG - KPDX too
    // The level group sets the legs' altitude.
    auto lvl = parse("KSEA N0110A085 SEA V23 BTG KPDX");
    ASSERT_TRUE(lvl.route) << lvl.problem;
    // A085 is 85 hundreds of feet, hence 8500. The check starts at index 1 and leaves the altitude
    // of KSEA open.
    for (size_t i = 1; i < lvl.route->waypoints.size(); ++i) EXPECT_EQ(lvl.route->waypoints[i].altitude_ft, 8500);
}

TEST_F(RouteString, PositionsAndRadialDistanceFixesLieWhereTheySay) {
    auto r = parse("KSEA 4530N12245W N4530.5W12245.2 46S122E SEA180020 KPDX");
    ASSERT_TRUE(r.route) << r.problem;
    const auto& w = r.route->waypoints;
    // Turns the stored codes back into degrees, north and east positive. The tolerance of 0.002
    // degrees is about 0.12 NM of latitude, room for the rounding of the codes.
    auto near = [](const RouteWaypoint& wp, double lat, double lon) {
        return std::fabs(navdb::latitudeDegreesNorth(wp.lat_code) - lat) < 0.002 &&
               std::fabs(navdb::longitudeDegreesEast(wp.lon_code) - lon) < 0.002;
    };
    // 4530N12245W is 45 degrees 30 minutes north and 122 degrees 45 minutes west, so 45.5 and
    // -122.75. The next word puts the hemisphere letters first and adds tenths of a minute.
    EXPECT_TRUE(near(w[1], 45.5, -122.75));
    EXPECT_TRUE(near(w[2], 45 + 30.5 / 60, -(122 + 45.2 / 60)));
    EXPECT_TRUE(near(w[3], -46, 122));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(w[static_cast<size_t>(i)].baseKind(), kPositionFix);
    // SEA180020: 20 NM out on the 180 radial, which the log prints back.
    const auto& fix = w[4];
    EXPECT_EQ(fix.baseKind(), kRnavFix);
    EXPECT_EQ(fix.name, "SEA");
    // Worked out again from the two stored positions and the variation, so it shows where the fix
    // really lies and not what was typed. The radial must match to the degree, the distance within
    // 1 NM.
    const auto rd = geo::rnavRadialDistance(fix.ref_lat_code, fix.ref_lon_code, fix.lat_code, fix.lon_code,
                                            fix.magvar_deg_west);
    EXPECT_EQ(rd.radial_deg_mag, 180);
    EXPECT_NEAR(rd.dist_nm, 20, 1);
}

TEST_F(RouteString, AWordThatCannotBePlacedIsNamed) {
    struct Case {
        std::string text, problem;
    };
    // Each problem is only a part of the expected message, searched for with find below. The word
    // after an airway is the point where it is left, which is why OLM is the one named in the V23
    // OLM V287 case.
    const Case cases[] = {
        {"KSEA FOOBAR KPDX", "'FOOBAR' is not a known identifier, airway or position"},
        {"KSEA SEA V23 OLM V287 BTG KPDX", "'OLM' is not on the airway V23"},   // the wrong airway
        {"KSEA SEA V99 BTG KPDX", "'SEA' is not on the airway V99"},
        {"KSEA SEA V23 DCT BTG KPDX", "'V23' is followed by DCT"},
        {"KSEA SEA V23", "'V23' is not a known identifier"},                  // nothing to leave it at
        {"KSEA 9130N12245W KPDX", "'9130N12245W' is not a known identifier"},  // off the earth
        {"KSEA SEA400020 KPDX", "'SEA400020': the radial is 001 to 360"},
        {"KSEA SEA/N0110X KPDX", "'SEA/N0110X' has no speed and level"},
        {"KSEA", "the route needs two points at least"},
        {"   ", "the route is empty"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.text);
        EXPECT_FALSE(r.route) << c.text;
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.text << ": " << r.problem;
    }
    // KSEA and 50 more words make 51 points, one over the limit. BTG and SEA take turns so that no
    // point follows itself.
    std::string many = "KSEA";
    for (int i = 0; i < 50; ++i) many += i % 2 ? " SEA" : " BTG";
    EXPECT_NE(parse(many).problem.find("more than 50 waypoints"), std::string::npos);
}

// cirro route new --string, then the item 15 of cirro icao read back.
TEST_F(RouteString, TheIcaoItem15ReadsBackToTheSameRoute) {
    test::TempDir dir{test::TempDir::Cwd::Enter};
    test::copySampleAircraft(dir.path());
    const std::string samples[] = {
        "KSEA SEA V23 BTG KPDX",
        "KSEA SEA BTG KPDX",
        "KSEA 4530N12245W 4600N12200W KPDX",
        "KSEA N0110A085 SEA V23 ROARK DCT BTG KPDX",
    };
    for (const auto& s : samples) {
        std::string out;
        ASSERT_EQ(test::cirroOverBundled("route new -q --string '" + s + "' -o A", &out), 0) << s << "\n" << out;
        out.clear();
        ASSERT_EQ(test::cirroOverBundled("icao A.RTE", &out), 0) << out;
        const size_t at = out.find("ITEM 15: ");
        ASSERT_NE(at, std::string::npos) << out;
        // The 9 is the length of "ITEM 15: ", and the text runs up to the end of that line.
        const std::string item15 = out.substr(at + 9, out.find('\n', at) - at - 9);
        out.clear();
        // The departure and destination are put back around the item 15 text, since the string
        // parser expects the whole route.
        ASSERT_EQ(test::cirroOverBundled("route new -q --string 'KSEA " + item15 + " KPDX' -o B", &out), 0)
            << item15 << "\n" << out;
        RouteFileDamage da, db;
        auto a = readRouteFile(dir.path() / "A.RTE", da), b = readRouteFile(dir.path() / "B.RTE", db);
        ASSERT_TRUE(a && b);
        // Equal sizes must be certain before the loop, which uses a's index on b as well.
        ASSERT_EQ(a->waypoints.size(), b->waypoints.size()) << s << " / " << item15;
        for (size_t i = 0; i < a->waypoints.size(); ++i) {
            const auto &x = a->waypoints[i], &y = b->waypoints[i];
            EXPECT_EQ(x.ident, y.ident) << s << " #" << i;
            // The whole kind is compared, not just baseKind(), so flags such as kMeaKnown have to
            // survive the round trip too. The position codes below must match exactly, without a
            // tolerance.
            EXPECT_EQ(x.kind, y.kind) << s << " #" << i;
            EXPECT_EQ(x.lat_code, y.lat_code) << s << " #" << i;
            EXPECT_EQ(x.lon_code, y.lon_code) << s << " #" << i;
            EXPECT_EQ(x.airway, y.airway) << s << " #" << i;
            EXPECT_EQ(x.mea_ft, y.mea_ft) << s << " #" << i;
            EXPECT_EQ(x.altitude_ft, y.altitude_ft) << s << " #" << i;
        }
    }
}

}  // namespace
}  // namespace cw::route
