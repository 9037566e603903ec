// Units and formats that differ between the pilot's countries: the fuel
// unit, the paper size and the order of day and month in dates. Each comes
// from a setting when the pilot chose one, else from the locale (read once at
// start); "C", "POSIX" and the United States give gallons, Letter and
// MM/DD/YY, the layouts the program always had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw::platform {

// 0 in each means "from the locale" (what SETUP.DAT keeps when the pilot
// has not chosen).
enum class FuelUnit : int16_t { FromLocale = 0, UsGallons = 1, Litres = 2, Kilograms = 3 };
enum class PaperSize : int16_t { FromLocale = 0, Letter = 1, A4 = 2 };
enum class DateOrder : int16_t { FromLocale = 0, MonthDay = 1, DayMonth = 2 };

struct Units {
    FuelUnit fuel = FuelUnit::UsGallons;
    PaperSize paper = PaperSize::Letter;
    DateOrder dates = DateOrder::MonthDay;
    bool operator==(const Units&) const = default;
};

// What the locale gives. `env` looks a variable up (getenv by default);
// LC_ALL wins over LC_MEASUREMENT / LC_PAPER / LC_TIME, which win over LANG.
using EnvLookup = const char* (*)(const char*);
[[nodiscard]] Units unitsFromLocale(EnvLookup env = nullptr);

// The units of this run: the chosen ones where set, else the locale's.
// Until setUnits is called they are the US ones.
[[nodiscard]] const Units& units();
void setUnits(FuelUnit fuel, PaperSize paper, DateOrder dates, const Units& locale);

// Names as cirro settings takes and shows them: "gal", "l", "kg"; "letter",
// "a4"; "mm/dd", "dd/mm"; "locale" for FromLocale.
[[nodiscard]] std::string_view fuelUnitName(FuelUnit u);
[[nodiscard]] std::string_view paperSizeName(PaperSize p);
[[nodiscard]] std::string_view dateOrderName(DateOrder d);
[[nodiscard]] std::optional<FuelUnit> parseFuelUnit(std::string_view s);
[[nodiscard]] std::optional<PaperSize> parsePaperSize(std::string_view s);
[[nodiscard]] std::optional<DateOrder> parseDateOrder(std::string_view s);

// A quantity of fuel in the aircraft's own unit (gallons when
// `aircraft_gallons`, else pounds) in `to`, at avgas's 6 lb per US gallon.
// US gallons keep the aircraft's figure as it is, so an aircraft kept in
// pounds still reads in pounds there.
[[nodiscard]] double fuelIn(FuelUnit to, double amount, bool aircraft_gallons);
// The unit's short name in a report: "" for US gallons (the old layouts
// name none), "L", "kg".
[[nodiscard]] std::string_view fuelUnitLabel(FuelUnit u);

// "MM/DD/YY" or "DD/MM/YY".
[[nodiscard]] std::string dateText(int year, int month, int day, DateOrder order);
// PostScript page size in points.
struct PageSize {
    int width_pt, height_pt;
};
[[nodiscard]] PageSize pageSize(PaperSize p);

}  // namespace cw::platform
