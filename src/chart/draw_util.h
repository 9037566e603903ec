// Small drawing helpers shared by the chart's layers: lines clipped to the
// chart area before they reach the kit (a point far outside the window
// projects far off screen), labels, and projection in double precision for
// outlines given finer than the 0.001 degree codes.
#pragma once

#include <cstdint>
#include <string_view>

#include "chart/chart_view.h"
#include "navdb/geo_position.h"

namespace cw::chart {

// The chart area the layers draw into (columns 75..639, rows 16..437).
struct ClipBox {
    int left = 75, top = 16, right = 639, bottom = 437;
};
inline constexpr ClipBox kLayerClip{};

// The line from (x1, y1) to (x2, y2) in `colour`, only its part inside `box`
// (nothing when none is). Uses the kit's current line style.
void clippedLine(double x1, double y1, double x2, double y2, int colour, const ClipBox& box = kLayerClip);

// Whether a point (with `margin` pixels of symbol around it) can show.
inline bool nearBox(int x, int y, int margin, const ClipBox& box = kLayerClip) {
    return x >= box.left - margin && x <= box.right + margin && y >= box.top - margin &&
           y <= box.bottom + margin;
}

// A position in codes (fractional allowed) to a screen point in doubles,
// the same projection as toScreen without its truncation.
struct ScreenPointD {
    double x = 0, y = 0;
};
ScreenPointD toScreenD(const WindowCodes& w, double lat_code, double lon_code);
// toScreen's integer arithmetic (64-bit, truncating) without its clamp, for
// the ends of lines that reach far outside the window.
ScreenPointD toScreenLine(const WindowCodes& w, int64_t lat_code, int64_t lon_code);

// Text drawn over the chart without a background (SYSTEM08).
void chartLabel(std::string_view text, int colour, int x, int y);

// A longitude-code difference taken the short way round (-180000..180000).
inline int32_t shortLonDelta(int32_t from, int32_t to) {
    int32_t d = to - from;
    if (d > 180000) d -= 360000;
    if (d < -180000) d += 360000;
    return d;
}

// Both ends beyond the same edge of the window: nothing of the segment can
// show. East and west only count for a segment that does not cross the 180
// degree meridian (one that does is drawn the short way).
inline bool segmentBeyondOneEdge(const WindowCodes& w, const navdb::GeoPosition& a, const navdb::GeoPosition& b) {
    if ((a.lat_code > w.top && b.lat_code > w.top) || (a.lat_code < w.bottom && b.lat_code < w.bottom)) return true;
    if (shortLonDelta(a.lon_code, b.lon_code) != b.lon_code - a.lon_code) return false;
    return (a.lon_code > w.left && b.lon_code > w.left) || (a.lon_code < w.right && b.lon_code < w.right);
}

// A segment between two positions the short way round the globe: across
// the 180 degree meridian it is drawn twice, once from each side, so the
// copy near the window shows and no line crosses the whole chart.
void geoSegment(const WindowCodes& w, int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, int colour);

}  // namespace cw::chart
