// The world-geography layer: coastlines and borders from the segment file
// chosen for the window's span (profile.h).
#include "chart/draw_util.h"
#include "chart/layer_band.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "navdb/chart_records.h"

namespace cw::chart {

namespace {
// Where a segment record keeps its second end's latitude code.
constexpr int kGeoSecondLatOffset = 10;
}  // namespace

// Segments crossing the prime meridian (longitude code 180000) are drawn
// like any other: coastlines of Britain, France, Spain and West Africa
// cross it.
bool drawGeography(const LayerInput& in) {
    if (!in.chart.profile.geography) return false;
    const WindowCodes w = windowCodes(in.view);
    const navdb::FileLayout& file = *in.chart.world;
    // The file is sorted by the first end's latitude, the southern one: a
    // segment crossing the bottom edge starts south of it, by at most the
    // file's longest reach. Stop past the top.
    const int32_t reach = navdb::largestNorthReach(in.dataDir, file, kGeoSecondLatOffset);
    return forEachInWindow(in, file, kGeoSecondLatOffset, w, w.bottom - reach, w.top + 1,
                           [&](std::span<const uint8_t> rec, int32_t) {
        platform::ByteReader r(rec);
        const navdb::GeoSegment g = navdb::decodeGeoSegment(r);
        if (!r.ok() || segmentBeyondOneEdge(w, g.first, g.second)) return;
        geoSegment(w, g.first.lat_code, g.first.lon_code, g.second.lat_code, g.second.lon_code,
                   g.feature_code > 6000 ? 8 : 0);
    });
}

}  // namespace cw::chart
