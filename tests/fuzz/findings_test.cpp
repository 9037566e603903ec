// What the readers now do with the inputs the fuzzers found: each is refused
// or skipped with a message instead of reaching undefined arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navbuild/gazetteer.h"
#include "navbuild/text_source.h"
#include "navbuild/topojson.h"
#include "navbuild/xplane.h"

namespace cw::navbuild {
namespace {

std::string varint(uint64_t x) {
    std::string s;
    while (x >= 0x80) {
        s += static_cast<char>(x | 0x80);
        x >>= 7;
    }
    return s + static_cast<char>(x);
}
// One place record: name, then the latitude and longitude deltas (zigzag).
std::string place(const std::string& name, int64_t dlat, int64_t dlon) {
    auto zz = [](int64_t v) { return static_cast<uint64_t>(v) << 1 ^ static_cast<uint64_t>(v >> 63); };
    std::string msg = varint(2 << 3 | 2) + varint(name.size()) + name;
    msg += varint(10 << 3) + varint(zz(dlon)) + varint(11 << 3) + varint(zz(dlat));
    return varint(msg.size()) + msg;
}

TEST(CitiesPbf, PlacesOffTheEarthAreSkippedAndOverflowingSumsRefused) {
    Diagnostics diag;
    std::vector<City> out;
    // The second place lands at latitude 1e8 degrees; the third comes back.
    std::string file = place("Seattle", 4760621, -12233207) + place("Far", 10'000'000'000'000, 0) +
                       place("Tacoma", -10'000'000'000'000 - 35333, -11222);
    ASSERT_TRUE(parseCitiesPbf(file, "c.pbf", diag, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].name, "Tacoma");
    EXPECT_NEAR(out[1].position.lat_deg, 47.25288, 1e-9);
    ASSERT_EQ(diag.all().size(), 1u);
    EXPECT_NE(diag.all()[0].message.find("off the earth"), std::string::npos);

    // A delta that overflows the running sum: the file is damaged.
    Diagnostics diag2;
    out.clear();
    file = place("A", INT64_MAX, 0) + place("B", 1, 0);
    EXPECT_FALSE(parseCitiesPbf(file, "c.pbf", diag2, out));
    EXPECT_TRUE(diag2.failed());
}

TEST(SourceNumbers, NonFiniteValuesAreNoNumbers) {
    for (const char* s : {"nan", "NAN", "-nan", "inf", "-Infinity", "1e999"}) EXPECT_FALSE(toDouble(s)) << s;
    EXPECT_EQ(toDouble("-122.5"), -122.5);
    Diagnostics diag;
    std::vector<City> out;
    ASSERT_TRUE(parseCitiesTsv("Nowhere\tUS\tWA\t10\tnan\t-122\nSeattle\tUS\tWA\t7\t47.6\t-122.3\n", "c.tsv", diag, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Seattle");
    EXPECT_EQ(diag.warnings(), 1u);
}

TEST(TopoJson, ReferencesAndIdsBeyondTheIntegersAreRefusedOrDropped) {
    const char* arcs = R"("arcs":[[[0,0],[1,1]]]})";
    for (const char* ref : {"1e30", "-1e30", "4294967296", "2147483648"}) {
        std::string text = std::string(R"({"type":"Topology","objects":{"a":{"type":"LineString","arcs":[)") + ref +
                           "]}}," + arcs;
        std::string error;
        EXPECT_FALSE(parseTopology(text, error)) << ref;
        EXPECT_NE(error.find("does not exist"), std::string::npos) << ref << ": " << error;
    }
    std::string error;
    auto topo = parseTopology(std::string(R"({"type":"Topology","objects":{"a":{"type":"LineString","id":1e300,"arcs":[0]}},)") + arcs, error);
    ASSERT_TRUE(topo) << error;
    EXPECT_EQ(topo->objects["a"].at(0).id, "");
}

TEST(AptDat, FrequenciesTooLargeToScaleAreOutOfRange) {
    for (const char* row : {"54 922337203685477580 SEA TWR", "1054 9223372036854775807 SEA TWR", "54 1000000 X"}) {
        std::string text = std::string("I\n1000 Version - data cycle 2013.10\n1    433 1 0 KSEA Seattle Tacoma Intl\n"
                           "100 46.02 2 1 0.00 1 3 0 16L 47.46 -122.30 0.00 46.02 3 2 1 1 34R 47.43 -122.30 0.00 121.92 3 8 1 0\n") +
                           row + "\n54 11990 SEA TWR\n99\n";
        Diagnostics diag;
        AptData out;
        ASSERT_TRUE(parseAptDat(text, "apt.dat", diag, out)) << row;
        ASSERT_EQ(out.airports.size(), 1u) << row;
        const Airport& a = out.airports[0];
        EXPECT_EQ(a.comms.size() + a.comms_10khz.size(), 1u) << row;  // only the sound row
        ASSERT_EQ(diag.all().size(), 1u) << row;
        EXPECT_NE(diag.all()[0].message.find("out of range"), std::string::npos) << diag.all()[0].message;
    }
}

}  // namespace
}  // namespace cw::navbuild
