// Action numbers of the airport-information and user-waypoint windows
// (the toolkit and the shell keep 260-305).
#pragma once

namespace cw::navdb {

inline constexpr int kActionAirportKeys = 110;   // information window: scrolling keys
inline constexpr int kActionAirportSave = 111;   // its Save and Print buttons
inline constexpr int kActionAirportPrint = 112;
inline constexpr int kActionUserListKeys = 120;  // user-waypoint list: keys, pointer
inline constexpr int kActionUserListButtons = 121;  // 121-124 New, Edit, Delete, Close
inline constexpr int kActionUserEditor = 130;    // 130 OK, 131 Cancel

}  // namespace cw::navdb
