// cirro chart: the program's chart drawn headless into a 640 x 480 PNG, with
// the same code as the screen: a window given by its edges, or the window
// Size Map makes for a route with the route over it.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "chart/chart_draw.h"
#include "chart/chart_view.h"
#include "chart/profile.h"
#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "route/route.h"
#include "shell/settings.h"
#include "ui/draw.h"

namespace {

namespace fs = std::filesystem;
using cw::cli::Args;
using cw::cli::fail;

// "47.5", "47.5N", "N47.5" (north/west positive; S or E makes it negative).
std::optional<double> parseEdge(std::string text, char positive, char negative, double limit) {
    if (text.empty()) return std::nullopt;
    double sign = 1;
    for (char* c : {&text.front(), &text.back()}) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (u == positive || u == negative) {
            if (u == negative) sign = -1;
            *c = ' ';
        }
    }
    const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    auto v = cw::cli::parseDouble(text.substr(first, last - first + 1));
    if (!v || !std::isfinite(*v) || std::fabs(*v) > limit) return std::nullopt;
    return sign * *v;
}

const char* kChartUsage = "chart [--window TOP BOTTOM LEFT RIGHT | --route FILE.RTE] [--data DIR] -o FILE.PNG";
const char* kChartSummary =
    "the chart as the program draws it, as a 640 x 480 PNG (edges in degrees, north and west positive, or with "
    "N/S/E/W: --window 48N 46N 123.5W 121W); --route fits the window to the route and draws it";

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
        const auto top = parseEdge(edges[0], 'N', 'S', 90), bottom = parseEdge(edges[1], 'N', 'S', 90);
        const auto left = parseEdge(edges[2], 'W', 'E', 180), right = parseEdge(edges[3], 'W', 'E', 180);
        if (!top || !bottom || !left || !right)
            return fail("bad --window edges (degrees, north and west positive, or with N/S/E/W: 48N 46N 123.5W 121W)");
        if (*top <= *bottom) return fail("the top latitude must be north of the bottom latitude");
        if (*left <= *right) return fail("the left longitude must be west of the right longitude");
        window = cw::chart::ChartView{static_cast<float>(*top + 90), static_cast<float>(*bottom + 90),
                                      static_cast<float>(*left + 180), static_cast<float>(*right + 180)};
    }
    if (!out) return fail("no output file: -o FILE.PNG");
    if (window && routePath) return fail("give either --window or --route, not both");

    cw::route::Route& route = cw::route::currentRoute();
    if (routePath) {
        cw::route::RouteFileDamage damage;
        auto file = cw::route::readRouteFile(*routePath, damage);
        if (!file) return fail("cannot open route file '" + *routePath + "'", 1);
        if (damage.damaged) std::cerr << "cirro: " << *routePath << ": " << damage.what << "\n";
        route.waypoints = file->waypoints;
        route.file_name = fs::path(*routePath).filename().string();
        if (file->has_identity) cw::aircraft::currentAircraft().identity = file->identity;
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
    cw::shell::loadPrefs();
    cw::chart::useProfiles(&cw::shell::preferenceTable(), &cw::shell::activeProfile());
    cw::chart::selectDisplayProfile(*window);
    cw::ui::kit().framebuffer().clear(15);
    cw::chart::RedrawOptions options;
    options.dataDir = dir;
    options.status = false;
    cw::chart::renderChart(*window, options);
    const bool written = cw::platform::writePng(cw::ui::kit().framebuffer(), *out);
    cw::ui::stopGraphics();
    if (!written) return fail("cannot write '" + *out + "'", 1);
    return 0;
}

const cw::cli::CommandRegistration kChart({"chart", kChartUsage, kChartSummary, runChart});

}  // namespace
