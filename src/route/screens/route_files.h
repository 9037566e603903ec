// The File menu's route commands: New, Open, Save, Save As, Append and
// Delete, with their file pickers, questions and messages.
#pragma once

#include "route/route.h"
#include "session/session.h"

namespace cw::route {

// Menu commands; they return the main loop's result (1 redraw, 2 carry on).
int newRouteCommand(session::Session& session);
int openRouteCommand(session::Session& session);     // 1 when a route was loaded, else 2
int saveRouteCommand(session::Session& session);     // Save As when the route has no file name yet
int saveRouteAsCommand(session::Session& session);
int appendRouteCommand(session::Session& session);
// A .gpx, .fpl or .fms route read as cirro import reads it, in place of the
// route; a file it cannot read is named with what is wrong. 1 when read.
int importRouteCommand(session::Session& session);
int deleteRouteCommand(session::Session& session);

}  // namespace cw::route
