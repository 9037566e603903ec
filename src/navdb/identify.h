// Identifying what lies at a clicked chart point: for each database kind,
// the first entry (in file order) inside a small window around the point,
// and its one-line description.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "navdb/records.h"

namespace cw::navdb {

// Bounds in codes; an entry is inside when strictly between them.
struct IdentifyWindow {
    int32_t lat_lo = 0, lat_hi = 0;
    int32_t lon_lo = 0, lon_hi = 0;
    bool contains(const GeoPosition& p) const {
        return p.lat_code > lat_lo && p.lat_code < lat_hi && p.lon_code > lon_lo && p.lon_code < lon_hi;
    }
};

// The window around a point in offset degrees (lat_offset = latitude + 90,
// lon_offset = west longitude + 180) for a chart spanning span_lat_deg by
// span_lon_deg: a few pixels' tolerance, reaching twice as far north and
// west as south and east.
IdentifyWindow identifyWindow(double lat_offset_deg, double lon_offset_deg, double span_lat_deg,
                              double span_lon_deg);

// A hit: its description and position; `text` is empty when nothing of the
// kind lies in the window (or its file is missing).
struct Identified {
    std::string text;
    GeoPosition position;
    std::optional<VhfRecord> vhf;  // the VOR hit, kept for inserting it into the route
    std::optional<AptRecord> apt;  // the airport hit, for airport information
};

Identified identifyVor(const std::filesystem::path& data_dir, const IdentifyWindow& window);
Identified identifyAirport(const std::filesystem::path& data_dir, const IdentifyWindow& window);
Identified identifyNdb(const std::filesystem::path& data_dir, const IdentifyWindow& window);
Identified identifyIntersection(const std::filesystem::path& data_dir, const IdentifyWindow& window);
Identified identifyUser(const std::filesystem::path& data_dir, const IdentifyWindow& window);

// "E017" / "W016": whole degrees of a tenths-of-a-degree variation, west positive.
std::string tenthsVariationText(int16_t var_tenths_west);
// "115.80" from the five stored digits.
std::string vhfFrequencyText(const std::string& digits);

}  // namespace cw::navdb
