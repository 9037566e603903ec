// Harnesses over the program's own files and the texts it reads.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_text.h"
#include "compute/legs.h"
#include "compute/trip.h"
#include "compute/winds.h"
#include "navdb/user_waypoints.h"
#include "platform/gfx_kit.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "route/gpx.h"
#include "route/route.h"
#include "scratch.h"
#include "chart/display_profile.h"
#include "session/settings.h"
#include "targets.h"
#include "ui/help.h"
#include "ui/pcx.h"

namespace cw::fuzz {
namespace {

std::span<const uint8_t> bytesOf(const uint8_t* data, size_t size) { return {data, size}; }
std::string_view textOf(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace

int fuzzRoute(const uint8_t* data, size_t size) {
    route::RouteFileDamage damage;
    route::RouteFile file = route::decodeRouteFile(bytesOf(data, size), damage);
    // What was read must survive a save and a second read.
    std::vector<uint8_t> again = route::encodeRouteFile(file, nullptr);
    route::RouteFileDamage damage2;
    (void)route::decodeRouteFile(again, damage2);
    route::Route r;
    (void)route::appendWaypoints(r, file);
    return 0;
}

int fuzzAircraft(const uint8_t* data, size_t size) {
    aircraft::Aircraft ac;
    (void)aircraft::decodeAircraft(bytesOf(data, size), ac);
    std::vector<uint8_t> again = aircraft::encodeAircraft(ac);
    aircraft::Aircraft ac2;
    (void)aircraft::decodeAircraft(again, ac2);
    // What the reports figure from the aircraft over a short route with a
    // stop: the estimate, the legs and the trip totals.
    route::Route r;
    const int32_t lats[] = {137000, 137500, 138000};
    for (int i = 0; i < 3; ++i) {
        route::RouteWaypoint wp;
        wp.kind = route::kAirport;
        wp.lat_code = lats[i];
        wp.lon_code = 302000 - 700 * i;
        wp.altitude_ft = 4500 + 1000 * i;
        route::resetLegSettings(wp, ac);
        r.waypoints.push_back(wp);
    }
    r.waypoints[1].landing = route::kLands;
    (void)compute::estimateTrip(r, ac);
    std::vector<compute::RouteLeg> legs;
    compute::computeLegs(r, ac, ac.basics.usable_fuel * 10, legs);
    (void)compute::tripFigures(r, ac, legs);
    return 0;
}

int fuzzAircraftText(const uint8_t* data, size_t size) {
    auto result = aircraft::parseAircraftText(textOf(data, size));
    if (result.aircraft) (void)aircraft::encodeAircraft(*result.aircraft);
    return 0;
}

int fuzzWinds(const uint8_t* data, size_t size) {
    auto stations = compute::parseWindStations(textOf(data, size));
    // A short route and a locator that places every station somewhere on
    // the earth, so that the import reaches its distance search.
    route::Route r;
    for (int i = 0; i < 3; ++i) {
        route::RouteWaypoint wp;
        wp.ident = "WP" + std::to_string(i);
        wp.lat_code = 127000 + 1000 * i;
        wp.lon_code = 302000 - 1000 * i;
        r.waypoints.push_back(wp);
    }
    compute::StationLocator locate = [](std::string_view ident) -> std::optional<navdb::GeoPosition> {
        uint32_t h = 2166136261u;
        for (char c : ident) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        if (h % 7 == 0) return std::nullopt;
        return navdb::GeoPosition{static_cast<int32_t>(h % 180001), static_cast<int32_t>((h >> 8) % 360001)};
    };
    (void)compute::applyWindStations(r, std::move(stations), locate);
    return 0;
}

int fuzzPcx(const uint8_t* data, size_t size) {
    std::string error;
    (void)ui::decodePcx(bytesOf(data, size), &error);
    return 0;
}

int fuzzBdf(const uint8_t* data, size_t size) {
    // The font reader takes a path: the input goes through a scratch file.
    const std::filesystem::path path = scratchDir() / "FUZZ.FNT";
    writeScratchFile(path, bytesOf(data, size));
    (void)platform::loadFont(path.string());
    return 0;
}

int fuzzSetup(const uint8_t* data, size_t size) {
    session::FileLoad how{};
    session::Settings s = session::decodeSetup(bytesOf(data, size), &how);
    std::vector<uint8_t> again = session::encodeSetup(s);
    (void)session::decodeSetup(again);
    return 0;
}

int fuzzPrefs(const uint8_t* data, size_t size) {
    auto table = chart::decodePreferences(bytesOf(data, size));
    if (table) {
        std::vector<uint8_t> again = chart::encodePreferences(*table);
        (void)chart::decodePreferences(again);
        for (double span : {0.01, 0.5, 3.0, 30.0, 200.0}) (void)chart::levelForSpan(span, *table);
    }
    return 0;
}

int fuzzPrintersCfg(const uint8_t* data, size_t size) {
    auto ports = platform::parsePrinterConfig(textOf(data, size));
    for (const auto& p : ports) (void)platform::validQueueName(p.target);
    return 0;
}

int fuzzPrinterTable(const uint8_t* data, size_t size) {
    auto devices = platform::decodeDeviceTable(bytesOf(data, size));
    if (!devices.empty()) (void)platform::decodeDeviceTable(platform::encodeDeviceTable(devices));
    return 0;
}

int fuzzScript(const uint8_t* data, size_t size) {
    std::string error;
    (void)platform::parseScript(textOf(data, size), error);
    return 0;
}

int fuzzHelp(const uint8_t* data, size_t size) {
    std::string_view text = textOf(data, size);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t before = pos;
        (void)ui::readHelpLine(text, pos);
        if (pos <= before) std::abort();  // the reader must always advance
    }
    return 0;
}

int fuzzUserDat(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = scratchDir();
    writeScratchFile(dir / "USER.DAT", bytesOf(data, size));
    navdb::UserWaypointFile file = navdb::loadUserWaypoints(dir);
    (void)navdb::userFileProblem(file);
    for (const auto& rec : file.records) {
        (void)navdb::userWaypointRow(rec);
        (void)navdb::recordFromForm(navdb::formFromRecord(rec));
    }
    return 0;
}

int fuzzGpx(const uint8_t* data, size_t size) {
    std::string error;
    route::GpxLimits limits;
    limits.max_points = 5000;  // a smaller ceiling keeps each run quick
    (void)route::parseGpx(textOf(data, size), error, limits);
    return 0;
}

}  // namespace cw::fuzz
