// cirro route airways / gc / p2p: the automatic route builders on a route
// file, with the same code as the Route menu's Automatic commands. Each
// works on the file's marked pair of waypoints (or the two ends of a
// two-waypoint route), prints the resulting waypoints with their airways
// and MEAs, and writes the route back (or to -o OUT.RTE).
#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "cli/route_cmd.h"
#include "geo/geometry.h"
#include "reports/navlog.h"
#include "route/great_circle.h"
#include "route/airway_altitudes.h"
#include "route/victor.h"

namespace cw::cli::route_cmd {

namespace {

namespace fs = std::filesystem;
namespace rt = cw::route;

// Lengthens a route between two of its waypoints, by victor airways, by points along the great
// circle or by navaids near it, and saves the result. One handler serves the three subcommands and
// registers only the options that belong to the one called. The builders change an in-memory
// route, which is checked against the waypoint limit, printed and only then written. The victor
// part is also called when a new route is made with airways, and there the caller does the
// writing. Helpers that return false have already printed their message, so callers just stop.
void printRoute(const rt::Route& route) {
    std::printf(" #  Ident  Kind     Position             Airway  MEA    Reference\n");
    int i = 0;
    for (const auto& wp : route.waypoints) {
        std::string mea;
        // Three cases are kept apart: no flag leaves the column blank, a flag with a positive
        // value prints the feet, and a flag with zero or less prints "N/A".
        if (wp.kind & rt::kMeaKnown) mea = wp.mea_ft > 0 ? std::to_string(wp.mea_ft) : "N/A";
        std::string ref;
        // Only an RNAV fix is described by a reference. Its radial and distance are computed here
        // from the reference position, the fix's own position and the magnetic variation, and the
        // waypoint's name stands in front of them.
        if (wp.baseKind() == rt::kRnavFix) {
            auto rd = geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code, wp.magvar_deg_west);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s radial %d distance %d", printable(wp.name).c_str(), rd.radial_deg_mag,
                          rd.dist_nm);
            ref = buf;
        }
        std::printf("%2d  %-5s  %-7s  %s %s  %-6s  %-5s  %s\n", i++, printable(wp.ident).c_str(), kindWord(wp.kind),
                    reports::latitudeText(wp.lat_code).c_str(), reports::longitudeText(wp.lon_code).c_str(),
                    printable(wp.airway).c_str(), mea.c_str(), ref.c_str());
    }
}

// The route's legs that carry no airway name.
int unnamedLegs(const rt::Route& route) {
    // A leg's airway is held by the waypoint where the leg starts, so the last waypoint is not
    // looked at. Four waypoints make three legs; if only the second waypoint has an airway name,
    // the result is 2.
    int n = 0;
    for (int i = 0; i + 1 < route.count(); ++i)
        if (route.waypoints[static_cast<size_t>(i)].airway.empty()) ++n;
    return n;
}

// A built route over 50 waypoints is not written: cutting it would lose its
// destination.
bool fitsInARoute(const rt::Route& route) {
    // A route of exactly kMaxWaypoints still fits. Above that, fail is called for its message and
    // its return value is dropped, since the caller returns the exit code itself.
    if (route.count() <= rt::kMaxWaypoints) return true;
    fail(std::string(rt::kTooManyWaypointsMessage) + " (the built route has " + std::to_string(route.count()) +
             "; nothing was written)",
         1);
    return false;
}

