// Action numbers of the airport-information and user-waypoint windows.
#pragma once

#include "ui/action_ranges.h"

namespace cw::navdb {

inline constexpr int kActionAirportKeys = ui::kAirportInfoActions.at(0);  // information window: scrolling keys
inline constexpr int kActionAirportSave = ui::kAirportInfoActions.at(1);  // its Save and Print buttons
inline constexpr int kActionAirportPrint = ui::kAirportInfoActions.at(2);
inline constexpr int kActionUserListKeys = ui::kUserListActions.at(0);     // user-waypoint list: keys, pointer
inline constexpr int kActionUserListButtons = ui::kUserListActions.at(1);  // New, Edit, Delete, Close
inline constexpr int kActionUserEditor = ui::kUserEditorActions.first;     // OK, Cancel
inline constexpr int kActionAirportFileExists = ui::kAirportFileExistsActions.first;  // Append, Replace, Cancel

}  // namespace cw::navdb
