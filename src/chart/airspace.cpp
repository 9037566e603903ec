// The airspace layers: controlled airspace (cHEADER.DAT + cSEGMENT.DAT) and
// special-use airspace (HEADER.DAT + SEGMENT.DAT), each airspace drawn from
// its boundary segments: lines, arcs and whole circles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "chart/draw_util.h"
#include "chart/label_placement.h"
#include "chart/layer_band.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "geo/geometry.h"
#include "navdb/chart_records.h"
#include "ui/draw.h"

namespace cw::chart {

std::string airspaceLimitText(int16_t v) {
    switch (v) {
        case navdb::kLimitNotSpecified: return "NOTSP";
        case navdb::kLimitUnlimited: return "UNLTD";
        case navdb::kLimitGround: return "GND";
        case navdb::kLimitMsl: return "MSL";
        case navdb::kLimitByNotam: return "NOTAM";
        default: break;
    }
    const int shown = v >= 980 && v <= 1630 ? v - 1000 : v;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", shown);
    return buf;
}

namespace {

constexpr double kPi = 3.14159265358979;
// Where a header keeps its north edge. The file is sorted by the south
// edge; the band seek starts south of the window by the tallest airspace
// the file holds, so none that reaches into it is missed.
constexpr int kHeaderNorthOffset = 4;
constexpr int kMaxSegments = 4096;

// Local flat coordinates around a reference latitude: x east and y north in
// degrees of latitude, so that circles are round.
struct Local {
    double cosLat = 1;
    double x(double lon_code) const { return -(lon_code - 180000.0) / 1000.0 * cosLat; }
    double y(double lat_code) const { return (lat_code - 90000.0) / 1000.0; }
    double lonCode(double x) const { return 180000.0 - x / cosLat * 1000.0; }
    double latCode(double y) const { return y * 1000.0 + 90000.0; }
};

// A polyline round the arc from angle a0 through sweep (radians, positive
// anticlockwise), starting exactly at its first point.
void drawArcPath(const WindowCodes& w, const Local& l, double cx, double cy, double r, double a0, double sweep,
                 int colour) {
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 36))));
    ScreenPointD prev = toScreenD(w, l.latCode(cy + r * std::sin(a0)), l.lonCode(cx + r * std::cos(a0)));
    for (int i = 1; i <= steps; ++i) {
        const double a = a0 + sweep * i / steps;
        const ScreenPointD p = toScreenD(w, l.latCode(cy + r * std::sin(a)), l.lonCode(cx + r * std::cos(a)));
        clippedLine(prev.x, prev.y, p.x, p.y, colour);
        prev = p;
    }
}

void drawBoundary(const WindowCodes& w, const std::vector<navdb::AirspaceSegment>& segs, int colour) {
    const size_t n = segs.size();
    for (size_t i = 0; i < n; ++i) {
        const navdb::AirspaceSegment& s = segs[i];
        const GeoPosition& next = segs[(i + 1) % n].point;
        Local l;
        l.cosLat = std::cos(((s.point.lat_code - 90000) / 1000.0) * kPi / 180);
        if (l.cosLat < 0.01) l.cosLat = 0.01;
        if (s.type == 'C') {
            // Centre at the point, through the other point: the radius is the
            // great-circle distance, one minute of latitude a mile.
            const double rDeg = geo::greatCircleDistance(s.point.lat_code, s.point.lon_code, s.other.lat_code,
                                                              s.other.lon_code) / 60.0;
            const double cx = l.x(s.point.lon_code), cy = l.y(s.point.lat_code);
            const double a0 = std::atan2(l.y(s.other.lat_code) - cy, l.x(s.other.lon_code) - cx);
            drawArcPath(w, l, cx, cy, rDeg, a0, 2 * kPi, colour);
        } else if ((s.type == 'A' || s.type == 'B') && n > 1) {
            const double cx = l.x(s.other.lon_code), cy = l.y(s.other.lat_code);
            const double sx = l.x(s.point.lon_code) - cx, sy = l.y(s.point.lat_code) - cy;
            const double ex = l.x(next.lon_code) - cx, ey = l.y(next.lat_code) - cy;
            const double r = std::hypot(sx, sy);
            const double a0 = std::atan2(sy, sx), a1 = std::atan2(ey, ex);
            double sweep = a1 - a0;
            if (s.type == 'A') {  // clockwise: decreasing angle
                while (sweep > 0) sweep -= 2 * kPi;
            } else {
                while (sweep < 0) sweep += 2 * kPi;
            }
            drawArcPath(w, l, cx, cy, r, a0, sweep, colour);
        } else if (n > 1) {
            geoSegment(w, s.point.lat_code, s.point.lon_code, next.lat_code, next.lon_code, colour);
        }
    }
}

