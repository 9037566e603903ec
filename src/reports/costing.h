// The costing report: the report's lines for a computed trip, and the
// texts printed and saved. No screen code: the window lives in screens/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute/trip.h"
#include "route/route.h"

namespace cw::reports {

inline constexpr std::string_view kNoValidSolutionsMessage = "Your data point's don't create valid performance solutions.";
inline constexpr std::string_view kNoAnnualHoursMessage = "You have not defined the annual hours for this aircraft.";
inline constexpr std::string_view kCostingPrintTitle = "                        Cirrowend (V3.0) Costing Report\r\n\r\n";

// Why no report can be made, checked before the legs are computed.
[[nodiscard]] std::optional<std::string_view> costingRefusal(const route::Route& route, const aircraft::Aircraft& ac);

struct CostingInput {
    const route::Route* route = nullptr;
    const aircraft::Aircraft* aircraft = nullptr;
    compute::TripFigures trip;
    std::string user_name;
    std::string date;  // "MM/DD/YY"
};
[[nodiscard]] std::vector<std::string> buildCostingLines(const CostingInput& in);

// The file: every line followed by CR LF, no title.
[[nodiscard]] std::string costingFileText(const std::vector<std::string>& lines);
// The printout: the title, the lines and a form feed.
[[nodiscard]] std::string costingPrintText(const std::vector<std::string>& lines);

// The whole command: refusal checks, legs computed, lines built.
struct CostingResult {
    std::vector<std::string> lines;
    std::optional<std::string_view> refusal;
};
[[nodiscard]] CostingResult makeCostingReport(route::Route& route, const aircraft::Aircraft& ac,
                                              const aircraft::FlightLoading& loading, std::string_view user_name,
                                              std::string_view date, std::vector<compute::RouteLeg>& legs);

}  // namespace cw::reports
