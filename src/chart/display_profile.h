// The chart's display profiles: what it shows at each of its seven scale
// levels, the compiled-in defaults and the PREFS.DAT record codec. Pure
// data and codecs; the table a run uses is kept by its session.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace cw::chart {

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

// The lowest level whose threshold the span exceeds (strictly), else 6.
int levelForSpan(double span_deg, const PreferenceTable& table);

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

// A value in hundreds of feet as the dialog shows it: "%5ld" of 100 x value.
std::string formatHundreds(int16_t value_100ft);
// The typed text as a decimal number x 0.01, truncated ("3000" -> 30); text
// holding no number reads as 0; results beyond 16 bits are clamped.
int16_t parseHundreds(std::string_view text);

}  // namespace cw::chart
