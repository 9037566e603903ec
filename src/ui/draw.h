// The program's drawing layer: the one graphics kit of the program, its
// seven fonts, the colours and text helpers every dialog uses, the status
// box, the start-up picture and the input-device set-up. All coordinates
// are pixels unless a caller has switched the kit to virtual coordinates.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/gfx_kit.h"

namespace cw::ui {

enum class FontId { System16, System08, System06, Icon, Boston26, Boston15, Font07 };
inline constexpr int kFontCount = 7;

// The font's file name in the toolkit's folder ("SYSTEM16.FNT", ...).
const char* fontFileName(FontId id);

// Glyph codes of ICON.FNT: the left panel's mode icons (12 x 12, advance 14)
// and pan arrows (9 x 9 at the cell's top-left, advance 10).
inline constexpr char kIconNormal = 0x10;   // right-pointing triangle
inline constexpr char kIconInfo = 0x11;     // "i" in a circle: waypoint information
inline constexpr char kIconInsert = 0x12;   // plus: insert waypoint
inline constexpr char kIconPointer = 0x13;  // arrow pointer
inline constexpr char kIconZoom = 0x14;     // magnifying glass
inline constexpr char kIconPanNorth = 0x15;
inline constexpr char kIconPanSouth = 0x16;
inline constexpr char kIconPanWest = 0x17;
inline constexpr char kIconPanEast = 0x18;
// The degree sign in every font.
inline constexpr char kDegreeSign = static_cast<char>(0xA1);

// --- Start and stop -----------------------------------------------------------
// Starts the kit on the backend, loads the seven fonts from the working
// directory (a missing or damaged one draws in the kit's built-in font),
// and sets pixel coordinates, left/top text and replace mode. False with
// the console message in `error` when the screen cannot be opened.
[[nodiscard]] bool startGraphics(std::unique_ptr<platform::Backend> backend, std::string& error);
// The installed kit. Before startGraphics it is an off-screen kit without a
// backend (drawing works, nothing is shown), which startGraphics replaces.
platform::GraphicsKit& kit();
bool graphicsStarted();
void stopGraphics();

// The font in its slot: the loaded file, or the built-in font when the file
// was missing or damaged.
const platform::Font& font(FontId id);
bool fontLoaded(FontId id);

// --- Colours and shapes --------------------------------------------------------
void setPenColour(int colour);
void setBackColour(int colour);
// Mode 3: the rectangle filled with the pen colour; other modes: its
// one-pixel frame in the pen colour (the current line style applies).
void drawRect(int mode, int x1, int y1, int x2, int y2);
// The same for the ellipse inscribed in the rectangle.
void drawOval(int mode, int x1, int y1, int x2, int y2);

// The start and sweep (tenths of degrees, counter-clockwise from east) of
// the arc from the direction of A to the direction of B as seen from the
// rectangle's centre.
struct ArcAngles {
    int startTenths = 0;
    int sweepTenths = 0;
};
ArcAngles arcAngles(int x1, int y1, int x2, int y2, int ax, int ay, int bx, int by);
// Arc of the ellipse inscribed in the rectangle from the direction of A to
// that of B, in the pen colour; A and B in the same direction draw nothing.
void drawArc(int x1, int y1, int x2, int y2, int ax, int ay, int bx, int by);
// One-pixel line in the colour, both end points included; the pen colour
// stays at that colour.
void drawLine(int x1, int y1, int x2, int y2, int colour);

// --- Text ------------------------------------------------------------------------
// Text with its cell top-left at (x, y): glyph pixels in fg, the rest of each
// cell in bg. `face` 0x80/0x81 draws bold.
void drawText(FontId font, std::string_view text, int fg, int bg, int x, int y, int face = 0);
// Text whose glyph pixels become `colour` while every other pixel stays.
void drawTextClear(FontId font, std::string_view text, int colour, int x, int y, int face = 0);
// The colours drawTextDefault uses (the last opened window's body and frame).
void setDefaultTextColours(int fg, int bg);
int defaultTextForeground();
int defaultTextBackground();
void drawTextDefault(std::string_view text, int x, int y);
// Width in pixels of the text in the font and face.
int textWidth(FontId font, std::string_view text, int face = 0);
// The status box at the chart's foot.
void showStatus(std::string_view text);

// --- Virtual coordinates ----------------------------------------------------------
// The 0-1000 system of window rectangles: pixel = v * 640 / 1000 (x) and
// v * 480 / 1000 (y), truncated.
int toPixelX(int v);
int toPixelY(int v);
void useVirtualCoordinates();  // the kit maps 0-1000 onto the screen
void usePixelCoordinates();    // the kit takes pixels

// --- Start-up picture ---------------------------------------------------------------
// Saves the palette, shows the picture file (LOGO.PCX) when it is a sound
// run-length PCX file, then draws the title over it. Returns whether the
// picture was shown; a missing or damaged file is skipped.
bool showStartupPicture(const std::string& path = "LOGO.PCX");
// Loads the palette saved by showStartupPicture back and clears the screen
// to colour 0.
void restorePalette();

// --- Input devices -----------------------------------------------------------------
// Mouse limits and position, the arrow cursor in all eight cursor slots,
// the chart's fill patterns 19, 21, 8 and 9, and the display adapter:
// `forcedAdapter` when it is not -1, else the first the kit detects of
// 1, 0x31, 0x41, 0x11, 0x21; mouse speed 2:2.
void startInputDevices(int forcedAdapter = -1);
// The cursor shapes the program uses (the cross-hair has its hot spot at (8, 8)).
const platform::CursorShape& arrowCursor();
const platform::CursorShape& crossHairCursor();
// The adapter startInputDevices selected (-1 before).
int selectedAdapter();

}  // namespace cw::ui
