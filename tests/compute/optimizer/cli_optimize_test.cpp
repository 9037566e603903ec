// cirro optimize over the bundled database: Seattle to Portland in the
// trainer, every row checked against the navigation log of the route flown
// at that altitude; typed altitudes; the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "aircraft/aircraft.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::test::runCommand;

const std::string& kCirro = cw::test::kCirroProgram;

// Each test gets a fixture and directory of its own, and one command hands its result to the next
// only through files there: "route new ... -o TRIP" leaves TRIP.RTE, which "optimize" and "navlog"
// then read.
class OptimizeCommand : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here at once, so no aircraft is copied and the test body does not
    // run.
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt() || !fs::exists(kCirro)) GTEST_SKIP() << "bundled database not built";
        cw::test::copySampleAircraft(dir.path());
    }
    // `out` receives this command's output only.
    int cirro(const std::string& args, std::string* out = nullptr) {
        if (out) out->clear();
        return cw::test::cirroOverBundled(args, out, dir.path());
    }
    struct Row {
        long alt = 0;
        int minutes = 0;
        double fuel = 0, cost = 0;
    };
    // The title line is checked, then every further line must yield all five fields; a blank or
    // extra line fails the test but still adds a row. EXPECT is used because gtest's ASSERT macros
    // need a function returning void.
    std::vector<Row> rows(const std::string& out) {
        std::istringstream in(out);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "ALTITUDE      TIME      FUEL       COST");
        std::vector<Row> r;
        while (std::getline(in, line)) {
            Row row;
            int h = 0, m = 0;
            EXPECT_EQ(std::sscanf(line.c_str(), "%ld %d:%d %lf %lf", &row.alt, &h, &m, &row.fuel, &row.cost), 5) << line;
            // A printed 1:35 becomes 95, so times compare as one number.
            row.minutes = h * 60 + m;
            r.push_back(row);
        }
        return r;
    }
    cw::test::TempDir dir;
};

TEST_F(OptimizeCommand, SeattleToPortlandRowsAgreeWithTheLog) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP", &out), 0) << out;
    ASSERT_EQ(cirro("optimize TRIP.RTE", &out), 0) << out;
    const auto table = rows(out);
    // Southbound with easterly variation: magnetic under 180, odd thousands
    // from the Seattle field's 433 ft.
    ASSERT_GE(table.size(), 2u) << out;
    EXPECT_EQ(table.front().alt, 1000);
    for (const Row& row : table) {
        EXPECT_EQ(row.alt % 2000, 1000);
        // Each altitude gets its own route file, such as AT3000.RTE, so TRIP.RTE stays as it was.
        const std::string name = "AT" + std::to_string(row.alt);
        ASSERT_EQ(cirro("route new KSEA KPDX -o " + name + " --alt " + std::to_string(row.alt), &out), 0) << out;
        ASSERT_EQ(cirro("navlog " + name + ".RTE", &out), 0) << out;
        int h = -1, m = -1;
        double fuel = -1;
        // Both offsets must be checked against npos before they are added to c_str() below.
        const auto t = out.find("Total Time: "), f = out.find("Total Fuel: ");
        ASSERT_NE(t, std::string::npos) << out;
        ASSERT_NE(f, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + t, "Total Time: %d:%d", &h, &m), 2);
        ASSERT_EQ(std::sscanf(out.c_str() + f, "Total Fuel: %lf", &fuel), 1);
        EXPECT_EQ(row.minutes, h * 60 + m) << row.alt;
        // Both figures are parsed from printed decimals, so the same printed fuel gives the same
        // double and a difference of a tenth fails.
        EXPECT_DOUBLE_EQ(row.fuel, fuel) << row.alt;
        EXPECT_GT(row.cost, 0) << row.alt;
    }
}

TEST_F(OptimizeCommand, TypedAltitudeMergedOnce) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP", &out), 0) << out;
    ASSERT_EQ(cirro("optimize TRIP.RTE", &out), 0) << out;
    const auto plain = rows(out);
    ASSERT_EQ(cirro("optimize TRIP.RTE --add 3000", &out), 0) << out;
    // 3000 is already a row, an odd thousand from 1000 up, so the count must not grow.
    EXPECT_EQ(rows(out).size(), plain.size());
    ASSERT_EQ(cirro("optimize TRIP.RTE --add 4500", &out), 0) << out;
    const auto added = rows(out);
    ASSERT_EQ(added.size(), plain.size() + 1);
    // The rows now begin 1000, 3000, 4500, which puts the typed one at index 2.
    EXPECT_EQ(added[2].alt, 4500);
    EXPECT_NE(cirro("optimize TRIP.RTE --add high", &out), 0);
    EXPECT_NE(out.find("bad altitude"), std::string::npos) << out;
    // Above the trainer's 13000 ft the tables are extrapolated: refused, not dropped unseen.
    EXPECT_EQ(cirro("optimize TRIP.RTE --add 14000", &out), 2);
    EXPECT_NE(out.find("from 1 to 13000, the aircraft's maximum operating altitude"), std::string::npos) << out;
    // No title line in the output means that the refusal replaces the whole table.
    EXPECT_EQ(out.find("ALTITUDE"), std::string::npos) << out;
}

TEST_F(OptimizeCommand, RefusesAnAircraftWithoutPerformance) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP", &out), 0) << out;
    cw::aircraft::Aircraft bare = cw::aircraft::newAircraftRecord();
    bare.identity = {"Bare", "B", "N1BARE", "P2"};
    ASSERT_EQ(cw::aircraft::saveAircraftFile(dir.path(), bare), 0);
    // Status 1 goes with an unusable aircraft or route, while the altitude out of range above
    // gives 2.
    EXPECT_EQ(cirro("optimize TRIP.RTE --aircraft N1BARE", &out), 1);
    EXPECT_NE(out.find("You don't have enough performance data points."), std::string::npos) << out;
    EXPECT_EQ(cirro("optimize MISSING.RTE", &out), 1);
    EXPECT_NE(out.find("That route doesn't exist!"), std::string::npos) << out;
}

}  // namespace
