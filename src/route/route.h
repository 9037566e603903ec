// The route: up to 50 waypoints, departure first, each carrying the settings
// of the leg that arrives at it and the airway of the leg that leaves it.
// The 222-byte waypoint record is also the record of route files and of the
// undo copy "old.rou"; this module owns that layout and the route files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "navdb/nav_record.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace cw::route {

inline constexpr int kMaxWaypoints = 50;
inline constexpr size_t kWaypointBytes = 222;
inline constexpr int kWindLevels = 11;
inline constexpr std::array<int32_t, kWindLevels> kStandardWindLevels = {
    3000, 6000, 9000, 12000, 18000, 24000, 30000, 34000, 39000, 45000, 53000};

// Bit values of the kind field. kMeaKnown is a flag, not a kind.
enum WaypointKind : int16_t {
    kAirport = 1,
    kVor = 2,
    kNdb = 4,
    kIntersection = 8,
    kUserWaypoint = 16,
    kRnavFix = 32,
    kMeaKnown = 64,
    kPositionFix = 128,
};

// Landing field values; only kLands has an effect.
inline constexpr int16_t kLandingNotSet = 5;
inline constexpr int16_t kLands = 1;

// The winds-aloft profile of the leg that ends at a waypoint.
struct WindsAloft {
    int16_t isa_dev_c = 0;
    std::array<int16_t, kWindLevels> speed_kt{};
    std::array<int16_t, kWindLevels> direction_deg{};
    std::array<int32_t, kWindLevels> level_ft = kStandardWindLevels;
    bool operator==(const WindsAloft&) const = default;
};

struct RouteWaypoint {
    std::string ident;          // 6-byte field
    int32_t lat_code = 0;
    int32_t lon_code = 0;
    int16_t selected = 0;
    int16_t elevation_ft = 0;
    int32_t altitude_ft = 0;    // cruise altitude of the leg in
    int16_t power1 = 0;         // RPM, or percent power in quick-performance mode
    int16_t power2 = 0;         // manifold pressure, tenths of inHg
    WindsAloft winds;           // ISA deviation and the 11 levels
    std::string airway;         // leg out, 6-byte field
    int32_t mea_ft = 0;         // leg out, valid with kMeaKnown
    std::array<uint8_t, 4> reserved{};
    int16_t landing = kLandingNotSet;
    int16_t kind = 0;
    int32_t ref_lat_code = 0;   // RNAV fixes: the reference VOR
    int32_t ref_lon_code = 0;
    int16_t magvar_deg_west = 0;
    int16_t frequency = 0;
    int32_t add_fuel_tenths = 0;
    int16_t refuel = 0;
    std::string name;           // 31-byte field
    std::string second_name;    // 31-byte field
    std::string short_code;     // 3-byte field (airport state)
    std::string code;           // 5-byte field (country of an airport, VOR or NDB)
    bool operator==(const RouteWaypoint&) const = default;

    // The kind without the MEA-known flag.
    int16_t baseKind() const { return static_cast<int16_t>(kind & ~kMeaKnown); }
    bool isAirportOrUser() const { return baseKind() == kAirport || baseKind() == kUserWaypoint; }
};

// What a waypoint's figures can mean: the Dead Sea to the highest airports,
// and altitudes no piston aircraft exceeds by much.
inline constexpr int32_t kMinElevationFt = -1500;
inline constexpr int32_t kMaxElevationFt = 20000;
inline constexpr int32_t kMaxAltitudeFt = 60000;

// Holds every figure of a waypoint read from a file inside what it can mean
// (positions on the earth, altitudes, winds, power, fuel), so that no
// arithmetic on it can overflow; returns how many fields it changed.
int limitWaypointValues(RouteWaypoint& wp);

void writeWaypoint(platform::ByteWriter& out, const RouteWaypoint& wp);
// Check in.ok() afterwards: a short record clears it.
[[nodiscard]] RouteWaypoint readWaypoint(platform::ByteReader& in);

struct Route {
    std::vector<RouteWaypoint> waypoints;  // never more than kMaxWaypoints
    std::string file_name;                 // current route file, empty at start
    int16_t reserved_word = 0;
    // Waypoints were lost when it was read (a damaged file) or cut: saving
    // it over file_name asks first.
    bool shortened = false;
    int count() const { return static_cast<int>(waypoints.size()); }
};

// The program's one route.
Route& currentRoute();

// Where a waypoint added to the route comes from: a database entry and what
// the entry's own file supplies beyond the NavRecord.
struct WaypointSource {
    navdb::NavRecord record;
    int16_t elevation_ft = 0;
    int16_t magvar_deg_west = 0;
    int16_t frequency = 0;
};

