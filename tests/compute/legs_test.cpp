// Leg profiles, the fit of the transitions, the wind triangle and the fuel
// pass with its stops, against figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute_fixtures.h"
#include "geo/geometry.h"

namespace cw::compute {
namespace {

using test::waypoint;

// Degrees apart on the circle.
double angleApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

double dist(const route::RouteWaypoint& a, const route::RouteWaypoint& b) {
    return geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

class Legs : public ::testing::Test {
protected:
    void SetUp() override {
        ac = test::roundAircraft();
        // The hand computations below rest on these figures.
        ASSERT_EQ(aircraft::lookupPerformance(ac, 6500, 0, 65, 0, aircraft::PerformanceOutput::Tas), 100);
        ASSERT_EQ(aircraft::lookupPerformance(ac, 6500, 0, 65, 0, aircraft::PerformanceOutput::FuelFlow), 80);
        ASSERT_EQ(aircraft::fuelOnBoard(ac), 400);
    }
    void compute() { computeLegs(route, ac, 400, legs); }
    aircraft::Aircraft ac;
    route::Route route;
    std::vector<RouteLeg> legs;
};

TEST(ClimbAndDescentTime, RateFallsWithAltitude) {
    aircraft::Aircraft ac = test::roundAircraft();
    ac.basics.climb_rate_fpm = 700;
    ac.basics.max_altitude_roc_fpm = 100;
    ac.basics.max_altitude_ft = 13000;
    // Mean rate from 0 to 6500 ft: ((100 - 700) / 13000 * 6500 + 1400) / 2 = 550 ft/min.
    EXPECT_EQ(climbTime(ac, 0, 6500), 11);
    EXPECT_EQ(climbTime(ac, 6500, 6600), 0);
    ac.basics.climb_rate_fpm = 0;
    EXPECT_EQ(climbTime(ac, 0, 6500), 0);
    ac.basics.climb_rate_fpm = 700;
    ac.basics.max_altitude_ft = 0;
    EXPECT_EQ(climbTime(ac, 0, 6500), 0);
    EXPECT_EQ(descentTime(ac, 6500, 0), 13);
    EXPECT_EQ(descentTime(ac, 6999, 0), 13);
    ac.descent_rate_fpm = 0;
    EXPECT_EQ(descentTime(ac, 6500, 0), 0);
}

TEST(WindTriangle, GroundSpeedAndHeading) {
    // Worked by hand: WCA = asin(W sin(D - TC) / A), heading = TC + WCA,
    // GS = A cos(WCA) - W cos(D - TC).
    struct Case {
        const char* what;
        double a, tc, w, d, gs, hdg;
    } cases[] = {
        {"calm", 110, 90, 0, 0, 110, 90},
        {"calm, due north", 100, 360, 0, 0, 100, 360},
        {"30 kt at 90 degrees to a 110 kt course", 110, 90, 30, 360, 105.84, 74.17},
        {"50 kt quartering from ahead", 110, 360, 50, 45, 68.81, 18.75},
        {"headwind", 110, 270, 30, 270, 80, 270},
        {"tailwind", 110, 180, 30, 360, 140, 180},
        {"20 kt from the right", 100, 360, 20, 90, 97.98, 11.54},
        {"30 kt from the left at the climb speed", 80, 360, 30, 270, 74.17, 337.98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(groundSpeed(c.a, c.tc, c.w, c.d), c.gs, 0.02);
        EXPECT_NEAR(angleApart(trueHeading(c.a, c.tc, c.w, c.d), c.hdg), 0, 0.02);
        const double h = trueHeading(c.a, c.tc, c.w, c.d);
        EXPECT_GT(h, 0);
        EXPECT_LE(h, 360);
    }
    EXPECT_EQ(groundSpeed(100, 360, 150, 90), -1);  // blown off the course
    EXPECT_EQ(groundSpeed(100, 360, 101, 270), -1);
    EXPECT_EQ(groundSpeed(0, 360, 0, 0), 0);
}

TEST_F(Legs, NoWindsGroundSpeedIsAirspeedAndHeadingIsCourse) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122.3, 6500, 0)};
    route.waypoints[1].landing = route::kLands;
    compute();
    ASSERT_EQ(legs.size(), 1u);
    const RouteLeg& L = legs[0];
    EXPECT_EQ(L.flags, kClimbAtStart | kDescentAtEnd);
    const double tc = geo::trueCourse(route.waypoints[0].lat_code, route.waypoints[0].lon_code,
                                      route.waypoints[1].lat_code, route.waypoints[1].lon_code);
    EXPECT_EQ(L.start_gs_kt, 80);
    EXPECT_EQ(L.cruise_gs_kt, 100);
    EXPECT_EQ(L.end_gs_kt, 100);
    // The same course to a hundredth of a degree (the angle constants differ a little).
    for (double h : {L.start_heading_deg, L.cruise_heading_deg, L.end_heading_deg}) EXPECT_NEAR(h, tc, 0.02);
    // 6500 ft at 500 ft/min both ways: 13 minutes, 17.33 NM at 80 kt, 21.67 NM at 100 kt.
    EXPECT_EQ(L.start_time_min, 13);
    EXPECT_EQ(L.end_time_min, 13);
    EXPECT_NEAR(L.start_dist_nm, 13 * 80 / 60.0, 1e-9);
    EXPECT_NEAR(L.end_dist_nm, 13 * 100 / 60.0, 1e-9);
    const double d = dist(route.waypoints[0], route.waypoints[1]);
    const double cruise = d - 13 * 80 / 60.0 - 13 * 100 / 60.0;
    EXPECT_NEAR(L.cruise_dist_nm, cruise, 1e-9);
    EXPECT_EQ(L.cruise_time_min, static_cast<int>(cruise / 100 * 60));
    // 8 gallons an hour: 13 minutes burn 1.733; the first leg also carries 1.0 of taxi fuel.
    EXPECT_NEAR(L.start_fuel, 13 * 8 / 60.0 + 1.0, 1e-9);
    EXPECT_NEAR(L.end_fuel, 13 * 8 / 60.0, 1e-9);
    const double burn = 26 * 8 / 60.0 + L.cruise_time_min * 8 / 60.0 + 1.0;
    EXPECT_NEAR(L.fuel_remaining, std::trunc((40 - burn) * 10 + 0.5) / 10, 1e-9);
    EXPECT_EQ(L.time_remaining_min, 0);
    EXPECT_NEAR(L.dist_remaining_nm, 0, 1e-9);
    EXPECT_EQ(checkWinds(legs), 0);
    // The route keeps its altitudes and the fuel pass repeats exactly.
    EXPECT_EQ(route.waypoints[1].altitude_ft, 6500);
    auto again = legs;
    computeFuelAndTotals(route, ac, 400, again);
    EXPECT_EQ(again[0].fuel_remaining, L.fuel_remaining);
    EXPECT_EQ(again[0].start_fuel, L.start_fuel);
}

TEST_F(Legs, ShortLegIsLoweredInStepsAndPinnedToTheEnd) {
    // 0.083 degrees of latitude: 4.99 NM from an airport at 500 ft to one at 600 ft.
    route.waypoints = {waypoint("AAA", route::kAirport, 45.0, -122, 6500, 500),
                       waypoint("BBB", route::kAirport, 45.083, -122, 6500, 600)};
    route.waypoints[1].landing = route::kLands;
    const double d = dist(route.waypoints[0], route.waypoints[1]);
    ASSERT_NEAR(d, 4.99, 0.01);
    // Already at 2500 ft the climb (4 min, 5.33 NM) is longer than the leg.
    compute();
    const RouteLeg& L = legs[0];
    EXPECT_EQ(L.start_alt_ft, 500);
    EXPECT_EQ(L.cruise_alt_ft, 600);
    EXPECT_EQ(L.end_alt_ft, 600);
    EXPECT_EQ(L.flags, kClimbAtStart);
    EXPECT_EQ(L.start_time_min, 0);  // 100 ft at 500 ft/min
    EXPECT_EQ(L.end_time_min, 0);
    EXPECT_NEAR(L.cruise_dist_nm, d, 1e-9);
    EXPECT_EQ(L.cruise_time_min, static_cast<int>(d / 100 * 60));
    EXPECT_EQ(route.waypoints[1].altitude_ft, 6500);
}

TEST_F(Legs, OneWaypointHasNoLegs) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122)};
    legs.resize(3);
    compute();
    EXPECT_TRUE(legs.empty());
    EXPECT_EQ(checkWinds(legs), 0);
    route.waypoints.clear();
    compute();
    EXPECT_TRUE(legs.empty());
}

