// The shell's own commands for the menus: the About box, Exit, the Chart
// Preferences dialog and the dialog where the pilot sets his name. Each
// returns a command result (0 leave, 1 redraw the chart, 2 carry on).
#pragma once

#include <string>

#include "session/session.h"

namespace cw::shell {

// File / About Cirrowend: the version and the navigation data's effective
// date; Esc closes it. 2.
int aboutCommand(session::Session& session);
// File / Exit: asks the exit question; 0 on yes, 2 on no.
int exitCommand(session::Session& session);
// Chart / Preferences: 1 when confirmed with OK (the chart is redrawn),
// 2 when cancelled. PREFS.DAT is rewritten either way.
int chartPreferencesCommand(session::Session& session);
// The dialog over a given chart span (degrees of latitude shown).
int chartPreferencesDialog(session::Session& session, double span_deg);
// The pilot's name for the reports: 2.
int userNameCommand(session::Session& session);
// File / Printer Setup: the printer choices, kept in SETUP.DAT on OK. 2.
int printerSetupCommand(session::Session& session);

// The About box's version line and where it starts.
inline constexpr const char* kVersionText = "3.04";
std::string aboutVersionLine();
// "NavData Effective: MM/DD/YY" from the cycle in APT.DAT, or empty.
std::string aboutDataLine(const session::Session& session);

}  // namespace cw::shell
