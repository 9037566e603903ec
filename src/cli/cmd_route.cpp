// cirro route / winds / navlog: build a direct route from identifiers, list
// a route file, import winds aloft into it and write its navigation log,
// with the same code the program's menus use. Aircraft files are read from
// the working directory (or --dir DIR), the database from --data DIR.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "cli/route_cmd.h"
#include "cli/route_load.h"
#include "compute/legs.h"
#include "compute/winds.h"
#include "navdb/airport_info.h"
#include "navdb/search.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "reports/navlog.h"
#include "route/route.h"
#include "route/route_string.h"
#include "route/waypoint_source.h"

namespace cw::cli::route_cmd {

namespace fs = std::filesystem;
namespace ac = cw::aircraft;
namespace rt = cw::route;
using cw::cli::Args;
using cw::cli::Dirs;
using cw::cli::fail;
using cw::cli::loadAircraftFor;
using cw::cli::loadingOf;
using cw::cli::printable;
using cw::cli::readRoute;

// Builds, lists and updates route files from the command line and turns them into navigation logs.
// Each handler parses its options first, then reads its inputs, works on an in-memory route and
// writes or prints the result at the end, so a failure on the way leaves without writing output.
// Route files are read into a file record whose waypoints are copied into a route for the
// computing code. The winds import copies the changed waypoints back into the same record before
// saving it. Identifiers typed by the user are compared in upper case, and the handlers are tied
// to their command words by the objects at the end.
std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}


// Each candidate starts with its own line break, so the list can be appended straight after an
// error text ending in a colon. The city is added only when the record has one, which avoids a
// trailing comma. An empty list gives an empty string.
std::string candidateList(const std::vector<cw::navdb::NavRecord>& recs) {
    std::string s;
    for (const auto& r : recs) {
        s += "\n  " + printable(r.ident) + "  " + cw::navdb::navKindWord(r.kind) + "  " + printable(r.name);
        if (!r.city.empty()) s += ", " + printable(r.city);
    }
    return s;
}

// An identifier resolved by the waypoint searches: an exact identifier match
// first, else the only match; anything else is an error naming the candidates.
std::optional<cw::navdb::NavRecord> resolve(const fs::path& data_dir, const std::string& text, std::string& error) {
    // The search may return more than exact hits, for instance records whose name matches, so the
    // exact identifiers are picked out afterwards. Both sides are upper-cased, so "sea" matches
    // the identifier SEA.
    auto found = cw::navdb::searchWaypoints(data_dir, text);
    const std::string key = upper(text);
    std::vector<cw::navdb::NavRecord> exact;
    for (const auto& r : found)
        if (upper(r.ident) == key) exact.push_back(r);
    if (exact.size() == 1) return exact.front();
    // Several records can share one identifier. Picking one silently could place the waypoint far
    // from the intended point, so only the exact matches are listed and the user has to choose.
    if (exact.size() > 1) {
        error = "'" + text + "' is ambiguous:" + candidateList(exact);
        return std::nullopt;
    }
    // Reached with no exact match. One hit is accepted even though its identifier differs from the
    // text; with two or more hits, the error lists them all.
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        error = "'" + text + "' was not found in " + data_dir.string();
        // When the search left a note about the database, it replaces the "not found" text, since
        // the identifier may then be missing for a reason other than a typing mistake.
        if (!cw::cli::databaseSearchNote().empty()) error = "'" + text + "': " + cw::cli::databaseSearchNote();
    } else {
        error = "'" + text + "' is not an identifier; it matches:" + candidateList(found);
    }
    return std::nullopt;
}

