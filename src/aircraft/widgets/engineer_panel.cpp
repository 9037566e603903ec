/*
 * Runs a column of up to four sliders for power, manifold pressure, temperature and pressure
 * altitude, each paired with a text field. columnOf copies a condition and its ranges into a
 * SliderColumn, dragging or typing changes the values there, and storeColumn copies them back. A
 * caller finds the pressed knob with knobAt and passes its index to dragSlider. The column arrays,
 * positions and fields share one index, so their order must agree.
 */
#include "aircraft/widgets/engineer_panel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

using namespace cw::ui;

namespace {
constexpr int kColumnBody = 7;
}

SliderColumn columnOf(const Aircraft& ac, const EngineerCondition& c, const EngineerRanges& r) {
    SliderColumn col;
    // The three lists must follow the slider order power, MP, temperature, altitude, because
    // storeColumn and the drawing code pick values by index.
    col.value = {c.power_setting, c.mp_tenths, c.isa_dev_c, c.pressure_alt_ft};
    col.min = {r.power_min, r.mp_min, r.temp_min, r.alt_min_ft};
    col.max = {r.power_max, r.mp_max, r.temp_max, r.alt_max_ft};
    col.quick = ac.basics.mode == PerformanceMode::QuickPerformance;
    col.mp_shown = !col.quick && !isFixedPitch(ac.identity);
    return col;
}

void storeColumn(const SliderColumn& col, EngineerCondition& c) {
    c.power_setting = static_cast<int16_t>(col.value[kPowerSlider]);
    c.mp_tenths = static_cast<int16_t>(col.value[kMpSlider]);
    c.isa_dev_c = static_cast<int16_t>(col.value[kTempSlider]);
    c.pressure_alt_ft = col.value[kAltSlider];
}

// The maximum is at the top and the minimum a full travel below: 15000 in a range of 0 to 20000
// lies a quarter of the way down. A value outside the range is drawn at the nearer end without
// being changed, and an empty range puts the knob at the top.
int knobTop(const SliderColumn& col, int i) {
    const double span = static_cast<double>(col.max[i]) - col.min[i];
    if (span <= 0) return kSliderTop;
    const double v = std::clamp<double>(col.value[i], col.min[i], col.max[i]);
    return static_cast<int>(std::trunc(kSliderTop + kSliderTravel * (col.max[i] - v) / span));
}

// Tests the knobs, not the grooves, so a press elsewhere on a slider returns -1. A hidden MP
// slider cannot be hit.
int knobAt(const SliderColumn& col, int x, int y) {
    for (int i = 0; i < kSliderCount; ++i) {
        if (i == kMpSlider && !col.mp_shown) continue;
        const int top = knobTop(col, i);
        if (x >= kSliderLeft[i] && x <= kSliderLeft[i] + 16 && y >= top && y <= top + 24) return i;
    }
    return -1;
}

std::string sliderText(int i, int32_t v) {
    switch (i) {
        case kPowerSlider: return format("%4d", static_cast<int>(v));
        case kMpSlider: return format("%2d.%d", static_cast<int>(v / 10), static_cast<int>(std::abs(v % 10)));
        case kTempSlider: return format("%3d", static_cast<int>(v));
        default: return format("%5ld", static_cast<long>(v));
    }
}

