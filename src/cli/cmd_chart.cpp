// cirro chart: the program's chart drawn headless into a 640 x 480 PNG, with
// the same code as the screen: a window given by its edges, or the window
// Size Map makes for a route with the route over it.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <cstdlib>

#include "chart/chart_draw.h"
#include "chart/chart_view.h"
#include "chart/profile.h"
#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/framebuffer.h"
#include "route/route.h"
#include "session/session.h"
#include "ui/draw.h"

namespace {

namespace fs = std::filesystem;
using cw::cli::Args;
using cw::cli::fail;

const char* kChartUsage = "chart [--window TOP BOTTOM LEFT RIGHT | --route FILE.RTE] [--data DIR] -o FILE.PNG";
const char* kChartSummary =
    "the chart as the program draws it, as a 640 x 480 PNG (-o - for standard output; edges in decimal degrees, "
    "north and east positive, or with N/S/E/W: --window 48 46 -123.5 -121 or 48N 46N 123.5W 121W); --route fits the "
    "window to the route and draws it";

int runChart(const Args& in) {
    cw::cli::CommandLine line("chart", kChartUsage, kChartSummary);
    std::optional<std::string> out, routePath;
    std::vector<std::string> edges;
    fs::path dir;
    line.option("-o", out, "FILE.PNG", "the picture to write");
    line.option("--route", routePath, "FILE.RTE", "the route to fit the window to and draw");
    line.option("--window", edges, 4, "TOP BOTTOM LEFT RIGHT", "the chart's edges");
    line.dataDir(dir);
    if (auto rc = line.parse(in)) return *rc;
    std::optional<cw::chart::ChartView> window;
    if (!edges.empty()) {
        double edge[4];
        for (int i = 0; i < 4; ++i) {
            const auto v = cw::cli::parseCoordinate(edges[static_cast<size_t>(i)], i < 2);
            if (!v) return fail("--window: " + cw::cli::coordinateProblem(edges[static_cast<size_t>(i)], i < 2));
            edge[i] = *v;
        }
        const double top = edge[0], bottom = edge[1], left = edge[2], right = edge[3];
        if (top <= bottom) return fail("the top latitude must be north of the bottom latitude");
        if (left >= right) return fail("the left longitude must be west of the right longitude");
        // The chart's offsets count west positive from 180E.
        window = cw::chart::ChartView{static_cast<float>(top + 90), static_cast<float>(bottom + 90),
                                      static_cast<float>(180 - left), static_cast<float>(180 - right)};
    }
    if (!out) return fail("no output file: -o FILE.PNG");
    if (window && routePath) return fail("give either --window or --route, not both");

    cw::route::Route route;
    cw::aircraft::AircraftIdentity identity;
    if (routePath) {
        cw::route::RouteFileDamage damage;
        auto file = cw::route::readRouteFile(*routePath, damage);
        if (!file) return fail("cannot open route file '" + *routePath + "'", 1);
        if (damage.damaged) std::cerr << "cirro: " << *routePath << ": " << damage.what << "\n";
        route.waypoints = file->waypoints;
        route.file_name = fs::path(*routePath).filename().string();
        if (file->has_identity) identity = file->identity;
        std::vector<cw::chart::CodePoint> points;
        for (const auto& wp : route.waypoints) points.push_back({wp.lat_code, wp.lon_code});
        cw::chart::WindowStack stack;
        window = cw::chart::sizeMap(cw::chart::ChartView{}, points, stack);
        if (!window) return fail("the route '" + *routePath + "' has no waypoints", 1);
    }
    if (!window) window = cw::chart::bigPictureWindow(dir);

    // The fonts as the program loads them: from the working directory, else
    // from the database directory when they lie there.
    std::error_code ec;
    const fs::path here = fs::current_path();
    const bool fontsThere = !fs::exists(here / "SYSTEM08.FNT", ec) && fs::exists(dir / "SYSTEM08.FNT", ec);
    if (fontsThere) fs::current_path(dir, ec);
    std::string gfxError;
    const bool started = cw::ui::startGraphics(cw::platform::makeHeadlessBackend("", gfxError), gfxError);
    if (fontsThere) fs::current_path(here, ec);
    if (!started) return fail("cannot start drawing: " + gfxError, 1);

    // The pilot's chart preferences when the working directory has them.
    cw::session::Session session;
    (void)session.loadPrefs();
    cw::chart::selectDisplayProfile(*window, session.preferences(), session.chart());
    cw::ui::kit().framebuffer().clear(15);
    cw::chart::RedrawOptions options;
    options.dataDir = dir;
    options.status = false;
    options.route = &route;
    options.aircraft = &identity;
    cw::chart::renderChart(*window, session.chart(), options);
    const bool toStdout = cw::cli::isStdout(*out);
    // Standard output gets the picture by way of a folder of our own.
    fs::path scratch;
    if (toStdout) {
        std::string tmpl = (fs::temp_directory_path(ec) / "cirro-chart-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return fail("cannot make a temporary folder for the picture", 1);
        scratch = tmpl;
    }
    const fs::path target = toStdout ? scratch / "chart.png" : fs::path(cw::cli::outputPath(*out, ".PNG"));
    const bool written = cw::platform::writePng(cw::ui::kit().framebuffer(), target.string());
    cw::ui::stopGraphics();
    if (!written) {
        if (toStdout) fs::remove_all(scratch, ec);
        return fail("cannot write '" + target.string() + "'", 1);
    }
    if (toStdout) {
        auto bytes = cw::platform::readWholeFile(target);
        fs::remove_all(scratch, ec);
        if (!bytes) return fail("cannot write the picture to standard output", 1);
        cw::cli::writeStdout(std::string(bytes->begin(), bytes->end()));
    }
    return 0;
}

const cw::cli::CommandRegistration kChart({"chart", kChartUsage, kChartSummary, runChart});

}  // namespace
