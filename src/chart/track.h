// The recorded-track layer: a flown track loaded from a GPX file (its
// trk/trkseg/trkpt points), drawn over the chart. The caller holds the
// track (the program one for the whole run, in its ChartState); loading
// another replaces it, clearing it removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_view.h"

namespace cw::chart {

// A file whose track holds more points than this is refused whole (the
// help text says so): a day of one-second logging, far more than a chart
// line needs.
inline constexpr size_t kMaxTrackPoints = 100000;
// The colour the track is drawn in.
inline constexpr int kTrackColour = 4;

// A point as position codes (see GeoPosition): (lat + 90) x 1000 and
// (west-positive lon + 180) x 1000, rounded to the nearest code.
struct TrackPoint {
    int32_t lat_code = 0, lon_code = 0;
    bool operator==(const TrackPoint&) const = default;
};

struct RecordedTrack {
    std::string name;                              // the file's name, for messages
    std::vector<std::vector<TrackPoint>> segments;  // one list per trkseg, never empty
    size_t pointCount() const;
    bool loaded() const { return !segments.empty(); }
};

TrackPoint trackPoint(double lat_deg, double lon_east_deg);

// Reads the track segments of a GPX file. nullopt with a message for the
// pilot when the file cannot be read, is not GPX, holds no track points or
// more than kMaxTrackPoints of them.
std::optional<RecordedTrack> readTrackFile(const std::filesystem::path& path, std::string& error);

// Draws `track` (nothing when none is loaded) in kTrackColour,
// clipped to the chart area of `view`. A leg across the 180 degree meridian
// is drawn the short way (leaving one edge and coming back at the other).
// `interrupted` is asked every few thousand legs, as the other layers ask
// it after each chunk (empty: never). Returns 1 when it stopped the track,
// else 0, like every layer.
int drawRecordedTrack(const RecordedTrack& track, const ChartView& view,
                      const std::function<bool()>& interrupted = {});

}  // namespace cw::chart
