// The altitude optimizer: the whole route flown at a series of cruise
// altitudes (every leg at the same one), each row giving the trip time,
// fuel and cost, so that the pilot can pick the cheapest or quickest; an
// altitude of his own can be evaluated and merged into the table. No screen
// code: the table window lives in compute/screens.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "compute/minimums.h"
#include "route/route.h"

namespace cw::compute {

inline constexpr size_t kMaxAltitudeRows = 50;
inline constexpr std::string_view kAltitudeTitleLine = "ALTITUDE      TIME      FUEL       COST";

// Why the route cannot be flown at candidate altitudes: the aircraft's
// performance is not usable ("You don't have enough performance data
// points.") or the route has fewer than two waypoints; nullopt when it can.
[[nodiscard]] std::optional<std::string_view> optimizerRefusal(const route::Route& route,
                                                               const aircraft::Aircraft& ac);

struct AltitudeRow {
    int32_t altitude_ft = 0;
    int32_t time_min = 0;
    int32_t fuel_tenths = 0;  // trip fuel with taxi fuel
    int32_t cost_cents = 0;
    int16_t mp_tenths = 0;    // manifold pressure the row was flown at
    // Some leg's wind is stronger than the airspeed at this altitude: its
    // time and fuel mean nothing, so such a row is never listed.
    bool winds_too_strong = false;
};

struct AltitudeTable {
    std::vector<AltitudeRow> rows;  // ascending altitude, at most kMaxAltitudeRows
    int selected = 0;
    int top = 0;  // first visible row of the window
    int left_out = 0;  // altitudes not listed because the winds were too strong
    // The lowest candidate when terrain, MEAs and the direction of flight put
    // it above the aircraft's maximum operating altitude: nothing is listed
    // (the tables would be extrapolated); 0 otherwise.
    int32_t above_ceiling_ft = 0;
    // The highest leg minimum (MEA or grid MORA) and its leg ("SEA-OLM"):
    // no candidate lies below it (an altitude the pilot types may).
    LegMinimum minimum;
    std::string minimum_leg;
};

// What one evaluation needs besides the altitude.
struct OptimizerInput {
    const aircraft::Aircraft* aircraft = nullptr;
    int32_t fuel_on_board_tenths = 0;
    int16_t mp_tenths = 0;  // the flight engineer's manifold pressure when the optimizer opened
    GridMoraLookup mora;    // the database's grid MORA cells (none when empty)
};

struct CandidateRange {
    int32_t low_ft = 0;
    int32_t high_ft = 0;
    bool eastbound = false;
};

// Lowest candidate from terrain, MEAs and the direction of the first leg;
// highest from the aircraft, never above its maximum operating altitude.
// The route needs two waypoints.
// A known leg minimum raises the lowest candidate to it.
[[nodiscard]] CandidateRange candidateRange(const route::Route& route, const aircraft::Aircraft& ac,
                                            int32_t minimum_ft = 0);

// The route flown with every waypoint at `altitude_ft` and the captured
// manifold pressure (cut to what is available there unless the engine is
// turbocharged). The waypoints of `route` keep those settings afterwards.
[[nodiscard]] AltitudeRow evaluateAltitude(route::Route& route, const OptimizerInput& in, int32_t altitude_ft);

// The progress text shown before evaluating `altitude_ft`.
[[nodiscard]] std::string progressText(const CandidateRange& range, int32_t altitude_ft);

// Every candidate L, L + 2000, ... H evaluated on a copy of the route;
// `progress` (may be empty) receives each progress text. None when L lies
// above the maximum operating altitude (above_ceiling_ft says so).
[[nodiscard]] AltitudeTable optimizeAltitude(const route::Route& route, const OptimizerInput& in,
                                             const std::function<void(const std::string&)>& progress = {});

// Evaluates a typed altitude on a copy of the route and inserts it in
// order; false (table unchanged) when it is already listed, the table is
// full, the altitude is not a positive figure or lies above the aircraft's
// maximum operating altitude, or the winds there are
// stronger than the airspeed (counted in left_out).
bool addUserAltitude(AltitudeTable& table, const route::Route& route, const OptimizerInput& in, int32_t altitude_ft);

// What the pilot is told when a typed altitude is not whole feet from 1 to
// the aircraft's maximum operating altitude.
[[nodiscard]] std::string userAltitudeProblem(const aircraft::Aircraft& ac);
// What the pilot is told when the table's lowest candidate lies above the
// ceiling (empty when it does not).
[[nodiscard]] std::string aboveCeilingProblem(const AltitudeTable& table, const aircraft::Aircraft& ac);

// Why no row lies lower: "No altitude below 9400 ft is offered: the grid
// MORA of KSEA-KBOI." (empty without a known minimum).
[[nodiscard]] std::string minimumNote(const AltitudeTable& table);

// The picked row written into the route: every waypoint's altitude and
// manifold pressure as that row was flown (none for a fixed-pitch propeller).
void applyAltitudeRow(route::Route& route, const AltitudeRow& row, const aircraft::Aircraft& ac);

// One row of the table as the window and the command line show it.
[[nodiscard]] std::string altitudeRowText(const AltitudeRow& row);

}  // namespace cw::compute
