// What happens when a disk or printer fails under a command: the problem
// is shown, the program shuts down in order and starts again in mode B, so
// the pilot is back in a clean session instead of inside a half-done command.
#pragma once

#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "session/session.h"

namespace cw::shell {

struct Options;
struct Program;

// What the installed handler keeps for the run it belongs to.
struct CriticalErrorState {
    std::vector<std::string> restartArgs;
    platform::CriticalErrorHandler previous = nullptr;
    bool installed = false;
    bool handling = false;
    bool headless = false;
    bool afterCriticalError = false;
    bool startUpDone = false;
};

// The exit status of a run that a critical error ended without a restart
// (a scripted run, or the same failure right after a restart). Apart from
// the hand-over statuses 1-5 the launcher acts on.
inline constexpr int kCriticalErrorExitStatus = 6;
// The program's other failures, also apart from the hand-over statuses so
// that the launcher never takes a failure for a request to run something:
// a bad command line, and a start without a screen (no display, a bad
// script, a build without window support, a restart that cannot run).
inline constexpr int kUsageErrorStatus = 64;
inline constexpr int kCannotStartStatus = 69;

// Installs the handler over the platform's critical-error hook. In a window
// the restart re-runs this program in mode B with the same display options;
// a scripted run has no one to start again for, and ends with
// kCriticalErrorExitStatus; so does a failure during the start that
// followed such a restart, so that a lasting fault cannot restart for ever.
void installCriticalErrorHandler(const Options& options, Program& program);
// The start that followed a restart is over: a later failure restarts again.
void startUpCompleted(Program& program);
// The rule: a window restarts, unless this start follows a restart after a
// critical error and has not finished yet; a scripted run never restarts.
bool criticalErrorRestarts(bool headless, bool afterCriticalError, bool startUpDone);
// Whether a critical error is being handled (the program is on its way out).
bool handlingCriticalError(const Program& program);
// Puts back the handler that was there before (at shutdown).
void restoreCriticalErrorHandler(Program& program);

// The steps of the handler, apart so they can be tested: shows the text
// through `show`, runs `stop` (shutdown), then calls `restart` with the
// program's arguments for mode B; `restart` does not return when it works.
// Returns the exit status to end with when the restart could not be made.
using ShowFn = void (*)(int code);
using StopFn = void (*)();
using RestartFn = int (*)(const std::vector<std::string>& args);
int runCriticalError(int code, ShowFn show, StopFn stop, RestartFn restart,
                     const std::vector<std::string>& restartArgs);

// Replaces this process with the program started with `args`; returns a
// failure status only when that could not be done.
int execSelf(const std::vector<std::string>& args);

}  // namespace cw::shell
