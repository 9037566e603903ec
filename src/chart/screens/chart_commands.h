// The chart's commands and its part of the main loop's input.
#pragma once

namespace cw::chart {

// A left press in the chart area (x >= 75, 17 <= y <= 440) that no mode
// took: the rubber-band zoom, or a click that identifies what is there.
// Returns the command result (1 redraw, 2 carry on).
int chartPress(int x, int y, int mods);

// Draws the whole chart for the current window: layers, route, title.
void redrawChart();

}  // namespace cw::chart
