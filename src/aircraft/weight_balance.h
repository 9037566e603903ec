// Weight and balance: the flight loading built from the aircraft's stations,
// its totals and centres of gravity, the envelope chart's pixel mapping and
// the envelope check, and the loading block of route files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/bytes.h"

namespace cw::aircraft {

struct LoadingEntry {
    std::string description;  // at most 14 characters
    int16_t arm_tenths = 0;
    int32_t weight_lb = 0;

    bool operator==(const LoadingEntry&) const = default;
};
using FlightLoading = std::vector<LoadingEntry>;

inline constexpr size_t kLoadingDescriptionBytes = 14;
inline constexpr size_t kLoadingEntryBytes = 20;  // description, weight, arm

// One entry per default station, in station order, with the default weights.
[[nodiscard]] FlightLoading buildLoading(const Aircraft& ac);

// A station is a fuel station when its description contains "FUEL" in any case.
[[nodiscard]] bool isFuelStation(std::string_view description);

// Fuel at departure, tenths of a fuel unit: the default weights of the fuel
// stations (pounds), divided by 6 for an aircraft counted in gallons.
[[nodiscard]] int32_t fuelOnBoard(const Aircraft& ac);

struct LoadingTotals {
    int32_t weight_lb = 0;
    long double moment = 0;          // pound x tenth-inch
    int32_t no_fuel_weight_lb = 0;
    long double no_fuel_moment = 0;
    std::optional<double> cg_in;          // none when the weight is 0
    std::optional<double> no_fuel_cg_in;  // none when the no-fuel weight is 0
};
[[nodiscard]] LoadingTotals loadingTotals(const FlightLoading& loading);

struct ChartPixel {
    int x = 0;
    int y = 0;
    bool operator==(const ChartPixel&) const = default;
};
// The loading screen's chart mapping (integer arithmetic, arm in tenths);
// none when either pair of chart limits is equal.
[[nodiscard]] std::optional<ChartPixel> chartPixel(const Aircraft& ac, int32_t arm_tenths, int32_t weight_lb);
[[nodiscard]] ChartPixel clampToChart(ChartPixel p);  // x 400-600, y 65-360

// Point in polygon; a point on the outline counts as inside.
[[nodiscard]] bool insidePolygon(const std::vector<ChartPixel>& polygon, ChartPixel p);

enum class EnvelopeVerdict { Inside, Outside, NotPlaced };
struct EnvelopeCheck {
    EnvelopeVerdict loaded = EnvelopeVerdict::NotPlaced;
    EnvelopeVerdict no_fuel = EnvelopeVerdict::NotPlaced;
    std::optional<ChartPixel> loaded_pixel, no_fuel_pixel;  // unclamped
};
inline constexpr std::string_view kOutsideEnvelopeMessage = "You are outside of the moment envelope.";
inline constexpr std::string_view kNoFuelOutsideMessage = "Your empty fuel CG is outside of the moment envelope.";
[[nodiscard]] EnvelopeCheck checkEnvelope(const Aircraft& ac, const FlightLoading& loading);

// The Check Data chart click: the clicked arm and weight (weight rounded down
// to 10 lb); none outside x 371-564, y 65-334.
[[nodiscard]] std::optional<EnvelopePoint> envelopePointFromClick(const Aircraft& ac, int x, int y);

// Route-file block: int16 n, then n entries of description[14], int32
// weight, int16 arm.
void writeLoadingBlock(platform::ByteWriter& out, const FlightLoading& loading);
enum class LoadingBlockRead { Taken, CountMismatch, Damaged };
// Takes the block into `loading` only when its count equals loading.size();
// otherwise skips it (the reader is left after the block either way, or at
// the end when the block runs past it: Damaged).
[[nodiscard]] LoadingBlockRead readLoadingBlock(platform::ByteReader& in, FlightLoading& loading);

// Typed decimal figures to tenths, truncated as the entry fields do, without
// losing a tenth to binary representation (47.3 gives 473, not 472).
[[nodiscard]] int16_t typedTenths(double value);

}  // namespace cw::aircraft
