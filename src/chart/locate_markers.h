// The Locate command's blinking crosses: the located positions and the
// marker phase, drawn alternately white and black once per pass of the
// main loop.
#pragma once

#include <vector>

#include "chart/chart_view.h"
#include "navdb/geo_position.h"

namespace cw::chart {

struct LocateMarkers {
    // The positions found by the last Locate (at most navdb::kMaxLocated).
    std::vector<navdb::GeoPosition> positions;
    // 0 draws black, 1 white.
    int phase = 0;
};

// Flips the phase and draws a two-pixel-thick diagonal cross 21 pixels
// wide, in the phase's colour, on every located position inside `view`.
void toggleLocateMarkers(LocateMarkers& markers, const ChartView& view);

// Whether any located position lies inside the window.
bool anyLocatedInside(const LocateMarkers& markers, const ChartView& view);

}  // namespace cw::chart
