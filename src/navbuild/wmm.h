// The World Magnetic Model: spherical-harmonic main field and secular
// variation, evaluated at a geodetic position and a decimal year. Used to
// compute the magnetic variation grid of the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::navbuild {

struct WmmModel {
    double epoch = 0.0;
    int n_max = 0;
    // Indexed n(n+1)/2 + m, n = 0 … n_max (index 0 unused).
    std::vector<double> g, h, g_dot, h_dot;
};

struct MagneticField {
    double x_nt = 0, y_nt = 0, z_nt = 0;  // north, east, down
    double declination_deg = 0;           // east positive
    double inclination_deg = 0;
};

// Reads the coefficient file of the geomagnetism package
// ({"epoch", "n_max", "main_field_coeff_g", ...}).
std::optional<WmmModel> parseWmmJson(std::string_view text, std::string& error);

// alt_km above the WGS 84 ellipsoid; decimal year such as 2025.5.
MagneticField evaluateWmm(const WmmModel& model, double lat_deg, double lon_deg, double alt_km, double decimal_year);

// 2025-07-02 → 2025.5 (day of year − 1 over the year's length).
double decimalYear(int year, int month, int day);

}  // namespace cw::navbuild
