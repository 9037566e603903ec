// The navigation log: a whole flight against a hand computation, the rows
// and annotations a leg prints, the totals, the file and printer texts, the
// refusals and the scrolling rule.
#include <gtest/gtest.h>

#include "compute_fixtures.h"
#include "aircraft/weight_balance.h"
#include "compute/trip.h"
#include "reports/navlog.h"
#include "reports/text_format.h"

namespace cw::reports {
namespace {

using compute::TripFigures;
using test::waypoint;

// A test changes the route or the aircraft, calls make(), and then checks the returned lines. The
// route and the legs are handed over as members, so the landing marks and the computed figures of
// each leg can be examined afterwards as well.
class NavLog : public ::testing::Test {
protected:
    // The loading is built anew from the aircraft on each call, so a test that changes a station's
    // weight sees it in the fuel on board.
    NavLogResult make() { return makeNavigationLog(route, ac, aircraft::buildLoading(ac), legs); }
    // The three lines of every row of leg `leg` (0-based), after its waypoint line.
    std::vector<std::string> legLines(const std::vector<std::string>& lines, const std::string& from_ident) {
        std::vector<std::string> out;
        size_t i = 0;
        while (i < lines.size() && !lines[i].starts_with(from_ident + ":")) ++i;
        // Steps past the waypoint line and collects what follows while it starts with a blank. The
        // next waypoint line starts with its identifier and the line before the totals is empty,
        // so both end the leg. An unknown identifier gives an empty list. Each section adds three
        // lines, hence the sizes 3, 6 and 9 in the tests.
        for (++i; i < lines.size() && lines[i].starts_with(" "); ++i) out.push_back(lines[i]);
        return out;
    }
    // Its round figures keep the hand computations short: 500 ft/min up and down, 80 kt in the
    // climb, 100 kt in cruise and descent, 8 gallons an hour.
    aircraft::Aircraft ac = test::roundAircraft();
    route::Route route;
    // Filled by make(). It keeps the legs of the latest call, so a check on it has to follow the
    // call it is about.
    std::vector<compute::RouteLeg> legs;
};

TEST_F(NavLog, WholeFlightMatchesTheHandComputation) {
    // 1 degree north at 6500 ft, no wind: TAS 100 kt, 8 gal/h, 40 gal on board.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    // Climb 6500 ft at 500 ft/min: 13 min at 80 kt = 17.3 NM, 1.73 gal + 1.0 taxi.
    // Descent 13 min at 100 kt = 21.7 NM, 1.7 gal. The leg is 60.01 NM, leaving
    // 21.0 NM of cruise: 12 min (12.6 truncated), 1.6 gal. After the flight
    // 40 - 6.07 = 33.9 gal. 15 - 0.0019812 * 6500 = 2.1 C. The course is due
    // north: 360 degrees.
    const std::vector<std::string> expected = {
        "AAA: LAT: N45 00.0 LON: W122 00.0",
        "                           ** CLIMB **",
        "               360       0    80     0/0       17.3   00:13      2.7",
        "               360    6500    80      2        42.7   00:25     37.2",
        "                           ** CRUISE **",
        "               360    6500   100     0/0       21.0   00:12      1.6",
        "               360           100       2       21.7   00:13     35.6",
        "                           ** DESCEND **",
        "               360    6500   100     0/0       21.7   00:13      1.7",
        "               360       0   100      2         0.0   00:00     33.9",
        "BBB: LAT: N46 00.0 LON: W122 00.0",
        "",
        // Trip fuel: 38 min at 8 gal/h = 5.07, truncated to 5.0, plus 1.0 taxi.
        // Loading 1500 + 170 + 240 lb against a 2300 lb envelope top; moment
        // 1500*40.0 + 170*37.0 + 240*48.0 = 77810 lb-in, 40.7 in aft.
        "Total Dist: 60.0               Gross Weight: 1910",
        "Total Time: 00:38    Amount Under Max Gross: 390",
        "Total Fuel: 6.0         Inches Aft of Datum: 40.7  ",
        "                            Aircraft Moment: 77810.0",
    };
    EXPECT_EQ(log.lines, expected);
    // The destination was made to land; the route's cruise altitude stays.
    EXPECT_EQ(route.waypoints[1].landing, route::kLands);
    EXPECT_EQ(route.waypoints[1].altitude_ft, 6500);
}

TEST_F(NavLog, LevelLegPrintsOnlyItsCruiseRowWithTheAirway) {
    // The first leg holds the climb and the last one the final descent. The leg from BTG to OLM
    // begins and ends at 6500 ft, so only its cruise is left.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BTG", route::kVor, 46, -122, 6500), waypoint("OLM", route::kVor, 47, -122, 6500),
                       waypoint("CCC", route::kAirport, 48, -122, 6500, 0)};
    // The flag is added to the kind with |= so that the waypoint stays a VOR. Airway and MEA
    // belong to the leg that leaves this waypoint, unlike winds and variation, which are taken
    // from the waypoint where a leg ends.
    route.waypoints[1].kind |= route::kMeaKnown;
    route.waypoints[1].airway = "V23";
    route.waypoints[1].mea_ft = 4000;
    // VOR frequencies are stored in hundredths: 11580 prints as 115.80.
    route.waypoints[1].frequency = 11580;
    route.waypoints[2].kind |= route::kMeaKnown;
    route.waypoints[2].airway = "V495";
    // An MEA of zero prints as N/A even though the flag says it is known.
    route.waypoints[2].mea_ft = 0;
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    auto rows = legLines(log.lines, "BTG");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "       V23 MEA: 4000      ** CRUISE **");
    EXPECT_TRUE(std::find(log.lines.begin(), log.lines.end(),
                          "BTG: (FREQ: 115.80) LAT: N46 00.0 LON: W122 00.0") != log.lines.end());
    // Leg 2 descends at its end: only its first row carries the airway, with N/A.
    rows = legLines(log.lines, "OLM");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "      V495 MEA:  N/A      ** CRUISE **");
    EXPECT_EQ(rows[3], "                           ** DESCEND **");
}

