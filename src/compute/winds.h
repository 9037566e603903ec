// Winds and temperatures aloft: the wind at any altitude from a waypoint's
// 11-level profile, and the import of a winds-aloft forecast from a weather
// briefing text (the raw "FD" bulletin, the plain-language briefing layout
// and today's "FB" bulletin) into the route.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/planning_limits.h"
#include "navdb/geo_position.h"
#include "route/route.h"

namespace cw::compute {

// The angle constants of the wind and leg computations.
inline constexpr double kWindDegToRad = 0.01745277777777778;
inline constexpr double kWindRadToDeg = 57.29746936176985;

// Wind at `alt_ft`, interpolated as a vector between the two levels around
// it; below the first level or above the last that level's wind unchanged.
// Levels that are not ascending: the first pair of consecutive levels with
// level[j] <= alt < level[j + 1] is used, which always exists between the
// first and the last level; should none be found, the level nearest in
// altitude is used unchanged.
[[nodiscard]] int32_t windSpeedAt(const route::WindsAloft& winds, int32_t alt_ft);
[[nodiscard]] int32_t windDirectionAt(const route::WindsAloft& winds, int32_t alt_ft);  // 0 ... 360
// Both at once (one interpolation).
struct WindAt {
    int32_t speed_kt = 0;
    int32_t direction_deg = 0;
};
[[nodiscard]] WindAt windAt(const route::WindsAloft& winds, int32_t alt_ft);
// The same for waypoint `index` of the route (0 for an index outside it).
[[nodiscard]] int32_t windSpeedAt(const route::Route& route, int32_t alt_ft, int index);
[[nodiscard]] int32_t windDirectionAt(const route::Route& route, int32_t alt_ft, int index);

// A forecast station while a briefing is read.
struct WindStation {
    std::string ident;  // 3 characters
    navdb::GeoPosition position;
    int16_t isa_dev_c = 0;
    std::array<int16_t, route::kWindLevels> speed_kt{};
    std::array<int16_t, route::kWindLevels> direction_deg{};
};

// Stations one import takes at most; further stations are ignored.
inline constexpr size_t kMaxWindStations = 1000;

// One forecast group "DDSS[sTT]" at `col` of `line`: direction, speed and
// the temperature if the group carries one.
struct WindGroup {
    int16_t direction_deg = 0;
    int16_t speed_kt = 0;
    std::optional<int> temperature_c;
};
[[nodiscard]] WindGroup decodeRawGroup(std::string_view line, size_t col);

// The stations of the first forecast section of a briefing text. Empty when
// the text holds none (or the forecast answers "No").
[[nodiscard]] std::vector<WindStation> parseWindStations(std::string_view text);

// Position of an airport identifier, nullopt when the database has none.
using StationLocator = std::function<std::optional<navdb::GeoPosition>(std::string_view ident)>;

// Forecast stations looked up as airport identifiers in the airport name
// index of `data_dir` ("SEA" finds the airport filed as SEA or KSEA).
[[nodiscard]] StationLocator airportStationLocator(const std::filesystem::path& data_dir);

enum class WindsImport {
    Imported,   // the winds of every leg were replaced
    NoFile,     // nothing happens
    NoWinds,    // show kNoWindsMessage; the route is unchanged
};
inline constexpr std::string_view kNoWindsMessage = "There are no winds available for this route.";

// Where a leg's imported winds came from: the station and how far it lies
// from the leg's start, with the leg's ends to find the leg again.
struct WindSource {
    std::string station;
    double distance_nm = 0;
    int32_t from_lat_code = 0, from_lon_code = 0, to_lat_code = 0, to_lon_code = 0;
};
// Places the stations and copies to each leg the winds of the station
// nearest the leg's start. The route changes only on Imported; `sources`
// (if given) then receives one entry per leg.
[[nodiscard]] WindsImport applyWindStations(route::Route& route, std::vector<WindStation> stations,
                                            const StationLocator& locate, std::vector<WindSource>* sources = nullptr);
[[nodiscard]] WindsImport importWinds(const std::filesystem::path& path, route::Route& route,
                                      const StationLocator& locate, std::vector<WindSource>* sources = nullptr);

// The source of the leg from `from` to `to`, if the last import made one.
[[nodiscard]] const WindSource* windSourceOf(const std::vector<WindSource>& sources, const route::RouteWaypoint& from,
                                             const route::RouteWaypoint& to);
// "SEA 12 NM", with " - FAR" beyond the limit.
[[nodiscard]] std::string windSourceText(const WindSource& s, int limit_nm = kDefaultWindStationLimitNm);
// One warning naming every leg whose station lies beyond the limit ("The
// winds of KSEA-KBOI come from GEG, 212 NM away; ..."); empty when none.
[[nodiscard]] std::string farWindStationsWarning(const route::Route& route, const std::vector<WindSource>& sources,
                                                 int limit_nm = kDefaultWindStationLimitNm);

}  // namespace cw::compute
