// What the shell adds to the session's settings: the printer channel set
// from SETUP.DAT, and the model of the Chart Preferences dialog.
#pragma once

#include "chart/display_profile.h"
#include "session/session.h"
#include "session/settings.h"

namespace cw::shell {

using chart::DisplayProfile;
using session::FileLoad;
using session::Settings;

// Hands the printer fields of the settings to the printer channel.
void applyPrinterSettings(const Settings& s);

// Start-up: the session's SETUP.DAT loaded and written back at once (see
// Session::loadAndRewriteSetup), then its printer fields handed to the
// printer channel.
FileLoad loadAndRewriteSetup(session::Session& session, bool* written = nullptr);

// --- The Chart Preferences dialog's model ----------------------------------------
// The dialog (built in the toolkit) works on the session's active profile:
//   PreferencesEdit edit(session);      // keeps a copy of the active profile
//   ... check boxes toggle fields of the active profile ...
//   fields show formatHundreds(...), OK reads them back with parseHundreds(...)
//   int result = edit.finish(confirmed, span_deg);
// finish restores the copy when cancelled and saves PREFS.DAT either way
// (a cancelled dialog still rewrites the file, with the unchanged values).
class PreferencesEdit {
public:
    explicit PreferencesEdit(session::Session& session) : session_(session), saved_(session.activeProfile()) {}
    const DisplayProfile& saved() const { return saved_; }
    // 1 (redraw the chart) when confirmed, 2 when cancelled. `saved` says
    // whether PREFS.DAT was written.
    int finish(bool confirmed, double span_deg, bool* saved = nullptr);

private:
    session::Session& session_;
    DisplayProfile saved_;
};

}  // namespace cw::shell
