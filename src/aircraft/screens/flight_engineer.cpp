// The Flight Engineer: an instrument panel that shows what the aircraft's
// performance gives for the engine setting, pressure altitude and
// temperature set with the slider column, and searches the settings for
// the best range or airspeed. What the pilot leaves here is the program's
// current flight condition.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/engineer_panel.h"
#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr int kDialRadius = 54;
constexpr int kPanelColour = 6, kBody = 7;
constexpr int kActFields = kActEngineer;           // four fields
constexpr int kActStandard = kActEngineer + 4;     // Standard, Override
constexpr int kActOptimize = kActEngineer + 6;     // Range, Air Speed
constexpr int kActPointer = kActEngineer + 8;
constexpr int kFirstField = 0;                     // control index of the power field
constexpr int kStandardButton = 4, kOverrideButton = 5;

struct Dial {
    int cx, cy;
};
constexpr Dial kTasDial{108, 118}, kVsiDial{316, 118}, kDaltDial{531, 118}, kFuelDial{212, 230}, kClock{427, 230};

// A point at `r` from the centre, `angle` radians clockwise from straight up.
void polar(const Dial& d, double angle, double r, int& x, int& y) {
    x = d.cx + static_cast<int>(std::lround(r * std::sin(angle)));
    y = d.cy - static_cast<int>(std::lround(r * std::cos(angle)));
}

void centredText(FontId f, std::string_view s, int cx, int y, int fg, int bg) {
    tk::text(f, s, fg, bg, cx - tk::textWidth(f, s) / 2, y);
}

// A white face with a tick every `ticks`-th of a turn and numbers at the
// given angles.
void drawFace(const Dial& d, int ticks, const std::vector<std::pair<double, std::string>>& numbers,
              const std::vector<std::string>& words) {
    setPenColour(15);
    drawOval(3, d.cx - kDialRadius, d.cy - kDialRadius, d.cx + kDialRadius, d.cy + kDialRadius);
    setPenColour(0);
    drawOval(0, d.cx - kDialRadius, d.cy - kDialRadius, d.cx + kDialRadius, d.cy + kDialRadius);
    for (int k = 0; k < ticks; ++k) {
        int x1, y1, x2, y2;
        const double a = 2 * std::numbers::pi * k / ticks;
        polar(d, a, kDialRadius - 1, x1, y1);
        polar(d, a, kDialRadius - (k % 2 == 0 ? 6 : 3), x2, y2);
        tk::line(x1, y1, x2, y2, 0);
    }
    for (const auto& [angle, text] : numbers) {
        int x, y;
        polar(d, angle, kDialRadius - 14, x, y);
        centredText(FontId::System08, text, x, y - 4, 0, 15);
    }
    int y = d.cy - 26;
    for (const auto& w : words) {
        centredText(FontId::System08, w, d.cx, y, 1, 15);
        y += 9;
    }
}

void needle(const Dial& d, double angle, double length, int colour) {
    int x, y;
    polar(d, angle, length, x, y);
    tk::line(d.cx, d.cy, x, y, colour);
    tk::line(d.cx + 1, d.cy, x + 1, y, colour);
    tk::fill(d.cx - 2, d.cy - 2, d.cx + 2, d.cy + 2, 0);
}

constexpr double kTwoPi = 2 * std::numbers::pi;

void drawTasDial(int32_t tas) {
    std::vector<std::pair<double, std::string>> nums;
    for (int v = 60; v <= 140; v += 20) nums.emplace_back((v - 50) * 0.06283, std::to_string(v));
    drawFace(kTasDial, 20, nums, {"TAS"});
    needle(kTasDial, (std::clamp<int32_t>(tas, 50, 150) - 50) * 0.06283, kDialRadius - 8, 4);
    tk::text(FontId::System16, format("%3d", static_cast<int>(std::max<int32_t>(tas, 0))), 0, 15, 96, 128);
}

void drawVsiDial(int32_t v) {
    std::vector<std::pair<double, std::string>> nums;
    for (int k = 0; k <= 3; ++k) nums.emplace_back(k * 100 * 0.010471666666666667, std::to_string(k));
    drawFace(kVsiDial, 12, nums, {"AVAILABLE", "VSI"});
    needle(kVsiDial, v * 0.010471666666666667, kDialRadius - 8, 4);
    tk::text(FontId::System16, format("%5d", static_cast<int>(v * 10)), 0, 15, 290, 136);
}