// Builds the route either from a route string or from identifiers, optionally joins two
// identifiers by airways, then sets altitudes and writes the file. Option conflicts are refused
// before the aircraft or the database is read. The steps share one route object, which grows in
// the order flown.
int routeNew(const Args& in) {
    CommandLine line("route new",
                     "route new ID ID ... | --string ROUTE -o FILE.RTE [--airways] [--aircraft REG] [--alt FEET] "
                     "[--data DIR] [--dir DIR]",
                     "build a route file from waypoint identifiers, or from a route as filed (\"KSEA SEA V23 BTG "
                     "KPDX\", an ICAO item 15)");
    Args args;
    Dirs dirs;
    std::optional<std::string> out, reg, alt, text;
    bool airways = false;
    line.positionals(args, "ID", "the waypoints' identifiers, departure first");
    line.option("-o", out, "FILE.RTE", "the route file to write");
    line.flag("--airways", airways, "join the departure and the destination by victor airways");
    line.option("--aircraft", reg, "REG", "the aircraft of the route (default: DEFAULT.DAT's)");
    line.option("--alt", alt, "FEET", "the cruising altitude of every leg");
    line.option("--string", text, "ROUTE",
                "the route as text: identifiers, airways between two of their points, DCT, speed/level groups, "
                "positions (4530N12245W) and radial-distance fixes (SEA180020)");
    line.dirs(dirs);
    // A value from parse is an exit code to return at once; an empty result means the options were
    // accepted and the command goes on.
    if (auto rc = line.parse(in)) return *rc;
    if (text && !args.empty()) return fail("give either identifiers or --string, not both");
    if (!out || (!text && args.size() < 2)) return line.usageError();
    if (text && airways) return fail("--airways joins identifiers; a route string names its airways itself");
    std::string error;
    // The airway build joins one pair of waypoints, so exactly two identifiers are needed: "KSEA
    // KPDX --airways" passes, while a third identifier is refused.
    if (airways && args.size() != 2) return fail("--airways takes a departure and a destination");
    std::optional<long> alt_ft;
    if (alt) {
        alt_ft = cw::cli::parseLong(*alt);
        if (!alt_ft || *alt_ft < 0 || *alt_ft > 60000) return fail("bad altitude '" + *alt + "' (feet, 0 to 60000)");
    }
    // Counts only the typed identifiers. A route lengthened by airways is measured again in
    // addAirways. The explicit 1 is also the code of the later failures in this function, while
    // the option checks above leave fail at its default code.
    if (args.size() > static_cast<size_t>(rt::kMaxWaypoints)) return fail(std::string(rt::kTooManyWaypointsMessage), 1);
    ac::Aircraft aircraft;
    if (!loadAircraftFor(dirs, reg, "", aircraft)) return 1;
    rt::Route route;
    // The database read as one state, each file checked once: the searches
    // and the airway build would otherwise each check every file again.
    std::optional<cw::platform::ReadScope> scope(std::in_place);
    // With a route string the identifier list is empty, as checked above, so the loop over args
    // below adds nothing and the parsed route stands alone.
    if (text) {
        auto parsed = rt::parseRouteString(*text, dirs.data, aircraft);
        if (!parsed.route) {
            std::string why = parsed.problem;
            if (!cw::cli::databaseSearchNote().empty()) why = cw::cli::databaseSearchNote();
            return fail(why, 1);
        }
        route = std::move(*parsed.route);
    }
    // Each waypoint goes in at index route.count(), which is the end, so the route keeps the typed
    // order. With KSEA, SEA and KPDX the indexes are 0, 1 and 2. The first identifier that cannot
    // be resolved ends the command before anything is written.
    for (const std::string& id : args) {
        auto rec = resolve(dirs.data, id, error);
        if (!rec) return fail(error, 1);
        (void)rt::newWaypointDefaults(route, route.count(), rt::waypointSourceFor(dirs.data, *rec), aircraft, dirs.data);
    }
    if (airways && !addAirways(route, dirs, aircraft)) return 1;
    // Ends the shared database read once the searches and the airway build are done, before the
    // output file is written.
    scope.reset();
    // Runs after the airway build so that waypoints inserted by it get the altitude too. Without
    // --alt, the altitudes set by the earlier steps stay.
    if (alt_ft)
        for (auto& wp : route.waypoints) wp.altitude_ft = static_cast<int32_t>(*alt_ft);
    const ac::FlightLoading loading = ac::buildLoading(aircraft);
    const auto path =
        cw::cli::writeRouteOutput(*out, rt::routeFileFrom(route, cw::cli::chartAround(route), aircraft.identity), &loading);
    if (!path) return 1;
    cw::cli::progress() << "wrote " << *path << ": " << route.count() << " waypoints, aircraft "
              << aircraft.identity.registration << "\n";
    return 0;
}

// The MEA flag shares the kind field with the waypoint type, so it is masked off before the
// comparison; otherwise a VOR with a known MEA would match no case. An unlisted kind gives "?".
// The results are string literals, so callers never free them. The table, the text listing and the
// route builders' listing use the same words.
const char* kindWord(int16_t kind) {
    switch (kind & ~rt::kMeaKnown) {
        case rt::kAirport: return "AIRPORT";
        case rt::kVor: return "VOR";
        case rt::kNdb: return "NDB";
        case rt::kIntersection: return "INT";
        case rt::kUserWaypoint: return "USER";
        case rt::kRnavFix: return "RNAV";
        case rt::kPositionFix: return "FIX";
    }
    return "?";
}

