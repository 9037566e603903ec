#include "cli/route_load.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "platform/files.h"

namespace cw::cli {

namespace fs = std::filesystem;

bool takeDirs(Args& args, Dirs& dirs) {
    std::string error;
    auto data = takeOption(args, "--data", error);
    auto adir = takeOption(args, "--dir", error);
    if (!error.empty()) {
        fail(error);
        return false;
    }
    if (data) dirs.data = *data;
    if (adir) dirs.aircraft = *adir;
    std::error_code ec;
    if (!fs::is_directory(dirs.data, ec)) {
        fail("database directory '" + dirs.data.string() + "' does not exist");
        return false;
    }
    return true;
}

std::optional<route::RouteFile> readRoute(const std::string& name) {
    const fs::path path = route::withDefaultExtension(name);
    route::RouteFileDamage damage;
    auto file = route::readRouteFile(path, damage);
    if (!file) {
        fail(std::string(route::kRouteMissingMessage) + " (" + path.string() + ")", 1);
        return std::nullopt;
    }
    if (damage.damaged)
        std::cerr << "cirro: warning: " << path.string() << " is damaged (" << damage.what << "); "
                  << file->waypoints.size() << " whole waypoints read\n";
    return file;
}

bool loadAircraftFor(const Dirs& dirs, const std::optional<std::string>& reg, const std::string& fallback,
                     aircraft::Aircraft& out) {
    std::string name = reg ? *reg : aircraft::trimRight(fallback);
    if (name.empty()) {
        if (auto def = aircraft::readDefaultFile(dirs.aircraft)) name = aircraft::trimRight(def->identity.registration);
    }
    if (name.empty()) {
        fail("no aircraft: give --aircraft REG (no DEFAULT.DAT in " + dirs.aircraft.string() + ")", 1);
        return false;
    }
    aircraft::FileDamage damage;
    if (aircraft::loadAircraftFile(dirs.aircraft, name, out, &damage) != 0) {
        fail("no aircraft file for " + name + " in " + dirs.aircraft.string(), 1);
        return false;
    }
    if (damage.damaged) std::cerr << "cirro: warning: the file of " << name << " is damaged (" << damage.what << ")\n";
    return true;
}

aircraft::FlightLoading routeLoading(const route::RouteFile& file, const aircraft::Aircraft& ac) {
    aircraft::FlightLoading loading = aircraft::buildLoading(ac);
    if (!file.loading_block.empty()) {
        platform::ByteReader r(file.loading_block);
        if (aircraft::readLoadingBlock(r, loading) != aircraft::LoadingBlockRead::Taken) {
            std::cerr << "cirro: warning: the route's loading does not fit this aircraft; its default loading is used\n";
            loading = aircraft::buildLoading(ac);
        }
    }
    return loading;
}

std::string pilotName(const Dirs& dirs, const std::optional<std::string>& user) {
    std::string name;
    if (user) {
        name = *user;
    } else {
        std::ifstream in(dirs.aircraft / "USER.NAM");
        std::getline(in, name);
    }
    std::string clean;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    return clean.substr(0, 25);
}

// A chart window around the route with a margin, in offset degrees.
route::ChartEdges chartAround(const route::Route& r) {
    double top = -1e9, bottom = 1e9, left = -1e9, right = 1e9;
    for (const auto& wp : r.waypoints) {
        top = std::max(top, wp.lat_code * 0.001);
        bottom = std::min(bottom, wp.lat_code * 0.001);
        left = std::max(left, wp.lon_code * 0.001);
        right = std::min(right, wp.lon_code * 0.001);
    }
    const double margin = std::max({0.5, (top - bottom) * 0.1, (left - right) * 0.1});
    return {static_cast<float>(top + margin), static_cast<float>(bottom - margin), static_cast<float>(left + margin),
            static_cast<float>(right - margin)};
}

bool writeOutput(const fs::path& path, const std::string& text) {
    if (!platform::writeFileAtomically(path, text)) {
        fail("cannot write " + path.string() + " (check that its folder exists and can be written)", 1);
        return false;
    }
    return true;
}

}  // namespace cw::cli
