// The chart's commands and its part of the main loop's input.
#pragma once

#include "chart/chart_view.h"
#include "chart/identify_at.h"
#include "session/session.h"

namespace cw::chart {

// A left press in the chart area (x >= 75, 17 <= y <= 440) that no mode
// took: the rubber-band zoom, or a click that identifies what is there.
// Ctrl held: identify at once. Returns the command result (1 redraw, 2 carry on).
int chartPress(session::Session& session, int x, int y, int mods);

// The click entry point: identifies what lies at the pixel (x, y) of the
// current window and shows the hits in the status line. The route editor's
// click modes call identifyAt (identify_at.h) themselves for the records.
ChartHits identifyAndShow(session::Session& session, int x, int y);
// The status-line text of a set of hits ("" when nothing was hit).
std::string hitsText(const ChartHits& hits);

// Draws the whole chart for the current window: layers, route, title.
void redrawChart(session::Session& session);
// Only the white chart area and the framed status box (before Quick Plan).
void clearChartArea();

// Once per pass of the main loop: the Locate markers blink.
void refreshChartMarks(session::Session& session);

// --- Commands (return 1 redraw, 2 carry on) ---------------------------------------
int scaleChartCommand(session::Session& session);
int redrawChartCommand(session::Session& session);
int drawChartCommand(session::Session& session);  // the full redraw at once; 2
int locateWaypointCommand(session::Session& session);
int bigPictureCommand(session::Session& session);
int sizeMapCommand(session::Session& session);
int expandChartCommand(session::Session& session);
int panWestCommand(session::Session& session);
int panEastCommand(session::Session& session);
int panNorthCommand(session::Session& session);
int panSouthCommand(session::Session& session);

// Every window change ends here: the window set, its profile selected.
void setChartWindow(session::Session& session, const ChartView& v);

}  // namespace cw::chart
