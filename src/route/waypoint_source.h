// What a database entry brings to a new route waypoint beyond its NavRecord:
// the airport's elevation, the navaid's frequency and the variation at the
// point, read from the navigation files.
#pragma once

#include <filesystem>

#include "navdb/nav_record.h"
#include "route/route.h"

namespace cw::route {

// Elevation (airports, user waypoints), frequency (airports and VORs in
// hundredths of a MHz, NDBs in tenths of a kHz, user waypoints as typed)
// from the entry's own file record, and the magnetic variation of the grid
// at its position (a user waypoint's own). Fields the files do not give are 0.
[[nodiscard]] WaypointSource waypointSourceFor(const std::filesystem::path& data_dir, const navdb::NavRecord& rec);

}  // namespace cw::route
