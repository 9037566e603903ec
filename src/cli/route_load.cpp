#include "cli/route_load.h"

#include <algorithm>
#include <iostream>

#include "cli/output.h"
#include "platform/files.h"

namespace cw::cli {

namespace fs = std::filesystem;

std::string pilotName(const Dirs& dirs, const std::optional<std::string>& user) {
    std::string name;
    if (user) {
        name = *user;
    } else {
        std::string problem;
        const auto text = platform::readTextFile(dirs.aircraft / "USER.NAM", platform::kMaxSettingsTextBytes, &problem);
        if (text) name = text->substr(0, text->find_first_of("\r\n"));
        if (!problem.empty()) std::cerr << "cirro: warning: " << problem << "; no pilot name\n";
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
    if (isStdout(path.string())) {
        writeStdout(text);
        return true;
    }
    if (!platform::writeFileAtomically(path, text)) {
        fail("cannot write " + path.string() + " (check that its folder exists and can be written)", 1);
        return false;
    }
    return true;
}

std::optional<std::string> writeRouteOutput(const std::string& out, const route::RouteFile& file,
                                            const aircraft::FlightLoading* loading) {
    const std::string path = outputPath(out, ".RTE");
    if (isStdout(path)) {
        const auto bytes = route::encodeRouteFile(file, loading);
        writeStdout(std::string(bytes.begin(), bytes.end()));
        return "standard output";
    }
    if (!route::writeRouteFile(path, file, loading)) {
        fail("cannot write " + path + " (check that its folder exists and can be written)", 1);
        return std::nullopt;
    }
    return path;
}

}  // namespace cw::cli
