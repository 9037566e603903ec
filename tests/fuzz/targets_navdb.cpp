// The navigation database readers and searches over fuzzed database files.
#include <filesystem>
#include <map>
#include <string>

#include "navdb/airport_info.h"
#include "navdb/cycle.h"
#include "navdb/identify.h"
#include "navdb/magvar.h"
#include "navdb/search.h"
#include "navdb_input.h"
#include "route/route.h"
#include "scratch.h"
#include "targets.h"

namespace cw::fuzz {

std::vector<std::pair<std::string_view, std::span<const uint8_t>>> splitDatabaseInput(std::span<const uint8_t> input) {
    std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    std::map<std::string_view, std::span<const uint8_t>> files;
    size_t at = text.find(kDatabaseMarker);
    while (at != std::string_view::npos) {
        size_t start = at + kDatabaseMarker.size();
        if (start >= text.size()) break;
        std::string_view name = kDatabaseFileNames[static_cast<uint8_t>(text[start]) % kDatabaseFileNames.size()];
        ++start;
        size_t next = text.find(kDatabaseMarker, start);
        size_t end = next == std::string_view::npos ? text.size() : next;
        files[name] = input.subspan(start, end - start);
        at = next;
    }
    return {files.begin(), files.end()};
}

void appendDatabaseFile(std::vector<uint8_t>& input, size_t name_index, std::span<const uint8_t> bytes) {
    input.insert(input.end(), kDatabaseMarker.begin(), kDatabaseMarker.end());
    input.push_back(static_cast<uint8_t>(name_index));
    input.insert(input.end(), bytes.begin(), bytes.end());
}

int fuzzNavdb(const uint8_t* data, size_t size) {
    clearScratchDir();
    const std::filesystem::path dir = scratchDir();
    for (const auto& [name, bytes] : splitDatabaseInput({data, size})) writeScratchFile(dir / std::string(name), bytes);

    // The kind searches and Locate, as the waypoint entry and the chart run them.
    for (std::string_view key : {"S", "SF", "SFO", "BOS", "KSFO", "BOSTON", "SAN FRAN", "U1"}) {
        for (const auto& rec : navdb::searchWaypoints(dir, key)) (void)rec.name.size();
        (void)navdb::locateMatches(dir, key);
    }
    // Identify over the whole earth and around one point.
    const navdb::IdentifyWindow windows[] = {
        {-1, 180001, -1, 360001},
        navdb::identifyWindow(127.6, 302.4, 2.0, 2.0),
    };
    for (const auto& w : windows) {
        (void)navdb::identifyVor(dir, w);
        auto apt = navdb::identifyAirport(dir, w);
        if (apt.apt) {
            auto lines = navdb::airportInfoLines(dir, *apt.apt);
            (void)navdb::airportInfoText(lines);
            (void)navdb::airportRadioFrequency(dir, *apt.apt);
        }
        (void)navdb::identifyNdb(dir, w);
        (void)navdb::identifyIntersection(dir, w);
        (void)navdb::identifyUser(dir, w);
    }
    if (auto apt = navdb::findAirport(dir, "KSFO")) (void)navdb::commLines(dir, *apt);
    for (auto [lat, lon] : {std::pair{0, 0}, {127619, 302375}, {180000, 360000}, {90000, 180000}})
        (void)navdb::magneticVariation(dir, lat, lon);
    (void)navdb::navDataCycleNumber(dir);
    (void)navdb::navDataEffectiveText(dir);

    // The airway of a leg from a VOR, from the MEA table.
    route::Route r;
    for (auto [lat, lon] : {std::pair{127619, 302375}, {127800, 302300}}) {
        route::RouteWaypoint wp;
        wp.ident = "SFO";
        wp.kind = route::kVor;
        wp.lat_code = lat;
        wp.lon_code = lon;
        r.waypoints.push_back(wp);
    }
    route::lookupSegmentAirway(r, 1, dir);
    return 0;
}

}  // namespace cw::fuzz
