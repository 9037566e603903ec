// The navigation log window: computes the log of the current route with the
// loaded aircraft, shows it in a scrolling window and prints it or saves it
// to a "*.LOG" file from there.
#pragma once

#include <string>
#include <vector>

#include "session/session.h"
#include "ui/action_ranges.h"

namespace cw::reports {

// Action numbers of the log window: its key handler, Print and Save.
inline constexpr int kActionLogKeys = ui::kNavLogActions.at(0);
inline constexpr int kActionLogPrint = ui::kNavLogActions.at(1);
inline constexpr int kActionLogSave = ui::kNavLogActions.at(2);

// The menu command (Output "Flight Plan", F10); 2 on every path.
int showNavigationLog(session::Session& session);
inline int flightPlanCommand(session::Session& session) { return showNavigationLog(session); }

// While the window is open (for its handlers and tests): the lines and the
// first visible one.
const std::vector<std::string>& navigationLogLines();
// The lines as the window shows them, folded to its 79 characters; the first
// visible line counts these.
const std::vector<std::string>& navigationLogWindowLines();
int navigationLogFirstLine();
// Moves the window by a scroll code (2, 3, 4, 5) and redraws; 0x803.
int scrollNavigationLog(int code);
// Prints the title block and the lines; 0x803.
int printNavigationLog(session::Session& session);
// Asks for a name and writes the file; 0x803.
int saveNavigationLog();

}  // namespace cw::reports
