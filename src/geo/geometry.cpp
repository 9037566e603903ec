#include "geo/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace cw::geo {

double latCodeToDegrees(int32_t lat_code) { return lat_code * 0.001 - 90.0; }
double lonCodeToDegreesWest(int32_t lon_code) { return lon_code * 0.001 - 180.0; }

namespace {

// acos written with the arctangent and the rounded quarter turn; the guards
// keep the square root's argument positive at both ends of the range.
double arcCosine(double c) {
    if (c <= -1.0) return 2.0 * kQuarterTurn;
    return kQuarterTurn - std::atan(c / std::sqrt(1.0 - c * c));
}

}  // namespace

double greatCircleDistance(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code) {
    if (lat1_code == lat2_code && lon1_code == lon2_code) return 0.0;
    double phi1 = latCodeToDegrees(lat1_code) * kDegToRad;
    double phi2 = latCodeToDegrees(lat2_code) * kDegToRad;
    double dlambda = (static_cast<double>(lon2_code) - lon1_code) * 0.001 * kDegToRad;
    double c = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dlambda);
    if (c >= 1.0) return 0.0;
    return arcCosine(c) * kEarthRadiusNm;
}

double trueCourse(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code) {
    if (lat1_code == lat2_code && lon1_code == lon2_code) return 0.0;
    // The initial course of the great circle with exact angles: the rounded
    // quarter turn of the distance would bend short legs near north or
    // south by several degrees.
    constexpr double kRad = std::numbers::pi / 180.0;
    const double phi1 = latCodeToDegrees(lat1_code) * kRad;
    const double phi2 = latCodeToDegrees(lat2_code) * kRad;
    const double dlon_east = (static_cast<double>(lon1_code) - lon2_code) * 0.001 * kRad;
    const double y = std::sin(dlon_east) * std::cos(phi2);
    const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlon_east);
    double course = std::atan2(y, x) / kRad;
    // Due north is 360: a course of 0 means "same position" to every caller.
    if (course <= 1e-9) course += 360.0;
    return course;
}

Degrees pointAlong(int32_t lat1_code, int32_t lon1_code, int32_t lat2_code, int32_t lon2_code, double t) {
    constexpr double kRad = std::numbers::pi / 180.0;
    auto unit = [&](int32_t lat_code, int32_t lon_code) {
        const double lat = latCodeToDegrees(lat_code) * kRad, lon = -lonCodeToDegreesWest(lon_code) * kRad;
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const auto p = unit(lat1_code, lon1_code), q = unit(lat2_code, lon2_code);
    const double omega = std::acos(std::clamp(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], -1.0, 1.0));
    std::array<double, 3> v = p;
    if (omega > 1e-12) {
        const double a = std::sin((1 - t) * omega) / std::sin(omega), b = std::sin(t * omega) / std::sin(omega);
        for (int k = 0; k < 3; ++k) v[k] = a * p[k] + b * q[k];
    }
    return {std::asin(std::clamp(v[2] / std::hypot(v[0], v[1], v[2]), -1.0, 1.0)) / kRad, std::atan2(v[1], v[0]) / kRad};
}

double magneticCourse(double true_course_deg, int var_deg_west) { return true_course_deg + var_deg_west; }

RadialDistance rnavRadialDistance(int32_t vor_lat_code, int32_t vor_lon_code, int32_t lat_code,
                                  int32_t lon_code, int var_deg_west) {
    RadialDistance out;
    out.dist_nm = static_cast<int>(greatCircleDistance(vor_lat_code, vor_lon_code, lat_code, lon_code));
    int tc = static_cast<int>(trueCourse(vor_lat_code, vor_lon_code, lat_code, lon_code));
    int r = tc + var_deg_west;
    // An easterly variation near north takes the sum below zero; wrap it
    // first so that it rounds like the radial it is (-7 is 353, radial 350)
    // instead of truncating toward zero into a negative radial.
    if (r <= 0) r += 360;
    r = (static_cast<int>(r + 5.0) / 10) * 10;
    if (r == 0) r += 360;
    if (r > 360) r -= 360;
    out.radial_deg_mag = r;
    return out;
}

}  // namespace cw::geo
