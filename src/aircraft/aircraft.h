// The loaded aircraft: its identity, basic data, cruise defaults, loading
// stations, envelope, performance points and fits, quick-performance table
// and cost lines; the "%s.AIR" file format; the list of aircraft files in a
// directory; DEFAULT.DAT, which remembers the last selected aircraft.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/extended_real.h"
#include "platform/bytes.h"

namespace cw::aircraft {

// Pool capacities; a file may claim more, the reader never takes more.
inline constexpr size_t kMaxPerformancePoints = 312;
inline constexpr size_t kMaxLoadingStations = 192;
inline constexpr size_t kMaxEnvelopePoints = 500;
inline constexpr size_t kMaxCostItems = 156;
inline constexpr size_t kMaxListedAircraft = 200;

inline constexpr size_t kIdentityBytes = 42;
inline constexpr size_t kBasicsBytes = 86;
inline constexpr int16_t kAircraftFormatNumber = 10;

// User-visible texts of this module.
inline constexpr std::string_view kSaveFailedMessage = "Couldn't open file to save check data";
inline constexpr std::string_view kNotEnoughPointsMessage = "You don't have enough performance data points.";

// A message for the pilot raised inside the model (for instance by the fit).
// The shell installs a handler that shows it in a box; by default it is dropped.
void setNoticeHandler(std::function<void(std::string_view)> handler);
void notify(std::string_view text);

enum class PerformanceMode : int16_t { Altitude = 0, PercentPower = 1, QuickPerformance = 2 };
enum class PerformanceOutput : int { Power = 1, Tas = 2, FuelFlow = 3 };

// 42 bytes in files: make[16], model[11], registration[9], type[6].
struct AircraftIdentity {
    std::string make;          // at most 14 characters entered
    std::string model;         // at most 10
    std::string registration;  // at most 8, upper case; the file-name stem
    std::string type;          // at most 2; "P1" fixed pitch, "P3" MP not altitude-limited

    bool operator==(const AircraftIdentity&) const = default;
};
[[nodiscard]] AircraftIdentity readIdentity(platform::ByteReader& in);
void writeIdentity(platform::ByteWriter& out, const AircraftIdentity& id);

// Trailing blanks removed (fields entered through fixed-width forms carry them).
[[nodiscard]] std::string trimRight(std::string_view s);
// The ICAO type designator ("C172", "M20P", "P28R") of a make and model
// where known.
[[nodiscard]] std::optional<std::string> icaoTypeDesignator(const AircraftIdentity& id);
[[nodiscard]] bool isFixedPitch(const AircraftIdentity& id);       // type "P1"
[[nodiscard]] bool isTurbocharged(const AircraftIdentity& id);     // type "P3"

struct AircraftBasics {
    std::string equipment_code;   // at most 3
    std::string colour;           // at most 19
    // ICAO type designator ("C172"), at most 4; empty: derived from the make
    // and model when a form needs it. Kept in the file's reserved text,
    // which older files leave empty.
    std::string icao_type;
    int32_t usable_fuel = 0;      // whole fuel units
    int16_t climb_rate_fpm = 0;
    int16_t climb_speed_kt = 0;
    int32_t max_altitude_ft = 0;
    int16_t max_altitude_roc_fpm = 0;
    int16_t descent_speed_kt = 0;
    int16_t taxi_fuel_tenths = 0;
    std::array<int16_t, 5> reserved_a{};  // carried unchanged
    std::array<int16_t, 2> reserved_b{};  // carried unchanged
    int16_t chart_aft_arm_tenths = 0;
    int16_t chart_forward_arm_tenths = 0;
    int16_t overhaul_hours = 0;
    int16_t annual_hours = 0;
    PerformanceMode mode = PerformanceMode::Altitude;
};

struct CruiseDefaults {
    int32_t altitude_ft = 0;
    int16_t rpm = 0;
    int16_t mp_tenths = 0;
    int16_t power_pct = 0;
};

struct LoadingStation {
    std::string description;  // 16-byte field, 13 characters shown
    int16_t arm_tenths = 0;
    int32_t weight_lb = 0;
};

struct EnvelopePoint {
    int16_t arm_tenths = 0;
    int32_t weight_lb = 0;
};

struct CostItem {
    std::string description;  // at most 20
    int32_t amount_cents = 0;
    int16_t kind = 2;         // 1 hourly "H", 2 annual "A", 4 fuel "F", else other "O"
};
[[nodiscard]] char costKindLetter(int16_t kind);
[[nodiscard]] int16_t costKindFromLetter(char letter);  // anything but A, H, F is 3

struct PerformancePoint {
    int16_t power_pct = 0;
    int16_t rpm = 0;
    int16_t mp_tenths = 0;   // 0 for type "P1"
    int16_t isa_dev_c = 0;   // -20, 0 or +20
    int16_t tas_kt = 0;
    int16_t fuel_flow_tenths = 0;  // tenths of a fuel unit per hour
    int32_t altitude_ft = 0;

