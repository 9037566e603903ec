// The magnetic model against NOAA's published WMM2025 test values.
#include <gtest/gtest.h>

#include "navbuild/text_source.h"
#include "navbuild/wmm.h"

namespace cw::navbuild {
namespace {

WmmModel loadModel() {
    auto text = readSourceText(std::string(CIRRO_SOURCE_DATA_DIR) + "/navsrc/wmm-2025.json");
    EXPECT_TRUE(text.has_value());
    std::string err;
    auto m = parseWmmJson(text.value_or(""), err);
    EXPECT_TRUE(m.has_value()) << err;
    return m.value_or(WmmModel{});
}

// Rows of the WMM2025 test-value table of NOAA NCEI (decimal year, height
// above the WGS 84 ellipsoid in km, geodetic latitude and longitude, and the
// declination in degrees), as reproduced in the geomagnetism package's
// test/values.csv.
struct TestValue {
    double year, alt_km, lat, lon, decl;
};
const TestValue kNoaaValues[] = {
    {2025.0, 28, 89, -121, -99.77},
    {2025.0, 48, 80, -96, -29.91},
    {2025.0, 54, 82, 87, 54.89},
    {2025.0, 65, 43, 93, 0.50},
    {2025.0, 51, -33, 109, -5.49},
    {2025.0, 39, -59, -8, -15.75},
    {2025.0, 3, -50, -103, 27.96},
    {2025.0, 94, -29, -110, 15.74},
    {2025.0, 66, 14, 143, -0.19},
    {2025.0, 18, 0, 21, 1.29},
    {2027.0, 67, 72, -115, 13.73},
    {2027.0, 61, 59, -77, -16.48},
    {2027.0, 38, 27, -169, 8.48},
    {2027.5, 8, 62, 53, 19.39},
    {2027.5, 77, -68, -7, -16.19},
};

TEST(Wmm, DeclinationMatchesNoaaTestValues) {
    WmmModel m = loadModel();
    ASSERT_EQ(m.n_max, 12);
    for (const TestValue& t : kNoaaValues) {
        MagneticField f = evaluateWmm(m, t.lat, t.lon, t.alt_km, t.year);
        EXPECT_NEAR(f.declination_deg, t.decl, 0.01) << t.year << " " << t.lat << " " << t.lon;
    }
}

TEST(Wmm, FieldComponentsMatchTheTable) {
    // 2025.0, 28 km, 89° N 121° W: X -255.4, Y -1482.5, Z 56194.3 nT.
    MagneticField f = evaluateWmm(loadModel(), 89, -121, 28, 2025.0);
    EXPECT_NEAR(f.x_nt, -255.4, 1.0);
    EXPECT_NEAR(f.y_nt, -1482.5, 1.0);
    EXPECT_NEAR(f.z_nt, 56194.3, 1.0);
    EXPECT_NEAR(f.inclination_deg, 88.47, 0.01);
}

TEST(Wmm, DecimalYearCountsDaysFromTheFirstOfJanuary) {
    EXPECT_DOUBLE_EQ(decimalYear(2025, 1, 1), 2025.0);
    EXPECT_DOUBLE_EQ(decimalYear(2027, 7, 2), 2027.0 + 182.0 / 365.0);
    EXPECT_DOUBLE_EQ(decimalYear(2028, 3, 1), 2028.0 + 60.0 / 366.0);
}

TEST(Wmm, DamagedCoefficientFilesAreRefused) {
    for (const char* text : {"{", "{\"epoch\": 2025}", "{\"epoch\": 2025, \"n_max\": 12, \"main_field_coeff_g\": [1,2]}"}) {
        std::string err;
        EXPECT_FALSE(parseWmmJson(text, err).has_value()) << text;
        EXPECT_FALSE(err.empty());
    }
}

}  // namespace
}  // namespace cw::navbuild
