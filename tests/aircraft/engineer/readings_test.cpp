// The flight engineer's gauges and its AUTO OPTIMIZE searches, computed
// from a condition without the screen.
#include <gtest/gtest.h>

#include "compute_fixtures.h"
#include "aircraft/engineer.h"
#include "aircraft/performance.h"

namespace cw::aircraft {
namespace {

TEST(EngineerReadings, EnduranceRangeAndClimb) {
    Aircraft ac = test::roundAircraft();  // 100 kt, 8.0 an hour everywhere
    ac.basics.usable_fuel = 40;
    ac.basics.climb_rate_fpm = 700;
    ac.basics.max_altitude_roc_fpm = 100;
    ac.basics.max_altitude_ft = 12000;
    EngineerCondition c;
    c.power_setting = 65;
    c.pressure_alt_ft = 0;
    c.isa_dev_c = 0;
    EngineerReadings r = engineerReadings(ac, c);
    EXPECT_EQ(r.tas_kt, 100);
    EXPECT_EQ(r.fuel_flow_tenths, 80);
    EXPECT_EQ(r.endurance_min, 300);  // 40 / 8.0 hours
    EXPECT_EQ(r.range_nm, 500);       // 40 x 100 x 10 / 80
    EXPECT_EQ(r.climb_gauge, 70);     // sea level, standard day: the full rate
    EXPECT_EQ(r.density_alt_ft, 0);
    EXPECT_DOUBLE_EQ(r.oat_c, 15.0);
    // Half the rate at the density altitude half way to the ceiling; the
    // climb uses half the temperature deviation, the density altitude all of it.
    c.pressure_alt_ft = 6000;
    c.isa_dev_c = 21;
    r = engineerReadings(ac, c);
    const double da_half = densityAltitude(6000, 10);
    EXPECT_EQ(r.climb_gauge, static_cast<int32_t>(0.1 * (700 - 600.0 / 12000 * da_half)));
    EXPECT_EQ(r.density_alt_ft, static_cast<int32_t>(densityAltitude(6000, 21)));
    EXPECT_NEAR(r.oat_c, 15 - 6000 * 0.0019812 + 21, 1e-9);
}

TEST(EngineerReadings, NoFuelFlowGivesNoEnduranceOrRange) {
    Aircraft ac = test::roundAircraft();
    ac.basics.usable_fuel = 40;
    for (auto& row : ac.quick.fuel_flow) row.fill(0);
    EngineerCondition c;
    c.power_setting = 65;
    const EngineerReadings r = engineerReadings(ac, c);
    EXPECT_EQ(r.fuel_flow_tenths, 0);
    EXPECT_EQ(r.endurance_min, 0);
    EXPECT_EQ(r.range_nm, 0);
}

// The sample aircraft with fitted tables, as shipped.
Aircraft sample(const char* reg) {
    Aircraft a;
    EXPECT_EQ(loadAircraftFile(std::filesystem::path(CIRRO_SOURCE_DATA_DIR) / "aircraft", reg, a), 0) << reg;
    return a;
}

TEST(AutoOptimize, BestRangeIsALowerPowerThanBestSpeed) {
    for (const char* reg : {"N5172T", "N2847R"}) {
        const Aircraft ac = sample(reg);
        ASSERT_TRUE(isPerformanceUsable(ac)) << reg;
        EngineerCondition c;
        EngineerRanges r;
        resetCondition(ac, c, r);
        applyLimits(ac, c, r);
        EngineerCondition range = c, speed = c;
        EngineerRanges rr = r, rs = r;
        std::vector<int16_t> tried;
        autoOptimize(ac, range, rr, OptimizeFor::Range, [&](int16_t p) { tried.push_back(p); });
        autoOptimize(ac, speed, rs, OptimizeFor::AirSpeed);
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.front(), r.power_min) << reg;
        auto pct = [&](const EngineerCondition& e) { return engineerReadings(ac, e).percent_power; };
        for (const auto* e : {&range, &speed}) {
            EXPECT_GT(pct(*e), 45) << reg;
            EXPECT_LT(pct(*e), 75) << reg;
            EXPECT_EQ(e->power_setting % 50, 0) << reg;
        }
        EXPECT_LT(pct(range), pct(speed)) << reg;
        EXPECT_GT(engineerReadings(ac, speed).tas_kt, engineerReadings(ac, range).tas_kt) << reg;
        EXPECT_GE(engineerReadings(ac, range).range_nm, engineerReadings(ac, speed).range_nm) << reg;
        // A manifold pressure within what the altitude allows.
        if (!isFixedPitch(ac.identity)) {
            EXPECT_LE(range.mp_tenths, availableManifoldPressure(c.pressure_alt_ft)) << reg;
            EXPECT_LE(speed.mp_tenths, availableManifoldPressure(c.pressure_alt_ft)) << reg;
        }
    }
}

TEST(AutoOptimize, QuickPerformanceLeavesFiftyPercent) {
    const Aircraft ac = sample("N201MJ");
    for (OptimizeFor goal : {OptimizeFor::Range, OptimizeFor::AirSpeed}) {
        EngineerCondition c;
        EngineerRanges r;
        resetCondition(ac, c, r);
        autoOptimize(ac, c, r, goal);
        EXPECT_EQ(c.power_setting, 50);
    }
}

}  // namespace
}  // namespace cw::aircraft
