// cirro search / magvar / distance: the navigation database lookups and the
// geometry from the command line, over a database directory (--data DIR,
// default the working directory).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "geo/geometry.h"
#include "navdb/magvar.h"
#include "navdb/records.h"
#include "navdb/search.h"

namespace {

using cw::cli::Args;
using cw::cli::fail;
using cw::cli::printable;
using cw::cli::CommandLine;

const char* kSearchUsage = "search TEXT [--format text|json|csv] [--data DIR]";
const char* kSearchSummary =
    "airports, VORs, NDBs, intersections and user waypoints matching TEXT: kind, identifier, name, city, state, "
    "country, latitude and longitude (decimal degrees, north and east positive)";
const char* kMagvarUsage = "magvar LAT LON [--data DIR]";
const char* kMagvarSummary =
    "magnetic variation in whole degrees (west positive) at a position (decimal degrees, north and east positive, "
    "or with N/S/E/W: 47.45N 122.31W)";
const char* kDistanceUsage = "distance LAT1 LON1 LAT2 LON2 [--data DIR]";
const char* kDistanceSummary =
    "great-circle distance (NM) and initial true course between two positions (decimal degrees, north and east "
    "positive, or with N/S/E/W: 47.45N 122.31W)";

// The command line of a database lookup: positional words and --data DIR.
struct Lookup {
    CommandLine line;
    Args args;
    std::filesystem::path dir;
    Lookup(const char* word, const char* usage, const char* summary, const char* what, const char* help)
        : line(word, usage, summary) {
        line.positionals(args, what, help);
        line.dataDir(dir);
    }
};

int runSearch(const Args& in) {
    Lookup l("search", kSearchUsage, kSearchSummary, "TEXT", "identifiers or words of names");
    cw::cli::Format format = cw::cli::Format::Text;
    l.line.format(format, true);
    if (auto rc = l.line.parse(in)) return *rc;
    const Args& args = l.args;
    const auto& dir = l.dir;
    if (args.empty()) return l.line.usageError();
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
    if (text.find_first_not_of(' ') == std::string::npos) return fail("the search text is empty");
    auto recs = cw::navdb::searchWaypoints(dir, text);
    if (recs.empty()) return cw::cli::failWithoutData("Unable to find anything with your selection.");
    using cw::cli::latitudeOf;
    using cw::cli::longitudeOf;
    using cw::cli::numberText;
    if (format == cw::cli::Format::Json) {
        cw::cli::JsonValue list = cw::cli::JsonValue::array();
        for (const auto& r : recs)
            list.push_back({{"kind", cw::navdb::navKindWord(r.kind)}, {"ident", cw::cli::utf8Text(r.ident)},
                            {"name", cw::cli::utf8Text(r.name)}, {"city", cw::cli::utf8Text(r.city)},
                            {"state", cw::cli::utf8Text(r.state)}, {"country", cw::cli::utf8Text(r.country)},
                            {"lat_deg", latitudeOf(r.position.lat_code)},
                            {"lon_deg", longitudeOf(r.position.lon_code)}});
        cw::cli::printJson(list);
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : recs)
        rows.push_back({cw::navdb::navKindWord(r.kind), printable(r.ident), printable(r.name), printable(r.city),
                        printable(r.state), printable(r.country), numberText(latitudeOf(r.position.lat_code)),
                        numberText(longitudeOf(r.position.lon_code))});
    if (format == cw::cli::Format::Csv) {
        cw::cli::printCsv({"kind", "ident", "name", "city", "state", "country", "lat_deg", "lon_deg"}, rows);
        return 0;
    }
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) std::cout << row[i] << (i + 1 < row.size() ? '\t' : '\n');
    return 0;
}

int runMagvar(const Args& in) {
    Lookup l("magvar", kMagvarUsage, kMagvarSummary, "LAT LON", "the position");
    if (auto rc = l.line.parse(in)) return *rc;
    const Args& args = l.args;
    const auto& dir = l.dir;
    if (args.size() != 2) return l.line.usageError();
    auto lat = cw::cli::parseCoordinate(args[0], true);
    if (!lat) return fail(cw::cli::coordinateProblem(args[0], true));
    auto lon = cw::cli::parseCoordinate(args[1], false);
    if (!lon) return fail(cw::cli::coordinateProblem(args[1], false));
    // The lookup itself answers 0 for a missing or damaged grid; say so here
    // rather than print a variation that is not there.
    const auto path = dir / std::string(cw::navdb::kMagvarFile.name);
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return cw::cli::failWithoutData("cannot read " + path.string());
    if (size < static_cast<uintmax_t>(cw::navdb::kMagvarFileBytes))
        return fail(path.string() + " is damaged: " + std::to_string(size) + " bytes, expected " +
                        std::to_string(cw::navdb::kMagvarFileBytes),
                    1);
    auto pos = cw::navdb::geoFromDegrees(*lat, *lon);
    std::cout << cw::navdb::magneticVariation(dir, pos.lat_code, pos.lon_code) << '\n';
    return 0;
}

int runDistance(const Args& in) {
    Lookup l("distance", kDistanceUsage, kDistanceSummary, "LAT1 LON1 LAT2 LON2", "the two positions");
    if (auto rc = l.line.parse(in)) return *rc;
    const Args& args = l.args;
    if (args.size() != 4) return l.line.usageError();
    std::optional<double> v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = cw::cli::parseCoordinate(args[i], i % 2 == 0);
        if (!v[i]) return fail(cw::cli::coordinateProblem(args[i], i % 2 == 0));
    }
    auto a = cw::navdb::geoFromDegrees(*v[0], *v[1]);
    auto b = cw::navdb::geoFromDegrees(*v[2], *v[3]);
    double dist = cw::geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
    double tc = cw::geo::trueCourse(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
    std::printf("%.4f\t%.4f\n", dist, tc);
    return 0;
}

const cw::cli::CommandRegistration kSearch({"search", kSearchUsage, kSearchSummary, runSearch});
const cw::cli::CommandRegistration kMagvar({"magvar", kMagvarUsage, kMagvarSummary, runMagvar});
const cw::cli::CommandRegistration kDistance({"distance", kDistanceUsage, kDistanceSummary, runDistance});

}  // namespace
