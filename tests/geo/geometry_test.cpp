// Distances and courses with the program's rounded constants, including the
// antimeridian, the poles, zero-length legs and courses near 360.
#include <gtest/gtest.h>

#include "compute/geo/geometry.h"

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
        {"one degree west along the equator", 90000, 180000, 90000, 181000, 60.0126, 269.9998},
        {"one degree east along the equator", 90000, 180000, 90000, 179000, 60.0126, 90.0002},
        {"one degree north on Greenwich", 90000, 180000, 91000, 180000, 60.0126, 358.8243},
        {"one degree south on Greenwich", 91000, 180000, 90000, 180000, 60.0126, 181.1754},
        {"40N to 50N at 20W", 130000, 200000, 140000, 200000, 600.0127, 359.6581},
        {"eastward across the antimeridian", 90000, 500, 90000, 359500, 60.0157, 90.0002},
        {"westward across the antimeridian", 90000, 359500, 90000, 500, 60.0157, 269.9998},
        {"180E and 180W are one meridian", 90000, 0, 90000, 360000, 0.0157, 90.0002},
        {"to the north pole", 179000, 180000, 180000, 180000, 60.0126, 360.0},
        // Due north with the destination's code east by the sine: still
        // north, never 0 (which only equal positions give).
        {"to the north pole from another meridian", 500, 180000, 180000, 0, 10770.0146, 360.0},
        {"close to the pole, north and a little east", 178639, 198839, 180000, 197635, 81.6726, 360.0},
        {"over the pole region to the north-east", 81849, 138744, 171285, 318855, 6411.9734, 360.0},
        {"half the world along the equator", 90000, 180000, 90000, 0, 10800.0130, 90.0002},
        {"KSFO area to the south-east", 127619, 302375, 123000, 298000, 350.1886, 141.0090},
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

TEST(Geometry, EqualPositionsGiveExactZeroAndMeridianCoursesAreNeverExactlyNorthOrSouth) {
    EXPECT_EQ(greatCircleDistance(127000, 300000, 127000, 300000), 0.0);
    EXPECT_EQ(trueCourse(127000, 300000, 127000, 300000), 0.0);
    for (int32_t dlat : {1, 10, 1000, 30000}) {
        double north = trueCourse(100000, 250000, 100000 + dlat, 250000);
        double south = trueCourse(100000 + dlat, 250000, 100000, 250000);
        EXPECT_LT(north, 360.0) << dlat;
        EXPECT_GT(north, 270.0) << dlat;  // short legs bend further off north
        EXPECT_GT(south, 180.0) << dlat;
        EXPECT_LT(south, 270.0) << dlat;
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
    // From a VOR at 0N 0W: due east is true 90.0002, due west 269.9998,
    // due north 358.8243 (60 NM legs).
    const Case cases[] = {
        {90000, 179000, -87, 360},  // 90 - 87 = 3 -> 360
        {91000, 180000, -2, 360},   // 358 - 2 = 356 -> 360
        {91000, 180000, -4, 350},   // 354 -> 350
        {90000, 179000, 0, 90},
        {90000, 181000, 5, 270},    // 274 -> 270
        {90000, 181000, 6, 280},    // 275 -> 280
        {91000, 180000, 20, 20},    // 378 -> 380 -> 20
        {90000, 179000, -97, 350},  // 90 - 97 = -7, i.e. 353 -> 350
    };
    for (const auto& c : cases) {
        auto rd = rnavRadialDistance(90000, 180000, c.lat2, c.lon2, c.var_west);
        EXPECT_EQ(rd.radial_deg_mag, c.radial) << c.lat2 << " " << c.lon2 << " " << c.var_west;
        EXPECT_EQ(rd.dist_nm, 60);
    }
}