TEST_F(NavLog, StartDescentAndTheDescentNotAvailableText) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 9500, 0),
                       waypoint("BTG", route::kVor, 46, -122, 9500), waypoint("CCC", route::kAirport, 48, -122, 5500, 0)};
    route.waypoints[1].kind |= route::kMeaKnown;
    route.waypoints[1].airway = "V4";
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    auto rows = legLines(log.lines, "BTG");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "        V4 MEA:  N/A     ** DESCEND **");
    EXPECT_EQ(rows[3], "                           ** CRUISE **");
    EXPECT_EQ(rows[6], "                           ** DESCEND **");
    // 4000 ft down at 500 ft/min and 100 kt: 8 min, 13.3 NM; 4 C at 5500 ft.
    EXPECT_TRUE(rows[1].starts_with("               360    9500   100     0/0       13.3   00:08 ")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("               360    5500   100      4 ")) << rows[2];
}

TEST_F(NavLog, StopTextsOnlyOnTheFirstRowAndOnlyAtAirports) {
    struct Case {
        const char* what;
        int16_t kind;
        int16_t refuel;
        int32_t add;
        std::string first_row;
    } cases[] = {
        {"refuel", route::kAirport, 1, 0, std::string(27, ' ') + "** CLIMB **" + std::string(22, ' ') + "  REFUEL"},
        {"add fuel", route::kAirport, 0, 125, std::string(27, ' ') + "** CLIMB **" + std::string(19, ' ') + "  Add 12.5"},
        {"user waypoint", route::kUserWaypoint, 1, 0, std::string(27, ' ') + "** CLIMB **"},
        // Leaving the stop along an airway.
        {"refuel onto an airway", static_cast<int16_t>(route::kAirport | route::kMeaKnown), 1, 0,
         "        V4 MEA:  N/A      ** CLIMB **" + std::string(23, ' ') + "  REFUEL"},
    };
    for (const auto& c : cases) {
        route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                           waypoint("BBB", c.kind, 46, -122, 6500, 0), waypoint("CCC", route::kAirport, 47, -122, 6500, 0)};
        route.waypoints[1].landing = route::kLands;
        route.waypoints[1].refuel = c.refuel;
        route.waypoints[1].add_fuel_tenths = c.add;
        if (c.kind & route::kMeaKnown) route.waypoints[1].airway = "V4";
        NavLogResult log = make();
        ASSERT_FALSE(log.refusal) << c.what;
        auto rows = legLines(log.lines, "BBB");
        ASSERT_EQ(rows.size(), 9u) << c.what;
        EXPECT_EQ(rows[0], c.first_row) << c.what;
        EXPECT_EQ(rows[3], "                           ** CRUISE **") << c.what;
        EXPECT_EQ(rows[6], "                           ** DESCEND **") << c.what;
    }
    // The refuelled stop is computed for the user waypoint too: full again after it.
    EXPECT_NEAR(legs[1].fuel_remaining, 40 - (legs[1].start_fuel + legs[1].cruise_fuel + legs[1].end_fuel), 1e-9);
}

