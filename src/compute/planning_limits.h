// The limits a planner warns at: the fuel reserve kept for the end of every
// flight and how far a forecast station may lie from the leg it serves.
// The program keeps them in SETUP.DAT; its session hands them to the
// computations that warn.
#pragma once

namespace cw::compute {

// Minutes at the leg's fuel flow.
inline constexpr int kDefaultReserveMinutes = 30;
// Stations farther than this from a leg are warned about.
inline constexpr int kDefaultWindStationLimitNm = 150;

struct PlanningLimits {
    int reserve_min = kDefaultReserveMinutes;
    int wind_station_limit_nm = kDefaultWindStationLimitNm;
};

}  // namespace cw::compute