TEST_F(Legs, NegativeFuelIsKept) {
    route.waypoints = {waypoint("AAA", route::kAirport, 40, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 48, -122, 6500, 0)};
    computeLegs(route, ac, 50, legs);  // 5 gallons for 480 NM
    EXPECT_LT(legs[0].fuel_remaining, 0);
    const double burn = legs[0].start_fuel + legs[0].cruise_fuel + legs[0].end_fuel;
    EXPECT_NEAR(legs[0].fuel_remaining, std::trunc((5 - burn) * 10 + 0.5) / 10, 1e-9);
}

TEST_F(Legs, StopsLandRefuelAndAddFuel) {
    // Three legs of one degree north, each landing at its end at sea level.
    auto make = [&](int16_t stop_kind) {
        route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                           waypoint("BBB", stop_kind, 46, -122, 6500, 0),
                           waypoint("CCC", route::kAirport, 47, -122, 6500, 0)};
        route.waypoints[1].landing = route::kLands;
        route.waypoints[2].landing = route::kLands;
    };
    make(route::kAirport);
    compute();
    const double leg1_burn = legs[1].start_fuel + legs[1].cruise_fuel + legs[1].end_fuel;  // taxi included
    const double after_leg0 = legs[0].fuel_remaining;
    const double in_air = leg1_burn - 1.0;
    const double landed = std::trunc((after_leg0 - in_air) * 10 + 0.5) / 10;

    struct Case {
        const char* what;
        int16_t kind;
        int16_t refuel;
        int32_t add_tenths;
        double expect;
    } cases[] = {
        {"refuel restores the departure loading", route::kAirport, 1, 0, 40 - leg1_burn},
        {"add fuel less the taxi fuel", route::kAirport, 0, 100, landed + 9.0},
        {"a plain landing burns taxi fuel", route::kAirport, 0, 0, landed - 1.0},
        {"user waypoints are stops too", route::kUserWaypoint, 1, 0, 40 - leg1_burn},
        {"a VOR is never a stop", route::kVor, 1, 0, landed},
    };
    for (const auto& c : cases) {
        make(c.kind);
        route.waypoints[1].refuel = c.refuel;
        route.waypoints[1].add_fuel_tenths = c.add_tenths;
        compute();
        EXPECT_NEAR(legs[1].fuel_remaining, c.expect, 1e-9) << c.what;
        const bool stop = c.kind != route::kVor;
        EXPECT_NEAR(legs[1].start_fuel, legs[0].start_fuel - (stop ? 0.0 : 1.0), 1e-9) << c.what;
    }
}

