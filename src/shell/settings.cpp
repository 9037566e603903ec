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

namespace {

struct DefaultRow {
    float threshold;
    int16_t vor[3], ndb[2], apt[3], intx[2], awy[3], flag28, geo, flag32, city[2], sua[2], flag42,
        suaLabel;
};

PreferenceTable buildDefaults() {
    static const DefaultRow rows[kProfileLevels] = {
        {20.0f, {1, 0, 1}, {0, 0}, {1, 0, 100}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {12.0f, {1, 0, 1}, {0, 0}, {1, 0, 50}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {7.0f, {1, 1, 1}, {1, 0}, {1, 0, 25}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {4.0f, {1, 1, 1}, {1, 0}, {1, 0, 0}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {2.0f, {1, 1, 3}, {1, 0}, {1, 0, 0}, {0, 0}, {1, 0, 0}, 0, 1, 1, {1, 1}, {1, 1}, 1, 1},
        {1.0f, {1, 1, 3}, {1, 1}, {1, 1, 0}, {1, 0}, {1, 0, 1}, 0, 1, 1, {1, 1}, {1, 1}, 1, 1},
        {0.5f, {1, 1, 3}, {1, 1}, {1, 1, 0}, {1, 1}, {1, 1, 1}, 1, 1, 1, {1, 1}, {1, 1}, 1, 1},
    };
    PreferenceTable t;
    for (int i = 0; i < kProfileLevels; ++i) {
        const DefaultRow& d = rows[i];
        DisplayProfile& p = t[i];
        p.threshold_deg = d.threshold;
        p.vorDisplay = d.vor[0], p.vorIdent = d.vor[1], p.vorClasses = d.vor[2];
        p.ndbDisplay = d.ndb[0], p.ndbIdent = d.ndb[1];
        p.aptDisplay = d.apt[0], p.aptIdent = d.apt[1], p.aptMinRunway_100ft = d.apt[2];
        p.intDisplay = d.intx[0], p.intIdent = d.intx[1];
        p.lowAirways = d.awy[0], p.airwayIdent = d.awy[1], p.highAirways = d.awy[2];
        p.reserved28 = d.flag28;
        p.geography = d.geo;
        p.reserved32 = d.flag32;
        p.cityDisplay = d.city[0], p.cityName = d.city[1];
        p.suaRestrictedMoa = d.sua[0], p.suaTcaArsa = d.sua[1];
        p.reserved42 = d.flag42;
        p.suaLabels = d.suaLabel;
        // The pilot's own points are few and always wanted, at every scale.
        p.userWaypoints = 1;
    }
    return t;
}

// The 22 words at offsets 0-42, in file order.
template <class F>
void forEachWord(DisplayProfile& p, F&& f) {
    int16_t* words[] = {&p.vorDisplay,   &p.vorIdent,   &p.vorClasses,  &p.ndbDisplay,
                        &p.ndbIdent,     &p.aptDisplay, &p.aptIdent,    &p.aptMinRunway_100ft,
                        &p.aptSecondRunway_100ft,       &p.intDisplay,  &p.intIdent,
                        &p.lowAirways,   &p.airwayIdent, &p.highAirways, &p.reserved28,
                        &p.geography,    &p.reserved32, &p.cityDisplay, &p.cityName,
                        &p.suaRestrictedMoa, &p.suaTcaArsa, &p.reserved42};
    static_assert(sizeof words / sizeof words[0] == 22);
    for (int16_t* w : words) f(*w);
}

}  // namespace

const PreferenceTable& defaultPreferences() {
    static const PreferenceTable t = buildDefaults();
    return t;
}

PreferenceTable& preferenceTable() {
    static PreferenceTable t = defaultPreferences();
    return t;
}

DisplayProfile& activeProfile() {
    static DisplayProfile p = defaultPreferences()[0];
    return p;
}

int levelForSpan(double span_deg, const PreferenceTable& table) {
    int level = kProfileLevels - 1;
    for (int i = kProfileLevels - 1; i >= 0; --i)
        if (span_deg > table[i].threshold_deg) level = i;
    return level;
}

std::optional<PreferenceTable> decodePreferences(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    int version = r.i16();
    if (!r.ok()) return std::nullopt;
    if (version < 2) {
        version = 1;
        r.seek(0);
    }
    if (version > kPrefsVersion) return std::nullopt;
    size_t recordBytes = version == 1 ? kProfileBytesV1 : version == 2 ? kProfileBytesV2 + 2 : kProfileBytesV3;
    // Version-2 files carry a word after each 52-byte record, which is
    // skipped; a file without those words is read as plain 52-byte records.
    bool v2Padded = version == 2 && r.remaining() >= recordBytes * kProfileLevels;
    if (version == 2 && !v2Padded) recordBytes = kProfileBytesV2;
    if (r.remaining() < recordBytes * kProfileLevels) return std::nullopt;

    PreferenceTable t;
    for (DisplayProfile& p : t) {
        p = DisplayProfile{};
        forEachWord(p, [&](int16_t& w) { w = r.i16(); });
        p.threshold_deg = r.f32();
        if (version >= 2) {
            p.meaLower_100ft = r.i16();
            p.meaUpper_100ft = r.i16();
        }
        if (v2Padded) r.skip(2);
        if (version == 3) {
            p.suaLabels = r.i16();
            p.grid = r.i16();
            p.userWaypoints = r.i16();
        }
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

std::vector<uint8_t> encodePreferences(const PreferenceTable& table) {
    ByteWriter w;
    w.i16(kPrefsVersion);
    for (const DisplayProfile& p : table) writeProfile(w, p);
    return w.data();
}

void writeProfile(ByteWriter& w, const DisplayProfile& profile) {
    DisplayProfile p = profile;
    forEachWord(p, [&](int16_t& v) { w.i16(v); });
    w.f32(p.threshold_deg);
    w.i16(p.meaLower_100ft);
    w.i16(p.meaUpper_100ft);
    w.i16(p.suaLabels);
    w.i16(p.grid);
    w.i16(p.userWaypoints);
}

DisplayProfile readProfile(ByteReader& r) {
    DisplayProfile p;
    forEachWord(p, [&](int16_t& w) { w = r.i16(); });
    p.threshold_deg = r.f32();
    p.meaLower_100ft = r.i16();
    p.meaUpper_100ft = r.i16();
    p.suaLabels = r.i16();
    p.grid = r.i16();
    p.userWaypoints = r.i16();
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
    preferenceTable()[levelForSpan(span_deg)] = activeProfile();
    return savePrefs();
}

int PreferencesEdit::finish(bool confirmed, double span_deg, bool* saved) {
    if (!confirmed) activeProfile() = saved_;
    const bool ok = savePreferences(span_deg);
    if (saved) *saved = ok;
    return confirmed ? 1 : 2;
}

std::string formatHundreds(int16_t value_100ft) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%5ld", 100L * value_100ft);
    return buf;
}

int16_t parseHundreds(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v)) return 0;
    double h = std::trunc(v * 0.01);
    if (h > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (h < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(h);
}

}  // namespace cw::shell
