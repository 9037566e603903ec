/*
 * Turns an aircraft's cost entries and the figures of one trip into a fixed-width text report with
 * an hourly and a per-trip column. makeCostingReport runs the steps in order: refusal check, route
 * legs, trip figures, then the lines, and it stops at the first refusal. Cost entries are sorted
 * by kind into sections that keep both their printed lines and their running sums, so subtotals
 * and the grand total come from the same numbers. The finished lines are then joined as file text
 * or as a printable page.
 */
#include "reports/costing.h"

#include <algorithm>
#include <cmath>

#include "aircraft/performance.h"
#include "compute/flight_figures.h"
#include "reports/navlog.h"
#include "reports/text_format.h"

namespace cw::reports {

namespace {

const std::string kDashes(58, '-');

double money(int32_t cents) { return cents * 0.01; }

// One section of cost lines: the per-hour and per-trip figure of each line.
struct Section {
    std::vector<std::string> lines;
    // Sums keep full precision while the lines are rounded to two decimals: three costs of 0.333
    // print as 0.33 each, yet their subtotal prints as 1.00.
    double hour_sum = 0, trip_sum = 0;
    void add(const std::string& description, double per_hour, double per_trip) {
        // 23 + 1 + 3 + 6 characters make 33, padded to 37 before the trip figure, so amounts end
        // in columns 33 and 43 unless a description or amount is too wide.
        const std::string left = fmt("%23s:   %6.2f", description.c_str(), per_hour);
        lines.push_back(fmt("%-37s%6.2f", left.c_str(), per_trip));
        hour_sum += per_hour;
        trip_sum += per_trip;
    }
};

// `subtotal` is itself a printf format and must hold exactly one floating-point conversion, which
// receives `subtotal_hour`.
void appendSection(std::vector<std::string>& out, const char* heading, const Section& s, const char* subtotal,
                   double subtotal_hour, double subtotal_trip) {
    out.push_back(heading);
    out.insert(out.end(), s.lines.begin(), s.lines.end());
    out.push_back(kDashes);
    const std::string left = fmt(subtotal, subtotal_hour);
    out.push_back(fmt("%-37s%6.2f", left.c_str(), subtotal_trip));
}

}  // namespace

// Nullopt means the report can go ahead. Missing hours skip the estimate and leave it at 0, so the
// tests below only pick the reason: a route of one waypoint or none is reported before missing
// hours.
std::optional<std::string_view> costingRefusal(const route::Route& route, const aircraft::Aircraft& ac) {
    if (!aircraft::isPerformanceUsable(ac)) return kNotEnoughPerformanceMessage;
    const bool hours_known = ac.basics.annual_hours != 0 && ac.basics.overhaul_hours != 0;
    const int32_t estimate = hours_known ? compute::estimateTrip(route, ac).time_min : 0;
    if (estimate != 0) return std::nullopt;
    if (route.count() <= 1) return kNoRouteMessage;
    return hours_known ? kNoValidSolutionsMessage : kNoAnnualHoursMessage;
}

// Needs non-null route and aircraft pointers and at least one waypoint, since front() and back()
// are read unconditionally.
std::vector<std::string> buildCostingLines(const CostingInput& in) {
    const auto& ac = *in.aircraft;
    const auto& wps = in.route->waypoints;
    const int annual = ac.basics.annual_hours;
    const int32_t T = in.trip.time_min;
    const double H = T / 60.0;
    std::vector<std::string> out;

    std::string left = fmt("DEPARTURE: %s (%s)", wps.front().name.c_str(), wps.front().ident.c_str());
    // The pad widths differ so that the right-hand colons line up: 46 + "DATE", 40 + "ANNUAL HRS",
    // 45 + "HOURS" and 42 + "DISTANCE" all come to 50.
    out.push_back(fmt("%-46sDATE: %s", left.c_str(), in.date.c_str()));
    left = fmt("DESTINATION: %s (%s)", wps.back().name.c_str(), wps.back().ident.c_str());
    out.push_back(fmt("%-40sANNUAL HRS: %-5d", left.c_str(), annual));
    left = fmt("USER: %s", in.user_name.c_str());
    out.push_back(fmt("%-45sHOURS: %ld:%02ld", left.c_str(), static_cast<long>(T / 60), static_cast<long>(T % 60)));
    const std::string make = fmt("AIRCRAFT: %s", aircraft::trimRight(ac.identity.make).c_str());
    left = fmt("%s %s", make.c_str(), ac.identity.model.c_str());
    out.push_back(fmt("%-42sDISTANCE: %-6.2f", left.c_str(), in.trip.dist_nm));
    out.push_back(kDashes);
    // Which of a line's two figures is which: its rate, and its share of this trip.
    out.push_back(fmt("%32s  %9s", "PER HOUR", "THIS TRIP"));

    Section fixed, variable, other;
    double fuel_price = 0;
    for (const auto& c : ac.costs) {
        const double amount = money(c.amount_cents);
        switch (c.kind) {
            case 2:  // the report is refused before this when the annual hours are 0
                // A yearly amount is spread over the annual hours: 1200.00 at 100 hours gives
                // 12.00 per hour, and a 90-minute trip (H = 1.5) bears 18.00.
                fixed.add(c.description, annual ? amount / annual : 0, annual ? H / annual * amount : 0);
                break;
            case 1: variable.add(c.description, amount, H * amount); break;
            case 3: other.add(c.description, amount, amount); break;
            // Fuel entries print no line of their own; several add up to one price per unit,
            // applied to the trip's fuel below.
            case 4: fuel_price += amount; break;
            default: break;
        }
    }
    appendSection(out, "                    FIXED COSTS", fixed, "   Fixed Cost Sub Total:   %6.2f", fixed.hour_sum,
                  fixed.trip_sum);
    out.push_back(kDashes);
    appendSection(out, "                   VARIABLE COSTS", variable, "Variable Cost Sub Total:   %6.2f",
                  variable.hour_sum, variable.trip_sum);
    out.push_back(kDashes);
    // Flat costs do not scale with time, so the trip sum fills both columns.
    appendSection(out, "                    OTHER COSTS", other, "   Other Cost Sub Total:   %6.2f", other.trip_sum,
                  other.trip_sum);
    out.push_back(kDashes);
    // Fuel comes in tenths: 85 at a price of 2.00 is 8.5 units, or 17.00.
    const double FC = in.trip.fuel_tenths * 0.1 * fuel_price;
    const double fc_hour = H > 0 ? FC / H : 0;  // a trip of no whole minute has no hourly figure
    left = fmt("              Fuel Cost:   %6.2f", fc_hour);
    out.push_back(fmt("%-37s%6.2f", left.c_str(), FC));
    out.push_back(kDashes);
    left = fmt("                  Total:   %6.2f", fc_hour + other.trip_sum + variable.hour_sum + fixed.hour_sum);
    out.push_back(fmt("%-37s%6.2f", left.c_str(), FC + other.trip_sum + variable.trip_sum + fixed.trip_sum));
    out.push_back(kDashes);
    return out;
}

std::string costingFileText(const std::vector<std::string>& lines) {
    // Each line, the last included, ends in CR LF; an empty list gives empty text.
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

std::string costingPrintText(const std::vector<std::string>& lines) {
    return std::string(kCostingPrintTitle) + costingFileText(lines) + "\f";
}

CostingResult makeCostingReport(route::Route& route, const aircraft::Aircraft& ac,
                                const aircraft::FlightLoading& loading, std::string_view user_name,
                                std::string_view date, std::vector<compute::RouteLeg>& legs) {
    CostingResult result;
    if ((result.refusal = costingRefusal(route, ac))) return result;
    // Fills `legs`, which tripFigures reads next, so this must come first. On refusal `lines`
    // stays empty.
    if ((result.refusal = compute::computeRouteLegs(route, ac, loading, legs))) return result;
    CostingInput in;
    in.route = &route;
    in.aircraft = &ac;
    in.trip = compute::tripFigures(route, ac, legs);
    in.user_name = std::string(user_name);
    in.date = std::string(date);
    result.lines = buildCostingLines(in);
    return result;
}

}  // namespace cw::reports
