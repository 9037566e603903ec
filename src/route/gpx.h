// GPX 1.1 files read as points: the routes (rte/rtept), the track segments
// (trk/trkseg/trkpt) and the waypoints (wpt). Used for the chart's recorded
// track and for importing a route from another program or device.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::route {

struct GpxPoint {
    double lat_deg = 0;  // north positive
    double lon_deg = 0;  // east positive, as GPX writes it
    std::optional<double> ele_m;
    std::string name, desc;
};

struct GpxData {
    std::vector<std::vector<GpxPoint>> routes;          // one list per rte
    std::vector<std::vector<GpxPoint>> track_segments;  // one list per trkseg
    std::vector<GpxPoint> waypoints;                    // the wpt elements
    size_t pointCount() const;
};

// What a file may hold before it is refused: a GPX file from a logger can be
// large, but a chart track or a route never needs more.
struct GpxLimits {
    size_t max_bytes = 32u << 20;
    size_t max_points = 200000;
};

// Parses GPX text. On failure returns nullopt with a one-line message for
// the pilot in `error` (not XML, not GPX, a point without a valid position,
// too many points).
std::optional<GpxData> parseGpx(std::string_view text, std::string& error, const GpxLimits& limits = {});
// The same for a regular file (a FIFO or a device is refused, not waited on).
std::optional<GpxData> readGpx(const std::filesystem::path& path, std::string& error,
                               const GpxLimits& limits = {});

}  // namespace cw::route
