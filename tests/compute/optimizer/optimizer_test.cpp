// The altitude optimizer's computation: the candidate range from terrain,
// MEAs and the direction of flight, the rows' agreement with the leg
// computation, the manifold-pressure limit, typed altitudes and the pick.
#include <gtest/gtest.h>

#include <map>

#include "compute_fixtures.h"
#include "aircraft/engineer.h"
#include "compute/legs.h"
#include "compute/optimizer/altitude_optimizer.h"
#include "compute/trip.h"

namespace cw::compute {
namespace {

using test::waypoint;

// Two airports a degree apart, flown east or west.
route::Route routeOf(bool eastbound, int16_t elev1, int16_t elev2) {
    route::Route r;
    // The more westerly longitude, -100, comes first when eastbound; swapping the two turns the
    // course round without changing the distance.
    const double lon1 = eastbound ? -100 : -99, lon2 = eastbound ? -99 : -100;
    r.waypoints = {waypoint("AAA", route::kAirport, 40, lon1, 6500, elev1),
                   waypoint("BBB", route::kAirport, 40, lon2, 6500, elev2)};
    return r;
}

// The expected lows follow from the highest field plus 1500 ft, cut to whole thousands, raised to
// the MEA if that is higher, then raised to an odd thousand eastbound or an even one westbound.
// For 5300 ft: 6800 is cut to 6000, which stands westbound and becomes 7000 eastbound. With an MEA
// of 9000 over a 433 ft field, 1000 gives way to 9000, which becomes 10000 westbound.
TEST(CandidateRange, TerrainMeaAndDirection) {
    struct Case {
        const char* what;
        bool eastbound;
        int16_t elev;
        int32_t mea;  // 0: none known
        int32_t low;
    };
    const Case cases[] = {
        {"5300 ft airport westbound", false, 5300, 0, 6000},
        {"5300 ft airport eastbound", true, 5300, 0, 7000},
        {"MEA 9000 above the terrain, eastbound", true, 433, 9000, 9000},
        {"MEA 9000 above the terrain, westbound", false, 433, 9000, 10000},
        {"sea level eastbound", true, 0, 0, 1000},
        {"sea level westbound", false, 0, 0, 2000},
        {"4499 rounds down", false, 4499, 0, 6000},  // 5000 -> odd -> westbound raises it
        {"terrain above the MEA wins", true, 8600, 5000, 11000},  // (8600 + 1500) / 1000 = 10 -> even
    };
    const aircraft::Aircraft ac = test::roundAircraft();
    for (const Case& c : cases) {
        // The departure stays at 0 ft and only the destination is raised, so a range taken from
        // the departure alone would fail.
        route::Route r = routeOf(c.eastbound, 0, c.elev);
        // An MEA counts through the kMeaKnown flag and the value together, set on the waypoint
        // where the leg begins.
        if (c.mea) {
            r.waypoints[0].kind |= route::kMeaKnown;
            r.waypoints[0].mea_ft = c.mea;
        }
        const CandidateRange range = candidateRange(r, ac);
        EXPECT_EQ(range.eastbound, c.eastbound) << c.what;
        EXPECT_EQ(range.low_ft, c.low) << c.what;
        EXPECT_GE(range.high_ft, range.low_ft) << c.what;
        // The upper end may pass the aircraft's maximum only when the lowest candidate already
        // does.
        EXPECT_LE(range.high_ft, std::max(c.low, ac.basics.max_altitude_ft)) << c.what;
    }
}

TEST(CandidateRange, DirectAcrossTheCascadesStartsAtTheHighestGridMora) {
    // KSEA - KBOI direct; the fixture's cells rise to 9400 over the Cascades.
    route::Route r;
    r.waypoints = {waypoint("KSEA", route::kAirport, 47.449, -122.309, 6500, 433),
                   waypoint("KBOI", route::kAirport, 43.564, -116.223, 6500, 2871)};
    // Variation is counted positive to the west, so -16 is 16 degrees east.
    r.waypoints[0].magvar_deg_west = -16;
    r.waypoints[1].magvar_deg_west = -14;
    const std::map<std::pair<int, int>, int> cells = {{{47, -123}, 5300}, {{46, -122}, 8600}, {{46, -121}, 9400},
                                                      {{45, -120}, 7100}, {{44, -118}, 8200}};
    aircraft::Aircraft ac = test::roundAircraft();
    OptimizerInput in;
    in.aircraft = &ac;
    in.fuel_on_board_tenths = 400;
    // The lookup holds a reference to the cells, which must therefore outlive every call made
    // through the input. Cells not listed answer 4000, so it never returns an empty optional and
    // can be dereferenced below.
    in.mora = [&](int lat, int lon) -> std::optional<int> {
        auto it = cells.find({lat, lon});
        return it == cells.end() ? std::optional<int>(4000) : it->second;
    };
    int highest = 0;
    for (auto cell : cellsCrossed(r.waypoints[0].lat_code, r.waypoints[0].lon_code, r.waypoints[1].lat_code,
                                  r.waypoints[1].lon_code))
        highest = std::max(highest, *in.mora(cell.first, cell.second));
    // Confirms the premise first: the direct line really crosses the 9400 cell. Otherwise the row
    // expected below would prove nothing.
    ASSERT_EQ(highest, 9400);
    const AltitudeTable t = optimizeAltitude(r, in);
    ASSERT_FALSE(t.rows.empty());
    // 9400 up to whole thousands, 10000, and odd thousands eastbound: 11000.
    EXPECT_EQ(t.rows.front().altitude_ft, 11000);
    // The note gives the MORA itself, 9400, and not the 11000 at which the rows start.
    EXPECT_EQ(minimumNote(t), "No altitude below 9400 ft is offered: the grid MORA of KSEA-KBOI.");
    // Without cells the terrain alone starts it low.
    in.mora = {};
    const AltitudeTable low = optimizeAltitude(r, in);
    ASSERT_FALSE(low.rows.empty());
    // Boise's 2871 ft plus 1500 is 4371, cut to 4000, and the next odd thousand is 5000.
    EXPECT_EQ(low.rows.front().altitude_ft, 5000);
    EXPECT_EQ(minimumNote(low), "");
}

TEST(CandidateRange, MagneticCourseNearNorthWithEasterlyVariation) {
    // True course 2 degrees, variation 5 east: magnetic 357, westbound.
    route::Route r;
    r.waypoints = {waypoint("AAA", route::kAirport, 40, -100), waypoint("BBB", route::kAirport, 41, -99.96)};
    // The sum 2 - 5 is -3, which has to wrap to 357; left negative it would be under 180 and pass
    // for eastbound.
    r.waypoints[0].magvar_deg_west = -5;
    EXPECT_FALSE(candidateRange(r, test::roundAircraft()).eastbound);
    r.waypoints[0].magvar_deg_west = 0;
    EXPECT_TRUE(candidateRange(r, test::roundAircraft()).eastbound);
}

TEST(CandidateRange, HighestNeverAboveTheMaximumOperatingAltitude) {
    aircraft::Aircraft ac = test::roundAircraft();
    route::Route r = routeOf(false, 0, 0);
    ac.basics.max_altitude_ft = 14000;
    CandidateRange range = candidateRange(r, ac);
    EXPECT_EQ(range.low_ft, 2000);
    // From 2000, half of the remaining 12000 ft is 6000, which ends the range at 8000.
    EXPECT_EQ(range.high_ft, 8000);  // half way to 14000
    // Terrain above the ceiling: a single candidate at the lowest altitude.
    r = routeOf(false, 0, 13000);
    range = candidateRange(r, ac);
    // 13000 plus 1500 is cut to 14000, already even and equal to the maximum, so no room is left
    // above it.
    EXPECT_EQ(range.low_ft, 14000);
    EXPECT_EQ(range.high_ft, 14000);
}

// The input points at the fixture's own aircraft, so a test may change `ac` at any time before a
// call and the optimizer sees the change.
struct Optimizer : ::testing::Test {
    aircraft::Aircraft ac = test::roundAircraft();
    OptimizerInput in;
    Optimizer() {
        in.aircraft = &ac;
        in.fuel_on_board_tenths = 400;
        in.mp_tenths = 230;
        // 10 cents a minute and $5 a fuel unit, $20 a trip.
        ac.basics.annual_hours = 100;
        ac.costs = {{"Rent", 600, 1}, {"Fuel", 500, 4}, {"Landing", 2000, 3}};
    }
};

TEST_F(Optimizer, RowsAgreeWithTheLegComputation) {
    const route::Route r = routeOf(false, 0, 0);
    std::vector<std::string> progress;
    const AltitudeTable t = optimizeAltitude(r, in, [&](const std::string& s) { progress.push_back(s); });
    ASSERT_EQ(t.rows.size(), 4u);  // 2000 .. 8000
    // Four rows make three steps, so the percentages are thirds with the fraction dropped, and a
    // single digit is padded to two places.
    EXPECT_EQ(progress, (std::vector<std::string>{" 0% Complete", "33% Complete", "66% Complete", "100% Complete"}));
    for (const AltitudeRow& row : t.rows) {
        route::Route flown = r;
        // The altitude goes into every waypoint before the route is prepared and its legs
        // computed, so that both steps work from the row's altitude.
        for (auto& wp : flown.waypoints) wp.altitude_ft = row.altitude_ft;
        route::prepareRouteForComputation(flown);
        std::vector<RouteLeg> legs;
        computeLegs(flown, ac, in.fuel_on_board_tenths, legs);
        const auto f = compute::tripFigures(flown, ac, legs);
        EXPECT_EQ(row.time_min, f.time_min) << row.altitude_ft;
        EXPECT_EQ(row.fuel_tenths, f.fuel_tenths) << row.altitude_ft;
        // The sum is in dollars, and the cast drops any fraction of a cent. For example, 50 tenths
        // of fuel and 30 minutes cost 25 + 3 + 20 = 48 dollars, or 4800 cents.
        EXPECT_EQ(row.cost_cents, static_cast<int32_t>(100.0 * (5.0 * f.fuel_tenths * 0.1 + 6.0 * f.time_min / 60.0 + 20)))
            << row.altitude_ft;
    }
    EXPECT_EQ(t.rows[0].altitude_ft, 2000);
    EXPECT_EQ(t.rows[3].altitude_ft, 8000);
    EXPECT_EQ(r.waypoints[0].altitude_ft, 6500);  // the route given is not changed
}

TEST_F(Optimizer, OneCandidateShowsHalfWay) {
    // The maximum equals the lowest westbound candidate, 2000. With one row there are no steps
    // between rows to divide by, hence the fixed 50%.
    ac.basics.max_altitude_ft = 2000;
    std::vector<std::string> progress;
    const AltitudeTable t = optimizeAltitude(routeOf(false, 0, 0), in, [&](const std::string& s) { progress.push_back(s); });
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(progress, std::vector<std::string>{"50% Complete"});
}

TEST_F(Optimizer, NothingListedWhenTheLowestCandidateIsAboveTheCeiling) {
    ac.basics.max_altitude_ft = 14000;
    auto withMea = [](bool eastbound, int32_t mea) {
        route::Route r = routeOf(eastbound, 0, 0);
        r.waypoints[0].kind |= route::kMeaKnown;
        r.waypoints[0].mea_ft = mea;
        return r;
    };
    // An MEA of 13000 westbound starts at 14000, the ceiling itself: one row.
    AltitudeTable t = optimizeAltitude(withMea(false, 13000), in);
    // 13000 is odd, so westbound flight raises it to 14000; a candidate equal to the maximum is
    // still flown.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].altitude_ft, 14000);
    EXPECT_EQ(t.above_ceiling_ft, 0);
    EXPECT_EQ(aboveCeilingProblem(t, ac), "");
    // Eastbound it starts at 15000: nothing flown from extrapolated tables, and said why.
    std::vector<std::string> progress;
    const route::Route high = withMea(true, 15000);
    t = optimizeAltitude(high, in, [&](const std::string& s) { progress.push_back(s); });
    EXPECT_TRUE(t.rows.empty());
    // No candidate was flown, so the progress callback is never called.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(t.above_ceiling_ft, 15000);
    EXPECT_EQ(aboveCeilingProblem(t, ac),
              "The lowest altitude for this route's terrain, MEAs and direction, 15000 ft, lies above the aircraft's "
              "maximum operating altitude of 14000 ft.");
    // The pilot may still have an altitude of his own flown.
    EXPECT_TRUE(addUserAltitude(t, high, in, 12000));
    // A typed altitude is not held to the MEA or to the direction of flight: 12000 lies under the
    // 15000 MEA and is even on an eastbound route, yet it is added.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].altitude_ft, 12000);
}

TEST_F(Optimizer, ManifoldPressureCutToWhatIsAvailableUnlessTurbocharged) {
    route::Route r = routeOf(false, 0, 0);
    ac.identity.type = "P2";
    // Pressures are in tenths, so the 23.0 asked for is cut to 20.9 at 9000 ft, while at 4000 ft
    // the request stands.
    EXPECT_EQ(evaluateAltitude(r, in, 9000).mp_tenths, 209);
    // evaluateAltitude writes the pressure into the route it is given, unlike optimizeAltitude,
    // which leaves the caller's route alone.
    EXPECT_EQ(r.waypoints[1].power2, 209);
    EXPECT_EQ(evaluateAltitude(r, in, 4000).mp_tenths, 230);
    ac.identity.type = "P3";
    EXPECT_EQ(evaluateAltitude(r, in, 9000).mp_tenths, 230);
    // Fixed pitch: the waypoints keep theirs.
    ac.identity.type = "P1";
    // The calls above left a pressure here; it is cleared so that a write by the fixed-pitch call
    // would show.
    r.waypoints[1].power2 = 0;
    (void)evaluateAltitude(r, in, 9000);
    EXPECT_EQ(r.waypoints[1].power2, 0);
}

TEST_F(Optimizer, TypedAltitudesGoInOrderOnce) {
    const route::Route r = routeOf(false, 0, 0);
    AltitudeTable t = optimizeAltitude(r, in);
    const auto before = t.rows.size();
    EXPECT_FALSE(addUserAltitude(t, r, in, 4000));  // already listed
    EXPECT_EQ(t.rows.size(), before);
    EXPECT_FALSE(addUserAltitude(t, r, in, 0));
    EXPECT_FALSE(addUserAltitude(t, r, in, -500));
    EXPECT_TRUE(addUserAltitude(t, r, in, 5500));
    ASSERT_EQ(t.rows.size(), before + 1);
    // 5500 falls between 4000 and 6000, the third place, and the selection moves to the new row.
    EXPECT_EQ(t.rows[2].altitude_ft, 5500);
    EXPECT_EQ(t.selected, 2);
    // 12500 is beyond the 8000 where the computed rows end, but that limit does not bind typed
    // altitudes.
    EXPECT_TRUE(addUserAltitude(t, r, in, 12500));
    EXPECT_EQ(t.rows.back().altitude_ft, 12500);
    // Strictly rising altitudes prove both the order and the absence of duplicates.
    for (size_t i = 1; i < t.rows.size(); ++i) EXPECT_LT(t.rows[i - 1].altitude_ft, t.rows[i].altitude_ft);
}

TEST_F(Optimizer, UserAltitudeAboveTheAircraftsCeilingIsRefused) {
    // Flown above 14000 ft the tables are extrapolated into nonsense; the
    // ceiling itself is a fair question.
    const route::Route r = routeOf(false, 0, 0);
    AltitudeTable t = optimizeAltitude(r, in);
    const auto before = t.rows.size();
    EXPECT_FALSE(addUserAltitude(t, r, in, 14500));
    EXPECT_FALSE(addUserAltitude(t, r, in, 20000));
    EXPECT_EQ(t.rows.size(), before);
    // The limit is inclusive: 14000 is taken where 14500 was not.
    EXPECT_TRUE(addUserAltitude(t, r, in, 14000));
    EXPECT_EQ(t.rows.back().altitude_ft, 14000);
}

TEST_F(Optimizer, PickWritesEveryWaypoint) {
    route::Route r = routeOf(false, 0, 0);
    // A point in the middle shows that the pick reaches inner waypoints as well as the two ends.
    r.waypoints.insert(r.waypoints.begin() + 1, waypoint("MID", route::kVor, 40, -99.5));
    // The type is set before optimizing because the pressure written to the waypoints comes from
    // the row.
    ac.identity.type = "P2";
    AltitudeTable t = optimizeAltitude(r, in);
    applyAltitudeRow(r, t.rows.back(), ac);
    for (const auto& wp : r.waypoints) {
        EXPECT_EQ(wp.altitude_ft, t.rows.back().altitude_ft);
        EXPECT_EQ(wp.power2, t.rows.back().mp_tenths);
    }
}

TEST_F(Optimizer, AltitudesWhereTheWindIsTooStrongAreLeftOut) {
    route::Route r = routeOf(false, 0, 0);
    // A 150 kt headwind at 6000 ft and above; calm below.
    auto& w = r.waypoints[1].winds;
    for (size_t k = 0; k < w.speed_kt.size(); ++k) {
        w.direction_deg[k] = 270;
        w.speed_kt[k] = w.level_ft[k] >= 6000 ? 150 : 0;
    }
    AltitudeTable t = optimizeAltitude(r, in);
    ASSERT_FALSE(t.rows.empty());
    for (const auto& row : t.rows) EXPECT_LT(row.altitude_ft, 6000);
    EXPECT_GT(t.left_out, 0);
    // Both values are copied first because addUserAltitude changes the table in place.
    const int left_out = t.left_out;
    const auto rows = t.rows.size();
    EXPECT_FALSE(addUserAltitude(t, r, in, 7500));
    EXPECT_EQ(t.rows.size(), rows);
    // A typed altitude that cannot be flown adds no row but is counted with the others left out.
    EXPECT_EQ(t.left_out, left_out + 1);
}

TEST_F(Optimizer, RefusesWithoutPerformanceOrRoute) {
    // Two waypoints and the unchanged aircraft are accepted, so each refusal below comes from the
    // one thing altered.
    EXPECT_FALSE(optimizerRefusal(routeOf(true, 0, 0), ac).has_value());
    route::Route one = routeOf(true, 0, 0);
    one.waypoints.resize(1);
    EXPECT_EQ(optimizerRefusal(one, ac), std::optional<std::string_view>("No route has been created yet!"));
    ac.basics.max_altitude_ft = 0;
    EXPECT_EQ(optimizerRefusal(routeOf(true, 0, 0), ac), std::optional<std::string_view>(aircraft::kNotEnoughPointsMessage));
    // The maximum altitude is restored, leaving the performance mode as the only cause of the next
    // refusal.
    ac = test::roundAircraft();
    ac.basics.mode = aircraft::PerformanceMode::Altitude;  // no fits solved
    EXPECT_EQ(optimizerRefusal(routeOf(true, 0, 0), ac), std::optional<std::string_view>(aircraft::kNotEnoughPointsMessage));
}

TEST(AltitudeRowText, ColumnsUnderTheTitle) {
    // The members are given by position: feet, minutes, tenths of fuel, cents and manifold
    // pressure. So 95 prints as 1:35, 123 as 12.3 and 45678 as 456.78; the pressure is not
    // printed.
    AltitudeRow row{7000, 95, 123, 45678, 0};
    const std::string s = altitudeRowText(row);
    EXPECT_EQ(s, "   7000       1:35      12.3     456.78");
    // Equal length keeps the row's right edge under the end of the title, 39 characters in both.
    EXPECT_EQ(s.size(), kAltitudeTitleLine.size());
}

}  // namespace
}  // namespace cw::compute
