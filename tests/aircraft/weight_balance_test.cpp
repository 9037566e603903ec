#include "aircraft/weight_balance.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace cw::aircraft {
namespace {

using test::sampleAircraft;

TEST(WeightBalance, FuelStationsMatchIgnoringCase) {
    for (const char* d : {"Fuel", "left fuel tank", "AUX FUEL", "refueling"}) EXPECT_TRUE(isFuelStation(d)) << d;
    for (const char* d : {"Pilot", "Baggage", "FUE L", ""}) EXPECT_FALSE(isFuelStation(d)) << d;
}

TEST(WeightBalance, FuelOnBoardInTenths) {
    Aircraft ac = sampleAircraft();
    ac.stations = {{"Pilot", 370, 170}, {"left fuel", 480, 60}, {"Right Fuel", 480, 60}};
    ac.fuel_units = 1;
    EXPECT_EQ(fuelOnBoard(ac), 200);  // 120 lb is 20 gallons
    ac.fuel_units = 0;
    EXPECT_EQ(fuelOnBoard(ac), 1200);
    ac.fuel_units = 1;
    ac.stations[1].weight_lb = 65;  // 125 lb: integer division to 20 gallons
    EXPECT_EQ(fuelOnBoard(ac), 200);
}

TEST(WeightBalance, TotalsAndCentresOfGravity) {
    FlightLoading loading = {{"Empty", 400, 1000}, {"Pilot", 300, 200}, {"Fuel", 500, 300}};
    LoadingTotals t = loadingTotals(loading);
    EXPECT_EQ(t.weight_lb, 1500);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.moment), 400000 + 60000 + 150000);
    ASSERT_TRUE(t.cg_in);
    EXPECT_NEAR(*t.cg_in, 610000.0 / 1500 * 0.1, 1e-12);
    EXPECT_EQ(t.no_fuel_weight_lb, 1200);
    ASSERT_TRUE(t.no_fuel_cg_in);
    EXPECT_NEAR(*t.no_fuel_cg_in, 460000.0 / 1200 * 0.1, 1e-12);

    FlightLoading fuel_only = {{"Pilot", 370, 0}, {"Fuel", 480, 240}};
    t = loadingTotals(fuel_only);
    EXPECT_EQ(t.no_fuel_weight_lb, 0);
    EXPECT_FALSE(t.no_fuel_cg_in);
    EXPECT_TRUE(t.cg_in);
    EXPECT_FALSE(loadingTotals({}).cg_in);
}

TEST(WeightBalance, ChartMappingAndClamp) {
    Aircraft ac = sampleAircraft();  // arms 34.0-48.0, weights 1500-2500
    struct Case {
        int32_t arm, weight;
        int x, y;
    };
    const Case cases[] = {{340, 2500, 400, 65}, {480, 1500, 600, 360}, {410, 2000, 500, 212}, {345, 2499, 407, 65}};
    for (const auto& c : cases) {
        auto p = chartPixel(ac, c.arm, c.weight);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, (ChartPixel{c.x, c.y})) << c.arm << " " << c.weight;
    }
    EXPECT_EQ(clampToChart({300, 500}), (ChartPixel{400, 360}));
    EXPECT_EQ(clampToChart({700, 10}), (ChartPixel{600, 65}));
    ac.chart_min_weight_lb = ac.chart_max_weight_lb;
    EXPECT_FALSE(chartPixel(ac, 400, 2000));
    ac = sampleAircraft();
    ac.basics.chart_aft_arm_tenths = ac.basics.chart_forward_arm_tenths;
    EXPECT_FALSE(chartPixel(ac, 400, 2000));
}

TEST(WeightBalance, PolygonCountsTheOutlineAsInside) {
    // A concave "L": the notch at the top right is outside.
    const std::vector<ChartPixel> l = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{2, 2, true},  {8, 2, true},  {2, 8, true},   {8, 8, false},  {0, 5, true},
                          {10, 2, true}, {4, 7, true},  {7, 4, true},   {0, 0, true},   {10, 4, true},
                          {11, 2, false}, {-1, 5, false}, {2, 11, false}, {5, 5, false}, {2, 10, true}};
    for (const auto& c : cases) EXPECT_EQ(insidePolygon(l, {c.x, c.y}), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(insidePolygon({}, {0, 0}));
}

