// Magnetic variation from the MAGVAR.DAT world grid, for points that do not
// carry a variation of their own (new user waypoints, great-circle fixes).
#pragma once

#include <cstdint>
#include <filesystem>

namespace cw::navdb {

// Whole degrees, west positive, interpolated between the four grid nodes
// around the position and rounded half up. 0 when the file is missing, too
// short or unreadable, or the codes lie outside the grid.
int16_t magneticVariation(const std::filesystem::path& data_dir, int32_t lat_code, int32_t lon_code);

}  // namespace cw::navdb
