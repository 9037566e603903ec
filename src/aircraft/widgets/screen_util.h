// Helpers the aircraft screens share with the profile view: their action
// numbers, printf-style formatting, labels, list rows and the message boxes
// by text.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "ui/window.h"

namespace cw::aircraft::screens {

// Action numbers of the aircraft screens.
enum : int {
    kActSelect = ui::kSelectAircraftActions.first,
    kActBasic = ui::kBasicDataActions.first,
    kActMode = ui::kInputModeActions.first,
    kActDefaults = ui::kDefaultsActions.first,
    kActCosts = ui::kCostsActions.first,
    kActCheck = ui::kCheckDataActions.first,
    kActLoading = ui::kLoadingActions.first,
    kActPerf = ui::kPerformanceActions.first,
    kActEngineer = ui::kFlightEngineerActions.first,
};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

ui::Label label(int x, int y, std::string text, int fg = 0, int bg = 7);

// One text row at (x, y) padded to `chars`, inverse when highlighted.
void drawRow(int x, int y, std::string_view text, int chars, bool highlighted, int bg = 15);

// Shows a problem box: the message table's number when the text is there.
void showText(std::string_view text);
bool askText(std::string_view text);  // yes/no question

// Routes the model's notices (fit failures, save failures, damaged files)
// to the message boxes. The commands install it themselves.
void installAircraftNotices();

// Called with the text of every message box the aircraft screens show (for
// tests and for a log); empty to stop.
void setShownMessageObserver(void (*observer)(const char* text));

// Field contents as the dialogs' standard conversions read them.
long fieldLong(const ui::Control& c);
double fieldDouble(const ui::Control& c);

// Pixel rectangle of a window given in virtual units.
inline int px(int v) { return ui::pixelX(v); }
inline int py(int v) { return ui::pixelY(v); }

}  // namespace cw::aircraft::screens