// Resets the leg-in settings (power, ISA deviation, winds and their levels,
// altitude) to the aircraft's defaults.
void resetLegSettings(RouteWaypoint& wp, const aircraft::Aircraft& ac);

// Puts `src` at `index` (replacing the waypoint there, or appending when
// index == count) with the defaults of a newly added waypoint. A VOR also
// looks up the airways of both neighbouring legs in MEAS.TXT under
// `data_dir`. Does nothing for an index >= 50 or beyond the end; false then.
bool newWaypointDefaults(Route& route, int index, const WaypointSource& src, const aircraft::Aircraft& ac,
                         const std::filesystem::path& data_dir);

// Fills airway and MEA of the leg that ends at waypoint `index` from
// MEAS.TXT, when the leg starts at a VOR and the table lists the segment.
void lookupSegmentAirway(Route& route, int index, const std::filesystem::path& data_dir);

// "KSEA-KPDX": the leg from waypoint `leg` to the next, as warnings name it.
[[nodiscard]] std::string legName(const Route& route, size_t leg);

// The countries of the route's waypoints (their codes, "USA", "CAN"), each
// once in the order flown; waypoints without one are skipped.
[[nodiscard]] std::vector<std::string> routeCountries(const Route& route);
// "Countries: USA, CAN" when the route passes through more than one; empty
// otherwise.
[[nodiscard]] std::string countriesText(const Route& route);

// Reverses the route; leg-out attributes move with the reversed legs and
// the leg-in settings return to the defaults.
void flipRoute(Route& route, const aircraft::Aircraft& ac);

// Start altitude = elevation at an airport or user-waypoint departure; an
// airport or user-waypoint destination lands.
void prepareRouteForComputation(Route& route);

// --- Route files ----------------------------------------------------------

// The chart window when the route was saved, in offset degrees.
struct ChartEdges {
    float top = 0, bottom = 0, left = 0, right = 0;
};

struct RouteFile {
    ChartEdges chart;
    std::vector<RouteWaypoint> waypoints;
    int16_t reserved_word = 0;
    aircraft::AircraftIdentity identity;
    bool has_identity = false;
    // The loading block as it stands in the file (empty when absent); taken
    // with aircraft::readLoadingBlock once the aircraft is loaded.
    std::vector<uint8_t> loading_block;
};

// What a short or damaged file lost.
struct RouteFileDamage {
    bool damaged = false;
    int claimed_count = 0;  // the count the file gives
    std::string what;       // for the pilot
};

// The loading block is written from `loading`, or without one copied from
// file.loading_block as it was read.
[[nodiscard]] std::vector<uint8_t> encodeRouteFile(const RouteFile& file, const aircraft::FlightLoading* loading);
// Never reads past `bytes`; keeps every whole waypoint record it holds (at
// most kMaxWaypoints) and says what was missing.
RouteFile decodeRouteFile(std::span<const uint8_t> bytes, RouteFileDamage& damage);

// The name as typed, with ".RTE" added when it holds no ".".
[[nodiscard]] std::string withDefaultExtension(std::string_view name, std::string_view ext = ".RTE");

// Reads a route file; RouteMissing when it cannot be opened.
Result<RouteFile> readRouteFile(const std::filesystem::path& path, RouteFileDamage& damage);
// Writes through a file beside the target and a rename, so a failed write
// leaves the old file whole. Failed, saying so, when nothing was written.
Status writeRouteFile(const std::filesystem::path& path, const RouteFile& file, const aircraft::FlightLoading* loading);

// The route's contents as a file record (waypoints, reserved word).
[[nodiscard]] RouteFile routeFileFrom(const Route& route, ChartEdges chart, const aircraft::AircraftIdentity& id);

// Adds the waypoints of `file` after the route's; stops at kMaxWaypoints.
// Returns how many were dropped.
int appendWaypoints(Route& route, const RouteFile& file);

// --- The undo copy "old.rou" ---------------------------------------------
inline constexpr std::string_view kUndoFileName = "old.rou";
[[nodiscard]] bool backupRoute(const Route& route, const std::filesystem::path& dir = ".");
// False (route unchanged) when the copy is missing or damaged.
[[nodiscard]] bool restoreRoute(Route& route, const std::filesystem::path& dir = ".");

// --- Texts of this module ---------------------------------------------------
inline constexpr std::string_view kTooManyWaypointsMessage =
    "You can not have more than 50 waypoints in your route.";
inline constexpr std::string_view kRouteMissingMessage = "That route doesn't exist!";
inline constexpr std::string_view kRemoveRouteQuestion = "Do you really want to remove your current route?";
inline constexpr std::string_view kFileExistsQuestion = "File Exists! Do you want to over write it?";
inline constexpr std::string_view kNotComputableMessage =
    "You should have a route that begins and ends at an airport or user waypoint.";

}  // namespace cw::route
