// Flight plans other programs and devices write, read as the points of a
// route in flight order: the Garmin flight plan (".fpl", XML: a waypoint
// table and a route naming its entries) and the X-Plane flight plan
// (".fms", version 1100 text). The points feed the same route building as
// an imported GPX route.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "route/gpx.h"

namespace cw::route {

// nullopt with a one-line message naming the line where the file is wrong.
std::optional<std::vector<GpxPoint>> parseGarminFpl(std::string_view text, std::string& error);
std::optional<std::vector<GpxPoint>> parseXplaneFms(std::string_view text, std::string& error);

// Either of them by the file's content; the file at most 4 MB.
std::optional<std::vector<GpxPoint>> readPlanFile(const std::filesystem::path& path, bool fms, std::string& error);

}  // namespace cw::route
