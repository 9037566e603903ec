// The screens of the hand-overs: the Dial DUAT set-up dialog and the Edit
// File picker. The hand-over itself (session save, shutdown, exit status)
// belongs to the shell, which calls these.
#pragma once

#include <string>

#include "reports/duat.h"
#include "route/route.h"
#include "ui/action_ranges.h"

namespace cw::reports {

// Action numbers of the Dial DUAT dialog: its text fields, then its 15
// option buttons.
inline constexpr int kActionDuatField = ui::kDialDuatActions.at(0);
inline constexpr int kActionDuatOptionFirst = ui::kDialDuatActions.at(1);
inline constexpr int kActionDuatOptionCount = ui::kDialDuatActions.count - 1;

// Whether the route can be briefed and filed through DUAT: two waypoints
// or more, from an airport or user waypoint to another.
[[nodiscard]] bool duatRouteUsable(const route::Route& route);

// The Dial DUAT dialog over `setup` (texts and options as edited). True
// when it ended with "Call", false for Esc or a close from outside.
[[nodiscard]] bool runDialDuatDialog(DuatSetup& setup);

// The Edit File picker with its help lines. The chosen DOS name with its
// drive ("C:NOTES.LOG", ".LOG" added to a name without a "."), or empty
// when cancelled or on a drive that is not set up (said to the pilot).
[[nodiscard]] std::string pickFileToEdit();

}  // namespace cw::reports
