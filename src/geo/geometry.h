// Navigation geometry on GeoPosition codes: great-circle distance and
// initial true course on a sphere of 60 NM per degree, magnetic course and
// the RNAV radial/distance from a reference VOR. The rounded angle constants
// below are part of every distance (a quarter turn of 1.5708 puts about
// 0.0126 NM on each) and are used exactly as they stand, so that logs,
// reports and stored routes agree with one another. Courses are exact.
#pragma once

#include <cstdint>

namespace cw::geo {

inline constexpr double kDegToRad = 0.01745329;
inline constexpr double kRadToDeg = 57.29579;
inline constexpr double kQuarterTurn = 1.5708;
inline constexpr double kEarthRadiusNm = 3437.7474;  // 60 NM per degree * kRadToDeg

// Codes (latitude north-positive + 90, longitude west-positive + 180,
// times 1000) to degrees and radians.
double latCodeToDegrees(int32_t lat_code);
double lonCodeToDegreesWest(int32_t lon_code);

// Great-circle distance in NM; 0 for equal or coincident positions.
double greatCircleDistance(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code);

// Initial true course of the great circle in degrees, in (0, 360] (due
// north is 360); exactly 0 only when the positions' codes are equal.
double trueCourse(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code);

// The point the fraction t (0..1) of the way along the great circle from
// the first position to the second, as latitude (north positive) and
// longitude (east positive) degrees.
struct Degrees {
    double lat = 0, lon = 0;
};
[[nodiscard]] Degrees pointAlong(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code, double t);

// Magnetic = true + variation (whole degrees, west positive).
double magneticCourse(double true_course_deg, int var_deg_west);

struct RadialDistance {
    int radial_deg_mag = 0;  // 10, 20, ... 360
    int dist_nm = 0;         // whole NM, truncated
};
// A point's magnetic radial (rounded to 10 degrees) and distance from a VOR.
RadialDistance rnavRadialDistance(int32_t vor_lat_code, int32_t vor_lon_code, int32_t lat_code,
                                  int32_t lon_code, int var_deg_west);

}  // namespace cw::geo
