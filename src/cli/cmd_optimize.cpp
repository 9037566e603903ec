// cirro optimize: the altitude optimizer's table for a route file, flown
// with the aircraft's default engine setting as the flight engineer starts
// with it; --add puts a typed altitude of the pilot's into the table.
#include <cstdio>
#include <iostream>

#include "aircraft/engineer.h"
#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "compute/flight_figures.h"
#include "compute/optimizer/altitude_optimizer.h"
#include "reports/navlog.h"

namespace {

using cw::cli::Args;
using cw::cli::fail;

const char* kOptimizeUsage =
    "optimize FILE.RTE [--aircraft REG] [--add FEET] [--format text|json|csv] [--dir DIR] [--data DIR]";
const char* kOptimizeSummary = "trip time, fuel and cost of a route file at candidate altitudes";

int runOptimize(const Args& in) {
    cw::cli::CommandLine line("optimize", kOptimizeUsage, kOptimizeSummary);
    Args args;
    cw::cli::Dirs dirs;
    std::optional<std::string> reg, add;
    line.positionals(args, "FILE.RTE", "the route file");
    line.option("--aircraft", reg, "REG", "the aircraft to fly (default: the route's)");
    line.option("--add", add, "FEET", "an altitude of your own to add to the table");
    cw::cli::Format format = cw::cli::Format::Text;
    line.format(format, true);
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    std::optional<long> add_ft;
    if (add) {
        add_ft = cw::cli::parseLong(*add);
        if (!add_ft || *add_ft <= 0 || *add_ft > 60000) return fail("bad altitude '" + *add + "' (feet, 1 to 60000)");
    }
    auto file = cw::cli::readRoute(args[0]);
    if (!file) return 1;
    cw::aircraft::Aircraft aircraft;
    if (!cw::cli::loadAircraftFor(dirs, reg, file->identity.registration, aircraft)) return 1;
    cw::route::Route route;
    route.waypoints = file->waypoints;
    if (auto why = cw::compute::optimizerRefusal(route, aircraft)) return fail(std::string(*why), 1);
    if (add_ft && *add_ft > aircraft.basics.max_altitude_ft) return fail(cw::compute::userAltitudeProblem(aircraft));
    cw::aircraft::EngineerCondition cond;
    cw::aircraft::EngineerRanges ranges;
    cw::aircraft::resetCondition(aircraft, cond, ranges);
    cw::compute::OptimizerInput input;
    input.aircraft = &aircraft;
    input.fuel_on_board_tenths = cw::compute::fuelOnBoardOf(aircraft, cw::cli::loadingOf(*file, aircraft));
    input.mp_tenths = cond.mp_tenths;
    input.mora = cw::compute::databaseGridMora(dirs.data);
    auto table = cw::compute::optimizeAltitude(route, input);
    if (add_ft) (void)cw::compute::addUserAltitude(table, route, input, static_cast<int32_t>(*add_ft));
    if (table.minimum.known()) std::cerr << "cirro: " << cw::compute::minimumNote(table) << "\n";
    if (table.above_ceiling_ft) std::cerr << "cirro: " << cw::compute::aboveCeilingProblem(table, aircraft) << "\n";
    if (table.left_out > 0)
        std::cerr << "cirro: " << table.left_out << " altitude(s) left out: " << cw::compute::kWindsTooStrongMessage
                  << "\n";
    if (format != cw::cli::Format::Text) {
        const std::vector<std::string> header = {"altitude_ft", "time_min", "fuel", "cost", "mp_inhg"};
        cw::cli::JsonValue rows = cw::cli::JsonValue::array();
        std::vector<std::vector<std::string>> cells;
        for (const auto& row : table.rows) {
            cw::cli::JsonValue r = {{"altitude_ft", row.altitude_ft},
                               {"time_min", row.time_min},
                               {"fuel", row.fuel_tenths / 10.0},
                               {"cost", row.cost_cents / 100.0},
                               {"mp_inhg", row.mp_tenths / 10.0}};
            cells.push_back(cw::cli::csvRow(header, r));
            rows.push_back(std::move(r));
        }
        if (format == cw::cli::Format::Csv) cw::cli::printCsv(header, cells);
        else cw::cli::printJson({{"aircraft", cw::aircraft::trimRight(aircraft.identity.registration)},
                                 {"fuel_unit", aircraft.fuel_units == 1 ? "gal" : "lb"},
                                 {"rows", rows}});
        return 0;
    }
    std::cout << cw::compute::kAltitudeTitleLine << "\n";
    for (const auto& row : table.rows) std::cout << cw::compute::altitudeRowText(row) << "\n";
    return 0;
}

const cw::cli::CommandRegistration kOptimize({"optimize", kOptimizeUsage, kOptimizeSummary, runOptimize});

}  // namespace
