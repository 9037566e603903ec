#include "aircraft/performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "fixtures.h"

namespace cw::aircraft {
namespace {

using Out = PerformanceOutput;

Aircraft withPoints(std::string type, std::vector<PerformancePoint> points) {
    Aircraft ac = newAircraftRecord();
    ac.identity.type = type;
    ac.basics.max_altitude_ft = 14000;
    ac.points = std::move(points);
    return ac;
}

int32_t out(const Aircraft& ac, const PerformancePoint& p, Out o) {
    return lookupPerformance(ac, p.altitude_ft, p.isa_dev_c, p.rpm, p.mp_tenths, o);
}

TEST(PerformanceFit, ExactlyNIndependentPointsAreReproduced) {
    // power, rpm, mp, isa, tas, ff, alt
    const std::vector<PerformancePoint> five = {{75, 2500, 240, 0, 140, 115, 2000},
                                                {65, 2300, 220, -20, 128, 98, 6000},
                                                {55, 2200, 200, 20, 117, 84, 8000},
                                                {70, 2400, 210, 0, 137, 104, 10000},
                                                {60, 2350, 190, 20, 125, 93, 4000}};
    Aircraft ac = withPoints("", five);
    ASSERT_TRUE(fitPerformance(ac));
    EXPECT_TRUE(ac.solutions_valid);
    EXPECT_TRUE(isPerformanceUsable(ac));
    for (const auto& p : five) {
        EXPECT_EQ(out(ac, p, Out::Power), p.power_pct);
        EXPECT_EQ(out(ac, p, Out::Tas), p.tas_kt);
        EXPECT_EQ(out(ac, p, Out::FuelFlow), p.fuel_flow_tenths);
    }
    // Four points for a fixed-pitch aircraft: four terms.
    std::vector<PerformancePoint> four(five.begin(), five.begin() + 4);
    Aircraft p1 = withPoints("P1", four);
    ASSERT_TRUE(fitPerformance(p1));
    for (const auto& p : four) EXPECT_EQ(out(p1, p, Out::Tas), p.tas_kt);
}

TEST(PerformanceFit, FixedPitchIgnoresManifoldPressure) {
    Aircraft ac = test::sampleAircraft();
    ASSERT_TRUE(ac.solutions_valid);
    for (Out o : {Out::Power, Out::Tas, Out::FuelFlow})
        EXPECT_EQ(lookupPerformance(ac, 6000, 0, 2400, 0, o), lookupPerformance(ac, 6000, 0, 2400, 300, o));
    // The fitted model follows the data: TAS rises with RPM and altitude here.
    EXPECT_GT(lookupPerformance(ac, 6000, 0, 2500, 0, Out::Tas), lookupPerformance(ac, 6000, 0, 2300, 0, Out::Tas));
    EXPECT_EQ(lookupPerformance(ac, 6000, 0, 2400, 0, Out::Tas), 2400 / 25 + 6);
}

TEST(PerformanceFit, DegeneratePointsFailAndConsumersRefuse) {
    std::vector<std::string> notices;
    setNoticeHandler([&](std::string_view t) { notices.emplace_back(t); });
    const PerformancePoint p{65, 2400, 220, 0, 120, 90, 6000};
    struct Case {
        const char* name;
        std::string type;
        std::vector<PerformancePoint> points;
    };
    const Case cases[] = {
        {"no points", "", {}},
        {"identical rows", "", {p, p, p, p, p, p}},
        {"too few", "", {p, {70, 2500, 230, 20, 130, 100, 8000}}},
        {"altitude never varies", "P1",
         {p, {70, 2500, 0, 20, 130, 100, 6000}, {60, 2300, 0, -20, 110, 80, 6000}, {60, 2350, 0, 0, 112, 82, 6000}}},
    };
    for (const auto& c : cases) {
        Aircraft ac = test::sampleAircraft();
        auto old = ac.fits[1].coefficients;
        ac.identity.type = c.type;
        ac.points = c.points;
        notices.clear();
        EXPECT_FALSE(fitPerformance(ac)) << c.name;
        EXPECT_EQ(ac.fits[1].valid, 0) << c.name;
        EXPECT_EQ(ac.fits[1].coefficients, old) << c.name;  // left as they were
        EXPECT_FALSE(ac.solutions_valid);
        EXPECT_FALSE(isPerformanceUsable(ac)) << c.name;
        ASSERT_EQ(notices.size(), 1u) << c.name;
        EXPECT_EQ(notices[0], "You don't have enough performance data points.");
    }
    setNoticeHandler({});
}

TEST(PerformanceFit, UsableNeedsMaximumAltitude) {
    Aircraft ac = test::sampleAircraft();
    EXPECT_TRUE(isPerformanceUsable(ac));
    ac.basics.max_altitude_ft = 0;
    EXPECT_FALSE(isPerformanceUsable(ac));
    Aircraft quick = newAircraftRecord();
    quick.basics.mode = PerformanceMode::QuickPerformance;
    EXPECT_FALSE(isPerformanceUsable(quick));
    quick.basics.max_altitude_ft = 12000;
    EXPECT_TRUE(isPerformanceUsable(quick));
}

TEST(GaussJordan, SolvesAndDetectsSingularSystems) {
    std::vector<std::vector<long double>> a = {{2, 1, 5}, {1, 3, 10}};
    std::vector<long double> x;
    ASSERT_TRUE(solveNormalEquations(a, x));
    EXPECT_NEAR(static_cast<double>(x[0]), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(x[1]), 3.0, 1e-15);
    // Zero pivot column from the start.
    std::vector<std::vector<long double>> zero = {{0, 1, 1}, {0, 2, 2}};
    EXPECT_FALSE(solveNormalEquations(zero, x));
    // Dependent rows: elimination leaves a row of zeros.
    std::vector<std::vector<long double>> dep = {{1, 2, 3}, {2, 4, 6}};
    EXPECT_FALSE(solveNormalEquations(dep, x));
    // Differences below 1e-8 count as zero.
    std::vector<std::vector<long double>> nearly = {{1, 1, 1}, {1, 1 + 1e-10L, 1}};
    EXPECT_FALSE(solveNormalEquations(nearly, x));
}

class QuickTable : public ::testing::Test {
protected:
    Aircraft ac = [] {
        Aircraft a = newAircraftRecord();
        a.basics.mode = PerformanceMode::QuickPerformance;
        a.basics.max_altitude_ft = 14000;
        // TAS grows 2 kt per 1000 ft and 10 kt per 10 %; fuel flow 1 gal/h per 10 %.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i) {
                a.quick.tas_kt[j][i] = 100 + 10 * j + 2 * (a.quick.altitude_ft[i] / 1000);
                a.quick.fuel_flow[j][i] = 8.0 + j;
            }
        a.quick.tas_change_below_pct = -8;
        a.quick.tas_change_above_pct = 4;
        a.quick.fuel_change_below_pct = 5;
        return a;
    }();
    int32_t at(int32_t h, int16_t d, int16_t p, Out o) { return lookupPerformance(ac, h, d, p, 999, o); }
};

TEST_F(QuickTable, InterpolatesExtrapolatesAndCorrectsForTemperature) {
    struct Case {
        int32_t h;
        int16_t d, p;
        Out o;
        int32_t expected;
    };
    const Case cases[] = {
        {2000, 0, 55, Out::Tas, 104},     // on the grid
        {4000, 0, 65, Out::Tas, 118},     // altitude only
        {4000, 0, 60, Out::Tas, 113},     // both
        {22000, 0, 75, Out::Tas, 164},    // above 18000: the 14000-18000 segment extended
        {0, 0, 75, Out::Tas, 120},        // below 2000
        {6000, 0, 85, Out::Tas, 142},     // above the power axis
        {6000, -10, 75, Out::Tas, 126},   // 132 less 4 %: 126.72 truncated
        {6000, -20, 75, Out::Tas, 121},   // full -8 %: 121.44
        {6000, 40, 75, Out::Tas, 142},    // +8 % beyond 20 C: 142.56
        {6000, 0, 65, Out::FuelFlow, 90}, // tenths
        {6000, -20, 65, Out::FuelFlow, 94},  // 9.45 gal/h
        {6000, 10, 65, Out::FuelFlow, 90},   // no change above
        {6000, 0, 42, Out::Power, 42},       // POWER is the power itself
        {6000, -20, 130, Out::Power, 130},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.h, c.d, c.p, c.o), c.expected) << c.h << " " << c.d << " " << c.p;
}

