#include "chart/track.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "route/gpx.h"
#include "ui/draw.h"

namespace cw::chart {

namespace {

constexpr int32_t kHalfTurn = 180000, kFullTurn = 360000;
// How many legs are drawn between two looks at the keyboard.
constexpr size_t kLegsPerPoll = 4096;

// The chart area in pixels, inclusive.
constexpr double kMinX = kChartLeft, kMaxX = kChartLeft + kChartWidth - 1;
constexpr double kMinY = kChartTop, kMaxY = kChartTop + kChartHeight - 1;

// Liang-Barsky: cuts the line to the chart area; false when none of it is inside.
bool clipToChart(double& x1, double& y1, double& x2, double& y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - kMinX, kMaxX - x1, y1 - kMinY, kMaxY - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

class LegPainter {
public:
    explicit LegPainter(const ChartView& view) : w_(windowCodes(view)) {
        // A window reaching past the 180 degree meridian (codes beyond
        // 0..360000) shows the track there a turn round as well.
        if (w_.left > kFullTurn) shifts_[shiftCount_++] = kFullTurn;
        if (w_.right < 0) shifts_[shiftCount_++] = -kFullTurn;
    }
    bool usable() const { return w_.left != w_.right && w_.top != w_.bottom; }

    // Draws the leg a-b (longitudes already on one side of any wrap) at
    // every turn the window shows.
    void leg(int64_t latA, int64_t lonA, int64_t latB, int64_t lonB) {
        for (int i = 0; i < shiftCount_; ++i) legAt(latA, lonA + shifts_[i], latB, lonB + shifts_[i]);
    }

private:
    void legAt(int64_t latA, int64_t lonA, int64_t latB, int64_t lonB) {
        // Wholly beyond one edge of the window: nothing to project.
        if ((latA > w_.top && latB > w_.top) || (latA < w_.bottom && latB < w_.bottom) ||
            (lonA > w_.left && lonB > w_.left) || (lonA < w_.right && lonB < w_.right))
            return;
        double x1 = px(lonA), y1 = py(latA), x2 = px(lonB), y2 = py(latB);
        if (!clipToChart(x1, y1, x2, y2)) return;
        const int ix1 = pixel(x1, kMinX, kMaxX), iy1 = pixel(y1, kMinY, kMaxY);
        const int ix2 = pixel(x2, kMinX, kMaxX), iy2 = pixel(y2, kMinY, kMaxY);
        // A logger writes many points into one pixel; draw each once.
        if (ix1 == ix2 && iy1 == iy2 && ix1 == lastX_ && iy1 == lastY_) return;
        ui::drawLine(ix1, iy1, ix2, iy2, kTrackColour);
        lastX_ = ix2;
        lastY_ = iy2;
    }

    // The double form of toScreen, so that far points clip exactly.
    double px(int64_t lon) const {
        return kChartLeft + static_cast<double>(w_.left - lon) * kChartWidth / (w_.left - w_.right);
    }
    double py(int64_t lat) const {
        return kChartTop + static_cast<double>(w_.top - lat) * kChartHeight / (w_.top - w_.bottom);
    }
    static int pixel(double v, double lo, double hi) {
        return static_cast<int>(std::clamp(std::floor(v), lo, hi));
    }

    WindowCodes w_;
    int64_t shifts_[3] = {0, 0, 0};
    int shiftCount_ = 1;
    int lastX_ = -1, lastY_ = -1;
};

}  // namespace

size_t RecordedTrack::pointCount() const {
    size_t n = 0;
    for (const auto& s : segments) n += s.size();
    return n;
}

TrackPoint trackPoint(double lat_deg, double lon_east_deg) {
    return {static_cast<int32_t>(std::lround((lat_deg + 90.0) * 1000.0)),
            static_cast<int32_t>(std::lround((180.0 - lon_east_deg) * 1000.0))};
}

std::optional<RecordedTrack> readTrackFile(const std::filesystem::path& path, std::string& error) {
    const std::string file = path.filename().string();
    std::string why;
    // The reader's own limit counts routes and waypoints too; the track's
    // limit is checked below.
    route::GpxLimits limits;
    limits.max_points = std::max(limits.max_points, kMaxTrackPoints);
    auto gpx = route::readGpx(path, why, limits);
    if (!gpx) {
        // The reader names the file in some of its messages already.
        if (why.find(file) == std::string::npos) why = file + ": " + why;
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        error = why + ".";
        return std::nullopt;
    }
    RecordedTrack track;
    track.name = file;
    size_t points = 0;
    for (const auto& seg : gpx->track_segments) points += seg.size();
    if (points == 0) {
        error = file + " holds no track points (trk/trkseg/trkpt).";
        return std::nullopt;
    }
    if (points > kMaxTrackPoints) {
        error = file + " holds " + std::to_string(points) + " track points, more than the " +
                std::to_string(kMaxTrackPoints) + " a track may have.";
        return std::nullopt;
    }
    for (const auto& seg : gpx->track_segments) {
        if (seg.empty()) continue;
        std::vector<TrackPoint>& out = track.segments.emplace_back();
        out.reserve(seg.size());
        for (const route::GpxPoint& p : seg) out.push_back(trackPoint(p.lat_deg, p.lon_deg));
    }
    return track;
}

int drawRecordedTrack(const RecordedTrack& track, const ChartView& view,
                      const std::function<bool()>& interrupted) {
    LegPainter paint(view);
    if (track.segments.empty() || !paint.usable()) return 0;
    ui::kit().hideCursor();
    ui::kit().lineStyle(0);  // solid, whatever the layer before left
    size_t legs = 0;
    int stopped = 0;
    for (const auto& seg : track.segments) {
        if (seg.size() == 1) paint.leg(seg[0].lat_code, seg[0].lon_code, seg[0].lat_code, seg[0].lon_code);
        for (size_t i = 1; i < seg.size() && !stopped; ++i) {
            const TrackPoint& a = seg[i - 1];
            const TrackPoint& b = seg[i];
            const int32_t dlon = b.lon_code - a.lon_code;
            if (dlon > kHalfTurn || dlon < -kHalfTurn) {
                // Across the 180 degree meridian: the short way, drawn once
                // from each end so that whichever side the window shows
                // gets its part.
                const int64_t wrap = dlon > 0 ? kFullTurn : -kFullTurn;
                paint.leg(a.lat_code, a.lon_code, b.lat_code, int64_t{b.lon_code} - wrap);
                paint.leg(a.lat_code, int64_t{a.lon_code} + wrap, b.lat_code, b.lon_code);
            } else {
                paint.leg(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
            }
            if (++legs % kLegsPerPoll == 0 && interrupted && interrupted()) stopped = 1;
        }
        if (stopped) break;
    }
    ui::kit().showCursor();
    return stopped;
}

}  // namespace cw::chart