TEST(WeightBalance, EnvelopeCheckJudgesBothCentres) {
    Aircraft ac = sampleAircraft();
    FlightLoading loading = buildLoading(ac);
    EnvelopeCheck c = checkEnvelope(ac, loading);
    EXPECT_EQ(c.loaded, EnvelopeVerdict::Inside);
    EXPECT_EQ(c.no_fuel, EnvelopeVerdict::Inside);
    loading[4].weight_lb = 600;  // far aft baggage
    c = checkEnvelope(ac, loading);
    EXPECT_EQ(c.loaded, EnvelopeVerdict::Outside);
    EXPECT_EQ(c.no_fuel, EnvelopeVerdict::Outside);
    // Only fuel: no no-fuel CG to judge.
    for (auto& e : loading) e.weight_lb = isFuelStation(e.description) ? 1800 : 0;
    c = checkEnvelope(ac, loading);
    EXPECT_EQ(c.no_fuel, EnvelopeVerdict::NotPlaced);
    EXPECT_EQ(c.loaded, EnvelopeVerdict::Outside);  // the tanks at 48.0 in are aft of the 47.5 in edge
    ASSERT_TRUE(c.loaded_pixel);
    EXPECT_EQ(c.loaded_pixel->x, 600);
}

TEST(WeightBalance, ClickedEnvelopePoints) {
    Aircraft ac = sampleAircraft();
    ac.chart_max_weight_lb = 2557;
    auto p = envelopePointFromClick(ac, 371, 65);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->arm_tenths, ac.basics.chart_forward_arm_tenths);
    EXPECT_EQ(p->weight_lb, 2550);  // rounded down to 10 lb
    p = envelopePointFromClick(ac, 471, 334);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->arm_tenths, 410);
    EXPECT_EQ(p->weight_lb, 1500);
    EXPECT_FALSE(envelopePointFromClick(ac, 370, 100));
    EXPECT_FALSE(envelopePointFromClick(ac, 400, 335));
}

TEST(WeightBalance, LoadingBlockRoundTripAndMismatch) {
    Aircraft ac = sampleAircraft();
    FlightLoading loading = buildLoading(ac);
    loading[1].weight_lb = 355;
    platform::ByteWriter out;
    writeLoadingBlock(out, loading);
    out.i16(0x1234);  // what follows the block in a route file
    EXPECT_EQ(out.size(), 2 + 5 * kLoadingEntryBytes + 2);

    FlightLoading into = buildLoading(ac);
    platform::ByteReader in(out.data());
    EXPECT_EQ(readLoadingBlock(in, into), LoadingBlockRead::Taken);
    EXPECT_EQ(into, loading);
    EXPECT_EQ(in.i16(), 0x1234);

    // Saved with 4 stations, reopened with an aircraft of 5: defaults stay.
    FlightLoading four(loading.begin(), loading.begin() + 4);
    platform::ByteWriter out4;
    writeLoadingBlock(out4, four);
    out4.i16(0x1234);
    FlightLoading five = buildLoading(ac);
    platform::ByteReader in4(out4.data());
    EXPECT_EQ(readLoadingBlock(in4, five), LoadingBlockRead::CountMismatch);
    EXPECT_EQ(five, buildLoading(ac));
    EXPECT_EQ(in4.i16(), 0x1234);

    // A count running past the end neither reads on nor takes anything.
    std::vector<uint8_t> bad = {0x10, 0x00, 1, 2, 3};
    platform::ByteReader inb(bad);
    EXPECT_EQ(readLoadingBlock(inb, five), LoadingBlockRead::Damaged);
    EXPECT_EQ(five, buildLoading(ac));
}

TEST(WeightBalance, LongDescriptionsAreCutToTheLoadingField) {
    Aircraft ac = sampleAircraft();
    ac.stations = {{"Fifteen chars!!", 100, 10}};
    EXPECT_EQ(buildLoading(ac)[0].description, "Fifteen chars!");
}

}  // namespace
}  // namespace cw::aircraft
