// The computation every output of flight figures runs first: the route's
// end points prepared and its legs computed with the loading's fuel on
// board, refused when the winds are stronger than the airspeed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "route/route.h"

namespace cw::compute {

// nullopt when the legs were computed; else the message to show.
[[nodiscard]] std::optional<std::string_view> computeRouteLegs(route::Route& route, const aircraft::Aircraft& ac,
                                                               const aircraft::FlightLoading& loading,
                                                               std::vector<RouteLeg>& legs);

// Fuel on board of a flight's loading, tenths of a fuel unit (the
// aircraft's default loading when `loading` does not match its stations).
[[nodiscard]] int32_t fuelOnBoardOf(const aircraft::Aircraft& ac, const aircraft::FlightLoading& loading);

}  // namespace cw::compute
