// The Flight Engineer screen on the headless screen: typed values and their
// ranges, the Standard/Override limits, a slider drag, the AUTO OPTIMIZE
// buttons, the gauges in the shots, and the refusal without performance.
#include "aircraft/weight_balance.h"  // before the fixture, which uses it
#include "aircraft_screens_fixture.h"
#include "aircraft/engineer.h"
#include "aircraft/widgets/engineer_panel.h"
#include "png_image.h"

namespace cw::test {
namespace {

using namespace cw::aircraft;
using namespace cw::aircraft::screens;

// Clicks on slider i's field, types the text and commits it.
std::string typeInto(int i, const std::string& text) {
    return "click " + std::to_string(kSliderFieldX[i] + 4) + " " + std::to_string(kSliderFieldY + 8) + "\ntype " + text +
           "\nkey Enter\n";
}

class Engineer : public AircraftScreenTest {};

TEST_F(Engineer, TypedAltitudesWithinTheirRangeAndTheLimits) {
    // The trainer: maximum operating altitude 13000, so the field takes up to 16000.
    struct Case {
        const char* what;
        std::string script;
        int32_t altitude;
    };
    const Case cases[] = {
        {"above the ceiling, cut back by the limits", typeInto(kAltSlider, "14000"), 13000},
        {"the slider's maximum is taken", typeInto(kAltSlider, "16000"), 13000},
        {"above the maximum refused", typeInto(kAltSlider, "16500"), 6000},
        {"the minimum refused", typeInto(kAltSlider, "0"), 6000},
        {"not a number", typeInto(kAltSlider, "9x"), 6000},
        {"Override keeps it", "key Alt-O\n" + typeInto(kAltSlider, "15000"), 15000},
        {"Standard again cuts it", "key Alt-O\n" + typeInto(kAltSlider, "15000") + "key Alt-S\n", 13000},
        {"an ordinary altitude", typeInto(kAltSlider, "8500"), 8500},
    };
    for (const Case& c : cases) {
        session.engineerCondition().limits_on = 1;
        start(c.script + "shot engineer.png\nkey Esc\n");
        EXPECT_EQ(flightEngineer(session), 2);
        EXPECT_EQ(session.engineerCondition().pressure_alt_ft, c.altitude) << c.what;
        EXPECT_EQ(ui::topWindow(), nullptr);
    }
    session.engineerCondition().limits_on = 1;
}

TEST_F(Engineer, TypedTemperatureAndPower) {
    start(typeInto(kTempSlider, "-40") + typeInto(kTempSlider, "25") + typeInto(kPowerSlider, "2300") + "key Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().isa_dev_c, 25);  // -40 is the minimum: refused, 25 taken
    EXPECT_EQ(session.engineerCondition().power_setting, 2300);
    start(typeInto(kTempSlider, "41") + typeInto(kPowerSlider, "abcd") + "key Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    // 41 is beyond the maximum; the temperature stays between openings,
    // the engine setting starts again from the aircraft's default.
    EXPECT_EQ(session.engineerCondition().isa_dev_c, 25);
    EXPECT_EQ(session.engineerCondition().power_setting, session.aircraft().defaults.rpm);
}

TEST_F(Engineer, ManifoldPressureLimitedByAltitude) {
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Piper", "PA-28R-201", "N2847R", "P2"}));
    start(typeInto(kAltSlider, "9000") + typeInto(kMpSlider, "23.5") + "key Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().mp_tenths, 209);
    start(typeInto(kAltSlider, "1000") + typeInto(kMpSlider, "23.5") + "key Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().mp_tenths, 235);
}

TEST_F(Engineer, DraggingTheAltitudeKnob) {
    // 6000 of 0..16000: the knob's top at 319 + 95 x 10000 / 16000 = 378.
    SliderColumn col;
    col.value[kAltSlider] = 6000;
    col.min[kAltSlider] = 0;
    col.max[kAltSlider] = 16000;
    ASSERT_EQ(knobTop(col, kAltSlider), 378);
    // 19 pixels up at 168 ft a pixel: 9192, stored as 9000.
    start("press 246 390\nmove 246 380\nmove 246 371\nshot drag.png\nrelease 246 371\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().pressure_alt_ft, 9000);
    // Far beyond the travel: the maximum, then the limits' ceiling.
    start("press 246 390\nmove 246 200\nrelease 246 200\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().pressure_alt_ft, 13000);
    // A press beside the knob moves nothing.
    start("press 246 330\nmove 246 300\nrelease 246 300\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().pressure_alt_ft, 6000);
}

TEST_F(Engineer, AutoOptimizeButtons) {
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Piper", "PA-28R-201", "N2847R", "P2"}));
    start("key Alt-R\nshot range.png\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    const EngineerCondition range = session.engineerCondition();
    start("key Alt-A\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    const EngineerCondition speed = session.engineerCondition();
    const auto& ac = session.aircraft();
    EXPECT_LT(engineerReadings(ac, range).percent_power, engineerReadings(ac, speed).percent_power);
}

TEST_F(Engineer, GaugesInTheShot) {
    start("shot panel.png\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    const Image img = readPng((dir.path() / "panel.png").string());
    ASSERT_TRUE(img.ok());
    const EngineerReadings r = engineerReadings(session.aircraft(), session.engineerCondition());
    ASSERT_GT(r.range_nm, 0);
    ASSERT_LT(r.range_nm, 1500);
    const int end = static_cast<int>(r.range_nm * 256 / 1500.0 + 305);
    EXPECT_EQ(img.pixel(306, 335), kBlue);
    EXPECT_EQ(img.pixel(end - 1, 335), kBlue);
    EXPECT_EQ(img.pixel(end + 2, 335), kLightGrey);
    // The thermometer: red up to the outside temperature, black above.
    const int top = 285 + (-93 * static_cast<int>(r.oat_c + 100.0)) / 150;
    EXPECT_EQ(img.pixel(544, top + 1), kRed);
    EXPECT_EQ(img.pixel(544, top - 2), kBlack);
    // The power bar.
    const int ptop = 285 + (-93 * r.percent_power) / 100;
    EXPECT_EQ(img.pixel(42, ptop + 1), kRed);
    EXPECT_EQ(img.pixel(42, ptop - 2), kBlack);
}

TEST_F(Engineer, QuickPerformancePowerInPercent) {
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Mooney", "M20J", "N201MJ", "P2"}));
    // The power field takes percent up to 100; the manifold-pressure field
    // is not there (its click lands on nothing).
    start(typeInto(kPowerSlider, "75") + typeInto(kMpSlider, "25.0") + "shot quick-engineer.png\nkey Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().power_setting, 75);
    EXPECT_EQ(engineerReadings(session.aircraft(), session.engineerCondition()).percent_power, 75);
    start(typeInto(kPowerSlider, "101") + "key Esc\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(session.engineerCondition().power_setting, session.aircraft().defaults.power_pct);
}

TEST_F(Engineer, RangeBarStopsAt1500Miles) {
    start("shot far.png\nkey Esc\n");
    session.aircraft().basics.usable_fuel = 2000;  // far beyond 10000 NM at this setting
    EXPECT_EQ(flightEngineer(session), 2);
    ASSERT_GE(engineerReadings(session.aircraft(), session.engineerCondition()).range_nm, 10000);
    const Image img = readPng((dir.path() / "far.png").string());
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(img.pixel(561, 335), kBlue);
    EXPECT_EQ(img.pixel(563, 335), kLightGrey);  // the window's body beyond the bar's frame
}

TEST_F(Engineer, RefusedWithoutPerformance) {
    Aircraft bare = newAircraftRecord();
    bare.identity = {"Bare", "B", "N1BARE", "P2"};
    bare.basics.max_altitude_ft = 10000;
    ASSERT_EQ(saveAircraftFile(dir.path(), bare), 0);
    ASSERT_TRUE(writeDefaultFile(dir.path(), bare.identity));
    start("key Enter\n");
    EXPECT_EQ(flightEngineer(session), 2);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"You don't have enough performance data points."});
    EXPECT_EQ(ui::topWindow(), nullptr);
}

}  // namespace
}  // namespace cw::test
