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

std::vector<std::string> gRestartArgs;
platform::CriticalErrorHandler gPrevious = nullptr;
bool gInstalled = false;
bool gHandling = false;
bool gHeadless = false;
bool gAfterCriticalError = false;
bool gStartUpDone = false;

int noRestart(const std::vector<std::string>&) { return kCriticalErrorExitStatus; }

// The failing medium may be the one the session goes to: its failure is
// only a failure here.
bool saveSessionForRestart() {
    platform::CriticalErrorsAsFailures asFailure;
    return reports::writeSession(captureSession()).has_value();
}

void handler(int code) {
    // A second failure while shutting down must not recurse into a second
    // restart; the first one is already on its way out.
    if (gHandling) return;
    gHandling = true;
    const bool restart = criticalErrorRestarts(gHeadless, gAfterCriticalError, gStartUpDone);
    std::vector<std::string> args = gRestartArgs;
    // The restart takes back the session as it is now, or none: a TEMP.DAT
    // left by an earlier hand-over would bring back an older route.
    if (restart && !(gStartUpDone && saveSessionForRestart())) args.push_back(kWithoutSessionOption);
    int status = runCriticalError(code, showCriticalError, shutdown, restart ? execSelf : noRestart, args);
    std::exit(status);
}

}  // namespace

bool criticalErrorRestarts(bool headless, bool afterCriticalError, bool startUpDone) {
    if (headless) return false;
    return !afterCriticalError || startUpDone;
}

void installCriticalErrorHandler(const Options& options) {
    gRestartArgs = restartArguments(options, 'B');
    gRestartArgs.push_back(kAfterCriticalErrorOption);
    gHeadless = options.headless;
    gAfterCriticalError = options.afterCriticalError;
    gStartUpDone = false;
    gHandling = false;
    gPrevious = platform::setCriticalErrorHandler(handler);
    gInstalled = true;
}

void startUpCompleted() { gStartUpDone = true; }

bool handlingCriticalError() { return gHandling; }

void restoreCriticalErrorHandler() {
    if (!gInstalled) return;
    platform::setCriticalErrorHandler(gPrevious);
    gInstalled = false;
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
