#include "shell/critical_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos_errors.h"
#include "reports/session.h"
#include "shell/handover.h"
#include "shell/options.h"
#include "shell/program.h"

namespace cw::shell {

namespace {

int noRestart(const std::vector<std::string>&) { return kCriticalErrorExitStatus; }

// The failing medium may be the one the session goes to: its failure is
// only a failure here.
bool saveSessionForRestart(session::Session& session) {
    platform::CriticalErrorsAsFailures asFailure;
    return reports::writeSession(captureSession(session)).has_value();
}

// The platform calls this inside the failing operation, without a context:
// the run is the one that installed it (runningProgram()).
void handler(int code) {
    Program* program = runningProgram();
    if (!program) return;
    CriticalErrorState& s = program->critical;
    // A second failure while shutting down must not recurse into a second
    // restart; the first one is already on its way out.
    if (s.handling) return;
    s.handling = true;
    const bool restart = criticalErrorRestarts(s.headless, s.afterCriticalError, s.startUpDone);
    std::vector<std::string> args = s.restartArgs;
    // The restart takes back the session as it is now, or none: a TEMP.DAT
    // left by an earlier hand-over would bring back an older route.
    if (restart && !(s.startUpDone && saveSessionForRestart(program->session)))
        args.push_back(kWithoutSessionOption);
    const ShowFn show = [](int c) { showCriticalError(*runningProgram(), c); };
    const StopFn stop = [] { shutdown(*runningProgram()); };
    int status = runCriticalError(code, show, stop, restart ? execSelf : noRestart, args);
    std::exit(status);
}

}  // namespace

bool criticalErrorRestarts(bool headless, bool afterCriticalError, bool startUpDone) {
    if (headless) return false;
    return !afterCriticalError || startUpDone;
}

void installCriticalErrorHandler(const Options& options, Program& program) {
    CriticalErrorState& s = program.critical;
    s.restartArgs = restartArguments(options, 'B');
    s.restartArgs.push_back(kAfterCriticalErrorOption);
    s.headless = options.headless;
    s.afterCriticalError = options.afterCriticalError;
    s.startUpDone = false;
    s.handling = false;
    s.previous = platform::setCriticalErrorHandler(handler);
    s.installed = true;
}

void startUpCompleted(Program& program) { program.critical.startUpDone = true; }

bool handlingCriticalError(const Program& program) { return program.critical.handling; }

void restoreCriticalErrorHandler(Program& program) {
    CriticalErrorState& s = program.critical;
    if (!s.installed) return;
    platform::setCriticalErrorHandler(s.previous);
    s.installed = false;
}

int runCriticalError(int code, ShowFn show, StopFn stop, RestartFn restart,
                     const std::vector<std::string>& restartArgs) {
    show(code);
    stop();
    int status = restart(restartArgs);
    if (status == kCriticalErrorExitStatus)
        std::fprintf(stderr, "cirrowend: \"%s\"; the program ends\n", std::string(platform::criticalErrorText(code)).c_str());
    else
        std::fprintf(stderr, "cirrowend: could not restart after \"%s\"\n",
                     std::string(platform::criticalErrorText(code)).c_str());
    return status;
}

int execSelf(const std::vector<std::string>& args) {
    std::vector<std::string> all{"cirrowend"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    return kCannotStartStatus;  // only reached when exec failed
}

}  // namespace cw::shell
