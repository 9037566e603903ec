// The measuring line of the route list: distance, course, time and fuel
// between the marked waypoints at the flight engineer's current condition,
// or the radial and distance of a single marked RNAV fix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "route/route.h"

namespace cw::compute {

struct Measurement {
    double distance_nm = 0;
    double course_deg = 0;  // kCourseSuppressed for three or more marks
    int tas_kt = 0;
    int hours = 0, minutes = 0;
    double fuel = 0;  // fuel units
};
inline constexpr double kCourseSuppressed = -150;

// The figures for the marked waypoints in route order; nullopt with fewer
// than two marks.
std::optional<Measurement> measureMarked(const route::Route& route, const aircraft::Aircraft& ac,
                                         const aircraft::EngineerCondition& cond);

// The status-line text `measureSelection` shows: the RNAV line for one
// marked RNAV fix (with the 15-character chart status text at its end), the
// measuring line for two or more marks, nullopt otherwise.
std::optional<std::string> measureSelectionText(const route::Route& route, const aircraft::Aircraft& ac,
                                                const aircraft::EngineerCondition& cond,
                                                std::string_view chart_status);

}  // namespace cw::compute