// The waypoints of a route file as a table of named units, for json and csv.
int printRouteTable(const rt::RouteFile& file, cw::cli::Format format) {
    // These names are the CSV columns and must match the keys of the JSON object built below,
    // because csvRow is given both. A new field therefore goes into both lists.
    const std::vector<std::string> header = {"index", "ident", "kind", "lat_deg", "lon_deg", "elevation_ft",
                                             "altitude_ft", "power1", "power2", "isa_dev_c", "wind_3000_dir_deg",
                                             "wind_3000_kt", "airway", "mea_ft", "lands", "refuel", "add_fuel"};
    cw::cli::JsonValue list = cw::cli::JsonValue::array();
    std::vector<std::vector<std::string>> rows;
    int i = 0;
    for (const auto& wp : file.waypoints) {
        // An MEA counts only when its flag is set in the kind field. Without the flag the JSON
        // value is null rather than the stored number, so a reader can tell unknown from zero.
        const bool meaKnown = (wp.kind & rt::kMeaKnown) != 0;
        cw::cli::JsonValue w = {{"index", i},
                           {"ident", wp.ident},
                           {"kind", kindWord(wp.kind)},
                           {"lat_deg", cw::cli::latitudeOf(wp.lat_code)},
                           {"lon_deg", cw::cli::longitudeOf(wp.lon_code)},
                           {"elevation_ft", wp.elevation_ft},
                           {"altitude_ft", wp.altitude_ft},
                           {"power1", wp.power1},
                           {"power2", wp.power2},
                           {"isa_dev_c", wp.winds.isa_dev_c},
                           {"wind_3000_dir_deg", wp.winds.direction_deg[0]},
                           {"wind_3000_kt", wp.winds.speed_kt[0]},
                           {"airway", wp.airway},
                           {"mea_ft", meaKnown ? cw::cli::JsonValue(wp.mea_ft) : cw::cli::JsonValue(nullptr)},
                           {"lands", wp.landing == rt::kLands},
                           {"refuel", wp.refuel == 1},
                           {"add_fuel", wp.add_fuel_tenths * 0.1}};
        // The CSV row is taken from w before the next line moves w into the list; after the move
        // its content could no longer be relied on.
        rows.push_back(cw::cli::csvRow(header, w));
        list.push_back(std::move(w));
        ++i;
    }
    // Rows and JSON objects are both collected in the loop and only one set is printed. The CSV
    // output holds just the waypoints, while the JSON output also carries the aircraft's make,
    // model and registration, trimmed of padding on the right.
    if (format == cw::cli::Format::Csv) {
        cw::cli::printCsv(header, rows);
        return 0;
    }
    cw::cli::printJson({{"aircraft",
                         {{"make", ac::trimRight(file.identity.make)},
                          {"model", ac::trimRight(file.identity.model)},
                          {"registration", ac::trimRight(file.identity.registration)}}},
                        {"waypoints", list}});
    return 0;
}

// Reads one route file and prints it, changing nothing. JSON and CSV go through printRouteTable,
// and the text form is laid out here with fixed column widths.
int routeShow(const Args& in) {
    CommandLine line("route show", "route show FILE.RTE [--format text|json|csv]", "list a route file's waypoints");
    Args args;
    Dirs dirs;  // --data is accepted like everywhere, though not needed
    cw::cli::Format format = cw::cli::Format::Text;
    line.positionals(args, "FILE.RTE", "the route file");
    line.format(format, true);
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    auto file = readRoute(args[0]);
    if (!file) return 1;
    if (format != cw::cli::Format::Text) return printRouteTable(*file, format);
    std::printf("Aircraft: %s %s %s\n", printable(ac::trimRight(file->identity.make)).c_str(),
                printable(ac::trimRight(file->identity.model)).c_str(),
                printable(ac::trimRight(file->identity.registration)).c_str());
    std::printf(" #  Ident  Kind     Position             Elev   Alt    Pwr1 Pwr2  ISA  Wind3000 Airway MEA    Stop       Freq\n");
    int i = 0;
    for (const auto& wp : file->waypoints) {
        // The stop text is put together from independent parts. A waypoint that lands, refuels and
        // has add_fuel_tenths of 125 shows "land refuel add 12.5", and one with none of them
        // leaves the column blank.
        std::string stop;
        if (wp.landing == rt::kLands) stop = "land";
        if (wp.refuel == 1) stop += " refuel";
        if (wp.add_fuel_tenths != 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " add %.1f", wp.add_fuel_tenths * 0.1);
            stop += buf;
        }
        std::string mea = (wp.kind & rt::kMeaKnown) ? std::to_string(wp.mea_ft) : "";
        const int16_t kind = wp.baseKind();
        std::string freq;
        // The stored number is scaled by kind, so the kind decides the formatting. Airports, VORs
        // and RNAV fixes use the radio text, while an NDB is held in tenths: 3625 becomes "362.5".
        // Zero means no frequency and prints blank, as does any other kind.
        if (wp.frequency != 0 && (kind == rt::kAirport || kind == rt::kVor || kind == rt::kRnavFix))
            freq = cw::navdb::radioFrequencyText(wp.frequency);
        else if (wp.frequency != 0 && kind == rt::kNdb)
            freq = std::to_string(wp.frequency / 10) + "." + std::to_string(std::abs(wp.frequency % 10));
        // The c_str() pointers of the temporary strings stay valid until the whole printf call has
        // ended, so they can be passed directly. The wind is direction over speed, so 45 degrees
        // at 12 knots prints as "045/12".
        std::printf("%2d  %-5s  %-7s  %s %s  %5d  %5d  %4d %4d  %3d  %03d/%-3d  %-5s  %-5s  %-10s %s\n", i++,
                    printable(wp.ident).c_str(), kindWord(wp.kind), cw::reports::latitudeText(wp.lat_code).c_str(),
                    cw::reports::longitudeText(wp.lon_code).c_str(), wp.elevation_ft, wp.altitude_ft, wp.power1,
                    wp.power2, wp.winds.isa_dev_c, wp.winds.direction_deg[0], wp.winds.speed_kt[0],
                    printable(wp.airway).c_str(), mea.c_str(), stop.c_str(), freq.c_str());
    }
    return 0;
}

