// Grid minimum off-route altitudes: the highest MORA of each one-degree cell
// the database's source gave, for legs that fly off the airways.
#pragma once

#include <filesystem>
#include <optional>

namespace cw::navdb {

inline constexpr const char* kGridMoraFile = "MORA.DAT";

// The MORA in feet of the one-degree cell holding (lat_deg north positive,
// lon_deg east positive), or nullopt when the database has none for it (no
// MORA.DAT, or a cell the source left out).
std::optional<int> gridMoraFt(const std::filesystem::path& data_dir, double lat_deg, double lon_deg);

}  // namespace cw::navdb