// The total is computed separately from the rows, so this flight with two stops checks one against
// the other and then against the same flight without stops.
TEST_F(NavLog, TotalFuelBurnsTaxiFuelAtEveryTakeOff) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0),
                       waypoint("CCC", route::kAirport, 47, -122, 6500, 0),
                       waypoint("DDD", route::kAirport, 48, -122, 6500, 0)};
    route.waypoints[1].landing = route::kLands;
    route.waypoints[2].landing = route::kLands;
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    // What the rows burn, taxi fuel included, is what the total says.
    double rows = 0;
    for (const auto& L : legs) rows += L.start_fuel + L.cruise_fuel + L.end_fuel;
    // Uses the legs just filled by make(), so it cannot be moved ahead of that call.
    const TripFigures f = tripFigures(route, ac, legs);
    // The total is cut to whole tenths, as 5.07 becomes 5.0 in the first test, so an exact match
    // is not to be expected.
    EXPECT_NEAR(f.fuel_tenths * 0.1, rows, 0.15);
    // Returns the first line with this label. If there is none it returns an empty string, and the
    // check below then fails instead of reading past the log.
    const std::string total = [&] {
        for (const auto& l : log.lines)
            if (l.starts_with("Total Fuel: ")) return l;
        return std::string();
    }();
    char expect[32];
    // Left-justified in six columns, so the blanks after a short number are compared as well.
    std::snprintf(expect, sizeof expect, "Total Fuel: %-6.1f", f.fuel_tenths * 0.1);
    EXPECT_TRUE(total.starts_with(expect)) << total;
    // Three take-offs: three times the taxi fuel over the same legs without stops.
    route.waypoints[1].landing = route::kLandingNotSet;
    route.waypoints[2].landing = route::kLandingNotSet;
    std::vector<compute::RouteLeg> same = legs;
    // The copied legs are unchanged and only the stops differ: one take-off instead of three saves
    // twice the taxi fuel.
    EXPECT_EQ(tripFigures(route, ac, same).fuel_tenths, f.fuel_tenths - 2 * ac.basics.taxi_fuel_tenths);
}

