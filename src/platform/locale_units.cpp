#include "platform/locale_units.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace cw::platform {

namespace {

constexpr double kLitresPerGallon = 3.785411784;
constexpr double kKgPerPound = 0.45359237;
constexpr double kPoundsPerGallon = 6.0;  // avgas, as weight and balance takes it

Units& current() {
    static Units u;
    return u;
}

// The first set variable of LC_ALL, `category`, LANG.
std::string_view localeOf(EnvLookup env, const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* v = env(name);
        if (v && *v) return v;
    }
    return "C";
}

// "de_DE.UTF-8@euro" -> "DE"; "C", "POSIX" and names without a territory give "".
std::string_view territory(std::string_view locale) {
    const size_t us = locale.find('_');
    if (us == std::string_view::npos) return {};
    std::string_view t = locale.substr(us + 1);
    return t.substr(0, t.find_first_of(".@"));
}

bool among(std::string_view t, std::initializer_list<std::string_view> list) {
    for (std::string_view s : list)
        if (t == s) return true;
    return false;
}

// No territory (C, POSIX, plain "en") keeps the US settings.
bool usLike(std::string_view t) { return t.empty() || t == "US"; }

}  // namespace

Units unitsFromLocale(EnvLookup env) {
    if (!env) env = [](const char* n) -> const char* { return std::getenv(n); };
    Units u;
    const std::string_view fuel = territory(localeOf(env, "LC_MEASUREMENT"));
    u.fuel = usLike(fuel) ? FuelUnit::UsGallons : FuelUnit::Litres;
    // The countries whose printers are loaded with Letter paper.
    const std::string_view paper = territory(localeOf(env, "LC_PAPER"));
    u.paper = usLike(paper) || among(paper, {"CA", "MX", "PH", "PR", "CL", "CO", "CR", "GT", "NI", "PA", "SV", "VE", "DO"})
                  ? PaperSize::Letter
                  : PaperSize::A4;
    const std::string_view time = territory(localeOf(env, "LC_TIME"));
    u.dates = usLike(time) || among(time, {"PH", "PR", "FM", "PW", "MH"}) ? DateOrder::MonthDay : DateOrder::DayMonth;
    return u;
}

const Units& units() { return current(); }

void setUnits(FuelUnit fuel, PaperSize paper, DateOrder dates, const Units& locale) {
    Units& u = current();
    u.fuel = fuel == FuelUnit::FromLocale ? locale.fuel : fuel;
    u.paper = paper == PaperSize::FromLocale ? locale.paper : paper;
    u.dates = dates == DateOrder::FromLocale ? locale.dates : dates;
}

namespace {
constexpr std::array<std::string_view, 4> kFuelNames = {"locale", "gal", "l", "kg"};
constexpr std::array<std::string_view, 3> kPaperNames = {"locale", "letter", "a4"};
constexpr std::array<std::string_view, 3> kDateNames = {"locale", "mm/dd", "dd/mm"};

template <class E, size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E e) {
    const auto i = static_cast<size_t>(e);
    return i < N ? names[i] : names[0];
}

template <class E, size_t N>
std::optional<E> parseName(const std::array<std::string_view, N>& names, std::string_view s) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view fuelUnitName(FuelUnit u) { return nameOf(kFuelNames, u); }
std::string_view paperSizeName(PaperSize p) { return nameOf(kPaperNames, p); }
std::string_view dateOrderName(DateOrder d) { return nameOf(kDateNames, d); }
std::optional<FuelUnit> parseFuelUnit(std::string_view s) { return parseName<FuelUnit>(kFuelNames, s); }
std::optional<PaperSize> parsePaperSize(std::string_view s) { return parseName<PaperSize>(kPaperNames, s); }
std::optional<DateOrder> parseDateOrder(std::string_view s) { return parseName<DateOrder>(kDateNames, s); }

double fuelIn(FuelUnit to, double amount, bool aircraft_gallons) {
    const double gallons = aircraft_gallons ? amount : amount / kPoundsPerGallon;
    switch (to) {
        case FuelUnit::Litres: return gallons * kLitresPerGallon;
        case FuelUnit::Kilograms: return gallons * kPoundsPerGallon * kKgPerPound;
        default: return amount;
    }
}

std::string_view fuelUnitLabel(FuelUnit u) {
    switch (u) {
        case FuelUnit::Litres: return "L";
        case FuelUnit::Kilograms: return "kg";
        default: return "";
    }
}

std::string dateText(int year, int month, int day, DateOrder order) {
    char buf[16];
    const int a = order == DateOrder::DayMonth ? day : month, b = order == DateOrder::DayMonth ? month : day;
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", a % 100, b % 100, ((year % 100) + 100) % 100);
    return buf;
}

PageSize pageSize(PaperSize p) { return p == PaperSize::A4 ? PageSize{595, 842} : PageSize{612, 792}; }

}  // namespace cw::platform
