// The settings kept between runs: SETUP.DAT (printer settings, display
// variant, user-waypoint counter) and PREFS.DAT (what the chart shows at each
// of its seven scale levels). Both live in the working directory; a missing,
// short or damaged file gives the defaults and never stops the program.
#pragma once

#include "chart/display_profile.h"
#include "session/settings.h"

namespace cw::shell {

using chart::DisplayProfile;
using chart::PreferenceTable;
using chart::kPrefsFileName;
using chart::kPrefsVersion;
using chart::kProfileBytesV1;
using chart::kProfileBytesV2;
using chart::kProfileBytesV3;
using chart::kProfileLevels;
using chart::kVorHigh;
using chart::kVorLow;
using chart::defaultPreferences;
using chart::levelForSpan;
using chart::decodePreferences;
using chart::encodePreferences;
using chart::readProfile;
using chart::writeProfile;
using chart::formatHundreds;
using chart::parseHundreds;
using session::Settings;
using session::FileLoad;
using session::kSetupFileName;
using session::kSetupBytes;
using session::kSetupLimitsTag;
using session::kSetupLimitsBytes;
using session::kSetupUnitsTag;
using session::kSetupUnitsBytes;
using session::kMaxFuelReserveMin;
using session::kMaxWindStationLimitNm;
using session::decodeSetup;
using session::encodeSetup;

// --- SETUP.DAT ---------------------------------------------------------------

// The program's settings, one for the whole run.
Settings& settings();

// Reads SETUP.DAT into settings() (defaults where it is missing or short)
// and hands its planning limits and units to the computations' screens
// (units not chosen come from the locale, read on the first call).
FileLoad loadSetup();
// Writes settings() to SETUP.DAT (all fields). False when it cannot be written;
// the old file is then kept. Programs sharing the directory save one after
// the other, and fields another one changed since this one read the file
// are taken from the file first, so neither loses a change.
[[nodiscard]] bool saveSetup();
// The next user waypoint number, taken and saved under the same lock, so
// two programs never take the same one.
int32_t takeUserWaypointNumber();
// Start-up: load, then write back at once so the file always exists. A
// directory that cannot be written (read-only, full) is no critical error
// here: the settings stay in memory for the run and `written` says so.
FileLoad loadAndRewriteSetup(bool* written = nullptr);

// Hands the limits and units of settings() to the computations and reports.
void applyPlanningSettings();

// Hands the printer fields of settings() to the printer channel.
void applyPrinterSettings();

// --- PREFS.DAT -----------------------------------------------------------------

// The seven-level table and the active profile (a copy of the entry of the
// current level that all chart drawing uses), one each for the whole run.
PreferenceTable& preferenceTable();
DisplayProfile& activeProfile();

// Reads PREFS.DAT into preferenceTable(); a missing or damaged file leaves
// the table as it is (the defaults at start-up).
FileLoad loadPrefs();
inline FileLoad loadPreferences() { return loadPrefs(); }
// Writes preferenceTable() to PREFS.DAT. False when it cannot be written.
[[nodiscard]] bool savePrefs();
// Copies the active profile into the entry of the level for the current
// span, then writes PREFS.DAT.
[[nodiscard]] bool savePreferences(double span_deg);

// --- The Chart Preferences dialog's model ----------------------------------------
// The dialog (built in the toolkit) works on activeProfile() directly:
//   PreferencesEdit edit;               // keeps a copy of the active profile
//   ... check boxes toggle fields of activeProfile() ...
//   fields show formatHundreds(...), OK reads them back with parseHundreds(...)
//   int result = edit.finish(confirmed, span_deg);
// finish restores the copy when cancelled and saves PREFS.DAT either way
// (a cancelled dialog still rewrites the file, with the unchanged values).
class PreferencesEdit {
public:
    PreferencesEdit() : saved_(activeProfile()) {}
    const DisplayProfile& saved() const { return saved_; }
    // 1 (redraw the chart) when confirmed, 2 when cancelled. `saved` says
    // whether PREFS.DAT was written.
    int finish(bool confirmed, double span_deg, bool* saved = nullptr);

private:
    DisplayProfile saved_;
};

}  // namespace cw::shell
