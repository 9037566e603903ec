// Termination by the system: SIGTERM (logout, shutdown, `timeout`), SIGHUP
// (the terminal went away) and SIGINT (Ctrl-C) only set a flag here; the
// graphics kit sees it at its next wait and the program shuts down in order.
#pragma once

namespace cw::platform {

// Installs the handlers (again harmless).
void installTerminationSignals();
// Whether one of the signals has arrived.
bool terminationRequested();
// Forgets an arrived signal (tests).
void clearTerminationRequest();

}  // namespace cw::platform
