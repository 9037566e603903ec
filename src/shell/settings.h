// The settings kept between runs: SETUP.DAT (printer settings, display
// variant, user-waypoint counter) and PREFS.DAT (what the chart shows at each
// of its seven scale levels). Both live in the working directory; a missing,
// short or damaged file gives the defaults and never stops the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/planning_limits.h"
#include "platform/bytes.h"
#include "platform/locale_units.h"

namespace cw::shell {

// --- SETUP.DAT ---------------------------------------------------------------

inline constexpr const char* kSetupFileName = "SETUP.DAT";

struct Settings {
    int16_t displayVariant = 0;  // 2: alternative colours of the profile view and chart
    int16_t printerPort = 0;     // 0 LPT1, 1 LPT2, 2 LPT3
    int16_t reserved3 = 0;       // reserved words: kept and written back unchanged
    int16_t reserved4 = 1;
    int16_t reserved5 = 1;
    int16_t printerModel = 0;  // 0-based entry of the printer device table
    double printScaleH = 1.0;
    double printScaleV = 1.0;
    int16_t printMode = 0;
    int32_t userWaypointCounter = 0;  // number of the next user waypoint made at the pointer
    // Planning limits, kept after the classic fields in a tagged block that
    // is written only when one differs from its default, so that the file
    // stays as it was for everyone who keeps the defaults.
    int16_t fuelReserveMin = compute::kDefaultReserveMinutes;         // fuel kept at the end, minutes
    int16_t windStationLimitNm = compute::kDefaultWindStationLimitNm;  // farther stations are warned about
    // Units and formats, in a second tagged block written only when one is
    // chosen rather than taken from the locale.
    platform::FuelUnit fuelUnit = platform::FuelUnit::FromLocale;
    platform::PaperSize paperSize = platform::PaperSize::FromLocale;
    platform::DateOrder dateOrder = platform::DateOrder::FromLocale;
    bool operator==(const Settings&) const = default;
};

inline constexpr size_t kSetupBytes = 34;
inline constexpr char kSetupLimitsTag[4] = {'C', 'W', 'L', '1'};
inline constexpr size_t kSetupLimitsBytes = 8;  // tag, reserve, station limit
inline constexpr char kSetupUnitsTag[4] = {'C', 'W', 'U', '1'};
inline constexpr size_t kSetupUnitsBytes = 10;  // tag, fuel unit, paper size, date order
inline constexpr int16_t kMaxFuelReserveMin = 600, kMaxWindStationLimitNm = 20000;

enum class FileLoad { Read, Missing, Short, Damaged };

// Fields present in full are taken; the first incomplete field and all
// after it keep their defaults. Bytes after the last field are ignored.
Settings decodeSetup(std::span<const uint8_t> bytes, FileLoad* how = nullptr);
std::vector<uint8_t> encodeSetup(const Settings& s);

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

inline constexpr const char* kPrefsFileName = "PREFS.DAT";
inline constexpr int kProfileLevels = 7;
inline constexpr int16_t kPrefsVersion = 3;
inline constexpr size_t kProfileBytesV1 = 48, kProfileBytesV2 = 52, kProfileBytesV3 = 58;

// VOR classes bits.
inline constexpr int16_t kVorHigh = 1, kVorLow = 2;

// What the chart shows at one scale level. Flags are 0 off / 1 on; runway
// lengths and MEA limits are in hundreds of feet.
struct DisplayProfile {
    int16_t vorDisplay = 0, vorIdent = 0, vorClasses = 0;
    int16_t ndbDisplay = 0, ndbIdent = 0;
    int16_t aptDisplay = 0, aptIdent = 0, aptMinRunway_100ft = 0, aptSecondRunway_100ft = 0;
    int16_t intDisplay = 0, intIdent = 0;
    int16_t lowAirways = 0, airwayIdent = 0, highAirways = 0;
    int16_t reserved28 = 0;
    int16_t geography = 0;
    int16_t reserved32 = 0;
    int16_t cityDisplay = 0, cityName = 0;
    int16_t suaRestrictedMoa = 0, suaTcaArsa = 0;
    int16_t reserved42 = 0;
    float threshold_deg = 0;  // this level applies above this latitude span
    int16_t meaLower_100ft = 0, meaUpper_100ft = 999;
    int16_t suaLabels = 0, grid = 0, userWaypoints = 0;
    bool operator==(const DisplayProfile&) const = default;
};

using PreferenceTable = std::array<DisplayProfile, kProfileLevels>;

// The compiled-in table used when PREFS.DAT is missing.
const PreferenceTable& defaultPreferences();

// The seven-level table and the active profile (a copy of the entry of the
// current level that all chart drawing uses), one each for the whole run.
PreferenceTable& preferenceTable();
DisplayProfile& activeProfile();

// The lowest level whose threshold the span exceeds (strictly), else 6.
int levelForSpan(double span_deg, const PreferenceTable& table = preferenceTable());

// Reads versions 1-3 (a first word below 2 means a version-1 file without a
// version word; version-2 records are 52 bytes, each followed by a skipped
// word when the file holds them). nullopt when the file is too short for seven records or has
// an unknown version.
std::optional<PreferenceTable> decodePreferences(std::span<const uint8_t> bytes);
// Always version 3.
std::vector<uint8_t> encodePreferences(const PreferenceTable& table);
// One profile in its version-3 record of 58 bytes (the session file keeps
// the active one so).
void writeProfile(platform::ByteWriter& out, const DisplayProfile& p);
[[nodiscard]] DisplayProfile readProfile(platform::ByteReader& in);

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

// A value in hundreds of feet as the dialog shows it: "%5ld" of 100 x value.
std::string formatHundreds(int16_t value_100ft);
// The typed text as a decimal number x 0.01, truncated ("3000" -> 30); text
// holding no number reads as 0; results beyond 16 bits are clamped.
int16_t parseHundreds(std::string_view text);

}  // namespace cw::shell
