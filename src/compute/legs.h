// Leg and trip computation: for every leg a vertical profile of up to three
// segments (start transition, cruise, end transition) fitted into the leg's
// length, wind-corrected ground speeds and headings, times and fuel, then the
// remaining time, distance and fuel after each leg with taxi fuel and stops.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "compute/planning_limits.h"
#include "route/route.h"

namespace cw::compute {

enum LegFlags : int16_t {
    kClimbAtStart = 1,
    kDescentAtStart = 2,
    kClimbAtEnd = 4,
    kDescentAtEnd = 8,
};

// The computed figures of the leg from waypoint i to waypoint i + 1.
struct RouteLeg {
    int16_t flags = 0;
    int32_t start_time_min = 0, end_time_min = 0, cruise_time_min = 0;
    int32_t start_alt_ft = 0, cruise_alt_ft = 0, end_alt_ft = 0;
    int16_t cruise_wind_speed_kt = 0, cruise_wind_dir_deg = 0;
    int16_t start_wind_speed_kt = 0, start_wind_dir_deg = 0;
    int16_t end_wind_speed_kt = 0, end_wind_dir_deg = 0;
    double start_dist_nm = 0, end_dist_nm = 0, cruise_dist_nm = 0;
    double start_gs_kt = 0, cruise_gs_kt = 0, end_gs_kt = 0;  // -1: wind stronger than the airspeed
    double start_heading_deg = 0, cruise_heading_deg = 0, end_heading_deg = 0;
    double start_fuel = 0, cruise_fuel = 0, end_fuel = 0;  // fuel units
    int32_t time_remaining_min = 0;
    double dist_remaining_nm = 0;
    double fuel_remaining = 0;
};

// Minutes to climb from h1 to h2 with the rate falling linearly to the
// rate at the maximum operating altitude; 0 without climb data.
[[nodiscard]] int32_t climbTime(const aircraft::Aircraft& ac, int32_t h1_ft, int32_t h2_ft);
// Minutes to descend from h1 to h2 at the descent rate; 0 without one.
[[nodiscard]] int32_t descentTime(const aircraft::Aircraft& ac, int32_t h1_ft, int32_t h2_ft);
// Wind triangle: ground speed (-1 when the wind is too strong for the
// course) and the true heading that holds the course, in (0, 360] (the
// course itself in calm air; turned by at most 90 degrees when the wind
// is too strong).
[[nodiscard]] double groundSpeed(double airspeed_kt, double course_deg, double wind_kt, double wind_dir_deg);
[[nodiscard]] double trueHeading(double airspeed_kt, double course_deg, double wind_kt, double wind_dir_deg);

// TAS and fuel flow (tenths per hour) of the leg that ends at waypoint
// `to`, at altitude `alt_ft`.
[[nodiscard]] int32_t legTas(const aircraft::Aircraft& ac, const route::RouteWaypoint& to, int32_t alt_ft);
[[nodiscard]] int32_t legFuelFlow(const aircraft::Aircraft& ac, const route::RouteWaypoint& to, int32_t alt_ft);

// Every leg of the route (route.count() - 1 of them, none for fewer than two
// waypoints), the fit of the transitions and the fuel pass. The route itself
// is not changed: corrected altitudes live only in the legs.
void computeLegs(const route::Route& route, const aircraft::Aircraft& ac, int32_t fuel_on_board_tenths,
                 std::vector<RouteLeg>& legs);
// The fuel and remaining-values pass alone; repeatable on unchanged legs.
void computeFuelAndTotals(const route::Route& route, const aircraft::Aircraft& ac, int32_t fuel_on_board_tenths,
                          std::vector<RouteLeg>& legs);

// The refusal of a route of fewer than two waypoints.
inline constexpr std::string_view kNoRouteMessage = "No route has been created yet!";
inline constexpr std::string_view kWindsTooStrongMessage =
    "The winds for this route are greater than your true air speed.";

// Whether the aircraft lands at waypoint `index` and takes off again: an
// airport or user waypoint marked for landing between the departure and the
// destination. Each such stop burns the taxi and take-off fuel once more.
[[nodiscard]] bool isLandingStop(const route::Route& route, size_t index);

// 1 when some leg cannot be flown against its wind: a ground speed at or
// below zero (-1 marks a crosswind stronger than the airspeed) in the
// cruise, or in a climb or descent segment the leg flies; else 0. The first positive
// check since resetWindsWarning() passes kWindsTooStrongMessage to `warn`.
[[nodiscard]] int checkWinds(const std::vector<RouteLeg>& legs,
                             const std::function<void(std::string_view)>& warn = {});
void resetWindsWarning();

inline constexpr std::string_view kZeroClimbSpeedMessage =
    "The aircraft's normal climb speed is 0 knots: enter it in the aircraft's basic data.";
inline constexpr std::string_view kZeroDescentSpeedMessage =
    "The aircraft's normal descent speed is 0 knots: enter it in the aircraft's basic data.";

// The aircraft's own fault before the winds': a climb or descent the legs
// fly at a speed of 0 is named as such (kZeroClimbSpeedMessage or
// kZeroDescentSpeedMessage through `warn`, once, like the winds warning);
// otherwise checkWinds.
[[nodiscard]] int checkLegsFlyable(const aircraft::Aircraft& ac, const std::vector<RouteLeg>& legs,
                                   const std::function<void(std::string_view)>& warn = {});
// The zero-speed message that applies to these legs, if any.
[[nodiscard]] std::optional<std::string_view> zeroSpeedProblem(const aircraft::Aircraft& ac,
                                                               const std::vector<RouteLeg>& legs);

// Where the fuel on board first falls below the reserve and below zero
// (leg indices; nullopt when it never does).
struct FuelShortage {
    std::optional<size_t> below_reserve;
    std::optional<size_t> below_zero;
    bool any() const { return below_reserve.has_value(); }
};
[[nodiscard]] FuelShortage findFuelShortage(const route::Route& route, const aircraft::Aircraft& ac,
                                            const std::vector<RouteLeg>& legs,
                                            int reserve_min = kDefaultReserveMinutes);
// The warning in words, naming the legs ("KSEA-KBOI"); empty without a
// shortage.
[[nodiscard]] std::string fuelShortageText(const route::Route& route, const FuelShortage& s,
                                           int reserve_min = kDefaultReserveMinutes);


}  // namespace cw::compute
