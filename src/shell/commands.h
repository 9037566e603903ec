// Every command the menus and function keys can run, and the one table
// that binds them into the session. A command returns 0 (leave the
// program), 1 (carry on and redraw the chart) or 2 (carry on).
#pragma once

#include "session/session.h"

namespace cw::shell {

using session::Command;
using session::CommandId;
using session::noCommand;

// Binds every built command into the session's table, once at start; ids
// whose screens are not built stay bound to noCommand.
void bindCommands(session::Session& session);

}  // namespace cw::shell
