// cirro cost / faa / icao: the costing report and the flight-plan forms of
// a route file, with the code the Output menu uses.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "cli/route_load.h"
#include "navdb/cycle.h"
#include "reports/costing.h"
#include "reports/flight_forms.h"
#include "reports/navlog.h"

namespace {

namespace rp = cw::reports;
using cw::cli::Args;
using cw::cli::fail;

// A route file with the aircraft and loading it is flown with.
struct Flight {
    cw::cli::Dirs dirs;
    cw::route::Route route;
    cw::aircraft::Aircraft aircraft;
    cw::aircraft::FlightLoading loading;
    std::string user;
    std::optional<std::string> out;
};

// Parses FILE.RTE [-o FILE] [--aircraft REG] [--user NAME] [--data DIR] [--dir DIR]
// (no -o when `ext` is null); false after the message or --help, with `status` set.
bool loadFlight(const Args& in, const char* word, const char* usage, const char* summary, const char* ext, Flight& f,
                int& status) {
    cw::cli::CommandLine line(word, usage, summary);
    Args args;
    std::optional<std::string> reg, user;
    line.positionals(args, "FILE.RTE", "the route file");
    if (ext) line.option("-o", f.out, std::string("FILE") + ext, "the file to write (default: standard output)");
    line.option("--aircraft", reg, "REG", "the aircraft to fly (default: the route's)");
    line.option("--user", user, "NAME", "the pilot's name (default: USER.NAM's)");
    line.dirs(f.dirs);
    status = 1;
    if (auto rc = line.parse(in)) return status = *rc, false;
    if (args.size() != 1) return status = line.usageError(), false;
    auto file = cw::cli::readRoute(args[0]);
    if (!file) return false;
    if (!cw::cli::loadAircraftFor(f.dirs, reg, file->identity.registration, f.aircraft)) return false;
    f.loading = cw::cli::loadingOf(*file, f.aircraft);
    f.route.waypoints = file->waypoints;
    f.user = cw::cli::pilotName(f.dirs, user);
    return true;
}

int emit(const std::optional<std::string>& out, const std::string& ext, const std::string& text) {
    if (!out) {
        std::cout << text;
        return 0;
    }
    return cw::cli::writeOutput(cw::cli::outputPath(*out, ext), text) ? 0 : 1;
}

const char* kCostUsage = "cost FILE.RTE [-o FILE.CST] [--aircraft REG] [--user NAME] [--dir DIR] [--data DIR]";
const char* kFaaUsage = "faa FILE.RTE [-o FILE.FAA] [--aircraft REG] [--user NAME] [--dir DIR] [--data DIR]";
const char* kIcaoUsage = "icao FILE.RTE [--aircraft REG] [--user NAME] [--dir DIR] [--data DIR]";
const char* kCostSummary = "write the costing report of a route file";
const char* kFaaSummary = "write the FAA flight-plan form of a route file";
const char* kIcaoSummary = "show the ICAO flight plan of a route file and its item-15 route";

int runCost(const Args& args) {
    Flight f;
    int status = 0;
    if (!loadFlight(args, "cost", kCostUsage, kCostSummary, ".CST", f, status)) return status;
    std::vector<cw::compute::RouteLeg> legs;
    auto report = rp::makeCostingReport(f.route, f.aircraft, f.loading, f.user, rp::todayText(), legs);
    if (report.refusal) return fail(std::string(*report.refusal), 1);
    return emit(f.out, ".CST", rp::costingFileText(report.lines));
}

std::string effectiveDate(const cw::cli::Dirs& dirs) {
    auto cycle = cw::navdb::navDataCycleNumber(dirs.data);
    auto date = cycle ? cw::navdb::navDataEffectiveDate(*cycle) : std::nullopt;
    return date ? *date : std::string();
}

int runFaa(const Args& args) {
    Flight f;
    int status = 0;
    if (!loadFlight(args, "faa", kFaaUsage, kFaaSummary, ".FAA", f, status)) return status;
    std::vector<cw::compute::RouteLeg> legs;
    rp::FormContext ctx;
    if (auto why = rp::prepareForms(f.route, f.aircraft, f.loading, f.user, legs, ctx)) return fail(std::string(*why), 1);
    const rp::FaaForm form = rp::prefillFaaForm(ctx);
    if (const std::string note = rp::faaRouteOverflowNote(form); !note.empty()) std::cerr << "cirro: " << note << "\n";
    return emit(f.out, ".FAA", rp::faaFormText(form, f.user, effectiveDate(f.dirs)));
}

// The ICAO form's filled fields, one "LABEL: value" a line, and the route
// string as filed today.
int runIcao(const Args& args) {
    Flight f;
    int status = 0;
    if (!loadFlight(args, "icao", kIcaoUsage, kIcaoSummary, nullptr, f, status)) return status;
    std::vector<cw::compute::RouteLeg> legs;
    rp::FormContext ctx;
    if (auto why = rp::prepareForms(f.route, f.aircraft, f.loading, f.user, legs, ctx)) return fail(std::string(*why), 1);
    const rp::IcaoForm form = rp::prefillIcaoForm(ctx);
    std::cout << "7 AIRCRAFT IDENTIFICATION: " << form.ident << "\n"
              << "9 TYPE OF AIRCRAFT: " << form.aircraft_type << "\n"
              << "10 EQUIPMENT: " << form.equipment << "\n"
              << "13 DEPARTURE AERODROME: " << form.departure << " TIME: " << form.time << "\n"
              << "15 CRUISING SPEED: " << form.speed << " LEVEL: " << form.level << "\n";
    for (const auto& line : form.route)
        if (line.find_first_not_of(' ') != std::string::npos) std::cout << "ROUTE: " << line << "\n";
    if (const std::string note = rp::icaoRouteOverflowNote(form); !note.empty()) std::cerr << "cirro: " << note << "\n";
    std::cout << "16 DESTINATION AERODROME: " << form.destination << " TOTAL EET: " << form.eet << "\n"
              << "18 OTHER INFORMATION: " << form.other_info << "\n"
              << "19 ENDURANCE: " << form.endurance << "\n"
              << "PILOT IN COMMAND: " << form.pilot << "\n"
              << (form.remarks.empty() ? "" : "REMARKS: " + form.remarks + "\n")
              << "ITEM 15: " << form.item15 << "\n";
    return 0;
}

const cw::cli::CommandRegistration kCost({"cost", kCostUsage, kCostSummary, runCost});
const cw::cli::CommandRegistration kFaa({"faa", kFaaUsage, kFaaSummary, runFaa});
const cw::cli::CommandRegistration kIcao({"icao", kIcaoUsage, kIcaoSummary, runIcao});

}  // namespace
