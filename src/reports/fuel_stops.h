// Fuel stops for a route that runs short: where the fuel on board falls
// below the reserve, the airport nearest the route before that point is
// inserted as a landing with refuel (an airport the database lists fuel at
// when there is one), as many times as needed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "navdb/records.h"
#include "route/route.h"

namespace cw::reports {

// Airports this far off the route are not offered as fuel stops.
inline constexpr double kFuelStopCorridorNm = 25.0;

// The airport within the corridor of the great circle from a to the
// fraction `upto` (0..1) of the way to b that lies furthest along it,
// preferring a public airport, then one with fuel listed; its idents in
// `exclude` are skipped.
[[nodiscard]] std::optional<navdb::AptRecord> fuelStopAirport(const std::filesystem::path& data_dir,
                                                              const route::RouteWaypoint& a,
                                                              const route::RouteWaypoint& b, double upto,
                                                              const std::vector<std::string>& exclude);

struct FuelStopPlan {
    std::vector<std::string> inserted;  // idents of the stops, in route order of insertion
    bool enough = false;                // the log now ends above the reserve
    std::string problem;                // what the pilot must do when not enough
};

// Inserts stops until no leg falls below the reserve (enough), or the route
// would pass 50 waypoints or no airport lies within reach (the problem says
// so, and the route holds the stops that did help; callers keep their own
// copy when they want all or nothing).
[[nodiscard]] FuelStopPlan insertFuelStops(route::Route& route, const aircraft::Aircraft& ac,
                                           const aircraft::FlightLoading& loading,
                                           const std::filesystem::path& data_dir,
                                           int reserve_min = compute::kDefaultReserveMinutes);

}  // namespace cw::reports
