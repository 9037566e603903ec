#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/bytes.h"
#include "platform/dos_errors.h"
#include "platform/files.h"
#include "ui/printer_channel.h"

namespace cw::shell {

using platform::ByteReader;
using platform::ByteWriter;

// --- SETUP.DAT ---------------------------------------------------------------

Settings& settings() {
    static Settings s;
    return s;
}

namespace {

// SETUP.DAT as this program last read or wrote it: what differs from it in
// settings() is this program's own change, the rest is the file's.
Settings& lastSeenSetup() {
    static Settings s;
    return s;
}

// Another program (cirro, a second window) may have changed other fields
// since: they are taken, so that a save keeps both programs' changes.
// Numbers taken from the user waypoint counter are added to the file's.
void takeOtherProgramsChanges(const Settings& file) {
    Settings& mine = settings();
    const Settings& base = lastSeenSetup();
    auto field = [&](auto member) {
        if (mine.*member == base.*member) mine.*member = file.*member;
    };
    field(&Settings::displayVariant);
    field(&Settings::printerPort);
    field(&Settings::reserved3);
    field(&Settings::reserved4);
    field(&Settings::reserved5);
    field(&Settings::printerModel);
    field(&Settings::printScaleH);
    field(&Settings::printScaleV);
    field(&Settings::printMode);
    field(&Settings::fuelReserveMin);
    field(&Settings::windStationLimitNm);
    field(&Settings::fuelUnit);
    field(&Settings::paperSize);
    field(&Settings::dateOrder);
    mine.userWaypointCounter = file.userWaypointCounter + (mine.userWaypointCounter - base.userWaypointCounter);
    lastSeenSetup() = file;
    applyPlanningSettings();
}

void takeOtherProgramsChanges() {
    if (auto bytes = platform::readWholeFile(kSetupFileName)) takeOtherProgramsChanges(decodeSetup(*bytes));
}

}  // namespace

FileLoad loadSetup() {
    auto bytes = platform::readWholeFile(kSetupFileName);
    FileLoad how = FileLoad::Missing;
    settings() = bytes ? decodeSetup(*bytes, &how) : Settings{};
    lastSeenSetup() = settings();
    applyPlanningSettings();
    return how;
}

void applyPlanningSettings() {
    const Settings& s = settings();
    compute::planningLimits() = {s.fuelReserveMin, s.windStationLimitNm};
    static const platform::Units locale = platform::unitsFromLocale();
    platform::setUnits(s.fuelUnit, s.paperSize, s.dateOrder, locale);
}

bool saveSetup() {
    const platform::UpdateLock lock(".");
    takeOtherProgramsChanges();
    if (!platform::writeFileAtomically(kSetupFileName, encodeSetup(settings()))) return false;
    lastSeenSetup() = settings();
    return true;
}

int32_t takeUserWaypointNumber() {
    const platform::UpdateLock lock(".");
    takeOtherProgramsChanges();
    const int32_t n = settings().userWaypointCounter++;
    (void)saveSetup();
    return n;
}

FileLoad loadAndRewriteSetup(bool* written) {
    const platform::UpdateLock lock(".");
    FileLoad how = loadSetup();
    bool ok = false;
    {
        platform::CriticalErrorsAsFailures quiet;
        ok = saveSetup();
    }
    if (!ok)
        std::fprintf(stderr, "%s could not be written; the settings stay as they are for this run.\n",
                     kSetupFileName);
    if (written) *written = ok;
    applyPrinterSettings();
    return how;
}

void applyPrinterSettings() {
    const Settings& s = settings();
    ui::PrinterSettings p;
    p.port = s.printerPort;
    p.model = s.printerModel;
    p.mode = s.printMode;
    p.scaleH = s.printScaleH;
    p.scaleV = s.printScaleV;
    ui::setPrinterSettings(p);
}

// --- PREFS.DAT -----------------------------------------------------------------

PreferenceTable& preferenceTable() {
    static PreferenceTable t = defaultPreferences();
    return t;
}

DisplayProfile& activeProfile() {
    static DisplayProfile p = defaultPreferences()[0];
    return p;
}

FileLoad loadPrefs() {
    auto bytes = platform::readWholeFile(kPrefsFileName);
    if (!bytes) return FileLoad::Missing;
    auto table = decodePreferences(*bytes);
    if (!table) return FileLoad::Damaged;
    preferenceTable() = *table;
    return FileLoad::Read;
}

bool savePrefs() {
    return platform::writeFileAtomically(kPrefsFileName, encodePreferences(preferenceTable()));
}

bool savePreferences(double span_deg) {
    // Only this level's entry is the pilot's change: the others are taken
    // as the file has them now, which another program may have changed.
    const platform::UpdateLock lock(".");
    if (auto bytes = platform::readWholeFile(kPrefsFileName))
        if (auto table = decodePreferences(*bytes)) preferenceTable() = *table;
    preferenceTable()[levelForSpan(span_deg, preferenceTable())] = activeProfile();
    return savePrefs();
}

int PreferencesEdit::finish(bool confirmed, double span_deg, bool* saved) {
    if (!confirmed) activeProfile() = saved_;
    const bool ok = savePreferences(span_deg);
    if (saved) *saved = ok;
    return confirmed ? 1 : 2;
}

}  // namespace cw::shell
