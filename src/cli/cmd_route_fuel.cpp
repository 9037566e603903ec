// cirro route fuel: fuel stops inserted where the route's fuel on board
// falls below the reserve.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/route_cmd.h"
#include "reports/fuel_stops.h"

namespace cw::cli::route_cmd {

// Adds fuel stops to a route file so that the fuel on board stays above a reserve given in
// minutes. The file is read under a lock, the planner changes a copy of its waypoints using the
// aircraft and the stored loading, and the result is saved only if the plan is complete and has at
// least one stop.
int runRouteFuel(const Args& in) {
    namespace rt = cw::route;
    CommandLine line("route fuel", "route fuel FILE.RTE [--reserve MIN] [--aircraft REG] [-o OUT.RTE]",
                     "insert fuel stops where the fuel on board falls below the reserve");
    Args args;
    Dirs dirs;
    std::optional<std::string> out, reg, reserve_text;
    line.positionals(args, "FILE.RTE", "the route file");
    line.option("-o", out, "OUT.RTE", "the route file to write (default: the route file itself)");
    line.option("--aircraft", reg, "REG", "the aircraft of the route (default: the route's)");
    line.option("--reserve", reserve_text, "MIN", "the reserve in minutes at the leg's fuel flow (default: the setting)");
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    int reserve = cw::cli::planningLimitsHere().reserve_min;
    // A given reserve replaces the one from the settings. Zero is accepted and asks for no
    // reserve, and the upper bound of 600 minutes is ten hours.
    if (reserve_text) {
        auto r = parseLong(*reserve_text);
        if (!r || *r < 0 || *r > 600) return fail("bad reserve '" + *reserve_text + "' (minutes, 0 to 600)");
        reserve = static_cast<int>(*r);
    }
    std::optional<platform::UpdateLock> lock;
    // Must come before the read, so that the waypoints written later are based on the file as it
    // stands under the lock.
    lockWhenChangedInPlace(lock, args[0], out);
    auto file = readRoute(args[0]);
    if (!file) return 1;
    aircraft::Aircraft ac;
    if (!loadAircraftFor(dirs, reg, file->identity.registration, ac)) return 1;
    rt::Route route;
    route.waypoints = file->waypoints;
    const reports::FuelStopPlan plan = reports::insertFuelStops(route, ac, loadingOf(*file, ac), dirs.data, reserve);
    // Half a plan is not written: the pilot decides what to do instead.
    if (!plan.enough) return fail(plan.problem, 1);
    for (const auto& ident : plan.inserted) std::printf("fuel stop at %s\n", ident.c_str());
    // An empty list here means the route already works, because an incomplete plan has returned
    // above. The command succeeds without writing any file, including one named by -o.
    if (plan.inserted.empty()) {
        std::printf("the fuel stays above the %d-minute reserve: no stop needed\n", reserve);
        return 0;
    }
    const std::filesystem::path path = rt::withDefaultExtension(out ? *out : args[0]);
    file->waypoints = route.waypoints;
    if (!rt::writeRouteFile(path, *file, nullptr)) return fail("cannot write " + path.string(), 1);
    std::printf("wrote %s: %d waypoints, %zu fuel stops\n", path.string().c_str(), route.count(), plan.inserted.size());
    return 0;
}

}  // namespace cw::cli::route_cmd
