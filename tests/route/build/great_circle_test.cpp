// The great-circle and point-to-point builders: the points along the leg,
// the fixes they become, and the navaids point to point picks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "compute_fixtures.h"
#include "navdb_fixture.h"
#include "geo/geometry.h"
#include "route/great_circle.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;
using navdb::GeoPosition;

constexpr int32_t kEq = 90000;

// --- Spherical helpers of the test's own (exact pi) ---------------------------
constexpr double kRad = M_PI / 180.0;
struct V3 {
    double x, y, z;
};
V3 unitOf(double lat_deg, double lon_east_deg) {
    return {std::cos(lat_deg * kRad) * std::cos(lon_east_deg * kRad), std::cos(lat_deg * kRad) * std::sin(lon_east_deg * kRad),
            std::sin(lat_deg * kRad)};
}
V3 unitOf(int32_t lat_code, int32_t lon_code) { return unitOf(lat_code * 0.001 - 90, -(lon_code * 0.001 - 180)); }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// NM off the great circle through a and b.
double crossTrackNm(V3 p, V3 a, V3 b) {
    V3 n = cross(a, b);
    const double len = std::sqrt(dot(n, n));
    return std::fabs(std::asin(dot(p, {n.x / len, n.y / len, n.z / len}))) / kRad * 60.0;
}
// The point `dist` NM from (lat, lon) on true bearing `brg`.
V3 destination(int32_t lat_code, int32_t lon_code, double brg, double dist) {
    const double lat = (lat_code * 0.001 - 90) * kRad, lon = -(lon_code * 0.001 - 180) * kRad;
    const double d = dist / 60.0 * kRad, b = brg * kRad;
    const double lat2 = std::asin(std::sin(lat) * std::cos(d) + std::cos(lat) * std::sin(d) * std::cos(b));
    const double lon2 = lon + std::atan2(std::sin(b) * std::sin(d) * std::cos(lat), std::cos(d) - std::sin(lat) * std::sin(lat2));
    return unitOf(lat2 / kRad, lon2 / kRad);
}

TEST(GreatCirclePoints, SpacingEdgesAndTheDateLine) {
    // 150 NM along the equator at 60 NM spacing: n = 2, the second at the far end.
    const GeoPosition a{kEq, 200000}, b{kEq, 197500};
    auto pts = greatCirclePoints(a, b, 60);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], (GeoPosition{kEq, 198750}));
    EXPECT_EQ(pts[1], b);
    // Shorter than the spacing: nothing.
    EXPECT_TRUE(greatCirclePoints(a, b, 151).empty());
    // Across the 180th meridian the short way: 1N 179.5E to 1N 179.5W.
    pts = greatCirclePoints({kEq + 1000, 500}, {kEq + 1000, 359500}, 25);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].lon_code, 0);
    EXPECT_GE(pts[0].lat_code, kEq + 1000);  // the great circle bulges poleward
    EXPECT_LE(pts[0].lat_code, kEq + 1002);
    // Along a meridian the points step along the arc.
    pts = greatCirclePoints({kEq, 200000}, {kEq + 2000, 200000}, 50);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].lat_code, kEq + 1000, 1);
    EXPECT_EQ(pts[0].lon_code, 200000);
}

TEST(GreatCirclePoints, LatitudeFormulaFollowsTheSphere) {
    // 40N 20W to 50N 60W, at 40W: the exact latitude of that great circle.
    const GeoPosition a{130000, 200000}, b{140000, 240000};
    const double p1 = 40 * kRad, p2 = 50 * kRad, l1 = 20 * kRad, l2 = 60 * kRad, l = 40 * kRad;
    const double exact = std::atan((std::tan(p1) * std::sin(l - l2) - std::tan(p2) * std::sin(l - l1)) / std::sin(l1 - l2)) / kRad;
    EXPECT_NEAR(latitudeOnGreatCircle(a, b, 220000), (exact + 90) * 1000, 2);
    EXPECT_EQ(latitudeOnGreatCircle(a, b, 200000), 130000 - 0);
}

