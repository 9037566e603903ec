// The main screen's fixed parts: the welcome dialog of a normal start and
// the permanent "Route" panel on the left with its mode icons and
// chart-pan arrows.
#pragma once

#include "session/session.h"
#include "shell/menus.h"
#include "ui/window.h"

namespace cw::shell {

// Shows "Welcome To Cirrowend"; true when the user chose "Quick Plan",
// false for "Chart View" or Esc.
bool showWelcomeDialog();

// The panel window (0,35 to 116,999). The route list adds its controls to
// it before it is opened.
ui::Window& routePanel();
void openRoutePanel(session::Session& session);
void closeRoutePanel();

// The three mode icons on row 376 (normal, waypoint information, insert
// waypoint; the active one shown inverted, chosen by the check flags of the
// Route menu's "Waypoint Info" and "Insert Waypoint") and the four pan
// arrows.
void drawPanelIcons(MenuBar& bar);

enum class PanArrow { North, South, West, East };
// Shows one pan arrow highlighted (while the chart pans) or normal.
void highlightPanArrow(PanArrow arrow, bool on);
// Pixel position of a pan arrow's glyph cell (12 x 12).
void panArrowPosition(PanArrow arrow, int& x, int& y);

}  // namespace cw::shell
