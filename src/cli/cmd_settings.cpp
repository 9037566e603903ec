// cirro settings: the planning limits kept in SETUP.DAT (the fuel reserve
// and the farthest forecast station) and the units (fuel, paper, dates),
// shown or changed; every other setting of the file stays as it is.
#include <cstdio>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "platform/files.h"
#include "platform/locale_units.h"
#include "session/session.h"

namespace {

using cw::cli::Args;
using cw::cli::fail;

// Reads the stored settings, applies the options given to them, saves if there were any and prints
// the values in force. All options are checked before the save, so one bad value leaves the file
// as it was. Without options the command only prints.
const char* kSettingsUsage =
    "settings [--reserve MIN] [--wind-limit NM] [--fuel gal|l|kg|locale] [--paper letter|a4|locale] "
    "[--dates mm/dd|dd/mm|locale]";
const char* kSettingsSummary =
    "show or change the fuel reserve, the farthest wind station and the units (SETUP.DAT)";

// "l" or "gal (locale)": the unit in use, and whether it came from the locale.
template <class E>
std::string shown(E chosen, E in_use, std::string_view (*name)(E)) {
    // The name comes from the unit in use, never from the chosen value, because FromLocale is not
    // itself a unit. Litres picked by the locale show as "l (locale)", and litres chosen directly
    // as "l".
    std::string s(name(in_use));
    if (chosen == E::FromLocale) s += " (locale)";
    return s;
}

// Returns true when the option is absent or was parsed, and false only for text that parse
// rejects. The field changes only on a successful parse, and callers may read the text after a
// false result because it must then be present.
template <class E>
bool take(const std::optional<std::string>& text, std::optional<E> (*parse)(std::string_view), E& field) {
    if (!text) return true;
    auto v = parse(*text);
    if (v) field = *v;
    return v.has_value();
}

int runSettings(const Args& in) {
    namespace sh = cw::session;
    cw::cli::CommandLine line("settings", kSettingsUsage, kSettingsSummary);
    std::optional<std::string> reserve_text, limit_text;
    line.option("--reserve", reserve_text, "MIN", "minutes of fuel kept at the end of a flight");
    line.option("--wind-limit", limit_text, "NM", "forecast stations farther than this from a leg are warned about");
    std::optional<std::string> fuel_text, paper_text, dates_text;
    line.option("--fuel", fuel_text, "UNIT", "fuel in US gallons (gal), litres (l) or kilograms (kg), or as the locale says");
    line.option("--paper", paper_text, "SIZE", "printed pages on letter or a4 paper, or as the locale says");
    line.option("--dates", dates_text, "ORDER", "dates as mm/dd/yy or dd/mm/yy, or as the locale says");
    if (auto rc = line.parse(in)) return *rc;
    sh::Session session;
    (void)session.loadSetup();
    // A reference into the session, so the assignments below change the very settings that
    // saveSetup writes.
    sh::Settings& s = session.settings();
    if (reserve_text) {
        auto v = cw::cli::parseLong(*reserve_text);
        // The limit is checked before the cast to int16_t, which could not hold every long. The
        // range in the message is plain text and must follow the constant.
        if (!v || *v < 0 || *v > sh::kMaxFuelReserveMin) return fail("bad reserve '" + *reserve_text + "' (minutes, 0 to 600)");
        s.fuelReserveMin = static_cast<int16_t>(*v);
    }
    if (limit_text) {
        auto v = cw::cli::parseLong(*limit_text);
        if (!v || *v < 0 || *v > sh::kMaxWindStationLimitNm)
            return fail("bad wind limit '" + *limit_text + "' (NM, 0 to 20000)");
        s.windStationLimitNm = static_cast<int16_t>(*v);
    }
    namespace pf = cw::platform;
    if (!take(fuel_text, pf::parseFuelUnit, s.fuelUnit)) return fail("bad fuel unit '" + *fuel_text + "' (gal, l, kg or locale)");
    if (!take(paper_text, pf::parsePaperSize, s.paperSize)) return fail("bad paper size '" + *paper_text + "' (letter, a4 or locale)");
    if (!take(dates_text, pf::parseDateOrder, s.dateOrder)) return fail("bad date order '" + *dates_text + "' (mm/dd, dd/mm or locale)");
    // Saving depends on an option being given, not on a value having changed, so setting the same
    // reserve again still writes the file.
    if (reserve_text || limit_text || fuel_text || paper_text || dates_text) {
        // Saved beside a running program's own changes, which the save keeps.
        cw::cli::startWritingIn(".", sh::kSetupFileName);
        if (!session.saveSetup()) return fail(std::string("cannot write ") + sh::kSetupFileName, 1);
    }
    // Must run before the units are read below, so that the printed units reflect the options just
    // given.
    session.applyPlanningSettings();
    const pf::Units& u = pf::units();
    std::printf("fuel reserve: %d min\nwind station limit: %d NM\n", s.fuelReserveMin, s.windStationLimitNm);
    std::printf("fuel unit: %s\npaper: %s\ndates: %s\n", shown(s.fuelUnit, u.fuel, pf::fuelUnitName).c_str(),
                shown(s.paperSize, u.paper, pf::paperSizeName).c_str(),
                shown(s.dateOrder, u.dates, pf::dateOrderName).c_str());
    return 0;
}

const cw::cli::CommandRegistration kSettings({"settings", kSettingsUsage, kSettingsSummary, runSettings});

}  // namespace
