// Magnetic variation from a grid the test writes: nodes, interpolation,
// the pole row and the last meridian row, rounding, and damaged files.
#include <gtest/gtest.h>

#include <functional>

#include "navdb_fixture.h"
#include "navdb/magvar.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

// value(i, j): row i (east-offset longitude), value j (offset latitude).
std::vector<uint8_t> grid(const std::function<int16_t(int, int)>& value) {
    ByteWriter w;
    w.u16(0);
    for (int i = 0; i < kMagvarRows; ++i)
        for (int j = 0; j < kMagvarRowValues; ++j) encodeMagvarValue(w, value(i, j));
    return std::move(w.data());
}

// Codes for an east-offset longitude and offset latitude in degrees.
int32_t latCode(double offset_lat) { return static_cast<int32_t>(offset_lat * 1000 + 0.5); }
int32_t lonCode(double east_offset_lon) { return 360000 - static_cast<int32_t>(east_offset_lon * 1000 + 0.5); }

}  // namespace

TEST(Magvar, NodesInterpolationPoleAndLastRow) {
    cw::test::TempDir dir;
    // Distinct values everywhere: v = i - j / 2 (range fits 16 bits).
    auto image = grid([](int i, int j) { return static_cast<int16_t>(i - j / 2); });
    ASSERT_EQ(image.size(), static_cast<size_t>(kMagvarFileBytes));
    writeBytes(dir.path() / "MAGVAR.DAT", image);
    struct Case {
        const char* what;
        int32_t lat, lon;
        int16_t expected;
    };
    const Case cases[] = {
        {"node", latCode(100), lonCode(170), 170 - 50},
        {"node at the south pole", 0, lonCode(0), 0},
        {"north pole row reads one value per row", 180000, lonCode(200), 200 - 90},
        {"north pole between rows", 180000, lonCode(200.5), 111},  // 110.5 rounds up
        {"longitude code 0 reads one row", latCode(10), 0, 360 - 5},
        {"both poles of the last row", 180000, 0, 360 - 90},
        {"between rows", latCode(10), lonCode(170.25), 165},        // 165.25
        {"between values in a row", latCode(11), lonCode(170), 165},  // j 11 -> 11/2 = 5
    };
    for (const auto& c : cases) EXPECT_EQ(magneticVariation(dir.path(), c.lat, c.lon), c.expected) << c.what;
}

TEST(Magvar, RoundsHalfUp) {
    cw::test::TempDir dir;
    // Rows alternate so that halfway points land exactly on .5.
    writeBytes(dir.path() / "MAGVAR.DAT", grid([](int i, int j) {
                   if (i == 10) return static_cast<int16_t>(j == 20 ? 2 : 3);    // 2.5 between j 20 and 21
                   if (i == 20) return static_cast<int16_t>(j == 20 ? -3 : -2);  // -2.5
                   if (i == 30) return static_cast<int16_t>(j == 20 ? -3 : -1);  // -2.0
                   return int16_t{0};
               }));
    EXPECT_EQ(magneticVariation(dir.path(), latCode(20.5), lonCode(10)), 3);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(20.5), lonCode(20)), -2);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(20.5), lonCode(30)), -2);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(20.25), lonCode(10)), 2);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(20.75), lonCode(20)), -2);  // -2.25
}

TEST(Magvar, EveryFailureGivesZero) {
    cw::test::TempDir dir;
    EXPECT_EQ(magneticVariation(dir.path(), 100000, 200000), 0);  // missing
    auto image = grid([](int, int) { return int16_t{7}; });
    writeBytes(dir.path() / "MAGVAR.DAT", image);
    EXPECT_EQ(magneticVariation(dir.path(), 100000, 200000), 7);
    EXPECT_EQ(magneticVariation(dir.path(), 181000, 200000), 0);  // off the grid
    EXPECT_EQ(magneticVariation(dir.path(), -1, 200000), 0);
    EXPECT_EQ(magneticVariation(dir.path(), 100000, 360001), 0);

    // Truncated inside row 161 after its values 0..4: a read of values 4
    // and 5 of that row is short.
    image.resize(2 + 161 * kMagvarRowStride + 10);
    writeBytes(dir.path() / "MAGVAR.DAT", image);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(3), lonCode(160.5)), 7);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(4), lonCode(160.5)), 0);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(3), lonCode(159.5)), 7);
    EXPECT_EQ(magneticVariation(dir.path(), latCode(4.5), lonCode(161)), 0);
    writeBytes(dir.path() / "MAGVAR.DAT", {});
    EXPECT_EQ(magneticVariation(dir.path(), 0, 0), 0);
}