TEST_F(NavLog, FuelBelowTheReserveIsSaidInWordsNamingTheLeg) {
    // 120 NM legs north at 100 kt and 8 gal/h burn about 10 gal each from
    // 40 (39 after taxi); the reserve is 30 minutes, 4 gal. After three legs
    // about 10 are left, after four 0.3, after five nothing.
    struct Case {
        int legs;
        const char* warning;  // nullptr: none
    } cases[] = {
        {3, nullptr},
        {4, "WARNING: fuel falls below the 30-minute reserve on leg P3-P4."},
        {5, "WARNING: fuel falls below the 30-minute reserve on leg P3-P4 and runs out on leg P4-P5."},
    };
    for (const auto& c : cases) {
        route.waypoints.clear();
        for (int i = 0; i <= c.legs; ++i)
            route.waypoints.push_back(waypoint("P" + std::to_string(i), i == 0 || i == c.legs ? route::kAirport : route::kVor,
                                               40 + 2 * i, -100, 6500, 0));
        NavLogResult log = make();
        ASSERT_FALSE(log.refusal);
        if (c.warning) {
            EXPECT_EQ(log.lines.back(), c.warning) << c.legs;
            EXPECT_LT(legs[3].fuel_remaining, 4.0);
            EXPECT_GE(legs[2].fuel_remaining, 4.0);
        } else {
            EXPECT_EQ(log.lines.back().find("WARNING"), std::string::npos) << log.lines.back();
        }
    }
}

TEST_F(NavLog, AHeadWindStrongerThanTheAirspeedIsRefused) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    // Wind direction is where the wind comes from. Against 100 kt of airspeed the ground speed
    // would be about -50 kt. This is a different case from the crosswind test, because here a
    // heading exists but the aircraft would fly backwards.
    route.waypoints[1].winds.speed_kt.fill(150);
    route.waypoints[1].winds.direction_deg.fill(360);  // on the nose of a northbound leg
    NavLogResult log = make();
    ASSERT_TRUE(log.refusal);
    EXPECT_EQ(*log.refusal, compute::kWindsTooStrongMessage);
    EXPECT_TRUE(log.lines.empty());
}

// The same fields on a later stop print REFUEL at the end of the row; on the first waypoint the
// row has to end right after its title.
TEST_F(NavLog, TheDepartureCarriesNoStopText) {
    // The old destination of a flipped route keeps its stop fields.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    route.waypoints[0].landing = route::kLands;
    route.waypoints[0].refuel = 1;
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    auto rows = legLines(log.lines, "AAA");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "                           ** CLIMB **");
}

TEST_F(NavLog, NegativeFuelPrintsStars) {
    ac.stations[2].weight_lb = 12;  // 2 gallons
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 47, -122, 6500, 0)};
    // Running out of fuel does not refuse the log. It is still printed in full, with stars in
    // place of the fuel figure.
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    auto rows = legLines(log.lines, "AAA");
    ASSERT_EQ(rows.size(), 9u);
    // 2 gallons are gone in the climb (2.7 with taxi): every remaining line shows stars.
    EXPECT_TRUE(rows[2].ends_with("    **-**")) << rows[2];
    EXPECT_TRUE(rows[5].ends_with("    **-**")) << rows[5];
    EXPECT_TRUE(rows[8].ends_with("   00:00    **-**")) << rows[8];
    // The stars exist only in the text; the leg keeps the negative number.
    EXPECT_LT(legs[0].fuel_remaining, 0);
}

TEST_F(NavLog, HeadingsAndGroundSpeedsFromTheWindTriangle) {
    // Due north with 30 kt from the west at every level: the cruise at
    // 100 kt holds the course 17.5 degrees into the wind (342.5, GS 95.4),
    // the climb at 80 kt 22.0 degrees (338.0, GS 74.2); 16 degrees east
    // variation takes 16 off both.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    route.waypoints[1].winds.speed_kt.fill(30);
    route.waypoints[1].winds.direction_deg.fill(270);
    struct Case {
        int var_west;
        const char* climb_mh_gs;
        const char* cruise_mh_gs;
    } cases[] = {{0, "               337    6500    74 ", "               342            95 "},
                 {-16, "               321    6500    74 ", "               326            95 "}};
    for (const auto& c : cases) {
        route.waypoints[1].magvar_deg_west = static_cast<int16_t>(c.var_west);
        NavLogResult log = make();
        ASSERT_FALSE(log.refusal);
        auto rows = legLines(log.lines, "AAA");
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_TRUE(rows[2].starts_with(c.climb_mh_gs)) << rows[2];
        EXPECT_TRUE(rows[5].starts_with(c.cruise_mh_gs)) << rows[5];
        EXPECT_NEAR(legs[0].cruise_heading_deg, 342.54, 0.05);
        EXPECT_NEAR(legs[0].start_heading_deg, 337.98, 0.05);
        EXPECT_NEAR(legs[0].cruise_gs_kt, 95.40, 0.05);
    }
}

