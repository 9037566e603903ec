// The great-circle and point-to-point builders: intermediate points along
// the great circle of a marked leg at a chosen spacing, made position fixes
// "WPT%02d", RNAV fixes on a 10-degree magnetic radial of the nearest VOR,
// or the real navaids nearest each point. Free of screen code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "navdb/nav_record.h"
#include "route/route.h"

namespace cw::route {

inline constexpr int kMinSpacingNm = 25;
inline constexpr double kRnavMaxVorDistanceNm = 200.0;
// Degrees to radians of the great-circle latitude formula.
inline constexpr double kGcDegToRad = 0.01745277777777778;

// The latitude code of the great circle through a and b at the longitude
// code `lon_code`. Meaningless for a and b on one meridian (a's latitude then).
int32_t latitudeOnGreatCircle(const navdb::GeoPosition& a, const navdb::GeoPosition& b, int32_t lon_code);

// The n = trunc(distance / spacing) points from a toward b: equal steps of
// longitude the short way round the 180th meridian, the last one at b.
// Legs that run almost along a meridian step along the arc instead.
std::vector<navdb::GeoPosition> greatCirclePoints(const navdb::GeoPosition& a, const navdb::GeoPosition& b,
                                                  double spacing_nm);

struct NavaidHit {
    navdb::NavRecord record;
    double distance_nm = 0;
};
// The nearest VOR (kKindVor), NDB (kKindNdb) or airport (kKindAirport) to
// p, searched in boxes that double from half a degree; nullopt when none
// lies within about 1000 NM or the file is missing.
std::optional<NavaidHit> nearestNavaid(const std::filesystem::path& data_dir, const navdb::GeoPosition& p,
                                       uint16_t kind);

// Where the RNAV fix for the great-circle point p goes: the crossing of the
// great circle a -> b with a radial of the VOR that is a multiple of 10
// degrees magnetic (var in whole degrees, west positive). Of the crossings
// within half a spacing of p, the one whose printed radial and distance
// stay nearest the great circle; else the crossing nearest p.
navdb::GeoPosition rnavFixPosition(const navdb::GeoPosition& vor, int var_deg_west, const navdb::GeoPosition& a,
                                   const navdb::GeoPosition& b, const navdb::GeoPosition& p, double spacing_nm);

enum class FixStyle { Rnav, Position };

struct SplitResult {
    int inserted = 0;
    bool no_vor = false;  // RNAV: no VOR within 200 NM of a point; inserting stopped there
};

// Called with each waypoint as it is inserted, and (point to point) with
// the navaids looked at, for the chart.
using WaypointDrawn = std::function<void(const navdb::GeoPosition&, int colour)>;

// The marked leg k -> k + 1 split by great-circle points.
SplitResult buildGreatCircleRoute(Route& route, int k, double spacing_nm, FixStyle style,
                                  const std::filesystem::path& data_dir, const aircraft::Aircraft& ac,
                                  const WaypointDrawn& drawn = {});
// The marked leg k -> k + 1 walked every spacing: the nearest VOR within
// half a spacing, else NDB, else airport, each inserted once after the
// previous waypoint.
SplitResult buildPointToPointRoute(Route& route, int k, double spacing_nm, const std::filesystem::path& data_dir,
                                   const aircraft::Aircraft& ac, const WaypointDrawn& drawn = {});

// How much a split of the marked leg k -> k + 1 at `spacing_nm` adds to the
// route, checked before anything is inserted: the builders never take the
// route past kMaxWaypoints (the destination would be cut off).
struct SplitSize {
    int adds = 0;                // waypoints the build inserts at most
    int room = 0;                // waypoints the route can still take
    int fitting_spacing_nm = 0;  // the smallest whole spacing that fits; 0: none does
    bool fits() const { return adds <= room; }
};
// Great circle: one point every spacing, none on the far end itself.
SplitSize greatCircleSplitSize(const Route& route, int k, double spacing_nm);
// Point to point after a trial build that inserted `inserted`: the spacing
// given fits for certain (no more steps than room).
SplitSize pointToPointSplitSize(const Route& route, int k, int inserted);
// The refusal, for the window and the command line alike.
std::string splitRefusedText(const SplitSize& size, double spacing_nm);

// Position fixes renumbered "WPT01", "WPT02", ... in route order.
void numberPositionFixes(Route& route);

}  // namespace cw::route
