// Distances and courses with the program's rounded constants, including the
// antimeridian, the poles, zero-length legs and courses near 360.
#include <gtest/gtest.h>

#include "geo/geometry.h"

using namespace cw::geo;

namespace {
struct Leg {
    const char* what;
    int32_t lat1, lon1, lat2, lon2;
    double dist_nm, course_deg;
};
}  // namespace

TEST(Geometry, DistanceAndCourseTable) {
    const Leg legs[] = {
        {"one degree west along the equator", 90000, 180000, 90000, 181000, 60.0126, 270.0},
        {"one degree east along the equator", 90000, 180000, 90000, 179000, 60.0126, 90.0},
        {"one degree north on Greenwich", 90000, 180000, 91000, 180000, 60.0126, 360.0},
        {"one degree south on Greenwich", 91000, 180000, 90000, 180000, 60.0126, 180.0},
        {"40N to 50N at 20W", 130000, 200000, 140000, 200000, 600.0127, 360.0},
        {"eastward across the antimeridian", 90000, 500, 90000, 359500, 60.0157, 90.0},
        {"westward across the antimeridian", 90000, 359500, 90000, 500, 60.0157, 270.0},
        {"180E and 180W are one meridian", 90000, 0, 90000, 360000, 0.0157, 90.0},
        {"to the north pole", 179000, 180000, 180000, 180000, 60.0126, 360.0},
        // Due north with the destination's code east by the sine: still
        // north, never 0 (which only equal positions give).
        {"to the north pole from another meridian", 500, 180000, 180000, 0, 10770.0146, 360.0},
        {"close to the pole, north and a little east", 178639, 198839, 180000, 197635, 81.6726, 360.0},
        {"over the pole region to the north-east", 81849, 138744, 171285, 318855, 6411.9734, 0.0176},
        {"half the world along the equator", 90000, 180000, 90000, 0, 10800.0130, 90.0},
        {"KSFO area to the south-east", 127619, 302375, 123000, 298000, 350.1886, 141.0116},
        {"one code west", 150000, 100000, 150000, 100001, 0.0426, 270.0004},
        {"zero-length leg", 127619, 302375, 127619, 302375, 0.0, 0.0},
        {"zero-length leg at the pole", 180000, 0, 180000, 0, 0.0, 0.0},
    };
    for (const auto& l : legs) {
        SCOPED_TRACE(l.what);
        EXPECT_NEAR(greatCircleDistance(l.lat1, l.lon1, l.lat2, l.lon2), l.dist_nm, 5e-5);
        double tc = trueCourse(l.lat1, l.lon1, l.lat2, l.lon2);
        EXPECT_NEAR(tc, l.course_deg, 5e-5);
        if (l.dist_nm > 0) {
            EXPECT_GT(tc, 0.0);
            EXPECT_LE(tc, 360.0);
        }
    }
}

// Courses checked against the geodesic worked out with vectors (the
// destination's direction projected on the local north and east).
TEST(Geometry, EqualPositionsGiveExactZeroAndShortLegsKeepTheirGeodesicCourse) {
    EXPECT_EQ(greatCircleDistance(127000, 300000, 127000, 300000), 0.0);
    EXPECT_EQ(trueCourse(127000, 300000, 127000, 300000), 0.0);
    struct Case {
        const char* what;
        int32_t lat1, lon1, lat2, lon2;
        double course_deg;
    } cases[] = {
        {"6 NM due north at 47N", 137000, 302000, 137100, 302000, 360.0},
        {"6 NM due south at 47N", 137100, 302000, 137000, 302000, 180.0},
        {"one code north", 137000, 302000, 137001, 302000, 360.0},
        {"20 NM due north at 10S", 80000, 250000, 80333, 250000, 360.0},
        {"6 NM east along 47N", 137000, 302000, 137000, 301853, 89.9462},
        {"6 NM west along 47N", 137000, 302000, 137000, 302147, 270.0538},
        {"1 NM to the north-east at 47N", 137000, 302000, 137012, 301982, 45.6415},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double tc = trueCourse(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(tc, c.course_deg, 0.1);
        EXPECT_GT(tc, 0.0);
        EXPECT_LE(tc, 360.0);
    }
}

TEST(Geometry, PointsAlongTheGreatCircle) {
    struct Case {
        const char* what;
        int32_t lat1, lon1, lat2, lon2;
        double t, lat, lon;
    } cases[] = {
        {"the start", 137449, 302309, 130640, 253779, 0.0, 47.449, -122.309},
        {"the end", 137449, 302309, 130640, 253779, 1.0, 40.640, -73.779},
        {"half way along the equator", 90000, 180000, 90000, 90000, 0.5, 0.0, 45.0},
        {"half way up a meridian", 90000, 200000, 150000, 200000, 0.5, 30.0, -20.0},
        // Seattle to New York bows north of both ends (worked with vectors).
        {"half way Seattle to New York", 137449, 302309, 130640, 253779, 0.5, 46.6835, -96.5582},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Degrees p = pointAlong(c.lat1, c.lon1, c.lat2, c.lon2, c.t);
        EXPECT_NEAR(p.lat, c.lat, 1e-3);
        EXPECT_NEAR(p.lon, c.lon, 1e-3);
    }
}

TEST(Geometry, MagneticCourseAddsWestVariation) {
    EXPECT_DOUBLE_EQ(magneticCourse(90.0, 15), 105.0);
    EXPECT_DOUBLE_EQ(magneticCourse(90.0, -15), 75.0);
}

TEST(Geometry, RnavRadialRoundsToTenDegreesWithin10To360) {
    struct Case {
        int32_t lat2, lon2;
        int var_west;
        int radial;
    };
    // From a VOR at 0N 0W: due east is true 90, due west 270, due north
    // 360 (60 NM legs).
    const Case cases[] = {
        {90000, 179000, -87, 360},  // 90 - 87 = 3 -> 360
        {91000, 180000, -4, 360},   // 360 - 4 = 356 -> 360
        {91000, 180000, -6, 350},   // 354 -> 350
        {90000, 179000, 0, 90},
        {90000, 181000, 4, 270},    // 274 -> 270
        {90000, 181000, 5, 280},    // 275 -> 280
        {91000, 180000, 20, 20},    // 380 -> 20
        {90000, 179000, -97, 350},  // 90 - 97 = -7, i.e. 353 -> 350
    };
    for (const auto& c : cases) {
        auto rd = rnavRadialDistance(90000, 180000, c.lat2, c.lon2, c.var_west);
        EXPECT_EQ(rd.radial_deg_mag, c.radial) << c.lat2 << " " << c.lon2 << " " << c.var_west;
        EXPECT_EQ(rd.dist_nm, 60);
    }
}
