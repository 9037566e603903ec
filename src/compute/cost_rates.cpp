#include "compute/cost_rates.h"

#include <algorithm>
#include <cmath>

namespace cw::compute {

namespace {

double money(int32_t cents) { return cents * 0.01; }

}  // namespace

CostRates costRates(const aircraft::Aircraft& ac) {
    CostRates r;
    const int annual = ac.basics.annual_hours;
    for (const auto& c : ac.costs) {
        switch (c.kind) {
            case 1: r.hourly += money(c.amount_cents); break;
            case 2:
                if (annual != 0) r.hourly += money(c.amount_cents) / annual;
                break;
            case 3: r.other_per_trip += money(c.amount_cents); break;
            default: r.fuel_price += money(c.amount_cents); break;
        }
    }
    return r;
}

int32_t tripCostCents(const CostRates& rates, int32_t fuel_tenths, int32_t minutes) {
    const double cost =
        100 * (rates.fuel_price * fuel_tenths * 0.1 + rates.hourly * minutes / 60.0 + rates.other_per_trip);
    // Absurd cost lines must not overflow the cents.
    return static_cast<int32_t>(std::clamp(std::trunc(cost), -2147483648.0, 2147483647.0));
}

}  // namespace cw::compute
