#include "reports/flight_figures.h"

#include "reports/navlog.h"

namespace cw::reports {

std::optional<std::string_view> computeRouteLegs(route::Route& route, const aircraft::Aircraft& ac,
                                                 const aircraft::FlightLoading& loading,
                                                 std::vector<compute::RouteLeg>& legs) {
    compute::resetWindsWarning();
    route::prepareRouteForComputation(route);
    const int32_t fob = fuelOnBoardOf(ac, loading);
    compute::computeLegs(route, ac, fob, legs);
    if (auto why = compute::zeroSpeedProblem(ac, legs)) return why;
    if (compute::checkWinds(legs) == 1) return compute::kWindsTooStrongMessage;
    compute::computeFuelAndTotals(route, ac, fob, legs);
    return std::nullopt;
}

}  // namespace cw::reports
