#include "shell/critical_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos_errors.h"
#include "shell/options.h"
#include "shell/program.h"

namespace cw::shell {

namespace {

std::vector<std::string> gRestartArgs;
platform::CriticalErrorHandler gPrevious = nullptr;
bool gInstalled = false;
bool gHandling = false;

void handler(int code) {
    // A second failure while shutting down must not recurse into a second
    // restart; the first one is already on its way out.
    if (gHandling) return;
    gHandling = true;
    int status = runCriticalError(code, showCriticalError, shutdown, execSelf, gRestartArgs);
    std::exit(status);
}

}  // namespace

void installCriticalErrorHandler(const Options& options) {
    gRestartArgs = restartArguments(options, 'B');
    gPrevious = platform::setCriticalErrorHandler(handler);
    gInstalled = true;
}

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
    return 1;  // only reached when exec failed
}

}  // namespace cw::shell
