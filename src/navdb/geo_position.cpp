/*
 * Converts signed degrees to offset codes of a thousandth of a degree and back, and codes to
 * micro-degrees or to degrees and minutes, with every longitude formula reversed in sign because
 * its codes grow westward.
 */
#include "navdb/geo_position.h"

#include <algorithm>
#include <cmath>

namespace cw::navdb {

GeoPosition geoFromDegrees(double lat_deg_north, double lon_deg_east) {
    double lat = std::clamp(lat_deg_north, -90.0, 90.0);
    double lon = std::clamp(lon_deg_east, -180.0, 180.0);
    // Integers first so that 122 W is exactly (122 + 180) * 1000; a tiny
    // epsilon keeps decimal inputs like 40.001 from truncating one code low.
    auto code = [](double offset_deg) { return static_cast<int32_t>(offset_deg * 1000.0 + 1e-6); };
    // Subtracting makes west the larger code: an input of -122 gives 180 + 122 = 302, stored as
    // 302000.
    return GeoPosition{code(lat + 90.0), code(180.0 - lon)};
}

double latitudeDegreesNorth(int32_t lat_code) { return lat_code * 0.001 - 90.0; }
double longitudeDegreesEast(int32_t lon_code) { return 180.0 - lon_code * 0.001; }

// One code step is 1000 micro-degrees, so codes in the valid range reach at most 180,000,000
// either way, which fits int32_t.
int32_t latCodeToMicro(int32_t lat_code) { return (lat_code - kEquatorCode) * 1000; }
int32_t lonCodeToMicroEast(int32_t lon_code) { return (kGreenwichCode - lon_code) * 1000; }

namespace {
DegreesMinutes parts(int32_t code, int32_t offset, char positive, char negative) {
    DegreesMinutes p;
    if (code >= offset) {
        p.hemisphere = positive;
        p.degrees = code / 1000 - offset / 1000;
        p.minutes = (code * 0.001 - (code / 1000)) * 60.0;
    } else {
        // Below the offset the distance is measured back from it: latitude code 46648 gives 90 -
        // 46.648 = 43.352, hence S, 43 degrees and 21.12 minutes.
        double v = offset / 1000 - code * 0.001;
        p.hemisphere = negative;
        p.degrees = static_cast<int>(v);
        p.minutes = (v - p.degrees) * 60.0;
    }
    return p;
}
}  // namespace

DegreesMinutes latitudeParts(int32_t lat_code) { return parts(lat_code, kEquatorCode, 'N', 'S'); }
DegreesMinutes longitudeParts(int32_t lon_code) { return parts(lon_code, kGreenwichCode, 'W', 'E'); }

}  // namespace cw::navdb
