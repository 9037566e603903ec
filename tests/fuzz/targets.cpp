#include "targets.h"

#include <array>

namespace cw::fuzz {

namespace {
constexpr FuzzTarget kTargets[] = {
    {"route", fuzzRoute},
    {"aircraft", fuzzAircraft},
    {"aircraft_text", fuzzAircraftText},
    {"winds", fuzzWinds},
    {"pcx", fuzzPcx},
    {"bdf", fuzzBdf},
    {"setup", fuzzSetup},
    {"prefs", fuzzPrefs},
    {"printers_cfg", fuzzPrintersCfg},
    {"printer_table", fuzzPrinterTable},
    {"script", fuzzScript},
    {"help", fuzzHelp},
    {"user_dat", fuzzUserDat},
    {"gpx", fuzzGpx},
    {"navdb", fuzzNavdb},
    {"xplane_apt", fuzzXplaneApt},
    {"xplane_nav", fuzzXplaneNav},
    {"xplane_fix", fuzzXplaneFix},
    {"xplane_awy", fuzzXplaneAwy},
    {"openair", fuzzOpenAir},
    {"ourairports", fuzzOurAirports},
    {"topojson", fuzzTopoJson},
    {"json", fuzzJson},
    {"cities_tsv", fuzzCitiesTsv},
    {"cities_pbf", fuzzCitiesPbf},
};
}  // namespace

std::span<const FuzzTarget> fuzzTargets() { return kTargets; }

const FuzzTarget* findFuzzTarget(std::string_view name) {
    for (const auto& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace cw::fuzz
