#include "compute/minimums.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "geo/geometry.h"
#include "navdb/grid_mora.h"

namespace cw::compute {

GridMoraLookup databaseGridMora(const std::filesystem::path& data_dir) {
    auto cache = std::make_shared<std::map<std::pair<int, int>, std::optional<int>>>();
    return [data_dir, cache](int lat, int lon) -> std::optional<int> {
        const auto key = std::make_pair(lat, lon);
        auto it = cache->find(key);
        if (it == cache->end()) it = cache->emplace(key, navdb::gridMoraFt(data_dir, lat + 0.5, lon + 0.5)).first;
        return it->second;
    };
}

std::vector<std::pair<int, int>> cellsCrossed(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code,
                                              int32_t lon2_code) {
    const double nm = geo::greatCircleDistance(lat1_code, lon1_code, lat2_code, lon2_code);
    const int steps = std::clamp(static_cast<int>(std::ceil(nm)), 1, 20000);
    std::vector<std::pair<int, int>> cells;
    for (int s = 0; s <= steps; ++s) {
        const geo::Degrees at = geo::pointAlong(lat1_code, lon1_code, lat2_code, lon2_code, static_cast<double>(s) / steps);
        const std::pair<int, int> cell{static_cast<int>(std::floor(std::min(at.lat, 89.999))),
                                       static_cast<int>(std::floor(std::min(at.lon, 179.999)))};
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
    return cells;
}

LegMinimum legMinimum(const route::Route& route, size_t leg, const GridMoraLookup& mora) {
    LegMinimum m;
    if (leg + 1 >= route.waypoints.size()) return m;
    const auto& from = route.waypoints[leg];
    const auto& to = route.waypoints[leg + 1];
    if ((from.kind & route::kMeaKnown) && from.mea_ft > 0) return {from.mea_ft, MinimumSource::Mea};
    if (!mora) return m;
    for (const auto& [lat, lon] : cellsCrossed(from.lat_code, from.lon_code, to.lat_code, to.lon_code)) {
        if (auto ft = mora(lat, lon); ft && *ft > 0 && (!m.known() || *ft > m.alt_ft)) m = {*ft, MinimumSource::GridMora};
    }
    return m;
}

std::vector<LegMinimum> legMinimums(const route::Route& route, const GridMoraLookup& mora) {
    std::vector<LegMinimum> out;
    for (size_t i = 0; i + 1 < route.waypoints.size(); ++i) out.push_back(legMinimum(route, i, mora));
    return out;
}

std::string minimumText(const LegMinimum& m) {
    switch (m.source) {
        case MinimumSource::Mea: return "MEA " + std::to_string(m.alt_ft);
        case MinimumSource::GridMora: return "MORA " + std::to_string(m.alt_ft);
        case MinimumSource::None: break;
    }
    return {};
}

bool isBelow(const LegMinimum& m, int32_t alt_ft) { return m.known() && alt_ft < m.alt_ft; }

std::vector<size_t> legsBelowMinimum(const std::vector<RouteLeg>& legs, const std::vector<LegMinimum>& minimums) {
    std::vector<size_t> out;
    for (size_t i = 0; i < legs.size() && i < minimums.size(); ++i)
        if (isBelow(minimums[i], legs[i].cruise_alt_ft)) out.push_back(i);
    return out;
}

std::string belowMinimumSummary(const route::Route& route, const std::vector<RouteLeg>& legs,
                                const std::vector<LegMinimum>& minimums) {
    const auto below = legsBelowMinimum(legs, minimums);
    if (below.empty()) return {};
    std::string s = "WARNING: below the minimum altitude:";
    for (size_t n = 0; n < below.size(); ++n) {
        const size_t i = below[n];
        s += n == 0 ? " " : ", ";
        s += route::legName(route, i) + " " +
             std::to_string(legs[i].cruise_alt_ft) + " (" + minimumText(minimums[i]) + ")";
    }
    return s;
}

}  // namespace cw::compute
