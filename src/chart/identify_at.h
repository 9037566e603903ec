// What lies under a point of the chart: the five identify functions run on
// the small window around a screen pixel. Kept apart from any dialog so the
// click modes of the route editor, Waypoint Info and the tests share it.
#pragma once

#include <filesystem>

#include "chart/chart_view.h"
#include "navdb/identify.h"

namespace cw::chart {

struct ChartHits {
    navdb::Identified vor, airport, ndb, intersection, user;
    bool any() const {
        return !vor.text.empty() || !airport.text.empty() || !ndb.text.empty() || !intersection.text.empty() ||
               !user.text.empty();
    }
};

// Runs identifyVor, identifyAirport, identifyNdb, identifyIntersection and
// identifyUser over `data_dir` for the screen pixel (x, y) of `view`.
ChartHits identifyAt(const ChartView& view, const std::filesystem::path& data_dir, int x, int y);

}  // namespace cw::chart
