// The chart's geographic window and its projection onto the fixed chart
// area (columns 75..640, rows 20..440 of the screen).
#pragma once

#include <cstdint>
#include <filesystem>

namespace cw::chart {

// Edges in offset degrees: latitude + 90, west-positive longitude + 180.
// Invariants: top > bottom, left > right.
struct ChartView {
    float top = 142.0f, bottom = 115.0f, left = 307.5f, right = 243.5f;
};

inline constexpr int kChartLeft = 75, kChartTop = 20, kChartWidth = 565, kChartHeight = 420;

// The Big Picture and Expand Chart default window for a database region code.
ChartView defaultWindowForRegion(int regionCode);

// The 2-byte region code at the head of EWP.DAT in `dataDir`; 0 when the
// file is missing or short.
int readRegionCode(const std::filesystem::path& dataDir);

// Big Picture: the window saved in BIG.DAT (four floats: top, bottom, left,
// right) when it reads whole, else the region's default window.
ChartView bigPictureWindow(const std::filesystem::path& dataDir);

// The program's one chart window; the chart's commands are its only writers.
ChartView& currentView();

// The window's edges as 32-bit codes (edge x 1000, truncated): what every
// drawing layer compares record codes with.
struct WindowCodes {
    int32_t top = 0, bottom = 0, left = 0, right = 0;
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

}  // namespace cw::chart
