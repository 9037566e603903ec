// TopoJSON decoding: quantised delta-coded arcs, reversed arc references,
// borders as arcs shared by two areas, and point-in-polygon over them.
#include <gtest/gtest.h>

#include "navbuild/regions.h"
#include "navbuild/topojson.h"

namespace cw::navbuild {
namespace {

// Two unit squares side by side sharing the arc x = 1 (arc 1); scale 0.5,
// translate (-100, 40).
const char* kTopology = R"({"type":"Topology",
  "transform":{"scale":[0.5,0.5],"translate":[-100,40]},
  "objects":{"states":{"type":"GeometryCollection","geometries":[
    {"type":"Polygon","id":"53","arcs":[[0,1]]},
    {"type":"MultiPolygon","id":"41","properties":{"name":"Oregon"},"arcs":[[[-2,2]]]}]}},
  "arcs":[[[2,0],[-2,0],[0,2],[2,0]],
          [[2,2],[0,-2]],
          [[2,2],[2,0],[0,-2],[-2,0]]]})";

TEST(TopoJson, ArcsAreRunningSumsScaledAndTranslated) {
    std::string err;
    auto topo = parseTopology(kTopology, err);
    ASSERT_TRUE(topo) << err;
    ASSERT_EQ(topo->arcs.size(), 3u);
    const auto& a0 = topo->arcs[0];
    ASSERT_EQ(a0.size(), 4u);
    // (2,0) → lon -99, lat 40; then (0,0) → -100, 40; (0,2) → -100, 41; (2,2) → -99, 41.
    const double want[4][2] = {{40, -99}, {40, -100}, {41, -100}, {41, -99}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(a0[i].lat_deg, want[i][0]);
        EXPECT_DOUBLE_EQ(a0[i].lon_deg, want[i][1]);
    }
    ASSERT_EQ(topo->objects["states"].size(), 2u);
    EXPECT_EQ(topo->objects["states"][1].name, "Oregon");
}

TEST(TopoJson, RingsFollowReversedArcsAndBordersAreSharedArcs) {
    std::string err;
    auto topo = parseTopology(kTopology, err);
    ASSERT_TRUE(topo) << err;
    const auto& oregon = topo->objects["states"][1];
    auto ring = ringPoints(*topo, oregon.polygons[0][0]);
    // ~1 reversed: (-99,40) → (-99,41); arc 2 goes on from there, its first point not repeated.
    ASSERT_FALSE(ring.empty());
    EXPECT_DOUBLE_EQ(ring.front().lat_deg, 40);
    EXPECT_DOUBLE_EQ(ring.front().lon_deg, -99);
    EXPECT_EQ(ring.size(), 5u);
    EXPECT_DOUBLE_EQ(ring[2].lon_deg, -98);
    EXPECT_EQ(sharedArcs(topo->objects["states"]), (std::vector<int>{1}));
    EXPECT_EQ(arcsOf(topo->objects["states"]), (std::vector<int>{0, 1, 2}));

    StateLocator states(*topo);
    EXPECT_EQ(states.stateAt({40.5, -99.5}), "WA");
    EXPECT_EQ(states.stateAt({40.5, -98.5}), "OR");
    EXPECT_EQ(states.stateAt({42.5, -99.5}), "");
}

TEST(TopoJson, DamagedTopologiesAreRefused) {
    const char* cases[] = {
        R"({"type":"Topology","arcs":[[[0,0]]]})",                                         // no objects
        R"({"type":"Feature"})",                                                           // not a topology
        R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[5]]}},"arcs":[]})",  // missing arc
        R"({"type":"Topology","objects":{},"arcs":[[[0,0],[1,)",                           // cut short
        R"({"type":"Topology","objects":{"a":{"type":"LineString","arcs":[1e300]}},"arcs":[[[0,0],[1,1]]]})",
    };
    for (const char* text : cases) {
        std::string err;
        EXPECT_FALSE(parseTopology(text, err).has_value()) << text;
        EXPECT_FALSE(err.empty());
    }
}

}  // namespace
}  // namespace cw::navbuild
