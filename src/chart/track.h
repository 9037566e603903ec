// The recorded-track layer: a flown track loaded from a GPX file, drawn
// over the chart.
#pragma once

#include "chart/chart_view.h"

namespace cw::chart {

// Draws the loaded track (nothing when none is loaded) clipped to the chart
// area of `view`.
void drawRecordedTrack(const ChartView& view);

}  // namespace cw::chart
