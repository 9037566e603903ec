// cirro airport / userwpt: an airport's information lines as the program
// shows, saves and prints them, and the pilot's user waypoints in USER.DAT
// (listed, added, deleted) in the directory given by --data DIR (default
// the working directory).
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "navdb/airport_info.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "navdb/user_waypoints.h"

namespace {

using cw::cli::Args;
using cw::cli::CommandLine;
using cw::cli::fail;
using cw::cli::printable;
namespace nd = cw::navdb;

const char* kAirportUsage = "airport ID [--format text|json] [--data DIR]";
const char* kAirportSummary =
    "the airport information lines: position, facilities, fuel, oxygen, repairs and radio frequencies";
const char* kUserUsage =
    "userwpt list | add NAME IDENT LAT LON [--freq MHZ] [--elev FEET] [--runway FEET] [--var W19] "
    "[--comment TEXT] | delete NUMBER|IDENT [--data DIR]";
const char* kUserSummary = "the user waypoints of USER.DAT: list them, add one, delete one";
const char* kAddUsage =
    "userwpt add NAME IDENT LAT LON [--freq MHZ] [--elev FEET] [--runway FEET] [--var W19|E05] [--comment TEXT] "
    "[--data DIR]";

int runAirport(const Args& in) {
    CommandLine line("airport", kAirportUsage, kAirportSummary);
    Args args;
    std::filesystem::path dir;
    cw::cli::Format format = cw::cli::Format::Text;
    line.positionals(args, "ID", "the airport's identifier");
    line.format(format, false);
    line.dataDir(dir);
    if (auto rc = line.parse(in)) return *rc;
    if (args.size() != 1) return line.usageError();
    if (!nd::navDataCycleNumber(dir)) return cw::cli::failWithoutData("cannot read APT.DAT in " + dir.string());
    auto apt = nd::findAirport(dir, args[0]);
    if (!apt) return fail("no airport with the identifier '" + printable(args[0]) + "'", 1);
    std::vector<nd::AirportInfoLine> lines = nd::airportInfoLines(dir, *apt);
    if (format == cw::cli::Format::Json) {
        cw::cli::JsonValue info = cw::cli::JsonValue::array();
        for (const auto& l : lines) info.push_back({{"label", cw::cli::utf8Text(l.label)}, {"text", cw::cli::utf8Text(l.text)}});
        cw::cli::printJson({{"ident", apt->ident},
                            {"lat_deg", cw::cli::latitudeOf(apt->position.lat_code)},
                            {"lon_deg", cw::cli::longitudeOf(apt->position.lon_code)},
                            {"elevation_ft", apt->elev_ft},
                            {"longest_runway_ft", apt->longest_rwy_hundreds_ft * 100},
                            {"state", apt->state},
                            {"country", apt->country},
                            {"info", info}});
        return 0;
    }
    for (auto& l : lines) l.text = printable(l.text);
    std::cout << nd::airportInfoText(lines, "\n");
    return 0;
}

std::string coordinateText(char hemisphere, int degrees, int minutes, int hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c %d %02d.%02d", hemisphere, degrees, minutes, hundredths);
    return buf;
}

// Damage to USER.DAT is said before anything else is done with it.
void reportDamage(const std::filesystem::path& dir) {
    const std::string problem = nd::userFileProblem(nd::loadUserWaypoints(dir));
    if (!problem.empty()) std::cerr << "cirro: " << problem << '\n';
}

int listUsers(const Args& in) {
    CommandLine line("userwpt list", "userwpt list [--data DIR]", "list the user waypoints of USER.DAT");
    std::filesystem::path dir;
    line.dataDir(dir);
    if (auto rc = line.parse(in)) return *rc;
    reportDamage(dir);
    const nd::UserWaypointFile file = nd::loadUserWaypoints(dir);
    int n = 0;
    for (const nd::UserRecord& u : file.records) {
        const nd::PackedPosition& p = u.position;
        const std::string freq = nd::radioFrequencyText(u.freq_hundredths);
        std::cout << ++n << '\t' << printable(u.ident) << '\t' << printable(u.name) << '\t'
                  << coordinateText(p.lat_hemisphere ? 'N' : 'S', p.lat_deg, p.lat_min, p.lat_hundredths) << '\t'
                  << coordinateText(p.lon_hemisphere ? 'E' : 'W', p.lon_deg, p.lon_min, p.lon_hundredths) << '\t'
                  << freq << '\t' << u.elev_ft << '\t' << u.rwy_length_ft << '\t'
                  << nd::userVariationText(u.var_deg_west) << '\t' << printable(u.comments) << '\n';
    }
    return 0;
}

int addUser(const Args& in) {
    CommandLine line("userwpt add", kAddUsage, "add a user waypoint to USER.DAT");
    Args args;
    std::filesystem::path dir;
    std::optional<std::string> freq, elev, runway, var, comment;
    line.positionals(args, "NAME IDENT LAT LON", "the waypoint (decimal degrees, north and east positive)");
    line.option("--freq", freq, "MHZ", "its radio frequency");
    line.option("--elev", elev, "FEET", "its elevation");
    line.option("--runway", runway, "FEET", "its longest runway");
    line.option("--var", var, "W19|E05", "its magnetic variation (default: from MAGVAR.DAT)");
    line.option("--comment", comment, "TEXT", "a comment of up to 30 characters");
    line.dataDir(dir);
    if (auto rc = line.parse(in)) return *rc;
    reportDamage(dir);
    if (args.size() != 4) return line.usageError();
    auto lat = cw::cli::parseCoordinate(args[2], true);
    if (!lat) return fail(cw::cli::coordinateProblem(args[2], true));
    auto lon = cw::cli::parseCoordinate(args[3], false);
    if (!lon) return fail(cw::cli::coordinateProblem(args[3], false));
    const nd::GeoPosition at = nd::geoFromDegrees(*lat, *lon);
    nd::UserWaypointForm form;
    form.name = args[0];
    form.ident = args[1];
    nd::setFormPosition(form, at, nd::magneticVariation(dir, at.lat_code, at.lon_code));
    if (freq) form.frequency = *freq;
    if (elev) form.elevation = *elev;
    if (runway) form.runway = *runway;
    if (var) form.variation = *var;
    if (comment) form.comments = *comment;
    if (form.name.size() > 19 || form.ident.size() > 5 || form.comments.size() > 30)
        return fail("the name holds 19 characters, the identifier 5 and the comment 30");
    nd::FormReading reading = nd::recordFromForm(form);
    if (!reading.record) return fail(reading.problem);
    reading.record->position = nd::packGeo(at);  // the typed position to a hundredth of a minute
    // The program shows the change at its next redraw.
    cw::cli::startWritingIn(dir, "USER.DAT");
    if (!nd::appendUserWaypoint(dir, *reading.record)) return fail("cannot write USER.DAT in " + dir.string(), 1);
    return 0;
}

int deleteUser(const Args& in) {
    CommandLine line("userwpt delete", "userwpt delete NUMBER|IDENT [--data DIR]", "delete a user waypoint");
    Args args;
    std::filesystem::path dir;
    line.positionals(args, "NUMBER|IDENT", "its number in the list, or its identifier");
    line.dataDir(dir);
    if (auto rc = line.parse(in)) return *rc;
    reportDamage(dir);
    if (args.size() != 1) return line.usageError();
    const nd::UserWaypointFile file = nd::loadUserWaypoints(dir);
    std::optional<size_t> index;
    if (auto n = cw::cli::parseLong(args[0])) {
        if (*n < 1 || static_cast<size_t>(*n) > file.records.size())
            return fail("there is no user waypoint number " + args[0], 1);
        index = static_cast<size_t>(*n - 1);
    } else {
        const std::string key = nd::indexKey(args[0]);
        for (size_t i = 0; i < file.records.size(); ++i) {
            if (nd::indexKey(file.records[i].ident) != key) continue;
            if (index) return fail("several user waypoints are called '" + printable(args[0]) + "'; give the number", 1);
            index = i;
        }
        if (!index) return fail("no user waypoint has the identifier '" + printable(args[0]) + "'", 1);
    }
    // The program shows the change at its next redraw.
    cw::cli::startWritingIn(dir, "USER.DAT");
    if (!nd::removeUserWaypoint(dir, *index))
        return fail("I am having problems deleting that user waypoint.", 1);
    return 0;
}

int runUserWaypoints(const Args& args) {
    if (!args.empty() && cw::cli::isHelpWord(args[0])) return cw::cli::printCommandHelp("userwpt");
    const std::string what = args.empty() ? "" : args[0];
    const Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (what == "list") return listUsers(rest);
    if (what == "add") return addUser(rest);
    if (what == "delete") return deleteUser(rest);
    return fail(std::string("usage: cirro ") + kUserUsage);
}

const cw::cli::CommandRegistration kAirport({"airport", kAirportUsage, kAirportSummary, runAirport});
const cw::cli::CommandRegistration kUserWaypoints({"userwpt", kUserUsage, kUserSummary, runUserWaypoints});

}  // namespace
