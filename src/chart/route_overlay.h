// The route over the chart: each leg a line between its waypoints, a symbol
// per waypoint kind, marked waypoints highlighted, identifiers labelled.
#pragma once

#include "chart/chart_view.h"
#include "route/route.h"

namespace cw::chart {

// The route's colours: light magenta legs and symbols (no layer uses it),
// marked waypoints in light red with a yellow ring.
inline constexpr int kRouteColour = 13, kRouteMarkedColour = 12, kRouteHalo = 15;

// Draws `route` over the chart of `view`, clipped to the chart area; the
// parts of legs whose ends lie outside the window that cross it show too.
void drawRoute(const ChartView& view, const route::Route& route);

}  // namespace cw::chart
