// Identifying the entries around a clicked point: the window, the first hit
// of each kind in file order, and the description formats.
#include <gtest/gtest.h>

#include "navdb_fixture.h"
#include "navdb/identify.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {
bool sameWindow(const IdentifyWindow& a, const IdentifyWindow& b) {
    return a.lat_lo == b.lat_lo && a.lat_hi == b.lat_hi && a.lon_lo == b.lon_lo && a.lon_hi == b.lon_hi;
}
}  // namespace

TEST(Identify, WindowReachesTwiceAsFarNorthAndWest) {
    // One degree tall: 6 pixels' tolerance; a tenth of a degree: 33.
    EXPECT_TRUE(sameWindow(identifyWindow(127.619, 302.375, 1.0, 1.3333), {127606, 127644, 302362, 302399}));
    EXPECT_TRUE(sameWindow(identifyWindow(127.619, 302.375, 0.1, 0.1333), {127612, 127632, 302368, 302388}));
    // A degenerate span stays finite.
    auto w = identifyWindow(100.0, 200.0, 0.0, 0.0);
    EXPECT_EQ(w.lat_lo, 100000);
    EXPECT_EQ(w.lat_hi, 100000);
}

TEST(Identify, DescriptionsOfEachKind) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    const IdentifyWindow w{127500, 127700, 302300, 302400};
    auto vor = identifyVor(dir.path(), w);
    EXPECT_EQ(vor.text, "VOR: SFO, Frequency: 115.80, Var: E17");
    EXPECT_EQ(vor.position, (GeoPosition{127624, 302373}));
    ASSERT_TRUE(vor.vhf);
    EXPECT_EQ(vor.vhf->ident, "SFO");
    auto airport = identifyAirport(dir.path(), w);
    EXPECT_EQ(airport.text, "AIRPORT: KSFO, Length: 11700, Var: E17, Elevation: 13   ");
    ASSERT_TRUE(airport.apt);
    // NDB SF lies on the south bound (excluded); SFO is next.
    EXPECT_EQ(identifyNdb(dir.path(), w).text, "NDB: SFO, Frequency: 375, Var: E017");
    EXPECT_EQ(identifyIntersection(dir.path(), w).text, "Intersection: SFOAA  Var: E017");
    auto user = identifyUser(dir.path(), w);
    EXPECT_EQ(user.text, "USER: U1");
    EXPECT_EQ(user.position, (GeoPosition{127508, 302333}));

    EXPECT_EQ(tenthsVariationText(165), "W016");
    EXPECT_EQ(tenthsVariationText(-172), "E017");
    EXPECT_EQ(tenthsVariationText(-5), "E000");
    EXPECT_EQ(tenthsVariationText(0), "W000");
}

TEST(Identify, FirstInFileOrderOnlyVorsAndStrictBounds) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    // BOS and BOX both inside: the lower latitude (file order) wins.
    EXPECT_EQ(identifyVor(dir.path(), {132300, 132400, 250900, 251100}).vhf->ident, "BOS");
    // OAK is a type-T facility: not a VOR.
    EXPECT_EQ(identifyVor(dir.path(), {127650, 127750, 302100, 302300}).text, "");
    // SFO exactly on the south bound is outside; nothing else qualifies.
    EXPECT_EQ(identifyVor(dir.path(), {127624, 127700, 302300, 302400}).text, "");
    EXPECT_EQ(identifyVor(dir.path(), {127500, 127700, 302373, 302400}).text, "");
    EXPECT_EQ(identifyAirport(dir.path(), {0, 1000, 0, 1000}).text, "");

    cw::test::TempDir empty;
    const IdentifyWindow all{0, 180000, 0, 360000};
    EXPECT_EQ(identifyVor(empty.path(), all).text, "");
    EXPECT_EQ(identifyAirport(empty.path(), all).text, "");
    EXPECT_EQ(identifyNdb(empty.path(), all).text, "");
    EXPECT_EQ(identifyIntersection(empty.path(), all).text, "");
    EXPECT_EQ(identifyUser(empty.path(), all).text, "");
}