    bool operator==(const PerformancePoint&) const = default;
};

// Coefficients in term order: altitude, ISA deviation, RPM, MP, constant
// (type "P1": slot 3 is the constant and slot 4 is unused).
struct PerformanceFit {
    std::array<Extended80, 5> coefficients{};
    int16_t valid = 0;  // 1 = solved
};

// The 3 x 5 grid of QUICK PERFORMANCE mode (356 bytes in files).
struct QuickPerformanceTable {
    std::array<std::array<double, 5>, 3> tas_kt{};         // [power row][altitude column]
    std::array<double, 3> power_pct{};                      // ascending
    std::array<std::array<double, 5>, 3> fuel_flow{};       // fuel units per hour
    std::array<double, 5> altitude_ft{};                    // ascending
    double fuel_change_below_pct = 0, fuel_change_above_pct = 0;  // at -20 / +20 C
    double tas_change_below_pct = 0, tas_change_above_pct = 0;
    std::array<std::string, 3> labels;  // char[5] each
    uint8_t spare_351 = 0;
    int16_t show_labels = 0;  // 0 shows the power axis, 1 the row labels
    uint16_t spare_354 = 0;
};
inline constexpr size_t kQuickTableBytes = 356;
[[nodiscard]] QuickPerformanceTable initQuickTable();

enum class FuelUnits : int16_t { Pounds = 0, Gallons = 1 };
[[nodiscard]] std::string_view fuelUnitWord(int16_t fuel_units);  // "Gallons" / "Lbs     "

struct Aircraft {
    AircraftIdentity identity;
    AircraftBasics basics;
    CruiseDefaults defaults;
    int32_t descent_rate_fpm = 0;
    int16_t fuel_units = 1;  // 1 gallons, 0 pounds; only labels, never converts
    int32_t chart_max_weight_lb = 0;
    int32_t chart_min_weight_lb = 0;
    // Held here rather than in swap blocks: each list keeps file order.
    std::vector<LoadingStation> stations;
    std::vector<EnvelopePoint> envelope;
    std::vector<CostItem> costs;
    std::vector<PerformancePoint> points;
    std::array<PerformanceFit, 3> fits{};  // power, TAS, fuel flow
    QuickPerformanceTable quick = initQuickTable();
    bool solutions_valid = false;
};

// A fresh aircraft as the new-aircraft sequence starts it: blank identity
// fields of their entry widths, everything else empty or zero, mode 0.
[[nodiscard]] Aircraft newAircraftRecord();

// What a damaged file lost. A reader keeps every record it read whole; it
// passes over records beyond a pool that the file holds, and stops at the
// first count that runs past the file's end.
struct FileDamage {
    bool damaged = false;
    std::string what;  // for the pilot, e.g. "file ends inside the envelope points"
};

// Holds the figures read from a file inside what an aircraft can have
// (rates, speeds, fuel, weights, altitudes, performance points), so that no
// computation on them can overflow; returns how many it changed.
int limitAircraftValues(Aircraft& ac);

[[nodiscard]] std::vector<uint8_t> encodeAircraft(const Aircraft& ac);
// Decodes into `out` (which is replaced); never reads past `bytes`.
FileDamage decodeAircraft(std::span<const uint8_t> bytes, Aircraft& out);

// The file of a registration in `dir`: "REG.AIR", or an existing file whose
// name matches it ignoring case.
[[nodiscard]] std::filesystem::path aircraftPath(const std::filesystem::path& dir, std::string_view registration);

// Reads the file of `registration` (trailing blanks removed) into `out`.
// Returns 0, or -1 when it cannot be opened or is too short to hold an
// identity (then `out` is untouched). The
// points are sorted for the mode after reading.
[[nodiscard]] int loadAircraftFile(const std::filesystem::path& dir, std::string_view registration,
                                   Aircraft& out, FileDamage* damage = nullptr);
// Writes the whole aircraft to "REG.AIR" (replacing it safely). Returns 0,
// or -1 after raising kSaveFailedMessage; the old file is then untouched.
[[nodiscard]] int saveAircraftFile(const std::filesystem::path& dir, const Aircraft& ac);

// --- The list of aircraft files ------------------------------------------

struct AircraftList {
    std::vector<AircraftIdentity> entries;  // sorted by make, at most 200
    int top = 0;       // first visible row
    int selected = 0;  // highlighted entry
    std::vector<std::string> skipped;  // "*.AIR" files too short to be aircraft files
};
inline constexpr int kListVisibleRows = 12;

// Lists "*.AIR" in `dir`; each entry's registration is the file's stem, and
// that identity is written back into the file. Sorted by make.
[[nodiscard]] AircraftList scanAircraft(const std::filesystem::path& dir);
// Highlights the entry of `registration` and scrolls so it is the first
// visible row, moved back so the list is filled where possible.
void positionList(AircraftList& list, std::string_view registration);
[[nodiscard]] int findInList(const AircraftList& list, std::string_view registration);

// --- DEFAULT.DAT -----------------------------------------------------------

struct DefaultFile {
    int16_t reserved_route_word = 0;
    AircraftIdentity identity;  // make, model, type, registration
};
[[nodiscard]] std::optional<DefaultFile> readDefaultFile(const std::filesystem::path& dir);
// Rewrites DEFAULT.DAT for `id`, keeping the reserved word of the old file.
[[nodiscard]] bool writeDefaultFile(const std::filesystem::path& dir, const AircraftIdentity& id);

// --- The aircraft a run has loaded and its list ----------------------------

// The registration field's bytes in the file, terminator included.
inline constexpr size_t kRegistrationBytes = 9;

struct AircraftState {
    std::filesystem::path dir = ".";  // where the aircraft files are
    Aircraft aircraft;
    bool loaded = false;
    AircraftList list;
};

// --- Edits that the dialogs perform --------------------------------------

enum class BasicDataSave { Saved, NoRegistration, RegistrationExists, BadRegistration, SaveFailed };
inline constexpr std::string_view kNoRegistrationMessage =
    "No Registration Number was given, I can not save your aircraft data with out an registration number.";
inline constexpr std::string_view kRegistrationExistsMessage =
    "That registration number exists, you should select a different registration number";
// The registration names a file, so it may not hold path or wildcard characters.
inline constexpr std::string_view kBadRegistrationMessage =
    "A registration may not contain spaces or any of / \\ . : * ? \" < > |";
[[nodiscard]] bool isSafeRegistration(std::string_view registration);
// Upper-cases the registration, applies the registration rules against the
// list, removes the old file when the registration changed, saves, rescans
// and positions the list on the aircraft.
[[nodiscard]] BasicDataSave saveBasicData(AircraftState& state, std::string_view registration_on_entry);

enum class DeleteResult { Deleted, LastAircraft, Failed };
inline constexpr std::string_view kLastAircraftMessage = "You cannot delete the last airplane.";
[[nodiscard]] DeleteResult deleteListedAircraft(AircraftState& state, int index);

// Manifold pressure of the Defaults dialog: typed inHg to tenths, rounded,
// capped by the pressure available at `engineer_alt_ft` unless type "P3".
[[nodiscard]] int16_t defaultManifoldPressure(double typed_inhg, const AircraftIdentity& id, int32_t engineer_alt_ft);

// The standard decimal conversion of typed fields: leading digits, 0 when none.
[[nodiscard]] long parseLeadingInt(std::string_view text);
[[nodiscard]] double parseLeadingDouble(std::string_view text);

}  // namespace cw::aircraft
