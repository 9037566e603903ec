// The flight engineer's slider column (engine setting, manifold pressure,
// temperature, pressure altitude: four vertical sliders with their typed
// fields) and its dial faces, shared by the Flight Engineer screen and the
// vertical profile view, where the same column sets a leg's condition.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "ui/window.h"

namespace cw::aircraft::screens {

enum EngineerSlider : int { kPowerSlider = 0, kMpSlider = 1, kTempSlider = 2, kAltSlider = 3 };
inline constexpr int kSliderCount = 4;
inline constexpr std::array<int, kSliderCount> kSliderLeft = {52, 110, 164, 238};
inline constexpr std::array<int, kSliderCount> kSliderFieldX = {44, 102, 160, 224};
inline constexpr std::array<int, kSliderCount> kSliderFieldWidth = {4, 4, 3, 5};
inline constexpr int kSliderTop = 319, kSliderTravel = 95, kKnobWidth = 18, kKnobHeight = 25;
inline constexpr int kSliderFieldY = 443;

// The column's values and their ranges.
struct SliderColumn {
    std::array<int32_t, kSliderCount> value{}, min{}, max{};
    bool quick = false;      // QUICK PERFORMANCE: the power slider is percent power
    bool mp_shown = true;    // no manifold-pressure slider for "P1" or QUICK PERFORMANCE
};

// The column of a condition (the ranges as the engineer keeps them).
[[nodiscard]] SliderColumn columnOf(const Aircraft& ac, const EngineerCondition& cond, const EngineerRanges& ranges);
// The column's values written back into the condition.
void storeColumn(const SliderColumn& col, EngineerCondition& cond);

// Top of slider i's knob for its value.
[[nodiscard]] int knobTop(const SliderColumn& col, int i);
// The slider whose knob holds (x, y), -1 when none.
[[nodiscard]] int knobAt(const SliderColumn& col, int x, int y);
// The field text of slider i for a value (manifold pressure as "%2d.%d").
[[nodiscard]] std::string sliderText(int i, int32_t value);
// A typed number: the whole field must be the number (blanks around it
// allowed), an integer unless `decimal`; nullopt otherwise.
[[nodiscard]] std::optional<double> typedNumber(std::string_view text, bool decimal);
// A typed field: taken only when min < value <= max. True when taken.
bool takeTypedValue(SliderColumn& col, int i, std::string_view text);
// The value a drag shows and stores after moving `pixels` (up positive)
// from `start`; power to multiples of 50 (5 in QUICK PERFORMANCE), the
// altitude to multiples of 500, manifold pressure and temperature truncated.
[[nodiscard]] double dragStep(const SliderColumn& col, int i);
[[nodiscard]] int32_t dragStored(const SliderColumn& col, int i, double raw);

// Drawing (pixel coordinates, body colour 7 around the column).
void drawSliderLabels(const SliderColumn& col);
void drawSlider(const SliderColumn& col, int i);
void drawSliders(const SliderColumn& col);
// Follows the held button from a press on slider i's knob at y, moving the
// knob and writing the value over its field; the stored value goes into the
// column. True when the value changed.
bool dragSlider(SliderColumn& col, int i, int press_y);

// The four text fields (a placeholder for a hidden manifold-pressure field)
// appended to the window, their actions first .. first + 3.
void addSliderFields(const SliderColumn& col, ui::Window& w, int first_action);
// The fields' texts from the values, redrawn when the window is open.
void updateSliderFields(const SliderColumn& col, ui::Window& w, int first_control);

// Percent power as the profile view shows it: "POWER" and "%3d %%" in
// FONT07 at (x, y); the outside air temperature as "%4d" and a degree sign.
void drawPowerText(int x, int y, int32_t percent, int fg, int bg);
[[nodiscard]] std::string oatText(int32_t altitude_ft, int16_t isa_dev_c);

}  // namespace cw::aircraft::screens
