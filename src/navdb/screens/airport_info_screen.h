// Airport information and user waypoints as the screens open them: from
// the route editor's airport rows, Waypoint Info clicks and Alt+click on
// the chart, the Chart menu's User Waypoint item and the About box. Files
// are the session folder's.
#pragma once

#include <cstdint>
#include <filesystem>

#include "navdb/records.h"
#include "session/session.h"

namespace cw::navdb {

// The airport information window for one airport record; returns when the
// pilot closes it.
void showAirportInfo(session::Session& session, const AptRecord& apt);
// The window for the session's airportToShow(), taken from it; 2.
int airportInfoCommand(session::Session& session);
// The window's Save (".APT" file) and Print actions; both return the
// dialog result 0x803.
int saveAirportInfo(const std::filesystem::path& dir, const AptRecord& apt);
int printAirportInfo(const std::filesystem::path& dir, const AptRecord& apt);

// Alt+click on the chart: the user-waypoint editor opened on a new waypoint
// at the position (offset degrees: latitude + 90, west longitude + 180).
// Returns the command result (1 redraw, 2 carry on).
// New waypoints are numbered from the session's SETUP.DAT counter.
int newUserWaypointAt(session::Session& session, double lat_offset_deg, double lon_offset_deg);

// The Chart menu's User Waypoint command: the list window with New, Edit
// and Delete. Returns 1 (the chart's user-waypoint layer is redrawn).
int userWaypointList(session::Session& session);

// The NavData cycle check: the obsolete-data caution when the database's
// cycle has expired, at most once per run; as a command (2) for the chart's
// redraw, which asks the session for it.
void checkNavDataAge(session::Session& session);
int checkNavDataCommand(session::Session& session);
// Whether the caution was shown in this run (kept across a hand-over by the
// session file).
bool navDataCautionShown(session::Session& session);
void setNavDataCautionShown(session::Session& session, bool shown);

// Draws "NavData Effective:" and the cycle's date at (x, y) in SYSTEM16,
// colour fg on bg; nothing when the database has no known cycle.
void showNavDataEffective(session::Session& session, int x, int y, int fg, int bg);

}  // namespace cw::navdb