// A stray letter must not read as 0, which lies inside the temperature's range.
std::optional<double> typedNumber(std::string_view text, bool decimal) {
    std::string t(text);
    const auto first = t.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    t = t.substr(first, t.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    errno = 0;
    const double v = decimal ? std::strtod(t.c_str(), &end) : static_cast<double>(std::strtol(t.c_str(), &end, 10));
    // The whole text must be used up, so "24x" is refused, as is "24.5" in a whole-number field,
    // where strtol stops at the point. strtod also accepts words such as "inf", which isfinite
    // turns away.
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool takeTypedValue(SliderColumn& col, int i, std::string_view text) {
    const auto typed = typedNumber(text, i == kMpSlider);
    if (!typed) return false;
    // MP is typed in units but held in tenths, so 24.56 becomes 245 before it meets the limits.
    // The value must lie above the minimum and may equal the maximum; a refusal leaves the column
    // as it was.
    const double v = i == kMpSlider ? std::trunc(*typed * 10) : *typed;
    if (!(col.min[i] < v && v <= col.max[i])) return false;
    col.value[i] = static_cast<int32_t>(v);
    return true;
}

// The change in value for one pixel of movement. For MP and temperature it is a fraction, about
// 0.32 for a span of 30, which dragSlider adds up before truncating.
double dragStep(const SliderColumn& col, int i) {
    const int32_t span = col.max[i] - col.min[i];
    if (i == kPowerSlider || i == kAltSlider) return span / kSliderTravel;
    return span * 0.010526315789473684;
}

// Adding half a step before the integer division rounds to the nearest step: RPM 2430 gives 2455 /
// 50 * 50 = 2450, and altitude 3249 gives 3000 while 3250 gives 3500. The result can pass a limit,
// so dragSlider clamps it again.
int32_t dragStored(const SliderColumn& col, int i, double raw) {
    const auto v = static_cast<int32_t>(std::trunc(raw));
    switch (i) {
        case kPowerSlider: return col.quick ? (v + 2) / 5 * 5 : (v + 25) / 50 * 50;
        case kAltSlider: return (v + 250) / 500 * 500;
        default: return v;
    }
}

void drawSliderLabels(const SliderColumn& col) {
    tk::hidden([&] {
        tk::text(FontId::System08, col.quick ? "POWER" : "RPM", 4, kColumnBody, kSliderLeft[0] - 4, 310);
        if (col.mp_shown) tk::text(FontId::System08, "MP", 4, kColumnBody, kSliderLeft[1] + 1, 310);
        tk::text(FontId::System08, "TEMP", 4, kColumnBody, kSliderLeft[2] - 6, 310);
        tk::text(FontId::System08, "P. ALT", 4, kColumnBody, kSliderLeft[3] - 14, 310);
    });
}

void drawSlider(const SliderColumn& col, int i) {
    if (i == kMpSlider && !col.mp_shown) return;
    const int x = kSliderLeft[i];
    const int bottom = kSliderTop + kSliderTravel + kKnobHeight - 1;
    const int top = knobTop(col, i);
    tk::hidden([&] {
        // Clearing the whole strip first removes the knob from its former place; the new knob is
        // drawn last so that it covers the groove and ticks.
        tk::fill(x, kSliderTop, x + kKnobWidth - 1, bottom, kColumnBody);
        // The groove, with a tick at each tenth of the travel.
        tk::fill(x + 7, kSliderTop + 2, x + 10, bottom - 2, 0);
        for (int k = 0; k <= 10; ++k) {
            // The 12 matches the line across the knob at top + 12, so that line meets a tick at
            // each tenth of the range.
            const int y = kSliderTop + 12 + kSliderTravel * k / 10;
            tk::line(x + 1, y, x + 4, y, 8);
            tk::line(x + 13, y, x + 16, y, 8);
        }
        tk::fill(x, top, x + kKnobWidth - 1, top + kKnobHeight - 1, 4);
        tk::frame(x, top, x + kKnobWidth - 1, top + kKnobHeight - 1, 0);
        tk::line(x + 2, top + 12, x + kKnobWidth - 3, top + 12, 15);
    });
}

void drawSliders(const SliderColumn& col) {
    for (int i = 0; i < kSliderCount; ++i) drawSlider(col, i);
}

bool dragSlider(SliderColumn& col, int i, int press_y) {
    const int32_t before = col.value[i];
    const double step = dragStep(col, i);
    // The unrounded value is carried through the drag. If each move began from the stored value,
    // steps smaller than half the rounding would be lost and a slow drag would never move the
    // knob.
    double raw = before;
    int px = 0, py = press_y, last_y = press_y;
    while (stillHeld(px, py)) {
        if (py == last_y) continue;
        raw = std::clamp<double>(raw + (last_y - py) * step, col.min[i], col.max[i]);
        last_y = py;
        col.value[i] = std::clamp(dragStored(col, i, raw), col.min[i], col.max[i]);
        drawSlider(col, i);
        std::string shown = i == kMpSlider || i == kTempSlider ? sliderText(i, static_cast<int32_t>(raw))
                                                                : sliderText(i, col.value[i]);
        tk::hidden([&] { tk::text(FontId::System16, shown, 4, 15, kSliderFieldX[i], kSliderFieldY); });
    }
    // Rounding applies even when the pointer did not move, so pressing the knob at altitude 3300
    // stores 3500, limits allowing, and returns true.
    col.value[i] = std::clamp(dragStored(col, i, raw), col.min[i], col.max[i]);
    return col.value[i] != before;
}

void addSliderFields(const SliderColumn& col, Window& w, int first_action) {
    for (int i = 0; i < kSliderCount; ++i) {
        // The placeholder holds the hidden slider's position in w.controls, so updateSliderFields
        // can still reach field i at first_control + i.
        if (i == kMpSlider && !col.mp_shown) w.controls.push_back(placeholder());
        else w.controls.push_back(textField(kSliderFieldX[i], kSliderFieldY, kSliderFieldWidth[i],
                                            sliderText(i, col.value[i]), first_action + i));
    }
}

void updateSliderFields(const SliderColumn& col, Window& w, int first_control) {
    for (int i = 0; i < kSliderCount; ++i) {
        Control& c = w.controls[static_cast<size_t>(first_control + i)];
        if (c.kind != ControlKind::TextField) continue;
        c.text = sliderText(i, col.value[i]);
        if (w.open) tk::hidden([&] { drawControl(w, first_control + i); });
    }
}

void drawPowerText(int x, int y, int32_t percent, int fg, int bg) {
    tk::hidden([&] {
        tk::text(FontId::Font07, "POWER", fg, bg, x, y);
        tk::text(FontId::Font07, format("%3d %%", static_cast<int>(percent)), fg, bg, x, y + 10);
    });
}

std::string oatText(int32_t altitude_ft, int16_t isa_dev_c) {
    // The standard temperature is truncated before the deviation is added: if isaTemperature gives
    // 5.1, a deviation of 10 shows 15.
    return format("%4d%cC", static_cast<int>(std::trunc(isaTemperature(altitude_ft))) + isa_dev_c, kDegreeSign);
}

}  // namespace cw::aircraft::screens