TEST_F(NavLog, LegsBelowTheirMinimumAreFlaggedAndSummed) {
    // AAA - BTG on V23 (MEA 8000), then direct BTG - CCC across a cell
    // whose grid MORA is 7200, all at 6500 ft.
    route.waypoints = {waypoint("AAA", route::kAirport, 45.2, -122.5, 6500, 0),
                       waypoint("BTG", route::kVor, 46.2, -122.5, 6500),
                       waypoint("CCC", route::kAirport, 46.8, -122.5, 6500, 0)};
    route.waypoints[0].kind |= route::kMeaKnown;
    route.waypoints[0].airway = "V23";
    route.waypoints[0].mea_ft = 8000;
    const compute::GridMoraLookup mora = [](int lat, int lon) -> std::optional<int> {
        if (lon != -123) return std::nullopt;
        return lat == 46 ? 7200 : 3100;
    };
    const std::vector<std::string> flagged = makeNavigationLog(route, ac, aircraft::buildLoading(ac), legs, mora).lines;
    // The same log built without minimums.
    NavLogInput in;
    in.route = &route;
    in.legs = &legs;
    in.aircraft = &ac;
    in.loading = aircraft::loadingTotals(aircraft::buildLoading(ac));
    in.trip_fuel_tenths = tripFigures(route, ac, legs).fuel_tenths;
    const std::vector<std::string> plain = buildNavigationLogLines(in);
    ASSERT_EQ(flagged.size(), plain.size() + 1);
    EXPECT_EQ(flagged.back(), "WARNING: below the minimum altitude: AAA-BTG 6500 (MEA 8000), BTG-CCC 6500 (MORA 7200)");
    // Only each leg's first annotation line changes, and only by the flag.
    std::vector<size_t> changed;
    for (size_t i = 0; i < plain.size(); ++i)
        if (flagged[i] != plain[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(flagged[changed[0]], fmt("%-68s  BELOW MEA 8000", plain[changed[0]].c_str()));
    EXPECT_EQ(flagged[changed[1]], fmt("%-68s  BELOW MORA 7200", plain[changed[1]].c_str()));
    EXPECT_EQ(plain[changed[0] - 1].substr(0, 4), "AAA:");
    EXPECT_EQ(plain[changed[1] - 1].substr(0, 4), "BTG:");
    // The airway's MEA is flagged without any cells known.
    EXPECT_EQ(make().lines.back(), "WARNING: below the minimum altitude: AAA-BTG 6500 (MEA 8000)");
    // At or above the minimum: no flag and no summary.
    for (auto& wp : route.waypoints) wp.altitude_ft = 8000;
    const auto clear = makeNavigationLog(route, ac, aircraft::buildLoading(ac), legs, mora).lines;
    in.trip_fuel_tenths = tripFigures(route, ac, legs).fuel_tenths;
    EXPECT_EQ(clear, buildNavigationLogLines(in));
    for (const auto& line : clear) EXPECT_EQ(line.find("BELOW"), std::string::npos) << line;
}

TEST_F(NavLog, MagneticCourseWrapsIntoOneTo360) {
    const std::pair<int, int> cases[] = {{0, 360}, {365, 5}, {-3, 357}, {360, 360}, {1, 1}};
    for (auto [in, out] : cases) EXPECT_EQ(wrapDegrees(in), out) << in;
    // Through a route: due north (360) with 5 degrees west prints 5.
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    route.waypoints[1].magvar_deg_west = 5;
    NavLogResult log = make();
    auto rows = legLines(log.lines, "AAA");
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows[1].starts_with("                 5       0    80")) << rows[1];
    route.waypoints[1].magvar_deg_west = 0;  // 360 stays 360
    log = make();
    rows = legLines(log.lines, "AAA");
    EXPECT_TRUE(rows[1].starts_with("               360 ")) << rows[1];
}

TEST_F(NavLog, WaypointLinesByKind) {
    struct Case {
        int16_t kind;
        // The scale depends on the kind: VOR and RNAV entries are in hundredths, so 11690 is
        // 116.90, while an NDB is in tenths, so 3620 is 362.0. Kinds without a radio print no
        // frequency, and kind 0 prints nothing at all.
        int16_t freq;
        const char* line;
    } cases[] = {
        {route::kAirport, 0, "X: LAT: N47 27.0 LON: W122 18.6"},
        {route::kVor, 11690, "X: (FREQ: 116.90) LAT: N47 27.0 LON: W122 18.6"},
        {route::kVor | route::kMeaKnown, 11690, "X: (FREQ: 116.90) LAT: N47 27.0 LON: W122 18.6"},
        {route::kRnavFix, 11690, "X: (FREQ: 116.90) LAT: N47 27.0 LON: W122 18.6"},
        {route::kNdb, 3620, "X: (FREQ:  362.0) LAT: N47 27.0 LON: W122 18.6"},
        {route::kIntersection, 0, "X: LAT: N47 27.0 LON: W122 18.6"},
        {route::kUserWaypoint, 0, "X: LAT: N47 27.0 LON: W122 18.6"},
        {route::kPositionFix, 0, "X: LAT: N47 27.0 LON: W122 18.6"},
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        // Coordinates are coded in thousandths of a degree, latitude offset by 90 and longitude by
        // 180 with west counted positive. 137450 is 137.45 - 90 = 47.45, or N47 27.0, and 302310
        // is 302.31 - 180 = 122.31, or W122 18.6.
        auto wp = test::waypointAt("X", c.kind, 137450, 302310);
        wp.frequency = c.freq;
        EXPECT_EQ(waypointLine(wp), c.line) << c.kind;
    }
    // Codes below the offset give the other hemisphere: 60 - 90 = -30 is south, and 170.5 - 180 =
    // -9.5 is east, 9 degrees 30 minutes.
    EXPECT_EQ(latitudeText(60000), "S30 00.0");
    EXPECT_EQ(longitudeText(170500), "E009 30.0");
}

TEST_F(NavLog, RnavFixAnnotation) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                       waypoint("GC1", route::kRnavFix, 46, -122, 6500),
                       waypoint("CCC", route::kAirport, 47, -122, 6500, 0)};
    auto& fix = route.waypoints[1];
    // 500 thousandths of a degree of latitude are 30 NM. The rounded constants of the geometry can
    // bring that just under 30, so the check below accepts 029 as well.
    fix.ref_lat_code = fix.lat_code - 500;  // a VOR half a degree south
    fix.ref_lon_code = fix.lon_code;
    NavLogResult log = make();
    ASSERT_FALSE(log.refusal);
    auto rows = legLines(log.lines, "GC1");
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows[0].starts_with("     (RNAV: ")) << rows[0];
    EXPECT_TRUE(rows[0].ends_with(" deg 030 NM) ** CRUISE **") || rows[0].ends_with(" deg 029 NM) ** CRUISE **"))
        << rows[0];
}