// The victor route on the marked pair; false after the message.
bool runVictor(rt::Route& route, int width, bool keep_all, rt::EndChoice choice, const Dirs& dirs,
               const aircraft::Aircraft& ac) {
    // Changes the route directly and reports how it went in the outcome. The waypoints to join are
    // not passed in: the builder finds the pair from the route, and NoPair means it found none.
    auto b = rt::buildVictorRoute(route, width, keep_all, dirs.data, ac, nullptr, choice);
    switch (b.outcome) {
        case rt::VictorBuild::Outcome::Built: break;
        case rt::VictorBuild::Outcome::NoPair: fail("WARNING! You need to select at least two waypoints.", 1); return false;
        case rt::VictorBuild::Outcome::NoAirways: fail("cannot build a victor route: " + b.problem, 1); return false;
        case rt::VictorBuild::Outcome::NoEnds:
            fail("cannot build a victor route: no VOR or intersection at the nearest airway point", 1);
            return false;
        // A search without a path and a cancelled one end the same way, with advice to widen the
        // corridor.
        case rt::VictorBuild::Outcome::NoPath:
        case rt::VictorBuild::Outcome::Cancelled:
            fail("Unable to create a victor route, try a wider width.", 1);
            return false;
    }
    // Runs after the build because the inserted legs bring the MEAs it compares with. Both format
    // strings take the same single number, so one argument serves singular and plural, and a count
    // of zero prints nothing.
    if (const int raised = rt::raiseLegsToTheirMea(route, ac))
        std::printf(raised == 1 ? "%d leg raised to the IFR altitude for its direction at or above its MEA\n"
                                : "%d legs raised to the IFR altitude for their direction at or above their MEA\n",
                    raised);
    // The width shown is the one reported by the search result, not the argument of this function.
    std::printf("Victor route from %s to %s at a width of %d NM (%d airway points searched)\n",
                printable(b.ends.entry).c_str(), printable(b.ends.exit).c_str(), b.path.width_nm,
                b.path.table_entries);
    // Left-out points and unnamed legs are only warnings: the route is kept and the function still
    // returns true.
    if (b.insertion.missing > 0)
        std::cerr << "cirro: warning: " << b.insertion.missing
                  << " airway points have no intersection or VOR in the database and were left out\n";
    if (b.insertion.unnamed_legs > 0)
        std::cerr << "cirro: warning: " << b.insertion.unnamed_legs << " legs have no airway name in NEW_NAME.DAT\n";
    return true;
}

