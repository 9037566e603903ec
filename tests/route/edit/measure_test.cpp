// The measuring line of the marked waypoints: both formats, the course
// suppressed for three marks, no line for fewer than two, a TAS of 0, and
// the RNAV line of one marked RNAV fix.
#include <gtest/gtest.h>

#include <cstdio>

#include "compute_fixtures.h"
#include "aircraft/performance.h"
#include "compute/measure.h"

namespace cw::compute {
namespace {

using route::RouteWaypoint;

class Measuring : public ::testing::Test {
protected:
    Measuring() {
        cond.power_setting = 65;
        cond.pressure_alt_ft = 6000;
        // 0N 0W, 0N 1W, 0N 2W: legs of 60.0126 NM heading 269.9998.
        for (int i = 0; i < 3; ++i) r.waypoints.push_back(test::waypointAt("W" + std::to_string(i), route::kVor, 90000, 180000 + 1000 * i));
        flow = aircraft::lookupPerformance(ac, 6000, 0, 65, cond.mp_tenths, aircraft::PerformanceOutput::FuelFlow);
    }
    std::string text() { return measureSelectionText(r, ac, cond, "STATUS").value_or("(none)"); }
    std::string fuel(double nm) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%4.1f", nm / 100 * 0.1 * flow);
        return buf;
    }
    aircraft::Aircraft ac = test::roundAircraft();
    aircraft::EngineerCondition cond;
    route::Route r;
    int32_t flow = 0;
};

TEST_F(Measuring, MarkedPairsAndRuns) {
    EXPECT_EQ(text(), "(none)");
    r.waypoints[0].selected = 1;
    EXPECT_EQ(text(), "(none)");  // one mark: nothing
    r.waypoints[1].selected = 1;
    EXPECT_EQ(text(), "NM:  60.01, TC: 270.00 TIME: 00:36 TAS: 100 FUEL: " + fuel(60.0126));
    r.waypoints[2].selected = 1;
    EXPECT_EQ(text(), "NM: 120.03 TIME: 01:12 TAS: 100 FUEL: " + fuel(120.0252));
    // Marks that skip a waypoint measure straight between the marked ones.
    r.waypoints[1].selected = 0;
    EXPECT_EQ(text().substr(0, 10), "NM: 120.01");
}

TEST_F(Measuring, EqualPositionsShowNoCourse) {
    r.waypoints[1].lon_code = r.waypoints[0].lon_code;
    r.waypoints[0].selected = r.waypoints[1].selected = 1;
    EXPECT_EQ(text(), "NM:   0.00 TIME: 00:00 TAS: 100 FUEL:  0.0");
}

TEST_F(Measuring, NoAirspeedGivesNoTimeOrFuel) {
    for (auto& row : ac.quick.tas_kt) row.fill(0);
    r.waypoints[0].selected = r.waypoints[1].selected = 1;
    auto m = measureMarked(r, ac, cond);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tas_kt, 0);
    EXPECT_EQ(m->hours, 0);
    EXPECT_EQ(m->minutes, 0);
    EXPECT_EQ(m->fuel, 0);
}

TEST_F(Measuring, OneRnavFixShowsItsRadial) {
    RouteWaypoint& fix = r.waypoints[1];
    fix.kind = route::kRnavFix;
    fix.ident = "FIX";
    // The VOR 1 degree east of the fix: the fix lies on the 270 radial, 60 NM.
    fix.ref_lat_code = fix.lat_code;
    fix.ref_lon_code = fix.lon_code - 1000;
    fix.selected = 1;
    EXPECT_EQ(text(), "RNAV: FIX Radial: 270  Distance: 60          STATUS");
    // With a second mark it is an ordinary pair again.
    r.waypoints[0].selected = 1;
    EXPECT_EQ(text().substr(0, 4), "NM: ");
}

}  // namespace
}  // namespace cw::compute