TEST_F(NavLog, RefusalsComeBeforeAnyLog) {
    route.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0)};
    EXPECT_EQ(make().refusal, kNoRouteMessage);
    route.waypoints.push_back(waypoint("BBB", route::kAirport, 46, -122, 6500, 0));
    aircraft::Aircraft good = ac;
    ac.basics.max_altitude_ft = 0;
    EXPECT_EQ(make().refusal, kNotEnoughPerformanceMessage);
    ac = good;
    for (auto& row : ac.quick.tas_kt) row.fill(0);
    EXPECT_EQ(make().refusal, kNotEnoughPerformanceMessage);  // no trip time
    ac = good;
    route.waypoints[1].winds.speed_kt.fill(140);
    route.waypoints[1].winds.direction_deg.fill(90);
    EXPECT_EQ(make().refusal, compute::kWindsTooStrongMessage);
    route.waypoints[1].winds = route::WindsAloft{};
    EXPECT_FALSE(make().refusal);
    // A climb or descent speed of 0 is the aircraft's fault, named as such
    // whatever the winds; a level flight needs neither.
    struct Case {
        int16_t climb_kt, descent_kt, wind_kt;
        int32_t departure_elev_ft;
        std::optional<std::string_view> refusal;
    } cases[] = {
        {0, 100, 0, 0, compute::kZeroClimbSpeedMessage},
        {0, 100, 20, 0, compute::kZeroClimbSpeedMessage},
        {80, 0, 0, 0, compute::kZeroDescentSpeedMessage},
        {0, 0, 20, 0, compute::kZeroClimbSpeedMessage},
        {0, 0, 0, 6500, std::nullopt},
    };
    for (const auto& c : cases) {
        ac = good;
        ac.basics.climb_speed_kt = c.climb_kt;
        ac.basics.descent_speed_kt = c.descent_kt;
        route.waypoints[0].elevation_ft = static_cast<int16_t>(c.departure_elev_ft);
        route.waypoints[1].elevation_ft = static_cast<int16_t>(c.departure_elev_ft);
        route.waypoints[1].winds.speed_kt.fill(c.wind_kt);
        route.waypoints[1].winds.direction_deg.fill(90);
        EXPECT_EQ(make().refusal, c.refusal) << c.climb_kt << " " << c.descent_kt << " " << c.wind_kt;
    }
}

