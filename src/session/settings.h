// SETUP.DAT: printer settings, display variant, the user-waypoint counter,
// the planning limits and units. The record and its codec; a missing, short
// or damaged file gives the defaults and never stops the program.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compute/planning_limits.h"
#include "platform/locale_units.h"

namespace cw::session {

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

}  // namespace cw::session
