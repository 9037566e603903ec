// Which airport along a leg a fuel stop goes to, over a small APT.DAT.
#include <gtest/gtest.h>

#include "compute_fixtures.h"
#include "navdb_fixture.h"
#include "navdb/geo_position.h"
#include "reports/fuel_stops.h"
#include "temp_dir.h"

namespace cw::reports {
namespace {

struct Candidate {
    const char* ident;
    double lat;  // on the leg's meridian
    char public_flag;
    // Zero means the record says nothing about fuel, which differs from kNone, where the field
    // states it has none.
    uint16_t fuel_bits;
};

// In the first two cases the expected field is the nearer one, so distance alone would pick
// wrongly: each rule has to outrank the next. DRY must not count as listed fuel, which leaves the
// choice to distance.
TEST(FuelStopAirport, PublicFirstThenListedFuelThenFurthestAlong) {
    constexpr uint16_t kAvgas = 1, kNone = navdb::kFacilityNone;
    struct Case {
        const char* what;
        std::vector<Candidate> airports;  // in latitude order, as the file holds them
        const char* expected;
    } cases[] = {
        {"a public field before a private strip further on", {{"PUB", 42, 'Y', 0}, {"PRV", 44.5, 'N', kAvgas}}, "PUB"},
        {"listed fuel before none said", {{"GAS", 42, 'Y', kAvgas}, {"UNK", 44.5, 'Y', 0}}, "GAS"},
        {"a field that says it has no fuel lists none", {{"DRY", 42, 'Y', kNone}, {"UNK", 44.5, 'Y', 0}}, "UNK"},
        {"only private strips: the furthest", {{"PR1", 42, 'N', 0}, {"PR2", 44.5, 'N', 0}}, "PR2"},
    };
    // The leg runs due north for 5 degrees, about 300 nm, so fields at 42 and 44.5 lie on it some
    // 120 and 270 nm from AAA.
    const route::RouteWaypoint a = test::waypoint("AAA", route::kAirport, 40, -100);
    const route::RouteWaypoint b = test::waypoint("BBB", route::kAirport, 45, -100);
    for (const Case& c : cases) {
        // A new directory for each case keeps the airports of one out of the search of the next.
        test::TempDir dir;
        std::vector<navdb::AptRecord> records;
        for (const Candidate& k : c.airports) {
            const navdb::GeoPosition p = navdb::geoFromDegrees(k.lat, -100);
            navdb::AptRecord r = navdb::test::apt(p.lat_code, p.lon_code, k.ident);
            r.public_flag = k.public_flag;
            r.fuel_bits = k.fuel_bits;
            records.push_back(r);
        }
        navdb::test::writeNav(dir.path(), navdb::kAptFile, records, navdb::encodeAptRecord);
        const auto got = fuelStopAirport(dir.path(), a, b, 1.0, {"AAA", "BBB"});
        // Stops the test here, since the next line dereferences the result.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->ident, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace cw::reports