// Takes the first argument as the subcommand and hands the rest on. The copy of the arguments is
// needed because that first word is erased. The three automatic builders share one handler, so
// they also receive the subcommand's name.
int runRoute(const Args& in) {
    Args args = in;
    if (args.empty()) return fail("usage: cirro route new|show ...");
    if (cw::cli::isHelpWord(args.front())) return cw::cli::printCommandHelp("route");
    const std::string sub = args.front();
    args.erase(args.begin());
    if (sub == "new") return routeNew(args);
    if (sub == "show") return routeShow(args);
    if (sub == "airways" || sub == "gc" || sub == "p2p") return runRouteBuild(sub, args);
    if (sub == "fuel") return runRouteFuel(args);
    return fail("unknown route command '" + sub + "' (new, show, airways, gc, p2p, fuel)");
}

// These texts serve both the command's own option parser and its registration below, so the two
// cannot drift apart.
const char* kWindsUsage = "winds FILE.RTE BRIEFING.ASC [--limit NM] [--data DIR]";
const char* kWindsSummary = "import winds aloft from a briefing text into a route file";
const char* kNavlogUsage = "navlog FILE.RTE [-o FILE.LOG] [--format text|json|csv] [--aircraft REG] [--dir DIR]";
const char* kNavlogSummary = "write the navigation log of a route file";

