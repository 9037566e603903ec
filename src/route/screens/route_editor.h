// The route editor's screens: Quick Plan, Edit Route, the route list of the
// left panel with its marks and measuring line, the chart-click modes and
// the Route menu's editing commands. Each command returns the main loop's
// result (1 redraw the chart, 2 carry on).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navdb/nav_record.h"
#include "route/route.h"
#include "route/route_edit.h"
#include "session/session.h"
#include "ui/action_ranges.h"
#include "ui/window.h"

namespace cw::route {

// Action numbers of the route editor's dialogs and of the panel's list.
enum : int {
    kActPick = ui::kPickListActions.first,     // the pick list of search results
    kActEdit = ui::kEditRouteActions.first,    // Edit Route
    kActQuick = ui::kQuickPlanActions.first,   // Quick Plan
    kActPanel = ui::kRoutePanelActions.first,  // the route list of the left panel
};

// --- Menu and key commands ---------------------------------------------------
int quickPlanCommand(session::Session& session);
int editRouteCommand(session::Session& session);
int insertWaypointModeCommand(session::Session& session);  // toggles the Insert Waypoint click mode
int waypointInfoModeCommand(session::Session& session);    // toggles the Waypoint Info click mode
int deleteWaypointCommand(session::Session& session);      // deletes the marked waypoints
int flipRouteCommand(session::Session& session);
int previousLegCommand(session::Session& session);         // marks the leg before the marked one and measures it
int nextLegCommand(session::Session& session);

// The two chart-click modes, kept in the session; at most one is on.
bool insertClickMode(session::Session& session);
bool infoClickMode(session::Session& session);
enum class ClickMode { Normal, Info, Insert };
void setClickMode(session::Session& session, ClickMode mode);

// --- The route list of the left panel ------------------------------------------
// Controls the panel window carries for the list (scroll bar, key and
// pointer handlers), and their handlers; installRouteList registers them.
std::vector<ui::Control> routeListControls();
void installRouteList(session::Session& session);
// Draws the rows (the panel must be open); scrolls so that `keepVisible`
// (a waypoint index) shows when it is not -1.
void drawRouteList(session::Session& session, int keepVisible = -1);
int& routeListFirstRow(session::Session& session);
inline constexpr int kRouteListRows = 20;
inline constexpr int kRouteListTop = 38, kRouteListRowHeight = 16, kRouteListX = 4;
// The panel's mode icons (normal, information, insert) on row 376, 12
// pixels square; a click on one chooses that mode.
inline constexpr int kModeIconRow = 376;
inline constexpr int kModeIconX[3] = {8, 30, 52};
// The pointer and key handlers of the list (pixel position, navigation code).
int routeListClick(session::Session& session, int x, int y, int mods);
int routeListKey(session::Session& session, int code);

// Shows the measuring line of the marked waypoints in the status line
// (nothing with fewer than two marks, unless one RNAV fix is marked).
void measureSelection(session::Session& session);

// --- Searching what the pilot typed --------------------------------------------
enum SearchKinds : int { kSearchAll = 0, kSearchAirportsAndUsers = 1 };
// Runs the searches over `text` (trailing blanks removed, upper-cased); one
// result is taken at once, several are offered in the pick list, none shows
// `not_found` (a message number). nullopt for nothing found or no choice.
std::optional<navdb::NavRecord> findWaypoint(session::Session& session, std::string_view text, SearchKinds kinds, int not_found);
// The pick list alone: the chosen index or nullopt (Esc).
std::optional<size_t> pickWaypoint(const std::vector<navdb::NavRecord>& records);
// One line of the pick list for a record.
std::string pickRowText(const navdb::NavRecord& rec);

// Adds a found record at `index` through the adder of its kind (insert or
// replace/append as addWaypointAt), with the 50-waypoint message on refusal.
// True when the route changed.
bool addSearchResult(session::Session& session, const navdb::NavRecord& rec, int index, bool insert);

// The text cut or blank-padded to n characters (the lists' columns).
std::string padText(std::string_view s, size_t n);

// One row of the Edit Route list: identifier, name, description and the
// leg out (airway and MEA, or "DIRECT"; blank for the last waypoint).
std::string editRowText(const RouteWaypoint& wp, bool last);

// The airport information window for an airport waypoint or record, with
// the chart window set to a small square around it for the call.
void showAirportInfoAt(session::Session& session, const navdb::GeoPosition& where, std::string_view ident);

}  // namespace cw::route
