// The world-geography layer: coastlines and borders from the segment file
// chosen for the window's span (profile.h).
#include "chart/draw_util.h"
#include "chart/layer_band.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "navdb/chart_records.h"

namespace cw::chart {

bool drawGeography(const LayerInput& in) {
    if (!activeChartProfile().geography) return false;
    const navdb::FileLayout& layout = activeWorldFile();
    LayerFile file;
    if (!file.open(in.dataDir, layout)) return false;
    const WindowCodes w = windowCodes(in.view);
    file.seekLatitude(w.bottom, layout);
    const size_t size = layout.record_bytes;
    for (std::span<const uint8_t> chunk = file.nextChunk(); !chunk.empty(); chunk = file.nextChunk()) {
        for (size_t off = 0; off + size <= chunk.size(); off += size) {
            platform::ByteReader r(chunk.subspan(off, size));
            const navdb::GeoSegment g = navdb::decodeGeoSegment(r);
            if (!r.ok()) continue;
            const GeoPosition& a = g.first;
            const GeoPosition& b = g.second;
            if (a.lat_code > w.top) return false;
            // Both ends beyond the same edge: nothing of it can show. (A
            // segment crossing the prime meridian is drawn like any other;
            // one crossing the 180 degree meridian goes the short way.)
            if ((a.lon_code > w.left && b.lon_code > w.left && shortLonDelta(a.lon_code, b.lon_code) == b.lon_code - a.lon_code) ||
                (a.lon_code < w.right && b.lon_code < w.right && shortLonDelta(a.lon_code, b.lon_code) == b.lon_code - a.lon_code) ||
                (a.lat_code > w.top && b.lat_code > w.top) || (a.lat_code < w.bottom && b.lat_code < w.bottom))
                continue;
            geoSegment(w, a.lat_code, a.lon_code, b.lat_code, b.lon_code, g.feature_code > 6000 ? 8 : 0);
        }
        if (interruptedNow(in)) return true;
    }
    return false;
}

}  // namespace cw::chart
