/*
 * Turns a screen pixel into a position with fromScreen, builds one search window from it and the
 * view's spans, and runs five separate lookups with that window, so a single point can return hits
 * of several kinds.
 */
#include "chart/identify_at.h"

namespace cw::chart {

ChartHits identifyAt(const ChartView& view, const std::filesystem::path& data_dir, int x, int y) {
    const GeoOffset at = fromScreen(view, x, y);
    const navdb::IdentifyWindow w = navdb::identifyWindow(at.lat, at.lon, static_cast<double>(view.top) - view.bottom,
                                                          static_cast<double>(view.left) - view.right);
    ChartHits hits;
    hits.vor = navdb::identifyVor(data_dir, w);
    hits.airport = navdb::identifyAirport(data_dir, w);
    hits.ndb = navdb::identifyNdb(data_dir, w);
    hits.intersection = navdb::identifyIntersection(data_dir, w);
    hits.user = navdb::identifyUser(data_dir, w);
    return hits;
}

}  // namespace cw::chart
