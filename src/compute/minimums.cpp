#include "compute/minimums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "compute/geo/geometry.h"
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

namespace {
GridMoraLookup& programLookup() {
    static GridMoraLookup lookup = databaseGridMora(".");
    return lookup;
}
}  // namespace

const GridMoraLookup& programGridMora() { return programLookup(); }
void setProgramGridMora(GridMoraLookup lookup) { programLookup() = std::move(lookup); }

std::vector<std::pair<int, int>> cellsCrossed(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code,
                                              int32_t lon2_code) {
    constexpr double kRad = std::numbers::pi / 180.0;
    auto unit = [&](int32_t lat_code, int32_t lon_code) {
        const double lat = geo::latCodeToDegrees(lat_code) * kRad;
        const double lon = -geo::lonCodeToDegreesWest(lon_code) * kRad;
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const auto p = unit(lat1_code, lon1_code), q = unit(lat2_code, lon2_code);
    const double dot = std::clamp(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], -1.0, 1.0);
    const double omega = std::acos(dot);
    const double nm = omega / kRad * 60.0;
    const int steps = std::clamp(static_cast<int>(std::ceil(nm)), 1, 20000);
    std::vector<std::pair<int, int>> cells;
    for (int s = 0; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        std::array<double, 3> v{};
        if (omega < 1e-12) {
            v = p;
        } else {
            const double a = std::sin((1 - t) * omega) / std::sin(omega), b = std::sin(t * omega) / std::sin(omega);
            for (int k = 0; k < 3; ++k) v[k] = a * p[k] + b * q[k];
        }
        const double lat = std::asin(std::clamp(v[2] / std::hypot(v[0], v[1], v[2]), -1.0, 1.0)) / kRad;
        double lon = std::atan2(v[1], v[0]) / kRad;
        const std::pair<int, int> cell{static_cast<int>(std::floor(std::min(lat, 89.999))),
                                       static_cast<int>(std::floor(std::min(lon, 179.999)))};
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