// Updates the route file in place: take the lock, read the file, import the winds into a copy of
// its waypoints, write it back, then report the station used for each leg. The report comes after
// the write, so a warning about far stations does not undo the import.
int runWinds(const Args& in) {
    CommandLine line("winds", kWindsUsage, kWindsSummary);
    Args args;
    Dirs dirs;
    std::optional<std::string> limit_text;
    line.positionals(args, "FILE.RTE BRIEFING.ASC", "the route file and the briefing");
    line.option("--limit", limit_text, "NM", "warn about stations farther than this from a leg (default: the setting)");
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 2) return line.usageError();
    int limit_nm = cw::cli::planningLimitsHere().wind_station_limit_nm;
    // An option replaces the limit from the settings. The limit only affects the reporting of
    // stations; it is not passed to the import itself.
    if (limit_text) {
        auto l = cw::cli::parseLong(*limit_text);
        if (!l || *l < 0 || *l > 20000) return fail("bad limit '" + *limit_text + "' (NM, 0 to 20000)");
        limit_nm = static_cast<int>(*l);
    }
    // Taken before the file is read and held until the function returns, so that reading, changing
    // and writing count as one update. There is no separate output option here, hence the nullopt.
    std::optional<cw::platform::UpdateLock> lock;
    cw::cli::lockWhenChangedInPlace(lock, args[0], std::nullopt);
    bool damaged = false;
    auto file = readRoute(args[0], &damaged);
    if (!file) return 1;
    // Rewriting a file that was not read whole would lose what could not be
    // read: its last waypoints, the aircraft and the loading.
    if (damaged) return fail(rt::withDefaultExtension(args[0]) + " was not read whole; it is left unchanged", 1);
    rt::Route route;
    route.waypoints = file->waypoints;
    std::vector<cw::compute::WindSource> sources;
    // Fills the route's winds and records in sources where they came from. Both failure cases
    // return before the file is written, so the stored route keeps its old winds.
    switch (cw::compute::importWinds(args[1], route, cw::compute::airportStationLocator(dirs.data), &sources)) {
        case cw::compute::WindsImport::NoFile: return fail("cannot read " + args[1], 1);
        case cw::compute::WindsImport::NoWinds: return fail(std::string(cw::compute::kNoWindsMessage), 1);
        case cw::compute::WindsImport::Imported: break;
    }
    // Only the waypoints are replaced. The rest of the record, such as the aircraft identity, goes
    // back as it was read.
    file->waypoints = route.waypoints;
    const fs::path path = rt::withDefaultExtension(args[0]);
    if (!rt::writeRouteFile(path, *file, nullptr)) return fail("cannot write " + path.string(), 1);
    cw::cli::progress() << "winds imported into " << path.string() << "\n";
    // Writing the test as i + 1 < size keeps an empty route from wrapping the unsigned size below
    // zero. Three waypoints give two legs, and a leg without a wind source prints no line.
    for (size_t i = 0; i + 1 < route.waypoints.size(); ++i)
        if (const auto* src = cw::compute::windSourceOf(sources, route.waypoints[i], route.waypoints[i + 1]))
            std::cout << route.waypoints[i].ident << "-" << route.waypoints[i + 1].ident << ": "
                      << cw::compute::windSourceText(*src, limit_nm) << "\n";
    // The warning goes to standard error, apart from the leg list on standard output, and leaves
    // the exit code at 0.
    if (const std::string far = cw::compute::farWindStationsWarning(route, sources, limit_nm); !far.empty())
        std::cerr << "cirro: " << far << "\n";
    return 0;
}

// Computes the log from a route file without changing that file. The aircraft is the one given by
// --aircraft or else the one registered in the file, and it must be loaded before the loading can
// be worked out for it.
int runNavlog(const Args& in) {
    CommandLine line("navlog", kNavlogUsage, kNavlogSummary);
    Args args;
    Dirs dirs;
    std::optional<std::string> out, reg;
    line.positionals(args, "FILE.RTE", "the route file");
    line.option("-o", out, "FILE.LOG", "the file to write (default: standard output)");
    line.option("--aircraft", reg, "REG", "the aircraft to fly (default: the route's)");
    cw::cli::Format format = cw::cli::Format::Text;
    line.format(format, true);
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    auto file = readRoute(args[0]);
    if (!file) return 1;
    ac::Aircraft aircraft;
    if (!loadAircraftFor(dirs, reg, file->identity.registration, aircraft)) return 1;
    const ac::FlightLoading loading = loadingOf(*file, aircraft);
    rt::Route route;
    route.waypoints = file->waypoints;
    std::vector<cw::compute::RouteLeg> legs;
    // makeNavigationLog also fills legs, which the JSON and CSV table needs later, so it runs for
    // every format. A refusal is tested before any of its output is used.
    auto log = cw::reports::makeNavigationLog(route, aircraft, loading, legs, cw::compute::databaseGridMora(dirs.data),
                                              cw::cli::planningLimitsHere().reserve_min);
    if (log.refusal) return fail(std::string(*log.refusal), 1);
    const std::string text =
        format == cw::cli::Format::Text ? cw::reports::navigationLogFileText(log.lines)
                                        : navlogTable(route, legs, aircraft, format);
    // Without -o the log alone goes to standard output, with no progress text added here, so it
    // can be piped into another program.
    if (!out) {
        std::cout << text;
        return 0;
    }
    const fs::path path = cw::cli::outputPath(*out, ".LOG");
    return cw::cli::writeOutput(path, text) ? 0 : 1;
}

// These objects are constructed during static initialization, and each one joins a command word to
// its usage, its summary and its handler. The route entry names only the outer command; runRoute
// picks the subcommand.
const cw::cli::CommandRegistration kRoute({"route", "route new ID ID ...|--string ROUTE -o FILE.RTE [--airways] [--aircraft REG] [--alt FEET] | route show FILE.RTE | route airways|gc|p2p|fuel FILE.RTE ...",
                                           "build a route file from identifiers, list one, or add airways, great-circle fixes or navaids", runRoute});
const cw::cli::CommandRegistration kWinds({"winds", kWindsUsage, kWindsSummary, runWinds});
const cw::cli::CommandRegistration kNavlog({"navlog", kNavlogUsage, kNavlogSummary, runNavlog});

}  // namespace cw::cli::route_cmd