TEST_F(QuickTable, InterpolationMultipliesBeforeItDivides) {
    // (h - a1) x (G1 - G2) / (a1 - a2) in that order: 6.1 at 2000 ft and
    // 15.7 at 6000 ft give exactly 12.1 gal/h at 4500 ft; dividing first
    // lands a hair below and truncates to 120 tenths.
    ac.quick.fuel_flow[0][0] = 6.1;
    ac.quick.fuel_flow[0][1] = 15.7;
    EXPECT_EQ(at(4500, 0, 55, Out::FuelFlow), 121);
    EXPECT_EQ(at(5500, 0, 55, Out::FuelFlow), 145);
    // The same order across the power rows: 81.2 kt at 55 % and 133.2 kt at
    // 65 % give exactly 128 kt at 64 % as (P - p1) x (v1 - v2) / (p1 - p2).
    ac.quick.tas_kt[0][1] = 81.2;
    ac.quick.tas_kt[1][1] = 133.2;
    EXPECT_EQ(at(6000, 0, 64, Out::Tas), 128);
}

TEST_F(QuickTable, EmptyTableGivesZero) {
    Aircraft a = newAircraftRecord();
    a.basics.mode = PerformanceMode::QuickPerformance;
    EXPECT_EQ(lookupPerformance(a, 5000, 10, 65, 0, Out::Tas), 0);
    EXPECT_EQ(lookupPerformance(a, 5000, 10, 65, 0, Out::FuelFlow), 0);
    QuickPerformanceTable q = initQuickTable();
    EXPECT_EQ(q.power_pct, (std::array<double, 3>{55, 65, 75}));
    EXPECT_EQ(q.altitude_ft, (std::array<double, 5>{2000, 6000, 10000, 14000, 18000}));
    EXPECT_EQ(q.labels[0], "ECON");
    EXPECT_EQ(q.labels[2], "MAX");
    EXPECT_EQ(q.show_labels, 0);
}

