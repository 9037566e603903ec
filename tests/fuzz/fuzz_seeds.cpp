// Writes the binary seeds of the fuzz corpora through the program's own
// encoders (make-corpus.sh adds the text seeds): fuzz_seeds OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "navdb_fixture.h"
#include "aircraft/weight_balance.h"
#include "navdb_input.h"
#include "platform/bytes.h"
#include "platform/printer.h"
#include "route/route.h"
#include "chart/display_profile.h"
#include "session/settings.h"
#include "ui/pcx.h"

namespace fs = std::filesystem;
using namespace cw;

namespace {

void write(const fs::path& dir, const std::string& harness, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(dir / harness);
    std::ofstream out(dir / harness / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

route::RouteWaypoint waypoint(std::string ident, int32_t lat, int32_t lon, int16_t kind) {
    route::RouteWaypoint wp;
    wp.ident = std::move(ident);
    wp.lat_code = lat;
    wp.lon_code = lon;
    wp.kind = kind;
    wp.altitude_ft = 6500;
    wp.power1 = 2400;
    wp.power2 = 230;
    wp.name = "SAN FRANCISCO INTL";
    for (int i = 0; i < route::kWindLevels; ++i) {
        wp.winds.speed_kt[static_cast<size_t>(i)] = static_cast<int16_t>(10 + 5 * i);
        wp.winds.direction_deg[static_cast<size_t>(i)] = static_cast<int16_t>(250 + 3 * i);
    }
    return wp;
}

void routeSeeds(const fs::path& out) {
    route::RouteFile file;
    file.chart = {129.0f, 126.0f, 304.0f, 300.0f};
    file.waypoints = {waypoint("KSFO", 127619, 302375, route::kAirport), waypoint("OAK", 127720, 302220, route::kVor),
                      waypoint("KOAK", 127721, 302221, route::kAirport)};
    file.waypoints[1].airway = "V27";
    file.waypoints[2].landing = route::kLands;
    write(out, "route", "three-waypoints.RTE", route::encodeRouteFile(file, nullptr));
    file.identity = {"CESSNA", "172N", "N5172T", "P1"};
    file.has_identity = true;
    aircraft::FlightLoading loading = {{"PILOT", 370, 170}, {"FUEL", 480, 240}};
    write(out, "route", "with-aircraft.RTE", route::encodeRouteFile(file, &loading));
    file.waypoints.resize(1);
    file.has_identity = false;
    write(out, "route", "one-waypoint.RTE", route::encodeRouteFile(file, nullptr));
}

void settingsSeeds(const fs::path& out) {
    session::Settings s;
    write(out, "setup", "default.DAT", session::encodeSetup(s));
    s.printerPort = 2;
    s.displayVariant = 2;
    write(out, "setup", "variant.DAT", session::encodeSetup(s));
    std::vector<uint8_t> full = session::encodeSetup(s);
    full.resize(full.size() / 2);
    write(out, "setup", "short.DAT", full);
    write(out, "prefs", "default.DAT", chart::encodePreferences(chart::defaultPreferences()));
}

void pictureSeeds(const fs::path& out) {
    std::vector<platform::Rgb16> palette(16);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<uint16_t>(i << 12), static_cast<uint16_t>((15 - i) << 12), static_cast<uint16_t>(i << 11)};
    for (auto [w, h] : {std::pair{8, 4}, {17, 3}, {40, 10}}) {
        std::vector<uint8_t> px(static_cast<size_t>(w * h));
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i / 3) % 16);
        write(out, "pcx", std::to_string(w) + "x" + std::to_string(h) + ".PCX", ui::encodePcx16(w, h, px, palette));
    }
}

void databaseSeeds(const fs::path& out) {
    const fs::path dir = out / ".sample-db";
    fs::create_directories(dir);
    navdb::test::writeSampleDatabase(dir);
    std::vector<uint8_t> all;
    for (size_t i = 0; i < fuzz::kDatabaseFileNames.size(); ++i) {
        fs::path p = dir / std::string(fuzz::kDatabaseFileNames[i]);
        if (!fs::exists(p)) continue;
        std::vector<uint8_t> bytes = readAll(p);
        std::vector<uint8_t> one;
        fuzz::appendDatabaseFile(one, i, bytes);
        write(out, "navdb", std::string(fuzz::kDatabaseFileNames[i]), one);
        fuzz::appendDatabaseFile(all, i, bytes);
    }
    write(out, "navdb", "sample-database", all);
    write(out, "user_dat", "USER.DAT", readAll(dir / "USER.DAT"));
    fs::remove_all(dir);
}

void pbfVarint(std::vector<uint8_t>& v, uint64_t x) {
    while (x >= 0x80) {
        v.push_back(static_cast<uint8_t>(x | 0x80));
        x >>= 7;
    }
    v.push_back(static_cast<uint8_t>(x));
}
void pbfString(std::vector<uint8_t>& v, int field, const std::string& s) {
    pbfVarint(v, static_cast<uint64_t>(field) << 3 | 2);
    pbfVarint(v, s.size());
    v.insert(v.end(), s.begin(), s.end());
}
void pbfSigned(std::vector<uint8_t>& v, int field, int64_t x) {
    pbfVarint(v, static_cast<uint64_t>(field) << 3);
    pbfVarint(v, static_cast<uint64_t>((x << 1) ^ (x >> 63)));
}

void citySeeds(const fs::path& out) {
    struct Place {
        const char* name;
        const char* country;
        const char* admin;
        long population;
        int64_t lat, lon;  // 1e-5 degrees
    } places[] = {{"Seattle", "US", "WA", 737015, 4760621, -12233207},
                  {"Tacoma", "US", "WA", 219346, 4725288, -12244429},
                  {"Vancouver", "CA", "02", 631486, 4924966, -12311934}};
    std::vector<uint8_t> file;
    int64_t lat = 0, lon = 0;
    for (const auto& p : places) {
        std::vector<uint8_t> msg;
        pbfString(msg, 2, p.name);
        pbfString(msg, 3, p.country);
        pbfString(msg, 8, p.admin);
        pbfVarint(msg, 9 << 3);
        pbfVarint(msg, static_cast<uint64_t>(p.population));
        pbfSigned(msg, 10, p.lon - lon);
        pbfSigned(msg, 11, p.lat - lat);
        lat = p.lat;
        lon = p.lon;
        pbfVarint(file, msg.size());
        file.insert(file.end(), msg.begin(), msg.end());
    }
    write(out, "cities_pbf", "three-places.pbf", file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    routeSeeds(out);
    settingsSeeds(out);
    pictureSeeds(out);
    databaseSeeds(out);
    citySeeds(out);
    write(out, "printer_table", "builtin.PDT", platform::encodeDeviceTable(platform::builtinDevices()));
    return 0;
}
