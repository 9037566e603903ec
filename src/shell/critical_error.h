// What happens when a disk or printer fails under a command: the problem
// is shown, the program shuts down in order and starts again in mode B, so
// the pilot is back in a clean session instead of inside a half-done command.
#pragma once

#include <string>
#include <vector>

namespace cw::shell {

struct Options;

// Installs the handler over the platform's critical-error hook; the
// restart re-runs this program with the arguments for mode B.
void installCriticalErrorHandler(const Options& options);
// Puts back the handler that was there before (at shutdown).
void restoreCriticalErrorHandler();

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