class SplitTest : public ::testing::Test {
protected:
    test::TempDir dir;
    aircraft::Aircraft ac = test::roundAircraft();
    Route route;
    SplitTest() {
        route.waypoints = {test::waypointAt("KAAA", kAirport, kEq, 200000), test::waypointAt("KBBB", kAirport, kEq, 196000)};
    }
};

TEST_F(SplitTest, PositionFixesAreNumberedInRouteOrder) {
    route.waypoints.push_back(test::waypointAt("KCCC", kAirport, kEq, 193000));
    // The second leg first, then the first: numbers follow the route. No
    // fix lands on a leg's far end (a leg of no length).
    EXPECT_EQ(buildGreatCircleRoute(route, 1, 50, FixStyle::Position, dir.path(), ac).inserted, 2);
    EXPECT_EQ(buildGreatCircleRoute(route, 0, 100, FixStyle::Position, dir.path(), ac).inserted, 1);
    std::vector<std::string> ids;
    for (const auto& wp : route.waypoints) ids.push_back(wp.ident);
    EXPECT_EQ(ids, (std::vector<std::string>{"KAAA", "WPT01", "KBBB", "WPT02", "WPT03", "KCCC"}));
    for (size_t i = 1; i < route.waypoints.size(); ++i)
        EXPECT_NE(route.waypoints[i].lon_code, route.waypoints[i - 1].lon_code) << route.waypoints[i].ident;
    EXPECT_EQ(route.waypoints[1].kind, kPositionFix);
    EXPECT_EQ(route.waypoints[1].selected, 1);
    EXPECT_EQ(route.waypoints[1].lon_code, 198000);
}

TEST_F(SplitTest, RnavFixesSitOnATenDegreeRadialWithinAMileOfTheGreatCircle) {
    // A VOR 40 NM north of the leg and one 30 NM south.
    navdb::test::writeNav(dir.path(), navdb::kVhfFile,
                          std::vector<navdb::VhfRecord>{navdb::test::vor(kEq - 500, 197300, "SOU"),
                                                        navdb::test::vor(kEq + 667, 199100, "NOR")},
                          navdb::encodeVhfRecord);
    const RouteWaypoint a = route.waypoints[0], b = route.waypoints[1];
    const auto res = buildGreatCircleRoute(route, 0, 40, FixStyle::Rnav, dir.path(), ac);
    ASSERT_EQ(res.inserted, 5);  // every 40 NM of 240, none at the far end
    EXPECT_FALSE(res.no_vor);
    for (int i = 1; i <= 5; ++i) {
        const auto& wp = route.waypoints[static_cast<size_t>(i)];
        EXPECT_EQ(wp.kind, kRnavFix);
        EXPECT_EQ(wp.selected, 1);
        EXPECT_EQ(wp.frequency, 11580);
        EXPECT_EQ(wp.name, wp.ident);
        const auto rd = geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code, wp.magvar_deg_west);
        EXPECT_EQ(rd.radial_deg_mag % 10, 0);
        // Where the log's radial and distance put the fix.
        const V3 printed = destination(wp.ref_lat_code, wp.ref_lon_code, rd.radial_deg_mag - wp.magvar_deg_west, rd.dist_nm);
        EXPECT_LT(crossTrackNm(printed, unitOf(a.lat_code, a.lon_code), unitOf(b.lat_code, b.lon_code)), 1.0)
            << wp.ident << " radial " << rd.radial_deg_mag << " distance " << rd.dist_nm;
    }
    EXPECT_EQ(route.waypoints[1].ident, "NOR");
    EXPECT_EQ(route.waypoints[5].ident, "SOU");
}

TEST_F(SplitTest, NoVorWithinTwoHundredMilesStopsTheFixes) {
    // Near the start only: the points beyond 200 NM of it stop the build.
    route.waypoints[1] = test::waypointAt("KBBB", kAirport, kEq, 190000);  // 600 NM east
    navdb::test::writeNav(dir.path(), navdb::kVhfFile, std::vector<navdb::VhfRecord>{navdb::test::vor(kEq, 200500, "WES")},
                          navdb::encodeVhfRecord);
    const auto res = buildGreatCircleRoute(route, 0, 100, FixStyle::Rnav, dir.path(), ac);
    EXPECT_TRUE(res.no_vor);
    EXPECT_EQ(res.inserted, 1);  // at 100 NM; the point at 200 NM lies 230 NM from WES
    EXPECT_EQ(route.count(), 3);
}

