// cirro settings: the planning limits kept in SETUP.DAT (the fuel reserve
// and the farthest forecast station), shown or changed; every other
// setting of the file stays as it is.
#include <cstdio>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "platform/files.h"
#include "shell/settings.h"

namespace {

using cw::cli::Args;
using cw::cli::fail;

const char* kSettingsUsage = "settings [--reserve MIN] [--wind-limit NM]";
const char* kSettingsSummary = "show or change the fuel reserve and the farthest wind station (SETUP.DAT)";

int runSettings(const Args& in) {
    namespace sh = cw::shell;
    cw::cli::CommandLine line("settings", kSettingsUsage, kSettingsSummary);
    std::optional<std::string> reserve_text, limit_text;
    line.option("--reserve", reserve_text, "MIN", "minutes of fuel kept at the end of a flight");
    line.option("--wind-limit", limit_text, "NM", "forecast stations farther than this from a leg are warned about");
    if (auto rc = line.parse(in)) return *rc;
    sh::Settings& s = sh::settings();  // cirro read SETUP.DAT at start
    if (reserve_text) {
        auto v = cw::cli::parseLong(*reserve_text);
        if (!v || *v < 0 || *v > sh::kMaxFuelReserveMin) return fail("bad reserve '" + *reserve_text + "' (minutes, 0 to 600)");
        s.fuelReserveMin = static_cast<int16_t>(*v);
    }
    if (limit_text) {
        auto v = cw::cli::parseLong(*limit_text);
        if (!v || *v < 0 || *v > sh::kMaxWindStationLimitNm)
            return fail("bad wind limit '" + *limit_text + "' (NM, 0 to 20000)");
        s.windStationLimitNm = static_cast<int16_t>(*v);
    }
    if (reserve_text || limit_text) {
        // Saved beside a running program's own changes, which the save keeps.
        cw::cli::startWritingIn(".", sh::kSetupFileName);
        if (!sh::saveSetup()) return fail(std::string("cannot write ") + sh::kSetupFileName, 1);
    }
    std::printf("fuel reserve: %d min\nwind station limit: %d NM\n", s.fuelReserveMin, s.windStationLimitNm);
    return 0;
}

const cw::cli::CommandRegistration kSettings({"settings", kSettingsUsage, kSettingsSummary, runSettings});

}  // namespace
