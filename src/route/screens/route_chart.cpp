#include "route/screens/route_chart.h"

namespace cw::route {

std::optional<int> routeChartPress(const chart::ChartView&, int, int, int) { return std::nullopt; }

}  // namespace cw::route
