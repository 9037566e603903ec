// The chart's geographic window and its projection onto the fixed chart
// area (columns 75..640, rows 20..440 of the screen).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace cw::chart {

// Edges in offset degrees: latitude + 90, west-positive longitude + 180.
// Invariants: top > bottom, left > right.
struct ChartView {
    float top = 142.0f, bottom = 115.0f, left = 307.5f, right = 243.5f;
    bool operator==(const ChartView&) const = default;
    double latSpan() const { return static_cast<double>(top) - bottom; }
    double lonSpan() const { return static_cast<double>(left) - right; }
};

inline constexpr int kChartLeft = 75, kChartTop = 20, kChartWidth = 565, kChartHeight = 420;

// The main loop gives the chart the presses at x >= 70 and y 18..450: a few
// pixels more than the drawing on the left and below, so that a click on
// the chart's very edge is not lost.
inline bool inChartClickArea(int x, int y) { return x >= 70 && y >= 18 && y <= 450; }
// A press of that area brought onto the drawing (x up to 639, y up to 440).
inline void toChartPressPoint(int& x, int& y) {
    x = std::clamp(x, kChartLeft, kChartLeft + kChartWidth - 1);
    y = std::min(y, kChartTop + kChartHeight);
}

// The Big Picture and Expand Chart default window for a database region code.
ChartView defaultWindowForRegion(int regionCode);

// The 2-byte region code at the head of EWP.DAT in `dataDir`; 0 when the
// file is missing or short.
int readRegionCode(const std::filesystem::path& dataDir);

// Big Picture: the window saved in BIG.DAT (four floats: top, bottom, left,
// right) when it reads whole, else the region's default window.
ChartView bigPictureWindow(const std::filesystem::path& dataDir);

// The window's edges as 32-bit codes (edge x 1000, truncated): what every
// drawing layer compares record codes with.
struct WindowCodes {
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    // Strictly inside: a record on an edge code is not drawn.
    bool contains(int32_t lat_code, int32_t lon_code) const {
        return lat_code > bottom && lat_code < top && lon_code > right && lon_code < left;
    }
};
WindowCodes windowCodes(const ChartView& v);

struct ScreenPoint {
    int x = 0, y = 0;
};
// Position codes -> screen pixel, in 32-bit integer arithmetic truncating
// toward zero (a point outside the window lands outside the chart area).
ScreenPoint toScreen(const WindowCodes& w, int32_t lat_code, int32_t lon_code);

struct GeoOffset {
    double lat = 0, lon = 0;  // offset degrees
};
// Screen pixel -> offset degrees (double precision).
GeoOffset fromScreen(const ChartView& v, int x, int y);

// --- Changing the window ---------------------------------------------------

// Forces the window's proportions: a window narrower than 1.7 x its height
// is widened in longitude to that; otherwise its height becomes width / 1.2.
// Then the edges are clamped to the poles and the date line.
void adjustAspect(ChartView& v);

// The window of v's span centred on a position (offset degrees), moved
// back inside the poles and the date line when the centre lies near them.
ChartView centredOn(const ChartView& v, float lat, float lon);

// The windows a zoom or Size Map stepped out of, for Expand Chart. Slot 13
// is overwritten by every push past the 13th and never comes back.
class WindowStack {
public:
    static constexpr int kSlots = 14;
    void push(const ChartView& v);
    // The window saved last; nullopt when none is left.
    std::optional<ChartView> pop();
    int depth() const { return depth_; }
    void clear() { depth_ = 0; }

private:
    std::array<ChartView, kSlots> saved_{};
    int depth_ = 0;
};

// Expand Chart: the last window pushed, else the region's default; below
// region 0x100 a window already covering the default steps out to the
// whole northern-western quarter.
ChartView expandChart(WindowStack& stack, const ChartView& current, int regionCode);

// A quarter of the span in one direction. The span never changes, and a pan
// followed by the opposite pan gives the window back exactly: edges and
// step are kept on a 2^-15 degree grid, which floats below 512 hold exactly.
enum class PanDirection { North, South, West, East };
ChartView panned(const ChartView& v, PanDirection d);

// The rubber-band zoom's outcome for a box between two screen points.
struct ZoomResult {
    enum Kind {
        Click,     // under 3 x 3 pixels: identify at the press point
        TooClose,  // under 0.005 degree of latitude (message 4): window kept
        Flat,      // zero width or height: the window was pushed, nothing else
        Zoomed,
    } kind = Click;
    ChartView window;  // Zoomed: the new window (aspect adjusted)
};
// Pushes the current window on `stack` for Flat and Zoomed.
ZoomResult zoomBox(const ChartView& v, int x1, int y1, int x2, int y2, WindowStack& stack);

// Size Map: the waypoints' box with a one-degree margin, aspect adjusted;
// nullopt for no waypoints. Pushes the current window first.
struct CodePoint {
    int32_t lat_code = 0, lon_code = 0;
};
std::optional<ChartView> sizeMap(const ChartView& v, std::span<const CodePoint> points, WindowStack& stack);

// --- Scale Chart texts ---------------------------------------------------------

// "N47 27.0" / "S12 05.5" of a latitude edge, "W122 18.5" / "E005 30.0" of
// a longitude edge (offset degrees).
std::string formatLatitudeEdge(float e);
std::string formatLongitudeEdge(float e);
// The typed texts back to codes: hemisphere letter, degrees, blank, minutes
// ("N45 21.1", "W128 45.3"). nullopt for a text that does not have that
// form, or degrees or minutes out of range.
std::optional<int32_t> parseLatitude(std::string_view text);
std::optional<int32_t> parseLongitude(std::string_view text);

// Writes BIG.DAT (top, bottom, left, right as floats) in `dir`; Failed,
// saying so, when it cannot be written (the old file is then kept).
Status saveBigPicture(const std::filesystem::path& dir, const ChartView& v);

}  // namespace cw::chart