void drawDaltDial(int32_t dalt) {
    std::vector<std::pair<double, std::string>> nums;
    for (int k = 0; k <= 9; ++k) nums.emplace_back(kTwoPi * k / 10, std::to_string(k));
    drawFace(kDaltDial, 20, nums, {"D. ALT"});
    needle(kDaltDial, dalt * 0.006283, kDialRadius - 8, 4);
    // The thousands hand.
    needle(kDaltDial, dalt * 0.0006283, kDialRadius - 26, 0);
    tk::text(FontId::System16, format("%5ld", static_cast<long>(dalt)), 0, 15, 512, 128);
}

void drawFuelDial(int32_t ff) {
    drawFace(kFuelDial, 36, {}, {"FUEL", "FLOW"});
    needle(kFuelDial, (ff + 20.0) * 0.01745277777777778, kDialRadius - 8, 4);
    tk::text(FontId::System16, format("%-6.1f", ff * 0.1), 0, 15, 182, 226);
}

void drawClock(int32_t minutes) {
    drawFace(kClock, 60, {{0, "12"}, {kTwoPi / 4, "3"}, {kTwoPi / 2, "6"}, {kTwoPi * 3 / 4, "9"}},
             {"TIME", "TO", "FLY"});
    needle(kClock, (minutes % 60) * 0.10471666666666667, kDialRadius - 8, 0);
    needle(kClock, minutes * 0.016666666666666666 * 0.5235833333333334, kDialRadius - 24, 4);
    tk::text(FontId::System16, format("%3d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60)), 0,
             12, 403, 250);
}

void drawPowerColumn(const Aircraft& ac, int32_t pct) {
    if (ac.basics.mode == PerformanceMode::QuickPerformance && ac.quick.show_labels) {
        tk::text(FontId::System08, ac.quick.labels[2], 7, 1, 70, 340);
        tk::text(FontId::System08, ac.quick.labels[1], 7, 1, 70, 360);
        tk::text(FontId::System08, ac.quick.labels[0], 7, 1, 70, 380);
        return;
    }
    tk::text(FontId::System08, "POWER", 15, kPanelColour, 54, 214, platform::kFaceBold);
    tk::text(FontId::System16, format("%3d %%", static_cast<int>(pct)), 15, kPanelColour, 56, 230);
    const int top = 285 + (-93 * pct) / 100;
    tk::fill(41, 190, 44, top - 1, 0);
    tk::fill(41, top, 44, 284, 4);
}

void drawRange(int32_t range) {
    const int32_t shown = std::clamp<int32_t>(range, 0, 9999);
    const int end = std::min(561, static_cast<int>(std::trunc(shown * 256 * (1.0 / 1500) + 305)));
    tk::fill(305, 325, end, 345, 1);
    if (end < 561) tk::fill(end + 1, 325, 561, 345, 7);
    tk::frame(304, 324, 562, 346, 0);
    tk::text(FontId::System16, format("%4d", static_cast<int>(shown)), 0, 12, 576, 336);
}

void drawThermometer(double oat) {
    const int top = 285 + (-93 * static_cast<int>(std::trunc(oat + 100.0))) / 150;
    tk::fill(542, 191, 546, std::min(top - 1, 284), 0);
    tk::fill(542, std::max(top, 191), 546, 284, 4);
    tk::text(FontId::System16, format("%4d C", static_cast<int>(std::trunc(oat))), 15, kPanelColour, 556, 226);
    tk::text(FontId::System16, format("%4d F", static_cast<int>(std::trunc(1.8 * oat + 32.0))), 15, kPanelColour, 556,
             246);
}

struct EngineerScreen {
    session::Session* session = nullptr;
    Window w;
    SliderColumn col;
};

void refresh(EngineerScreen& s) {
    const Aircraft& ac = s.session->aircraft();
    EngineerCondition& cond = s.session->engineerCondition();
    EngineerRanges& ranges = s.session->engineerRanges();
    applyLimits(ac, cond, ranges);
    s.col = columnOf(ac, cond, ranges);
    const EngineerReadings r = engineerReadings(ac, cond);
    tk::hidden([&] {
        drawPowerColumn(ac, r.percent_power);
        drawTasDial(r.tas_kt);
        drawVsiDial(r.climb_gauge);
        drawDaltDial(r.density_alt_ft);
        drawFuelDial(r.fuel_flow_tenths);
        drawClock(r.endurance_min);
        drawRange(r.range_nm);
        drawThermometer(r.oat_c);
    });
    drawSliders(s.col);
    updateSliderFields(s.col, s.w, kFirstField);
}

void drawPanels(const SliderColumn& col) {
    tk::hidden([&] {
        tk::fill(30, 46, 610, 303, kPanelColour);
        tk::frame(30, 46, 610, 303, 0);
        tk::fill(279, 304, 611, 468, kBody);
        tk::frame(279, 304, 611, 468, 0);
        tk::text(FontId::System08, "RANGE", 4, kBody, 305, 314);
        tk::frame(336, 382, 528, 420, 0);
        tk::text(FontId::System08, "SIMULATION", 4, kBody, 392, 373);
        tk::frame(308, 433, 484, 467, 0);
        tk::text(FontId::System08, "AUTO OPTIMIZE", 4, kBody, 344, 424);
        tk::text(FontId::System08, "ACTUAL", 15, kPanelColour, 556, 196);
        tk::text(FontId::System08, "TEMP", 15, kPanelColour, 556, 206);
        tk::frame(540, 189, 548, 286, 0);
    });
    drawSliderLabels(col);
}

void setLimits(EngineerScreen& s, bool on) {
    s.session->engineerCondition().limits_on = on ? 1 : 0;
    auto& std_b = s.w.controls[kStandardButton];
    auto& ovr_b = s.w.controls[kOverrideButton];
    std_b.flags = on ? (std_b.flags | kPressed) : (std_b.flags & ~kPressed);
    ovr_b.flags = on ? (ovr_b.flags & ~kPressed) : (ovr_b.flags | kPressed);
    drawControls(s.w);
    refresh(s);
}

}  // namespace

