// Grid minimum off-route altitudes: the highest MORA of each one-degree cell
// the database's source gave, for legs that fly off the airways.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/bytes.h"

namespace cw::navdb {

inline constexpr const char* kGridMoraFile = "MORA.DAT";
inline constexpr uint16_t kGridMoraVersion = 1;

// One cell, named by its south-west corner in whole degrees (east positive).
struct GridMoraCell {
    int16_t lat_s = 0, lon_w = 0;
    uint16_t mora_ft = 0;
};

// The MORA in feet of the one-degree cell holding (lat_deg north positive,
// lon_deg east positive), or nullopt when the database has none for it (no
// MORA.DAT, or a cell the source left out).
std::optional<int> gridMoraFt(const std::filesystem::path& data_dir, double lat_deg, double lon_deg);

// The whole file: version, count, then the cells sorted by latitude and
// longitude (one per cell; the highest MORA where the input repeats one).
void encodeGridMora(platform::ByteWriter& w, std::vector<GridMoraCell> cells);
// The cells of a file's bytes; nullopt when the version is unknown or the
// count does not match the size.
std::optional<std::vector<GridMoraCell>> decodeGridMora(std::span<const uint8_t> bytes);

}  // namespace cw::navdb