TEST_F(SplitTest, PointToPointTakesAVorThenAnNdbNearEachStep) {
    // Every 60 NM along 240 NM: a VOR near the first step, an NDB (and a VOR
    // too far) near the second, nothing near the third, a VOR by the far end.
    navdb::test::writeNav(dir.path(), navdb::kVhfFile,
                          std::vector<navdb::VhfRecord>{navdb::test::vor(kEq - 900, 198000, "FAR"),
                                                        navdb::test::vor(kEq + 200, 199000, "ONE"),
                                                        navdb::test::vor(kEq + 100, 196050, "END")},
                          navdb::encodeVhfRecord);
    navdb::NdbRecord ndb{"TW", 350, {kEq - 150, 198000}, 0, "XX", "XXX"};
    navdb::test::writeNav(dir.path(), navdb::kNdbFile, std::vector<navdb::NdbRecord>{ndb}, navdb::encodeNdbRecord);
    std::vector<navdb::GeoPosition> drawn;
    const auto res = buildPointToPointRoute(route, 0, 60, dir.path(), ac,
                                            [&](const GeoPosition& p, int) { drawn.push_back(p); });
    std::vector<std::string> ids;
    for (const auto& wp : route.waypoints) ids.push_back(wp.ident);
    EXPECT_EQ(ids, (std::vector<std::string>{"KAAA", "ONE", "TW", "END", "KBBB"}));
    EXPECT_EQ(res.inserted, 3);
    EXPECT_EQ(route.waypoints[2].kind, kNdb);
    EXPECT_EQ(route.waypoints[2].frequency, 3500);
    EXPECT_FALSE(drawn.empty());
}

// --- The bundled database --------------------------------------------------------

const fs::path kBundled = fs::path(CIRRO_BINARY_DIR) / "navdata";

TEST(GreatCircleBundled, SeattleToBoiseRnavFixesPrintWithinAMile) {
    if (!fs::exists(kBundled / "VHF.DAT")) GTEST_SKIP() << "no bundled database in " << kBundled;
    Route r;
    r.waypoints = {test::waypointAt("KSEA", kAirport, 137446, 302311), test::waypointAt("KBOI", kAirport, 133553, 296216)};
    const auto res = buildGreatCircleRoute(r, 0, 30, FixStyle::Rnav, kBundled, test::roundAircraft());
    ASSERT_GT(res.inserted, 5);
    const V3 a = unitOf(r.waypoints.front().lat_code, r.waypoints.front().lon_code);
    const V3 b = unitOf(r.waypoints.back().lat_code, r.waypoints.back().lon_code);
    for (const auto& wp : r.waypoints) {
        if (wp.kind != kRnavFix) continue;
        const auto rd = geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code, wp.magvar_deg_west);
        const V3 printed = destination(wp.ref_lat_code, wp.ref_lon_code, rd.radial_deg_mag - wp.magvar_deg_west, rd.dist_nm);
        EXPECT_LT(crossTrackNm(printed, a, b), 1.0) << wp.ident << " " << rd.radial_deg_mag << "/" << rd.dist_nm;
    }
}

TEST(GreatCircleBundled, PositionFixesTakeTheVariationWhereTheyLie) {
    if (!fs::exists(kBundled / "MAGVAR.DAT")) GTEST_SKIP() << "no bundled database in " << kBundled;
    Route r;
    r.waypoints = {test::waypointAt("KSEA", kAirport, 137446, 302311), test::waypointAt("KBOI", kAirport, 133553, 296216)};
    ASSERT_EQ(buildGreatCircleRoute(r, 0, 80, FixStyle::Position, kBundled, test::roundAircraft()).inserted, 3);
    // About 15 degrees east near Seattle, 13 near Boise (east is negative).
    for (int i = 1; i <= 3; ++i) {
        EXPECT_LE(r.waypoints[static_cast<size_t>(i)].magvar_deg_west, -11) << i;
        EXPECT_GE(r.waypoints[static_cast<size_t>(i)].magvar_deg_west, -18) << i;
    }
}

}  // namespace
}  // namespace cw::route
