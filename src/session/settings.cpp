#include "session/settings.h"

#include <algorithm>
#include <cstdio>

#include "platform/bytes.h"
#include "platform/dos_errors.h"
#include "platform/files.h"
#include "session/session.h"

namespace cw::session {

using platform::ByteReader;
using platform::ByteWriter;

Settings decodeSetup(std::span<const uint8_t> bytes, FileLoad* how) {
    Settings s;
    ByteReader r(bytes);
    // A field is taken only when all its bytes are there; the first one cut
    // short ends the reading, so it and every later field keep the default.
    auto i16 = [&](int16_t& f) {
        if (r.remaining() < 2) return false;
        f = r.i16();
        return true;
    };
    auto i32 = [&](int32_t& f) {
        if (r.remaining() < 4) return false;
        f = r.i32();
        return true;
    };
    auto f64 = [&](double& f) {
        if (r.remaining() < 8) return false;
        f = r.f64();
        return true;
    };
    bool first = i16(s.displayVariant) && i16(s.printerPort) && i16(s.reserved3) &&
                 i16(s.reserved4) && i16(s.reserved5);
    // Fields 6-10 are optional: older files end after field 5.
    bool endsAfterFirst = first && r.remaining() == 0;
    bool all = first && i16(s.printerModel) && f64(s.printScaleH) && f64(s.printScaleV) &&
               i16(s.printMode) && i32(s.userWaypointCounter);
    if (how) *how = all || endsAfterFirst ? FileLoad::Read : FileLoad::Short;
    // Tagged blocks follow the classic fields: the planning limits, then the
    // units. An unknown tag ends the reading; older files have none.
    while (all && r.remaining() >= 4) {
        char tag[4];
        for (char& c : tag) c = static_cast<char>(r.u8());
        auto is = [&](const char (&want)[4]) { return std::equal(tag, tag + 4, want); };
        if (is(kSetupLimitsTag) && r.remaining() >= kSetupLimitsBytes - 4) {
            const int16_t reserve = r.i16(), limit = r.i16();
            if (reserve >= 0 && reserve <= kMaxFuelReserveMin) s.fuelReserveMin = reserve;
            if (limit >= 0 && limit <= kMaxWindStationLimitNm) s.windStationLimitNm = limit;
        } else if (is(kSetupUnitsTag) && r.remaining() >= kSetupUnitsBytes - 4) {
            const int16_t fuel = r.i16(), paper = r.i16(), dates = r.i16();
            if (fuel >= 0 && fuel <= 3) s.fuelUnit = static_cast<platform::FuelUnit>(fuel);
            if (paper >= 0 && paper <= 2) s.paperSize = static_cast<platform::PaperSize>(paper);
            if (dates >= 0 && dates <= 2) s.dateOrder = static_cast<platform::DateOrder>(dates);
        } else {
            break;
        }
    }
    return s;
}

std::vector<uint8_t> encodeSetup(const Settings& s) {
    ByteWriter w;
    w.i16(s.displayVariant);
    w.i16(s.printerPort);
    w.i16(s.reserved3);
    w.i16(s.reserved4);
    w.i16(s.reserved5);
    w.i16(s.printerModel);
    w.f64(s.printScaleH);
    w.f64(s.printScaleV);
    w.i16(s.printMode);
    w.i32(s.userWaypointCounter);
    const Settings defaults;
    if (s.fuelReserveMin != defaults.fuelReserveMin || s.windStationLimitNm != defaults.windStationLimitNm) {
        for (char c : kSetupLimitsTag) w.u8(static_cast<uint8_t>(c));
        w.i16(s.fuelReserveMin);
        w.i16(s.windStationLimitNm);
    }
    if (s.fuelUnit != defaults.fuelUnit || s.paperSize != defaults.paperSize || s.dateOrder != defaults.dateOrder) {
        for (char c : kSetupUnitsTag) w.u8(static_cast<uint8_t>(c));
        w.i16(static_cast<int16_t>(s.fuelUnit));
        w.i16(static_cast<int16_t>(s.paperSize));
        w.i16(static_cast<int16_t>(s.dateOrder));
    }
    return w.data();
}

// --- The session's SETUP.DAT and PREFS.DAT -------------------------------------

namespace {

// Another program (cirro, a second window) may have changed other fields
// since `base` was read: they are taken, so that a save keeps both programs'
// changes. Numbers taken from the user waypoint counter are added to the file's.
void mergeFileChanges(Settings& mine, const Settings& base, const Settings& file) {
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
}

}  // namespace

FileLoad Session::loadSetup() {
    auto bytes = platform::readWholeFile(folder_ / kSetupFileName);
    FileLoad how = FileLoad::Missing;
    settings_ = bytes ? decodeSetup(*bytes, &how) : Settings{};
    setup_seen_ = settings_;
    applyPlanningSettings();
    return how;
}

void Session::applyPlanningSettings() {
    limits_ = {settings_.fuelReserveMin, settings_.windStationLimitNm};
    static const platform::Units locale = platform::unitsFromLocale();
    platform::setUnits(settings_.fuelUnit, settings_.paperSize, settings_.dateOrder, locale);
}

void Session::takeOtherProgramsChanges() {
    if (auto bytes = platform::readWholeFile(folder_ / kSetupFileName)) {
        const Settings file = decodeSetup(*bytes);
        mergeFileChanges(settings_, setup_seen_, file);
        setup_seen_ = file;
        applyPlanningSettings();
    }
}

bool Session::saveSetup() {
    const platform::UpdateLock lock(folder_);
    takeOtherProgramsChanges();
    if (!platform::writeFileAtomically(folder_ / kSetupFileName, encodeSetup(settings_))) return false;
    setup_seen_ = settings_;
    return true;
}

int32_t Session::takeUserWaypointNumber() {
    const platform::UpdateLock lock(folder_);
    takeOtherProgramsChanges();
    const int32_t n = settings_.userWaypointCounter++;
    (void)saveSetup();
    return n;
}

FileLoad Session::loadAndRewriteSetup(bool* written) {
    const platform::UpdateLock lock(folder_);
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
    return how;
}

FileLoad Session::loadPrefs() {
    auto bytes = platform::readWholeFile(folder_ / chart::kPrefsFileName);
    if (!bytes) return FileLoad::Missing;
    auto table = chart::decodePreferences(*bytes);
    if (!table) return FileLoad::Damaged;
    preferences_ = *table;
    return FileLoad::Read;
}

bool Session::savePrefs() {
    return platform::writeFileAtomically(folder_ / chart::kPrefsFileName, chart::encodePreferences(preferences_));
}

bool Session::savePreferences(double span_deg) {
    const platform::UpdateLock lock(folder_);
    if (auto bytes = platform::readWholeFile(folder_ / chart::kPrefsFileName))
        if (auto table = chart::decodePreferences(*bytes)) preferences_ = *table;
    preferences_[chart::levelForSpan(span_deg, preferences_)] = chart_.profile;
    return savePrefs();
}

}  // namespace cw::session
