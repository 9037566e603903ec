// Leg minimum altitudes: the one-degree cells a leg crosses, the airway MEA
// before the grid MORA, the highest MORA of the cells, and the legs named
// when they are planned below their minimum.
#include <gtest/gtest.h>

#include <map>

#include "compute/minimums.h"
#include "compute_fixtures.h"

namespace cw::compute {
namespace {

using test::waypoint;
using Cell = std::pair<int, int>;

TEST(CellsCrossed, OnePerCellInTheOrderFlown) {
    struct Case {
        const char* what;
        double lat1, lon1, lat2, lon2;
        std::vector<Cell> cells;
    } cases[] = {
        {"inside one cell", 47.2, -122.8, 47.7, -122.1, {{47, -123}}},
        {"KSEA to KPDX, south across two parallels", 47.449, -122.309, 45.589, -122.597,
         {{47, -123}, {46, -123}, {45, -123}}},
        {"east across a meridian", 40.5, -100.5, 40.5, -99.5, {{40, -101}, {40, -100}}},
        {"across the antimeridian", -17.5, 179.5, -17.5, -179.5, {{-18, 179}, {-18, -180}}},
        {"south-east across the equator and Greenwich", 0.5, -0.3, -0.5, 0.6, {{0, -1}, {0, 0}, {-1, 0}}},
        {"a point", 10.5, 10.5, 10.5, 10.5, {{10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = waypoint("A", route::kAirport, c.lat1, c.lon1), b = waypoint("B", route::kAirport, c.lat2, c.lon2);
        EXPECT_EQ(cellsCrossed(a.lat_code, a.lon_code, b.lat_code, b.lon_code), c.cells);
    }
}

TEST(LegMinimum, AirwayMeaElseHighestGridMoraElseNone) {
    const std::map<Cell, int> moras = {{{47, -123}, 5300}, {{46, -123}, 7400}, {{45, -123}, 4100}};
    const GridMoraLookup lookup = [&](int lat, int lon) -> std::optional<int> {
        auto it = moras.find({lat, lon});
        if (it == moras.end()) return std::nullopt;
        return it->second;
    };
    route::Route r;
    r.waypoints = {waypoint("KSEA", route::kAirport, 47.449, -122.309), waypoint("KPDX", route::kAirport, 45.589, -122.597),
                   waypoint("FAR", route::kAirport, 30.5, -100.5), waypoint("FAR2", route::kAirport, 30.7, -100.2)};
    // Direct: the highest MORA of the three cells.
    LegMinimum m = legMinimum(r, 0, lookup);
    EXPECT_EQ(m.source, MinimumSource::GridMora);
    EXPECT_EQ(m.alt_ft, 7400);
    EXPECT_EQ(minimumText(m), "MORA 7400");
    // An airway's MEA wins over the cells, even a lower one.
    r.waypoints[0].kind |= route::kMeaKnown;
    r.waypoints[0].airway = "V23";
    r.waypoints[0].mea_ft = 4000;
    m = legMinimum(r, 0, lookup);
    EXPECT_EQ(m.source, MinimumSource::Mea);
    EXPECT_EQ(minimumText(m), "MEA 4000");
    // An airway without an MEA falls back to the cells.
    r.waypoints[0].mea_ft = 0;
    EXPECT_EQ(legMinimum(r, 0, lookup).alt_ft, 7400);
    // No cell known, or no lookup: none.
    EXPECT_FALSE(legMinimum(r, 2, lookup).known());
    EXPECT_FALSE(legMinimum(r, 0, {}).known());
    EXPECT_EQ(legMinimums(r, lookup).size(), 3u);
    // The real database lookup answers for a folder without MORA.DAT.
    EXPECT_FALSE(legMinimum(r, 1, databaseGridMora("/nonexistent")).known());
}

TEST(LegMinimum, BelowIsStrictlyUnderAndTheSummaryNamesEachLeg) {
    route::Route r;
    r.waypoints = {waypoint("SEA", route::kVor, 47.4, -122.3), waypoint("OLM", route::kVor, 46.9, -122.9),
                   waypoint("BTG", route::kVor, 45.7, -122.6)};
    std::vector<RouteLeg> legs(2);
    legs[0].cruise_alt_ft = 6000;
    legs[1].cruise_alt_ft = 9400;
    const std::vector<LegMinimum> mins = {{12000, MinimumSource::Mea}, {9400, MinimumSource::GridMora}};
    EXPECT_EQ(legsBelowMinimum(legs, mins), std::vector<size_t>{0});
    EXPECT_EQ(belowMinimumSummary(r, legs, mins), "WARNING: below the minimum altitude: SEA-OLM 6000 (MEA 12000)");
    legs[1].cruise_alt_ft = 9300;
    EXPECT_EQ(belowMinimumSummary(r, legs, mins),
              "WARNING: below the minimum altitude: SEA-OLM 6000 (MEA 12000), OLM-BTG 9300 (MORA 9400)");
    legs[0].cruise_alt_ft = 12000;
    legs[1].cruise_alt_ft = 9400;
    EXPECT_EQ(belowMinimumSummary(r, legs, mins), "");
    EXPECT_EQ(belowMinimumSummary(r, legs, {{}, {}}), "");
}

}  // namespace
}  // namespace cw::compute
