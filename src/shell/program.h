// One run of the program: start-up in its fixed order, the main loop that
// turns input into commands, and the ordered shutdown.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "chart/chart_view.h"
#include "session/instance_lock.h"
#include "shell/commands.h"
#include "shell/critical_error.h"
#include "shell/cursor_readout.h"
#include "shell/menus.h"

namespace cw::shell {

struct Options;

// One run of the program: its session and what start-up, the main loop,
// the critical-error handler and shutdown keep between their steps. Owned
// by runProgram.
struct Program {
    session::Session session;  // the run's objects, on the working directory
    char startMode = ' ';      // kept for the steps that differ by it
    bool running = false;      // between start-up and shutdown
    bool leaveRequested = false;  // the window was closed
    // Set by the welcome dialog's "Quick Plan", cleared by start-up and
    // after every command; while set the main loop runs Quick Plan instead
    // of waiting for input.
    int quickPlanRequest = 0;
    // The folder of this process's swap files (empty with extended memory).
    std::filesystem::path swapFolder;
    // Whether the last pass took any input; the main loop sleeps only when not.
    bool tookInput = false;
    CursorReadout readout;
    MenuState menus;
    session::InstanceLock lock;
    CriticalErrorState critical;
};

// The entry point's body: start-up, main loop, shutdown. Returns the exit
// status for a normal end (hand-over commands end the process themselves).
int runProgram(const Options& options);

// The program runProgram is running, for what the platform calls without a
// context (the critical-error handler) and for the hand-overs, which end
// the process from inside a command of the session; null outside
// runProgram.
Program* runningProgram();

// Releases everything in reverse order of start-up. Safe to call twice
// (a hand-over or a critical error may run it before the process ends).
void shutdown(Program& program);
// Shuts down the running program, if any (a hand-over's end).
void shutdown();

// The critical-error box for DOS code 0-12 (on the console when the screen
// is not up).
void showCriticalError(const Program& program, int code);

// What the main loop runs: a command of the table, or a chart press with
// its point.
using LoopCommand = std::function<int(session::Session&)>;
// One pass of input handling; the command to run, or none.
std::optional<LoopCommand> eventLoopStep(Program& program);

}  // namespace cw::shell