TEST_F(Legs, TheDepartureIsNeverAStop) {
    // A flipped route starts at the old destination, which still says it lands
    // (and may say refuel or add fuel): the taxi fuel is burnt there once.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    route.waypoints[1].landing = route::kLands;
    compute();
    const std::vector<RouteLeg> plain = legs;
    ASSERT_NEAR(plain[0].fuel_remaining,
                std::trunc((40 - (plain[0].start_fuel + plain[0].cruise_fuel + plain[0].end_fuel)) * 10 + 0.5) / 10,
                1e-9);
    struct Case {
        int16_t refuel;
        int32_t add_tenths;
    } cases[] = {{0, 0}, {1, 0}, {0, 100}};
    for (const auto& c : cases) {
        route.waypoints[0].landing = route::kLands;
        route.waypoints[0].refuel = c.refuel;
        route.waypoints[0].add_fuel_tenths = c.add_tenths;
        compute();
        EXPECT_NEAR(legs[0].start_fuel, plain[0].start_fuel, 1e-9) << c.refuel << " " << c.add_tenths;
        EXPECT_NEAR(legs[0].fuel_remaining, plain[0].fuel_remaining, 1e-9) << c.refuel << " " << c.add_tenths;
    }
}

TEST_F(Legs, WindStrongerThanAirspeedWarnsOnce) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 45, -121, 6500, 0)};
    auto& w = route.waypoints[1].winds;
    w.speed_kt.fill(150);
    w.direction_deg.fill(360);  // across an eastbound course
    compute();
    EXPECT_EQ(legs[0].cruise_gs_kt, -1);
    EXPECT_EQ(legs[0].cruise_time_min, 0);
    int warnings = 0;
    auto warn = [&](std::string_view text) {
        EXPECT_EQ(text, kWindsTooStrongMessage);
        ++warnings;
    };
    resetWindsWarning();
    EXPECT_EQ(checkWinds(legs, warn), 1);
    EXPECT_EQ(checkWinds(legs, warn), 1);
    EXPECT_EQ(warnings, 1);
    resetWindsWarning();
    EXPECT_EQ(checkWinds(legs, warn), 1);
    EXPECT_EQ(warnings, 2);
}

