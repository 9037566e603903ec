#include "platform/signals.h"

#include <signal.h>

#include <initializer_list>

namespace cw::platform {

namespace {

volatile sig_atomic_t gTerminate = 0;

void onSignal(int) { gTerminate = 1; }

}  // namespace

void installTerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a wait in progress returns early and sees the flag.
    sa.sa_flags = 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
}

bool terminationRequested() { return gTerminate != 0; }

void clearTerminationRequest() { gTerminate = 0; }

}  // namespace cw::platform
