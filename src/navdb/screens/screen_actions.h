// Action numbers of the airport-information and user-waypoint windows:
// the gap between the aircraft screens (150-229) and the navigation log
// (240-242), and 243-245 after it; the toolkit and the shell keep 260-305.
#pragma once

namespace cw::navdb {

inline constexpr int kActionAirportKeys = 230;      // information window: scrolling keys
inline constexpr int kActionAirportSave = 231;      // its Save and Print buttons
inline constexpr int kActionAirportPrint = 232;
inline constexpr int kActionUserListKeys = 233;     // user-waypoint list: keys, pointer
inline constexpr int kActionUserListButtons = 234;  // 234-237 New, Edit, Delete, Close
inline constexpr int kActionUserEditor = 238;       // 238 OK, 239 Cancel
inline constexpr int kActionAirportFileExists = 243;  // Save's Append, Replace, Cancel (243-245)

}  // namespace cw::navdb
