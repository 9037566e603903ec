// The route editor's part in chart input: the Insert Waypoint and Waypoint
// Info click modes, and the drag of a route leg started by a press on it.
#pragma once

#include <optional>

#include "chart/chart_view.h"
#include "session/session.h"

namespace cw::route {

// A left press at (x, y) in the chart area with the press modifiers
// (ui::kPress*). Returns the command result (0/1/2) when the route editor
// takes the gesture, nullopt when the chart's own zoom box and identify
// should handle it (as for a press on a leg released where it went down).
std::optional<int> routeChartPress(session::Session& session, const chart::ChartView& view, int x, int y, int mods);

}  // namespace cw::route
