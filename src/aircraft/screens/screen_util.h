// Helpers the aircraft screens share: their action numbers, printf-style
// formatting, labels, list rows and the message boxes by text.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "ui/window.h"

namespace cw::aircraft::screens {

// Action numbers of the aircraft screens (the toolkit and shell keep 260-305).
enum : int {
    kActSelect = 150,      // 150-159 Select Aircraft
    kActBasic = 160,       // 160-169 Basic Data
    kActMode = 170,        // 170-174 Which Input Mode
    kActDefaults = 175,    // 175-179 Defaults
    kActCosts = 180,       // 180-189 Costs
    kActCheck = 190,       // 190-199 Check Data
    kActLoading = 200,     // 200-209 Weight & Balance
    kActPerf = 210,        // 210-229 performance entry
    kActEngineer = 310,    // 310-319 Flight Engineer
};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

ui::Label label(int x, int y, std::string text, int fg = 0, int bg = 7);

// One text row at (x, y) padded to `chars`, inverse when highlighted.
void drawRow(int x, int y, std::string_view text, int chars, bool highlighted, int bg = 15);

// Shows a problem box: the message table's number when the text is there.
void showText(std::string_view text);
bool askText(std::string_view text);  // yes/no question

// Field contents as the dialogs' standard conversions read them.
long fieldLong(const ui::Control& c);
double fieldDouble(const ui::Control& c);

// Pixel rectangle of a window given in virtual units.
inline int px(int v) { return ui::pixelX(v); }
inline int py(int v) { return ui::pixelY(v); }

}  // namespace cw::aircraft::screens
