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

// What the editor needs from the chart and the shell, which live above this
// library; the shell binds them at start-up. Unbound hooks do nothing.
struct EditorHooks {
    std::function<void()> size_chart_to_route;   // Size Map on the new route
    std::function<void()> draw_chart;            // the full chart redraw
    std::function<std::string()> chart_status;   // the chart's 15-character status field
    std::function<void()> modes_changed;         // menu check flags and panel icons follow the modes
};
void setEditorHooks(EditorHooks hooks);
const EditorHooks& editorHooks();

// The navigation database and the pilot's files: the working directory.
std::filesystem::path editorDataDir();

// --- Menu and key commands ---------------------------------------------------
int quickPlanCommand();
int editRouteCommand();
int insertWaypointModeCommand();  // toggles the Insert Waypoint click mode
int waypointInfoModeCommand();    // toggles the Waypoint Info click mode
int deleteWaypointCommand();      // deletes the marked waypoints
int flipRouteCommand();
int previousLegCommand();         // marks the leg before the marked one and measures it
int nextLegCommand();

// The two chart-click modes; at most one is on.
bool insertClickMode();
bool infoClickMode();
enum class ClickMode { Normal, Info, Insert };
void setClickMode(ClickMode mode);

// --- The route list of the left panel ------------------------------------------
// Controls the panel window carries for the list (scroll bar, key and
// pointer handlers), and their handlers; installRouteList registers them.
std::vector<ui::Control> routeListControls();
void installRouteList();
// Draws the rows (the panel must be open); scrolls so that `keepVisible`
// (a waypoint index) shows when it is not -1.
void drawRouteList(int keepVisible = -1);
int& routeListFirstRow();
inline constexpr int kRouteListRows = 20;
inline constexpr int kRouteListTop = 38, kRouteListRowHeight = 16, kRouteListX = 4;
// The panel's mode icons (normal, information, insert) on row 376, 12
// pixels square; a click on one chooses that mode.
inline constexpr int kModeIconRow = 376;
inline constexpr int kModeIconX[3] = {8, 30, 52};
// The pointer and key handlers of the list (pixel position, navigation code).
int routeListClick(int x, int y, int mods);
int routeListKey(int code);

// Shows the measuring line of the marked waypoints in the status line
// (nothing with fewer than two marks, unless one RNAV fix is marked).
void measureSelection();

// --- Searching what the pilot typed --------------------------------------------
enum SearchKinds : int { kSearchAll = 0, kSearchAirportsAndUsers = 1 };
// Runs the searches over `text` (trailing blanks removed, upper-cased); one
// result is taken at once, several are offered in the pick list, none shows
// `not_found` (a message number). nullopt for nothing found or no choice.
std::optional<navdb::NavRecord> findWaypoint(std::string_view text, SearchKinds kinds, int not_found);
// The pick list alone: the chosen index or nullopt (Esc).
std::optional<size_t> pickWaypoint(const std::vector<navdb::NavRecord>& records);
// One line of the pick list for a record.
std::string pickRowText(const navdb::NavRecord& rec);

// Adds a found record at `index` through the adder of its kind (insert or
// replace/append as addWaypointAt), with the 50-waypoint message on refusal.
// True when the route changed.
bool addSearchResult(const navdb::NavRecord& rec, int index, bool insert);

// The text cut or blank-padded to n characters (the lists' columns).
std::string padText(std::string_view s, size_t n);

// One row of the Edit Route list: identifier, name, description and the
// leg out (airway and MEA, or "DIRECT"; blank for the last waypoint).
std::string editRowText(const RouteWaypoint& wp, bool last);

// The airport information window for an airport waypoint or record, with
// the chart window set to a small square around it for the call.
void showAirportInfoAt(const navdb::GeoPosition& where, std::string_view ident);

}  // namespace cw::route