TEST(PointOrder, BothModes) {
    // power, rpm, mp, isa, tas, ff, alt
    std::vector<PerformancePoint> pts = {{65, 2300, 200, 20, 0, 0, 6000}, {75, 2500, 240, 0, 0, 0, 2000},
                                         {65, 2300, 220, -20, 0, 0, 6000}, {55, 2400, 200, 0, 0, 0, 6000},
                                         {65, 2300, 220, 0, 0, 0, 6000}};
    auto alt = pts;
    sortPoints(alt, PerformanceMode::Altitude);
    std::vector<std::tuple<int32_t, int16_t, int16_t, int16_t>> keys;
    for (const auto& p : alt) keys.emplace_back(p.altitude_ft, p.rpm, p.mp_tenths, p.isa_dev_c);
    EXPECT_EQ(keys, (decltype(keys){{2000, 2500, 240, 0}, {6000, 2400, 200, 0}, {6000, 2300, 220, -20},
                                    {6000, 2300, 220, 0}, {6000, 2300, 200, 20}}));
    auto pwr = pts;
    sortPoints(pwr, PerformanceMode::PercentPower);
    std::vector<std::tuple<int16_t, int32_t, int16_t, int16_t>> k2;
    for (const auto& p : pwr) k2.emplace_back(p.power_pct, p.altitude_ft, p.rpm, p.isa_dev_c);
    EXPECT_EQ(k2, (decltype(k2){{55, 6000, 2400, 0}, {65, 6000, 2300, -20}, {65, 6000, 2300, 0},
                                {65, 6000, 2300, 20}, {75, 2000, 2500, 0}}));
}

}  // namespace
}  // namespace cw::aircraft
