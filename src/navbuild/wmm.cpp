/*
 * Reads the coefficients of a spherical harmonic magnetic model and evaluates the field at a place
 * and time. parseWmmJson guarantees that the four coefficient lists match n_max, which evaluateWmm
 * relies on when it indexes them. The evaluation converts the position to geocentric coordinates,
 * builds the Legendre functions degree by degree, sums the series and turns the result back to the
 * local geodetic axes. decimalYear supplies the time in the form the evaluation takes.
 */
#include "navbuild/wmm.h"

#include <cmath>
#include <numbers>

#include "navbuild/json.h"

namespace cw::navbuild {

namespace {

// Takes the first count entries and ignores further ones. On failure out may be partly filled, so
// its content counts only if the result is true.
bool numbers(const Json* j, size_t count, std::vector<double>& out) {
    if (!j || !j->isArray() || j->array.size() < count) return false;
    out.clear();
    for (size_t i = 0; i < count; ++i) {
        if (!j->array[i].isNumber()) return false;
        out.push_back(j->array[i].number);
    }
    return true;
}

}  // namespace

std::optional<WmmModel> parseWmmJson(std::string_view text, std::string& error) {
    JsonError je;
    auto root = parseJson(text, je);
    if (!root) {
        error = "JSON error at byte " + std::to_string(je.offset) + ": " + je.message;
        return std::nullopt;
    }
    WmmModel m;
    const Json* epoch = root->get("epoch");
    const Json* nmax = root->get("n_max");
    // The bounds also protect the cast to int and the size computed from it.
    if (!epoch || !epoch->isNumber() || !nmax || !nmax->isNumber() || nmax->number < 1 || nmax->number > 20) {
        error = "magnetic model lacks epoch or n_max";
        return std::nullopt;
    }
    m.epoch = epoch->number;
    m.n_max = static_cast<int>(nmax->number);
    // One slot for each pair of degree n and order m with m up to n, including n = 0. For n_max 12
    // that is 13 * 14 / 2 = 91.
    size_t count = static_cast<size_t>((m.n_max + 1) * (m.n_max + 2) / 2);
    if (!numbers(root->get("main_field_coeff_g"), count, m.g) || !numbers(root->get("main_field_coeff_h"), count, m.h) ||
        !numbers(root->get("secular_var_coeff_g"), count, m.g_dot) ||
        !numbers(root->get("secular_var_coeff_h"), count, m.h_dot)) {
        error = "magnetic model needs " + std::to_string(count) + " coefficients in each of g, h and their rates";
        return std::nullopt;
    }
    return m;
}

MagneticField evaluateWmm(const WmmModel& model, double lat_deg, double lon_deg, double alt_km, double decimal_year) {
    constexpr double kRad = std::numbers::pi / 180.0;
    constexpr double kA = 6378.137;               // WGS 84 semi-major axis, km
    constexpr double kF = 1.0 / 298.257223563;
    constexpr double kE2 = kF * (2.0 - kF);
    constexpr double kRef = 6371.2;               // geomagnetic reference radius, km

    // Geodetic to geocentric spherical coordinates.
    double phi = lat_deg * kRad;
    // Radius of curvature in the prime vertical. From it follow p, the distance from the Earth's
    // axis, and z, the height above the equatorial plane; at latitude 0 and altitude 0 they are
    // 6378.137 and 0.
    double rc = kA / std::sqrt(1.0 - kE2 * std::sin(phi) * std::sin(phi));
    double p = (rc + alt_km) * std::cos(phi);
    double z = (rc * (1.0 - kE2) + alt_km) * std::sin(phi);
    double r = std::sqrt(p * p + z * z);
    double phi_c = std::asin(z / r);
    double lambda = lon_deg * kRad;

    const int N = model.n_max;
    const double dt = decimal_year - model.epoch;
    // Schmidt semi-normalised associated Legendre functions of cos(colatitude)
    // and their derivatives with respect to colatitude.
    const double ct = std::sin(phi_c), st = std::cos(phi_c);
    const size_t size = static_cast<size_t>((N + 1) * (N + 2) / 2);
    std::vector<double> P(size, 0.0), dP(size, 0.0);
    // Rows of growing length laid end to end, the same order as the coefficients: degree 2, order
    // 1 is at 3 + 1 = 4. The recurrences below read rows n - 1 and n - 2, so degrees must be
    // filled in ascending order.
    auto at = [](int n, int m) { return static_cast<size_t>(n * (n + 1) / 2 + m); };
    P[0] = 1.0;
    for (int n = 1; n <= N; ++n) {
        for (int m = 0; m <= n; ++m) {
            size_t k = at(n, m);
            if (n == m) {
                // Degree 1 stands apart because the general factor would give sqrt(1/2) here,
                // while the Schmidt normalisation wants P(1,1) to be the plain sine of the
                // colatitude.
                if (n == 1) {
                    P[k] = st;
                    dP[k] = ct;
                } else {
                    double f = std::sqrt((2.0 * n - 1.0) / (2.0 * n));
                    P[k] = f * st * P[at(n - 1, n - 1)];
                    dP[k] = f * (st * dP[at(n - 1, n - 1)] + ct * P[at(n - 1, n - 1)]);
                }
            } else {
                double a = (2.0 * n - 1.0);
                // For m = n - 1 row n - 2 has no such order, and its index would land on another
                // row's entry, so the term is dropped. For n = 2, m = 0 the values are a = 3, b =
                // 1, d = 2, which gives the familiar (3 ct * ct - 1) / 2.
                double b = (n >= 2 && m <= n - 2) ? std::sqrt(double(n - 1 + m) * double(n - 1 - m)) : 0.0;
                double d = std::sqrt(double(n * n - m * m));
                double p2 = b != 0.0 ? P[at(n - 2, m)] : 0.0;
                double dp2 = b != 0.0 ? dP[at(n - 2, m)] : 0.0;
                P[k] = (a * ct * P[at(n - 1, m)] - b * p2) / d;
                dP[k] = (a * (ct * dP[at(n - 1, m)] - st * P[at(n - 1, m)]) - b * dp2) / d;
            }
        }
    }

    double xs = 0, ys = 0, zs = 0;
    for (int n = 1; n <= N; ++n) {
        double ratio = std::pow(kRef / r, n + 2);
        for (int m = 0; m <= n; ++m) {
            size_t k = at(n, m);
            // Coefficients drift linearly from the epoch: with epoch 2020 and year 2021.5, dt is
            // 1.5 yearly rates. Dates before the epoch give a negative dt.
            double g = model.g[k] + dt * model.g_dot[k];
            double h = model.h[k] + dt * model.h_dot[k];
            double cm = std::cos(m * lambda), sm = std::sin(m * lambda);
            // xs points north, ys east and zs down, still along geocentric axes. The sum over ys
            // lacks its division by cos(latitude), which follows after the loop.
            xs += ratio * (g * cm + h * sm) * dP[k];
            ys += ratio * m * (g * sm - h * cm) * P[k];
            zs -= ratio * (n + 1) * (g * cm + h * sm) * P[k];
        }
    }
    // Near the poles cos(latitude) vanishes; the east component is then taken
    // at the limit the model's own software uses (a tiny floor on cos).
    double cphi = std::cos(phi_c);
    if (std::fabs(cphi) < 1e-10) cphi = 1e-10;
    ys /= cphi;

    // Angle between the geocentric and the geodetic vertical. The turn is about the east axis, so
    // only north and down mix and y stays as it is.
    double psi = phi_c - phi;
    MagneticField out;
    out.x_nt = xs * std::cos(psi) - zs * std::sin(psi);
    out.y_nt = ys;
    out.z_nt = xs * std::sin(psi) + zs * std::cos(psi);
    // atan2 keeps the quadrant, so the angle is positive towards east and spans -180 to 180. The
    // inclination below is positive downwards and stays within -90 to 90, as hz is not negative.
    out.declination_deg = std::atan2(out.y_nt, out.x_nt) / kRad;
    double hz = std::sqrt(out.x_nt * out.x_nt + out.y_nt * out.y_nt);
    out.inclination_deg = std::atan2(out.z_nt, hz) / kRad;
    return out;
}

double decimalYear(int year, int month, int day) {
    static const int days_before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Day of the year counted from 1, with month and day also from 1. The leap day counts only
    // after February: 1 March 2024 is 59 + 1 + 1 = 61, and 60 / 366 gives about 2024.164. 1
    // January gives the bare year.
    int doy = days_before[(month - 1) % 12] + day + (leap && month > 2 ? 1 : 0);
    return year + (doy - 1) / (leap ? 366.0 : 365.0);
}

}  // namespace cw::navbuild
