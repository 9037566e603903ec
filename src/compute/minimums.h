// The lowest altitude each leg may be planned at: its airway's MEA, else
// the highest grid MORA of the one-degree cells the leg crosses when the
// database has them, else none known. Every output that shows a planned
// altitude marks a leg planned below its minimum.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/legs.h"
#include "route/route.h"

namespace cw::compute {

// The MORA in feet of the one-degree cell whose south-west corner is
// (lat_deg, lon_deg), east positive; nullopt when unknown.
using GridMoraLookup = std::function<std::optional<int>(int lat_deg, int lon_deg)>;

// The database's grid MORA cells in `data_dir`, each cell read once.
[[nodiscard]] GridMoraLookup databaseGridMora(const std::filesystem::path& data_dir);

enum class MinimumSource { None, Mea, GridMora };

struct LegMinimum {
    int32_t alt_ft = 0;
    MinimumSource source = MinimumSource::None;
    bool known() const { return source != MinimumSource::None; }
};

// South-west corners of the one-degree cells the great circle from a to b
// crosses (sampled every nautical mile), each once, in the order flown.
[[nodiscard]] std::vector<std::pair<int, int>> cellsCrossed(int32_t lat1_code, int32_t lon1_code,
                                                            int32_t lat2_code, int32_t lon2_code);

[[nodiscard]] LegMinimum legMinimum(const route::Route& route, size_t leg, const GridMoraLookup& mora);
[[nodiscard]] std::vector<LegMinimum> legMinimums(const route::Route& route, const GridMoraLookup& mora);

// "MEA 12000" or "MORA 9400"; empty when none is known.
[[nodiscard]] std::string minimumText(const LegMinimum& m);
[[nodiscard]] bool isBelow(const LegMinimum& m, int32_t alt_ft);

// The legs planned (their computed cruise altitude) below their minimum,
// by index.
[[nodiscard]] std::vector<size_t> legsBelowMinimum(const std::vector<RouteLeg>& legs,
                                                   const std::vector<LegMinimum>& minimums);
// One line naming every such leg, e.g. "WARNING: below the minimum altitude:
// SEA-OLM 6000 (MEA 12000)"; empty when there is none.
[[nodiscard]] std::string belowMinimumSummary(const route::Route& route, const std::vector<RouteLeg>& legs,
                                              const std::vector<LegMinimum>& minimums);

}  // namespace cw::compute
