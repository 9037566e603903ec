// Figures no flight can have, as damaged or foreign files may hold them:
// they are limited where they are read, and the computation on them stays
// finite and bounded (the sanitizer build of this suite checks that no
// arithmetic overflows on the way).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "aircraft/aircraft.h"
#include "compute/legs.h"
#include "compute/trip.h"
#include "compute/winds.h"
#include "compute_fixtures.h"
#include "geo/geometry.h"
#include "navdb/magvar.h"
#include "platform/bytes.h"
#include "platform/numeric.h"
#include "reports/navlog.h"
#include "route/route.h"
#include "temp_dir.h"

namespace cw::compute {
namespace {

route::RouteWaypoint wild(int32_t v) {
    route::RouteWaypoint wp = test::waypoint("WILD", route::kAirport, 45, -122);
    wp.lat_code = v;
    wp.lon_code = v;
    wp.ref_lat_code = v;
    wp.altitude_ft = v;
    wp.elevation_ft = static_cast<int16_t>(v);
    wp.power1 = static_cast<int16_t>(v);
    wp.power2 = static_cast<int16_t>(v);
    wp.winds.isa_dev_c = static_cast<int16_t>(v);
    wp.winds.speed_kt.fill(static_cast<int16_t>(v));
    wp.winds.direction_deg.fill(static_cast<int16_t>(v));
    wp.winds.level_ft.fill(v);
    wp.mea_ft = v;
    wp.add_fuel_tenths = v;
    return wp;
}

TEST(Extremes, RouteFiguresAreLimitedWhereTheyAreRead) {
    for (int32_t v : {INT32_MIN, -1, INT32_MAX}) {
        route::RouteFile f;
        f.chart = {142, 115, 307.5f, 243.5f};
        f.waypoints = {wild(v), test::waypoint("KPDX", route::kAirport, 45.6, -122.6), wild(v)};
        auto bytes = route::encodeRouteFile(f, nullptr);
        route::RouteFileDamage damage;
        route::RouteFile back = route::decodeRouteFile(bytes, damage);
        ASSERT_EQ(back.waypoints.size(), 3u);
        EXPECT_TRUE(damage.damaged) << v;
        EXPECT_NE(damage.what.find("limited"), std::string::npos) << damage.what;
        for (const auto& wp : back.waypoints) {
            EXPECT_GE(wp.lat_code, 0);
            EXPECT_LE(wp.lat_code, 180000);
            EXPECT_GE(wp.lon_code, 0);
            EXPECT_LE(wp.lon_code, 360000);
            EXPECT_LE(wp.altitude_ft, route::kMaxAltitudeFt);
            EXPECT_GE(wp.altitude_ft, route::kMinElevationFt);
            for (auto s : wp.winds.speed_kt) EXPECT_LE(s, 500);
        }
        EXPECT_EQ(back.waypoints[1], f.waypoints[1]);  // a sound waypoint is kept as it was
        // The whole computation and its log on what was read.
        route::Route r;
        r.waypoints = back.waypoints;
        aircraft::Aircraft ac = test::roundAircraft();
        std::vector<RouteLeg> legs;
        computeLegs(r, ac, 400, legs);
        for (const auto& L : legs) {
            EXPECT_LE(std::abs(L.start_time_min) + std::abs(L.cruise_time_min) + std::abs(L.end_time_min),
                      3 * platform::kMaxMinutes);
            EXPECT_TRUE(std::isfinite(L.fuel_remaining));
        }
        (void)compute::estimateTrip(r, ac);
        (void)reports::makeNavigationLog(r, ac, aircraft::buildLoading(ac), legs);
    }
}

TEST(Extremes, AircraftFiguresAreLimitedWhereTheyAreRead) {
    aircraft::Aircraft ac = test::roundAircraft();
    ac.basics.max_altitude_ft = INT32_MAX;
    ac.basics.climb_rate_fpm = -32768;
    ac.descent_rate_fpm = INT32_MIN;
    ac.basics.taxi_fuel_tenths = 32767;
    ac.points.push_back({200, 2400, 230, 0, 32767, 32767, INT32_MAX});
    auto bytes = aircraft::encodeAircraft(ac);
    aircraft::Aircraft back;
    const aircraft::FileDamage damage = aircraft::decodeAircraft(bytes, back);
    EXPECT_TRUE(damage.damaged);
    EXPECT_NE(damage.what.find("limited"), std::string::npos) << damage.what;
    EXPECT_EQ(back.basics.max_altitude_ft, 60000);
    EXPECT_EQ(back.basics.climb_rate_fpm, 0);
    EXPECT_EQ(back.descent_rate_fpm, 0);
    EXPECT_EQ(back.basics.taxi_fuel_tenths, 10000);
    ASSERT_FALSE(back.points.empty());
    for (const auto& p : back.points) {
        EXPECT_LE(p.tas_kt, 1000);
        EXPECT_LE(p.altitude_ft, 60000);
    }
    // A sound aircraft reads back unchanged and undamaged.
    const aircraft::Aircraft sound = test::roundAircraft();
    aircraft::Aircraft again;
    EXPECT_FALSE(aircraft::decodeAircraft(aircraft::encodeAircraft(sound), again).damaged);
    EXPECT_EQ(aircraft::encodeAircraft(again), aircraft::encodeAircraft(sound));
}

TEST(Extremes, SlowRatesAndSpeedsGiveBoundedTimes) {
    // Within what a file may hold, the slowest aircraft: 1 ft/min, 1 kt.
    aircraft::Aircraft ac = test::roundAircraft();
    ac.basics.climb_rate_fpm = 1;
    ac.basics.max_altitude_roc_fpm = -10000;
    ac.descent_rate_fpm = 1;
    EXPECT_LE(climbTime(ac, 0, 60000), platform::kMaxMinutes);
    EXPECT_GE(climbTime(ac, 0, 60000), -platform::kMaxMinutes);
    EXPECT_LE(descentTime(ac, 60000, -1500), platform::kMaxMinutes);
}

TEST(Extremes, GeometryAndVariationTakeAnyCode) {
    EXPECT_TRUE(std::isfinite(geo::greatCircleDistance(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)));
    EXPECT_TRUE(std::isfinite(geo::trueCourse(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN)));
    test::TempDir dir{test::TempDir::Cwd::Enter};
    EXPECT_EQ(navdb::magneticVariation(dir.path(), INT32_MAX, INT32_MIN), 0);
}

TEST(Extremes, LongNumbersInABriefingDoNotOverflow) {
    const std::string text =
        "********  FD WINDS\nFD1US1\nVALID 221800Z\nFT  3000    6000\n"
        "SEA 99999999999999999999 2714-05\n\n";
    auto stations = parseWindStations(text);
    EXPECT_FALSE(stations.empty());
}

}  // namespace
}  // namespace cw::compute
