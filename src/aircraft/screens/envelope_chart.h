// The centre-of-gravity envelope chart of Check Data and the loading
// screen: arms from the forward limit (left) to the aft limit (right),
// weights from the minimum (bottom) to the maximum (top).
#pragma once

#include <optional>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"

namespace cw::aircraft::screens {

struct ChartArea {
    int left, top, width, height;  // pixels; the plot runs from left to left + width
};

// Pixel of (arm in tenths, weight) on the chart; none with equal limits.
std::optional<ChartPixel> chartPoint(const Aircraft& ac, const ChartArea& area, long arm_tenths, long weight_lb);

// Background, grid, limit labels and the envelope outline.
void drawEnvelopeChart(const Aircraft& ac, const ChartArea& area);

// The two centre-of-gravity markers: a filled square (as loaded) and a
// ring (no fuel).
void drawLoadedMarker(int x, int y);
void drawNoFuelMarker(int x, int y);

}  // namespace cw::aircraft::screens
