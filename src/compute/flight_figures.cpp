#include "compute/flight_figures.h"

namespace cw::compute {

int32_t fuelOnBoardOf(const aircraft::Aircraft& ac, const aircraft::FlightLoading& loading) {
    // The loading holds one entry per station, in station order.
    if (loading.size() != ac.stations.size()) return aircraft::fuelOnBoard(ac);
    aircraft::Aircraft loaded;
    loaded.fuel_units = ac.fuel_units;
    loaded.stations = ac.stations;
    for (size_t i = 0; i < loading.size(); ++i) loaded.stations[i].weight_lb = loading[i].weight_lb;
    return aircraft::fuelOnBoard(loaded);
}

std::optional<std::string_view> computeRouteLegs(route::Route& route, const aircraft::Aircraft& ac,
                                                 const aircraft::FlightLoading& loading,
                                                 std::vector<RouteLeg>& legs) {
    resetWindsWarning();
    route::prepareRouteForComputation(route);
    const int32_t fob = fuelOnBoardOf(ac, loading);
    computeLegs(route, ac, fob, legs);
    if (auto why = zeroSpeedProblem(ac, legs)) return why;
    if (checkWinds(legs) == 1) return kWindsTooStrongMessage;
    computeFuelAndTotals(route, ac, fob, legs);
    return std::nullopt;
}

}  // namespace cw::compute