// Checks the options, locks and reads the file, builds, checks the size, prints and writes. A name
// other than "airways" or "gc" is treated as "p2p", which is enough because runRoute passes only
// those three.
int routeBuild(const std::string& sub, const Args& in) {
    const char* usage = sub == "airways" ? "route airways FILE.RTE [--width NM] [--keep-all] [--nearest] [-o OUT.RTE]"
                        : sub == "gc"    ? "route gc FILE.RTE --spacing NM [--rnav | --fixes] [-o OUT.RTE]"
                                         : "route p2p FILE.RTE --spacing NM [-o OUT.RTE]";
    const char* summary = sub == "airways" ? "join the marked pair of waypoints by victor airways"
                          : sub == "gc"    ? "fixes along the great circle between the marked pair of waypoints"
                                           : "the navaids nearest the great circle between the marked pair of waypoints";
    CommandLine line("route " + sub, usage, summary);
    Args args;
    Dirs dirs;
    std::optional<std::string> out, reg, width_text, spacing_text;
    bool keep_all = false, nearest = false, rnav = false, fixes = false;
    line.positionals(args, "FILE.RTE", "the route file");
    line.option("-o", out, "OUT.RTE", "the route file to write (default: the route file itself)");
    line.option("--aircraft", reg, "REG", "the aircraft of the route (default: the route's)");
    // An option is registered only for the subcommand that uses it. The variables of the others
    // keep their initial values, so the later code can test them without asking which subcommand
    // runs.
    if (sub == "airways") {
        line.option("--width", width_text, "NM", "the corridor width searched for airways");
        line.flag("--keep-all", keep_all, "keep every airway intersection, even on straight stretches");
        line.flag("--nearest", nearest,
                  "join each end to its nearest airway point (default: the nearby pair giving the shortest trip)");
    } else {
        line.option("--spacing", spacing_text, "NM", "the distance between the added points");
    }
    if (sub == "gc") {
        line.flag("--rnav", rnav, "add the points as RNAV fixes (the default)");
        line.flag("--fixes", fixes, "add the points as position fixes");
    }
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    if (rnav && fixes) return fail("--rnav and --fixes exclude each other");
    long width = rt::kDefaultCorridorWidthNm;
    if (width_text) {
        auto w = parseLong(*width_text);
        // The range in the message is written out as text, so it has to follow kMaxCorridorWidthNm
        // whenever that constant changes.
        if (!w || *w < 0 || *w > rt::kMaxCorridorWidthNm) return fail("bad width '" + *width_text + "' (NM, 0 to 1000)");
        width = *w;
    }
    double spacing = 0;
    // Both spacing commands need --spacing, as there is no default. Text that is no number or is
    // too large is called a bad spacing, while a number below the minimum gets its own message.
    if (sub != "airways") {
        if (!spacing_text) return line.usageError();
        auto s = parseDouble(*spacing_text);
        if (!s || *s > 100000) return fail("bad spacing '" + *spacing_text + "' (NM)");
        if (*s < rt::kMinSpacingNm) return fail("You must have a distance greater than 25 NM to complete this function.", 1);
        spacing = *s;
    }
    // Declared at function level so that it lasts until the return, covering both the read and the
    // write. The output name is passed along because only a change to the file itself needs the
    // lock.
    std::optional<cw::platform::UpdateLock> lock;
    cw::cli::lockWhenChangedInPlace(lock, args[0], out);
    auto file = readRoute(args[0]);
    if (!file) return 1;
    aircraft::Aircraft ac;
    if (!loadAircraftFor(dirs, reg, file->identity.registration, ac)) return 1;
    rt::Route route;
    route.waypoints = file->waypoints;
    if (sub == "airways") {
        if (!runVictor(route, static_cast<int>(width), keep_all, nearest ? rt::EndChoice::Nearest : rt::EndChoice::Best,
                       dirs, ac))
            return 1;
    } else {
        // Found before the build, since the pair refers to places in the unchanged route and both
        // the size checks and the builders need it.
        auto k = rt::markedPair(route);
        if (!k) return fail("WARNING! You need to select at least two waypoints.", 1);
        if (sub == "gc") {
            // The number of great-circle points follows from the pair and the spacing, so a route
            // that would grow too long is refused before any work is done.
            const rt::SplitSize size = rt::greatCircleSplitSize(route, *k, spacing);
            if (!size.fits()) return fail(rt::splitRefusedText(size, spacing) + " Nothing was written.", 1);
        }
        // The copy is needed because the builder changes route, while the check below measures
        // from the route as it was, using the pair found in it.
        const rt::Route before = route;
        rt::SplitResult res = sub == "gc" ? rt::buildGreatCircleRoute(route, *k, spacing,
                                                                       fixes ? rt::FixStyle::Position : rt::FixStyle::Rnav,
                                                                       dirs.data, ac)
                                          : rt::buildPointToPointRoute(route, *k, spacing, dirs.data, ac);
        // For p2p the number of added navaids is known only after the build, so the limit is
        // tested here. The size is computed for gc as well, but the condition ignores it because
        // gc was tested above.
        if (const rt::SplitSize size = rt::pointToPointSplitSize(before, *k, res.inserted); sub != "gc" && !size.fits())
            return fail(rt::splitRefusedText(size, spacing) + " Nothing was written.", 1);
        // A stretch without VORTACs is reported, yet the points that were found are kept and
        // written.
        if (res.no_vor) std::cerr << "cirro: There are no VORTACs during a portion of the requested route.\n";
        std::printf("%d waypoints inserted\n", res.inserted);
    }
    // The last check before output, shared by all three builders. It comes before the listing so
    // that a refused route is neither printed nor saved.
    if (!fitsInARoute(route)) return 1;
    printRoute(route);
    const fs::path path = rt::withDefaultExtension(out ? *out : args[0]);
    // Only the waypoint list in the record is replaced, so what else was read from the file goes
    // back with it.
    file->waypoints = route.waypoints;
    if (!rt::writeRouteFile(path, *file, nullptr)) return fail("cannot write " + path.string(), 1);
    cw::cli::progress() << "wrote " << path.string() << ": " << route.count() << " waypoints, " << unnamedLegs(route)
                        << " legs without an airway\n";
    return 0;
}

}  // namespace

// The handler itself sits in the unnamed namespace and cannot be reached from other source files;
// this function is the entry that runRoute calls.
int runRouteBuild(const std::string& sub, const Args& args) { return routeBuild(sub, args); }

// Clears the selection marks first, so the builder joins the two ends of the two-waypoint route
// and not a marked pair. The size is tested only if the build succeeded. On false the route may
// already be changed, so the caller must drop it.
bool addAirways(rt::Route& route, const Dirs& dirs, const aircraft::Aircraft& ac) {
    for (auto& wp : route.waypoints) wp.selected = 0;
    if (!runVictor(route, rt::kDefaultCorridorWidthNm, false, rt::EndChoice::Best, dirs, ac) || !fitsInARoute(route))
        return false;
    printRoute(route);
    return true;
}

}  // namespace cw::cli::route_cmd