TEST_F(Legs, HeadWindAtOrAboveTheAirspeedCannotBeFlown) {
    // Northbound legs straight into a north wind; the cruise TAS is 100 kt,
    // the climb 80 kt. Direction 360 and speed per case, the same at every level.
    struct Case {
        int16_t wind_kt;
        int expect;
    } cases[] = {{60, 0}, {79, 0}, {100, 1}, {150, 1}};
    for (const auto& c : cases) {
        route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                           waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
        auto& w = route.waypoints[1].winds;
        w.speed_kt.fill(c.wind_kt);
        w.direction_deg.fill(360);
        compute();
        resetWindsWarning();
        EXPECT_EQ(checkWinds(legs), c.expect) << c.wind_kt << " kt";
    }
    // A climb slower than the head wind, though the cruise makes way.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    route.waypoints[1].winds.speed_kt.fill(90);
    route.waypoints[1].winds.direction_deg.fill(360);
    compute();
    ASSERT_GT(legs[0].cruise_gs_kt, 0);
    ASSERT_GT(legs[0].start_time_min, 0);
    EXPECT_EQ(checkWinds(legs), 1);
}

TEST_F(Legs, LandingStopsAreTheAirportsAndUserWaypointsBetweenTheEnds) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0),
                       waypoint("CCC", static_cast<int16_t>(route::kUserWaypoint | route::kMeaKnown), 47, -122, 6500, 0),
                       waypoint("DDD", route::kVor, 48, -122, 6500, 0),
                       waypoint("EEE", route::kAirport, 49, -122, 6500, 0)};
    for (auto& wp : route.waypoints) wp.landing = route::kLands;
    // The departure and the destination are no stops; an MEA on the leg out
    // of a stop does not hide it; a VOR never lands.
    const bool expect[] = {false, true, true, false, false};
    for (size_t i = 0; i < route.waypoints.size(); ++i) EXPECT_EQ(isLandingStop(route, i), expect[i]) << i;
}

TEST_F(Legs, WindsComeFromTheLegsEndWaypointAtEachSegmentsAltitude) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6000, 0)};
    route.waypoints[1].landing = route::kLands;
    auto& w = route.waypoints[1].winds;
    w.direction_deg.fill(360);
    w.speed_kt = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    compute();
    const RouteLeg& L = legs[0];
    EXPECT_EQ(L.cruise_wind_speed_kt, 20);  // 6000 ft
    EXPECT_EQ(L.start_wind_speed_kt, 10);   // 3000 ft, the middle of the climb
    EXPECT_EQ(L.end_wind_speed_kt, 10);
    EXPECT_NEAR(L.cruise_gs_kt, 80, 0.01);  // straight into the wind
}

}  // namespace
}  // namespace cw::compute
