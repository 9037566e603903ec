// The navigation log as text: one line per waypoint, up to three
// three-line rows per leg (start transition, cruise, end transition) and the
// totals with the weight-and-balance summary; the column header of the file
// and of the printout, the title block of the printout, and the scrolling
// rule of the log window. No screen code: the window lives in screens/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute/minimums.h"
#include "route/route.h"

namespace cw::reports {

inline constexpr std::string_view kLogTitleLine1 =
    "Waypoint       MC  Alt-Start TAS   Wind        Dist.  Time     Fuel    Actual";
inline constexpr std::string_view kLogTitleLine2 =
    "               MH  Alt-End   GS    Temp        Rem.   Rem.     Rem.   ATE/FUEL";

inline constexpr std::string_view kNotEnoughPerformanceMessage = "You don't have enough performance data points.";
using compute::kNoRouteMessage;
inline constexpr std::string_view kOneMomentMessage = "One Moment Please";
inline constexpr std::string_view kPrinterProblemMessage =
    "There is a problem with the printer, please check the printer settings and the printer.";

// Everything the log is built from.
struct NavLogInput {
    const route::Route* route = nullptr;
    const std::vector<compute::RouteLeg>* legs = nullptr;
    const aircraft::Aircraft* aircraft = nullptr;
    aircraft::LoadingTotals loading;
    int32_t trip_fuel_tenths = 0;  // trip fuel including taxi
    // Each leg's minimum altitude; a leg planned below it is flagged on its
    // first row and named in a line after the totals.
    const std::vector<compute::LegMinimum>* minimums = nullptr;
    int reserve_min = compute::kDefaultReserveMinutes;  // fuel below it is warned about
};

// "N47 27.0" / "W122 18.6" style position texts of the waypoint lines.
[[nodiscard]] std::string latitudeText(int32_t lat_code);
[[nodiscard]] std::string longitudeText(int32_t lon_code);
[[nodiscard]] std::string waypointLine(const route::RouteWaypoint& wp);
// A course or heading brought into 1 ... 360.
[[nodiscard]] int wrapDegrees(int deg);

[[nodiscard]] std::vector<std::string> buildNavigationLogLines(const NavLogInput& in);

// The file Save writes: the column titles, the dash line and every line,
// each ended by CR LF.
[[nodiscard]] std::string navigationLogFileText(const std::vector<std::string>& lines);
// What the printer receives: the title block, the same header and lines,
// and a form feed. `date` is todayText().
[[nodiscard]] std::string navigationLogPrintText(const std::vector<std::string>& lines, std::string_view user_name,
                                                 std::string_view date, std::string_view aircraft_make);
[[nodiscard]] std::string todayText();  // "MM/DD/YY", or "DD/MM/YY" as the pilot's dates are
// The first column title, with the fuel unit named after "Fuel" where it is
// not the aircraft's own.
[[nodiscard]] std::string logTitleLine1();

// Why no log can be made, checked before computing; nullopt when it can.
[[nodiscard]] std::optional<std::string_view> navigationLogRefusal(const route::Route& route,
                                                                   const aircraft::Aircraft& ac);

// The whole computation the log command runs: route end points prepared,
// legs computed, winds checked. On success `lines` holds the log; otherwise
// the message to show (the winds warning goes through `warn` once).
struct NavLogResult {
    std::vector<std::string> lines;
    std::optional<std::string_view> refusal;
};
[[nodiscard]] NavLogResult makeNavigationLog(route::Route& route, const aircraft::Aircraft& ac,
                                             const aircraft::FlightLoading& loading,
                                             std::vector<compute::RouteLeg>& legs,
                                             const compute::GridMoraLookup& mora = {},
                                             int reserve_min = compute::kDefaultReserveMinutes);

// Scroll codes of the log window.
enum ScrollCode { kPageUp = 2, kPageDown = 3, kLineUp = 4, kLineDown = 5 };
inline constexpr int kLogVisibleLines = 20;
// The first visible line after scrolling by `code`.
[[nodiscard]] int scrolledFirstLine(int first, int line_count, int code);

}  // namespace cw::reports
