// One run of the program: start-up in its fixed order, the main loop that
// turns input into commands, and the ordered shutdown.
#pragma once

#include <optional>

#include "chart/chart_view.h"
#include "shell/commands.h"

namespace cw::shell {

struct Options;

// The entry point's body: start-up, main loop, shutdown. Returns the exit
// status for a normal end (hand-over commands end the process themselves).
int runProgram(const Options& options);

// Releases everything in reverse order of start-up. Safe to call twice
// (a hand-over or a critical error may run it before the process ends).
void shutdown();

// The critical-error box for DOS code 0-12 (on the console when the screen
// is not up).
void showCriticalError(int code);

// One pass of input handling; the command to run, or none.
std::optional<Command> eventLoopStep(session::Session& session);

}  // namespace cw::shell
