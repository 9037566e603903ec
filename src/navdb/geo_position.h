// GeoPosition: the position encoding shared by the whole program. Latitude
// and longitude are offset so that both codes are non-negative; longitude
// grows westward (a chart's west edge has the larger code).
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace cw::navdb {

struct GeoPosition {
    int32_t lat_code = 0;  // (latitude north-positive + 90) * 1000; 90000 is the equator
    int32_t lon_code = 0;  // (longitude west-positive + 180) * 1000; 180000 is Greenwich
    friend auto operator<=>(const GeoPosition&, const GeoPosition&) = default;
};

inline constexpr int32_t kEquatorCode = 90000;
inline constexpr int32_t kGreenwichCode = 180000;

// Codes from signed degrees (north and east positive), truncated like the
// supplier's data; the result is clamped to the valid code range.
GeoPosition geoFromDegrees(double lat_deg_north, double lon_deg_east);
double latitudeDegreesNorth(int32_t lat_code);
double longitudeDegreesEast(int32_t lon_code);

// Signed micro-degrees, north and east positive (runway and airspace outlines).
int32_t latCodeToMicro(int32_t lat_code);
int32_t lonCodeToMicroEast(int32_t lon_code);

// "N 43 21.1'" style pieces: hemisphere letter, whole degrees and minutes, as
// the program prints a code (north/west for codes at or above the offset).
struct DegreesMinutes {
    char hemisphere = 'N';
    int degrees = 0;
    double minutes = 0.0;
};
DegreesMinutes latitudeParts(int32_t lat_code);
DegreesMinutes longitudeParts(int32_t lon_code);

}  // namespace cw::navdb
