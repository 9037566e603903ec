// cirro export / import: the route file as a Trimble Navigator upload file,
// a GPX route, a Garmin flight plan or an X-Plane 11 flight plan; and a GPX
// route or track read as a route file.
#include <ctime>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "cli/route_load.h"
#include "navdb/cycle.h"
#include "reports/exports.h"
#include "reports/trimble.h"
#include "route/gpx.h"

namespace {

namespace rp = cw::reports;
namespace rt = cw::route;
using cw::cli::Args;
using cw::cli::fail;

const char* kExportUsage = "export trimble|gpx|fpl|fms|kml FILE.RTE -o OUT [--track FILE.GPX] [--data DIR]";
const char* kImportUsage = "import gpx|fpl|fms FILE -o FILE.RTE [--aircraft REG] [--dir DIR] [--data DIR]";
const char* kExportSummary = "write a route file for a GPS or another program";
const char* kImportSummary =
    "read a GPX route, track or waypoints, a Garmin flight plan or an X-Plane flight plan into a route file";

// The AIRAC cycle of the database's effective date, else of today.
std::string dataCycle(const cw::cli::Dirs& dirs) {
    auto cycle = cw::navdb::navDataCycleNumber(dirs.data);
    auto date = cycle ? cw::navdb::navDataCycleDate(*cycle) : std::nullopt;
    if (date) return rp::airacCycle(cw::navdb::daysFromCivil(*date));
    return rp::airacCycle(static_cast<int>(std::time(nullptr) / 86400));
}

int runExport(const Args& in) {
    cw::cli::CommandLine line("export", kExportUsage, kExportSummary);
    Args args;
    cw::cli::Dirs dirs;
    std::optional<std::string> out;
    std::optional<std::string> trackFile;
    line.positionals(args, "FORMAT FILE.RTE", "the format (trimble, gpx, fpl, fms, kml) and the route file");
    line.option("--track", trackFile, "FILE.GPX", "kml: the recorded track to draw beside the route");
    line.option("-o", out, "OUT", "the file to write (its extension is added when it has none)");
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (!out || args.size() != 2) return line.usageError();
    const std::string& word = args[0];
    auto format = rp::exportFormatNamed(word);
    if (word != "trimble" && !format) return fail("unknown export format '" + word + "' (trimble, gpx, fpl, fms, kml)");
    if (trackFile && word != "kml") return fail("--track goes with kml only");
    auto file = cw::cli::readRoute(args[1]);
    if (!file) return 1;
    rt::Route route;
    route.waypoints = file->waypoints;
    if (route.waypoints.empty()) return fail("the route " + args[1] + " has no waypoints", 1);
    if (!format) return cw::cli::writeOutput(cw::cli::outputPath(*out, ".TRB"), rp::trimbleFileText(route)) ? 0 : 1;
    std::string text;
    if (trackFile) {
        std::string error;
        auto data = rt::readGpx(*trackFile, error);
        if (!data) return fail(*trackFile + ": " + error, 1);
        std::vector<rt::GpxPoint> track;
        for (const auto& seg : data->track_segments) track.insert(track.end(), seg.begin(), seg.end());
        if (track.empty()) return fail(*trackFile + ": the file holds no track", 1);
        text = rp::kmlText(route, track);
    } else {
        text = rp::exportText(format->format, route, rp::utcNowText(), dataCycle(dirs));
    }
    return cw::cli::writeOutput(cw::cli::outputPath(*out, format->extension), text) ? 0 : 1;
}

int runImport(const Args& in) {
    cw::cli::CommandLine line("import", kImportUsage, kImportSummary);
    Args args;
    cw::cli::Dirs dirs;
    std::optional<std::string> out, reg;
    line.positionals(args, "FORMAT FILE", "the format (gpx, fpl, fms) and the file");
    line.option("-o", out, "FILE.RTE", "the route file to write");
    line.option("--aircraft", reg, "REG", "the aircraft of the route (default: DEFAULT.DAT's)");
    line.dirs(dirs);
    if (auto rc = line.parse(in)) return *rc;
    if (!out || args.size() != 2) return line.usageError();
    const std::string& word = args[0];
    if (word != "gpx" && word != "fpl" && word != "fms") return fail("unknown import format '" + word + "' (gpx, fpl, fms)");
    const auto points = rp::readImportedPoints(args[1], word);
    if (!points) return fail(args[1] + ": " + points.error().reason, 1);
    cw::aircraft::Aircraft aircraft;
    if (!cw::cli::loadAircraftFor(dirs, reg, "", aircraft)) return 1;
    const rt::Route route = rp::routeFromGpxPoints(*points, rp::databaseMatcher(dirs.data), aircraft, dirs.data);
    int matched = 0;
    for (const auto& wp : route.waypoints)
        if (wp.baseKind() != rt::kPositionFix && wp.baseKind() != rt::kUserWaypoint) ++matched;
    const cw::aircraft::FlightLoading loading = cw::aircraft::buildLoading(aircraft);
    const auto path =
        cw::cli::writeRouteOutput(*out, rt::routeFileFrom(route, cw::cli::chartAround(route), aircraft.identity), &loading);
    if (!path) return 1;
    cw::cli::progress() << "wrote " << *path << ": " << route.count() << " waypoints, " << matched
              << " found in the database\n";
    return 0;
}

const cw::cli::CommandRegistration kExport({"export", kExportUsage, kExportSummary, runExport});
const cw::cli::CommandRegistration kImport({"import", kImportUsage, kImportSummary, runImport});

}  // namespace