// The airspace's name over its limits, centred on its box.
void labelAirspace(LabelPlacement& labels, const ScreenPoint& c, const navdb::AirspaceHeader& h) {
    const std::string limits = airspaceLimitText(h.upper_limit) + "/" + airspaceLimitText(h.lower_limit);
    const int width = std::max(ui::textWidth(ui::FontId::System08, h.label), ui::textWidth(ui::FontId::System08, limits));
    labels.add(LabelKind::Airspace, h.label + "\n" + limits, kLabelColour, c.x - width / 2, c.y - 8,
               {c.x, c.y, c.x, c.y});
}

bool drawAirspace(const LayerInput& in, const navdb::FileLayout& headers, const navdb::FileLayout& segments,
                  int colour) {
    const WindowCodes w = windowCodes(in.view);
    const auto segFile = navdb::NavFile::open(in.dataDir, segments);
    if (!segFile) return false;
    const bool labels = in.chart.profile.suaLabels != 0;
    std::vector<navdb::AirspaceSegment> segs;
    navdb::AirspaceHeader h;
    const int32_t reach = navdb::largestNorthReach(in.dataDir, headers, kHeaderNorthOffset);
    return forEachInBand(in, headers, w.bottom - reach, w.top, [&](std::span<const uint8_t> bytes, int32_t) {
        if (!decodeInto(bytes, navdb::decodeAirspaceHeader, h)) return;
        if (h.north_lat_code <= w.bottom || h.west_lon_code <= w.right || h.east_lon_code >= w.left) return;
        if (h.first_segment <= 0 || h.segment_count <= 0) return;
        segs.clear();
        const auto run = segFile->viewRun(static_cast<uint32_t>(h.first_segment - 1),
                                          static_cast<uint32_t>(std::min<int>(h.segment_count, kMaxSegments)));
        const size_t size = segments.record_bytes;
        for (size_t off = 0; off + size <= run.size(); off += size) {
            navdb::AirspaceSegment s;
            if (!decodeInto(run.subspan(off, size), navdb::decodeAirspaceSegment, s)) break;
            segs.push_back(s);
        }
        if (segs.empty()) return;
        drawBoundary(w, segs, colour);
        if (labels) {
            const ScreenPoint c = toScreen(w, (h.north_lat_code + h.south_lat_code) / 2,
                                           (h.east_lon_code + h.west_lon_code) / 2);
            labelAirspace(*in.labels, c, h);
        }
    });
}

}  // namespace

bool drawControlledAirspace(const LayerInput& in) {
    if (!in.chart.profile.suaTcaArsa) return false;
    return drawAirspace(in, navdb::kControlledHeaderFile, navdb::kControlledSegmentFile,
                        in.chart.colours[kColourControlledAirspace]);
}

bool drawSpecialUseAirspace(const LayerInput& in) {
    if (!in.chart.profile.suaRestrictedMoa) return false;
    return drawAirspace(in, navdb::kSuaHeaderFile, navdb::kSuaSegmentFile, in.chart.colours[kColourSpecialUseAirspace]);
}

}  // namespace cw::chart
