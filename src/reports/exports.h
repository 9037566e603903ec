// The route in the formats of today's programs and devices: GPX 1.1 (a
// route with a point per waypoint), the Garmin flight-plan XML (".fpl")
// and the X-Plane 11 flight plan (".fms"); and a GPX route or track read
// back as a route.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/result.h"
#include "route/gpx.h"
#include "route/route.h"

namespace cw::reports {

enum class ExportFormat { Gpx, Fpl, Fms, Kml };

struct ExportFormatInfo {
    ExportFormat format;
    std::string_view word;       // the cirro command word: "gpx"
    std::string_view extension;  // ".gpx"
    std::string_view title;      // what the picker lists
};
[[nodiscard]] const std::vector<ExportFormatInfo>& exportFormats();
[[nodiscard]] std::optional<ExportFormatInfo> exportFormatNamed(std::string_view word);

// Text escaped for XML character data and attribute values; bytes that are
// not UTF-8 are taken as Latin-1, control characters are dropped.
[[nodiscard]] std::string xmlText(std::string_view s);

// `created` is an ISO 8601 UTC time ("2026-12-22T08:00:00Z").
[[nodiscard]] std::string gpxText(const route::Route& route, std::string_view created);
[[nodiscard]] std::string garminFplText(const route::Route& route, std::string_view created);
// KML for map viewers: the route as a line and a placemark per waypoint,
// and the recorded track (when given) as a line of its own.
[[nodiscard]] std::string kmlText(const route::Route& route, const std::vector<route::GpxPoint>& track = {});
// `cycle` is the four-digit AIRAC cycle of the navigation data ("1310").
[[nodiscard]] std::string xplaneFmsText(const route::Route& route, std::string_view cycle);
[[nodiscard]] std::string exportText(ExportFormat format, const route::Route& route, std::string_view created,
                                     std::string_view cycle);

// The AIRAC cycle ("YYNN") in force on a date given as days since 1970-01-01.
[[nodiscard]] std::string airacCycle(int days_since_epoch);
[[nodiscard]] std::string utcNowText();  // ISO 8601, seconds

// --- GPX import -------------------------------------------------------------

inline constexpr double kMatchDistanceNm = 1.0;
inline constexpr double kTrackToleranceNm = 1.0;

// Where the imported points' database matches come from: the entry named
// `name` (an identifier) within kMatchDistanceNm of the position, if any;
// for the route's two ends (`end`), else an airport within that distance,
// since a logger's track names no points but starts and ends at airports.
using PointMatcher =
    std::function<std::optional<route::WaypointSource>(const route::GpxPoint& point, bool end)>;
[[nodiscard]] PointMatcher databaseMatcher(const std::filesystem::path& data_dir);

// The points a route is made of: the file's first route, else its first
// track segment, else its waypoints in order, each thinned when longer than
// kMaxWaypoints to at most that many points that stay within
// kTrackToleranceNm of the line. Empty with `error` set otherwise.
[[nodiscard]] std::vector<route::GpxPoint> gpxRoutePoints(const route::GpxData& data, std::string& error);

// Each point becomes its database entry when one matches, else a position
// fix (the two ends user waypoints, so the route can be computed).
[[nodiscard]] route::Route routeFromGpxPoints(const std::vector<route::GpxPoint>& points, const PointMatcher& match,
                                              const aircraft::Aircraft& ac, const std::filesystem::path& data_dir);

// The points of a route file another program wrote, `format` "gpx", "fpl"
// or "fms" (GPX through gpxRoutePoints; a plan longer than kMaxWaypoints is
// refused). Never empty: a file without points is an error, whose reason
// names the line where there is one.
Result<std::vector<route::GpxPoint>> readImportedPoints(const std::filesystem::path& path, std::string_view format);
// "gpx", "fpl" or "fms" from the file's extension, in any letter case; "" for any other.
[[nodiscard]] std::string importFormatOf(const std::filesystem::path& path);

inline constexpr std::string_view kGpxNoRouteMessage = "The GPX file holds no route and no track.";

}  // namespace cw::reports