TEST(NavLogOutput, FileHasTheHeaderAndThePrintoutTheTitleBlock) {
    const std::vector<std::string> lines = {"KSEA: LAT: N47 27.0 LON: W122 18.6", "", "Total"};
    const std::string header = std::string(kLogTitleLine1) + "\r\n" + std::string(kLogTitleLine2) + "\r\n" +
                               std::string(79, '-') + "\r\n";
    const std::string body = "KSEA: LAT: N47 27.0 LON: W122 18.6\r\n\r\nTotal\r\n";
    EXPECT_EQ(navigationLogFileText(lines), header + body);
    // The printout takes the date as text, which lets the test compare it exactly. Only the
    // printout ends in a form feed, to eject the page; the file stops at the last line.
    const std::string print = navigationLogPrintText(lines, "J. Pilot", "12/22/26", "Trainer");
    EXPECT_EQ(print, "                            Cirrowend (V3.0) Flightplan\r\n\r\n"
                     "Name: J. Pilot                                          12/22/26\r\n"
                     "Aircraft: Trainer\r\n\r\n" +
                         header + body + "\f");
    // The date changes from day to day, so only its length is checked, eight characters as in
    // 12/22/26.
    EXPECT_EQ(todayText().size(), 8u);
}

// The window shows 20 lines and a page moves 19, so one line stays in view. A page down stops at
// count - 20: from 70 of 100 lines it goes to 80, not 89. Moving by line may go one further, to
// 81. Logs shorter than the window stay at 0, and moving up stops there too.
TEST(NavLogOutput, ScrollingLimits) {
    struct Case {
        int first, count, code, expect;
    } cases[] = {
        {0, 100, kPageDown, 19}, {19, 100, kLineDown, 20}, {80, 100, kLineDown, 81},
        {81, 100, kLineDown, 80},  // past count - 19: back to count - 20
        {70, 100, kPageDown, 80}, {0, 10, kPageDown, 0},  {0, 10, kLineDown, 0},
        {5, 100, kPageUp, 0},     {5, 100, kLineUp, 4},   {0, 100, kLineUp, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrolledFirstLine(c.first, c.count, c.code), c.expect) << c.first << " " << c.code;
}

}  // namespace
}  // namespace cw::reports
