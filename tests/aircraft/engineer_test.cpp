/*
 * Checks the condition used for performance figures: its starting values, the ranges drawn from
 * the aircraft's points and the limits that cut altitude and manifold pressure. Condition and
 * ranges are passed in and changed in place, so results are read back from the same variables.
 * Density altitude and standard temperature are tested on their own.
 */
#include "aircraft/engineer.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace cw::aircraft {
namespace {

TEST(Engineer, InitialCondition) {
    EngineerCondition c;
    EXPECT_EQ(c.power_setting, 2250);
    EXPECT_EQ(c.mp_tenths, 210);
    EXPECT_EQ(c.pressure_alt_ft, 9000);
    EXPECT_EQ(c.limits_on, 1);
}

TEST(Engineer, DensityAltitude) {
    struct Case {
        int32_t alt;
        int16_t dev;
        double expected, tolerance;
    };
    // Standard day: density altitude is the pressure altitude; hot days raise it
    // by roughly 115 ft per degree.
    const Case cases[] = {{0, 0, 0, 30}, {5000, 0, 5000, 40}, {10000, 0, 10000, 60},
                          {5000, 20, 7271, 1}, {5000, -20, 2518, 1}};
    for (const auto& c : cases) EXPECT_NEAR(densityAltitude(c.alt, c.dev), c.expected, c.tolerance) << c.alt;
    // Standard temperature falls from 15 degrees by 1.9812 per 1000 ft, which makes 17.8308 at
    // 9000 ft.
    EXPECT_NEAR(isaTemperature(9000), 15 - 17.8308, 1e-9);
}

TEST(Engineer, ResetFromTheAircraft) {
    Aircraft ac = test::sampleAircraft();
    ac.identity.type = "";
    ac.points.push_back({70, 2600, 250, 0, 130, 100, 4000});
    EngineerCondition c;
    EngineerRanges r;
    resetCondition(ac, c, r);
    EXPECT_EQ(r.alt_max_ft, 16000);
    // The added point has 2600 RPM and 250 tenths; the maxima lie 100 RPM and 10 tenths above
    // those.
    EXPECT_EQ(r.power_max, 2700);
    EXPECT_EQ(r.mp_max, 260);
    EXPECT_EQ(r.power_min, 1400);
    EXPECT_EQ(c.power_setting, 2400);
    EXPECT_EQ(c.pressure_alt_ft, 6000);

    // No points: power maximum 99, so the default RPM is cut to -1; MP maximum 9.
    ac.points.clear();
    resetCondition(ac, c, r);
    EXPECT_EQ(r.power_max, 99);
    EXPECT_EQ(r.mp_max, 9);
    EXPECT_EQ(c.power_setting, -1);

    ac.basics.mode = PerformanceMode::QuickPerformance;
    resetCondition(ac, c, r);
    EXPECT_EQ(r.power_max, 100);
    EXPECT_EQ(r.power_min, 0);
    EXPECT_EQ(c.power_setting, 65);
}

TEST(Engineer, LimitsCutAltitudeAndManifoldPressure) {
    Aircraft ac = test::sampleAircraft();
    ac.identity.type = "";
    struct Case {
        const char* type;
        int16_t limits;
        int32_t alt;
        int16_t mp;
        int32_t alt_after;
        int16_t mp_after;
    };
    // Altitude is cut before manifold pressure: 15000 ft becomes 13000, where the cap is 169, one
    // inch per 1000 ft below 299. At the uncut altitude that rule would give 149. With limits off
    // neither figure changes.
    const Case cases[] = {
        {"", 1, 9000, 240, 9000, 209},   {"", 1, 0, 305, 0, 299},       {"P3", 1, 9000, 240, 9000, 240},
        {"", 1, 15000, 240, 13000, 169}, {"", 0, 15000, 240, 15000, 240}, {"", 1, 9000, 150, 9000, 150},
    };
    for (const auto& c : cases) {
        ac.identity.type = c.type;
        EngineerCondition cond;
        EngineerRanges r;
        cond.limits_on = c.limits;
        cond.pressure_alt_ft = c.alt;
        cond.mp_tenths = c.mp;
        applyLimits(ac, cond, r);
        EXPECT_EQ(cond.pressure_alt_ft, c.alt_after) << c.alt;
        EXPECT_EQ(cond.mp_tenths, c.mp_after) << c.alt;
        EXPECT_EQ(r.mp_min, std::min<int16_t>(140, cond.mp_tenths));
    }
    EXPECT_EQ(availableManifoldPressure(9000), 209);
}

}  // namespace
}  // namespace cw::aircraft
