// The cost rates of an aircraft's cost lines and the cost of a trip at
// them, shared by the costing report and the altitude comparison.
#pragma once

#include <cstdint>

#include "aircraft/aircraft.h"

namespace cw::compute {

// Money units (cents x 0.01).
struct CostRates {
    double hourly = 0;          // kind-1 amounts plus kind-2 amounts over the annual hours
    double other_per_trip = 0;  // kind-3 amounts
    double fuel_price = 0;      // amounts of every other kind, per fuel unit
};
[[nodiscard]] CostRates costRates(const aircraft::Aircraft& ac);
// The trip cost in cents the altitude comparison shows.
[[nodiscard]] int32_t tripCostCents(const CostRates& rates, int32_t fuel_tenths, int32_t minutes);

}  // namespace cw::compute
