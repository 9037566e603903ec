/*
 * Covers the reader that turns a plain-text aircraft description into an aircraft record, from key
 * lines through unit conversion to fitted performance. One sample is parsed, checked field by
 * field and then queried. A table of faulty texts is matched against exact messages, so rewording
 * a message means changing it here too.
 */
#include "aircraft/aircraft_text.h"

#include <gtest/gtest.h>

#include "aircraft/performance.h"

namespace cw::aircraft {
namespace {

const char* kSmall = R"(# a small fixed-pitch aircraft
make: Trainer
model: T1
registration: n1ab
type: P1
max-altitude: 12000
station: Pilot | 37.0 | 170
envelope: 35.0 | 1500
cost: Avgas | 6.49 | f
mode: altitude
row: 2000 2400 | - 77 109 8.4 | - 73 108 8.0 | - 69 107 7.6
row: 2000 2300 | - 68 104 7.6 | - 64 103 7.2 | - 60 102 6.8
row: 6000 2400 | - 72 111 8.0 | - 68 110 7.6 | - 64 109 7.2
)";

TEST(AircraftText, ParsesAndFits) {
    auto r = parseAircraftText(kSmall);
    ASSERT_TRUE(r.aircraft) << r.error;
    const Aircraft& a = *r.aircraft;
    EXPECT_EQ(a.identity.registration, "N1AB");
    EXPECT_EQ(a.stations[0].arm_tenths, 370);
    EXPECT_EQ(a.costs[0].amount_cents, 649);
    EXPECT_EQ(a.costs[0].kind, 4);
    // Three rows with three temperature columns make nine points; 8.4 in the first column is
    // stored as 84 tenths.
    ASSERT_EQ(a.points.size(), 9u);
    EXPECT_EQ(a.points[0].altitude_ft, 2000);
    EXPECT_EQ(a.points[0].rpm, 2400);  // ALTITUDE order: RPM descending
    EXPECT_EQ(a.points[0].isa_dev_c, -20);
    EXPECT_EQ(a.points[0].fuel_flow_tenths, 84);
    EXPECT_TRUE(isPerformanceUsable(a));
    // At 2000 ft, ISA and 2400 RPM the lookup has to return the speed typed in the middle column
    // of the first row.
    EXPECT_EQ(lookupPerformance(a, 2000, 0, 2400, 0, PerformanceOutput::Tas), 108);
}

TEST(AircraftText, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Faults tied to one line carry its number, counted from 1; checks on the aircraft as a whole,
    // such as a missing registration or an unusable fit, name no line. A climb-rate of 99999 is
    // refused as a number, while 0 breaks that key's own limits.
    const Case cases[] = {
        {"make: A\nregistration N1\n", "line 2: expected 'key: value'"},
        {"registration: N1\nwingspan: 36\n", "line 2: unknown key 'wingspan'"},
        {"registration: N1\nusable-fuel: forty\n", "line 2: 'forty' is not a number"},
        {"registration: N1\nclimb-rate: 99999\n", "line 2: '99999' is out of range"},
        {"registration: N1\nclimb-rate: 0\n", "line 2: climb-rate must be from 1 to 10000"},
        {"registration: N1\ndescent-rate: -500\n", "line 2: descent-rate must be from 1 to 10000"},
        {"registration: N1\nclimb-speed: 0\n", "line 2: climb-speed must be from 1 to 1000"},
        {"make: A very long make name\n", "line 1: make is longer than 14 characters"},
        {"registration: ../x\n", "line 1: the registration cannot name a file"},
        {"make: A\n", "no registration given"},
        {"registration: N1\ntype: P1\nrow: 2000 2400 | 24 77 109 8.4 | - 73 108 8.0 | - 69 107 7.6\n",
         "a fixed-pitch (P1) aircraft has no manifold pressure; write '-'"},
        {"registration: N1\nrow: 2000 2400 | 24 77 109 8.4\n", "line 2: row (altitude rpm | three temperature columns) needs 4 values"},
        {"registration: N1\nmode: altitude\n", "the performance points do not give a usable fit"},
        {"registration: N1\nmode: quick-performance\nquick-tas: 1 2 3 4 5\nquick-tas: 1 2 3 4 5\nquick-tas: 1 2 3 4 5\n"
         "quick-tas: 1 2 3 4 5\n",
         "line 6: quick-tas has three rows, one per power"},
    };
    for (const auto& c : cases) {
        auto r = parseAircraftText(c.text);
        EXPECT_FALSE(r.aircraft) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace cw::aircraft
