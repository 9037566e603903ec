// The automatic route builders as commands (F5, F6, F7 and the Route menu's
// Automatic sub-menu; Quick Plan runs them too). Each works on the marked
// pair of waypoints (the `selected` field) or the whole route's two ends, and
// returns the main loop's result (1 redraw, 2 carry on).
#pragma once

#include <filesystem>

#include "session/session.h"

namespace cw::route {

int greatCircleCommand(session::Session& session);
int lowAltitudeAirwaysCommand(session::Session& session);
int pointToPointCommand(session::Session& session);

// Where the builders read the navigation files (the session's folder
// unless set; tests point it at a database of their own).
void setBuilderDataDirectory(session::Session& session, const std::filesystem::path& dir);
[[nodiscard]] const std::filesystem::path& builderDataDirectory(session::Session& session);

}  // namespace cw::route