int flightEngineer(session::Session& session) {
    installAircraftNotices();
    const Aircraft& ac = session.aircraft();
    if (ac.basics.max_altitude_ft == 0 ||
        (ac.basics.mode != PerformanceMode::QuickPerformance && !isPerformanceUsable(ac))) {
        showText(kNotEnoughPointsMessage);
        return 2;
    }
    session.resetCondition();
    EngineerScreen s;
    s.session = &session;
    s.col = columnOf(ac, session.engineerCondition(), session.engineerRanges());
    s.w.left = 45;
    s.w.top = 63;
    s.w.right = 955;
    s.w.bottom = 978;
    s.w.frameColour = 4;
    s.w.bodyColour = kBody;
    s.w.title = format("Flight Engineer - %s", trimRight(ac.identity.make).c_str());
    addSliderFields(s.col, s.w, kActFields);
    const bool on = session.engineerCondition().limits_on != 0;
    s.w.controls.push_back(pushButton(350, 390, "Standard", 0, kActStandard, letterKeys('s')));
    s.w.controls.push_back(pushButton(448, 390, "Override", 0, kActStandard + 1, letterKeys('o')));
    s.w.controls[kStandardButton].flags = on ? kPressed : 0;
    s.w.controls[kOverrideButton].flags = on ? 0 : kPressed;
    s.w.controls.push_back(pushButton(320, 441, "Range", 0, kActOptimize, letterKeys('r')));
    s.w.controls.push_back(pushButton(394, 441, "Air Speed", 0, kActOptimize + 1, letterKeys('a')));
    s.w.controls.push_back(closeBox());
    s.w.controls.push_back(pointerHandler(kActPointer));

    registerAction(kActFields, 4, [&](int i) -> int {
        SliderColumn col = s.col;
        if (takeTypedValue(col, i, s.w.controls[static_cast<size_t>(kFirstField + i)].text)) {
            storeColumn(col, session.engineerCondition());
            refresh(s);
        } else {
            updateSliderFields(s.col, s.w, kFirstField);
        }
        return kCarryOn;
    });
    registerAction(kActStandard, 2, [&](int off) -> int {
        setLimits(s, off == 0);
        return kCarryOn;
    });
    registerAction(kActOptimize, 2, [&](int off) -> int {
        SliderColumn shown = s.col;
        autoOptimize(session.aircraft(), session.engineerCondition(), session.engineerRanges(),
                     off == 0 ? OptimizeFor::Range : OptimizeFor::AirSpeed, [&](int16_t power) {
                         shown.value[kPowerSlider] = power;
                         drawSlider(shown, kPowerSlider);
                     });
        refresh(s);
        return kCarryOn;
    });
    registerPointerAction(kActPointer, 1, [&](int, int x, int y) -> int {
        applyLimits(session.aircraft(), session.engineerCondition(), session.engineerRanges());
        s.col = columnOf(session.aircraft(), session.engineerCondition(), session.engineerRanges());
        const int i = knobAt(s.col, x, y);
        if (i < 0) return kCarryOn;
        if (dragSlider(s.col, i, y)) storeColumn(s.col, session.engineerCondition());
        refresh(s);
        return kCarryOn;
    });

    openWindow(s.w);
    drawPanels(s.col);
    refresh(s);
    drawControls(s.w);
    (void)runDialog();
    closeWindow(s.w);
    registerAction(kActFields, 8, {});
    registerPointerAction(kActPointer, 1, {});
    return 2;
}

}  // namespace cw::aircraft::screens
