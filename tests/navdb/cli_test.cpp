// cirro search, magvar and distance end to end on a database the test writes.
#include <gtest/gtest.h>

#include "navdb_fixture.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

// Runs in `dir`: a command without --data reads the database there.
int cirro(const std::string& args, std::string* out, const cw::test::TempDir& dir) {
    return cw::test::runCommand(kCirro + " " + args, out, dir.path());
}

}  // namespace

TEST(NavdbCli, SearchPrintsOneTabSeparatedLinePerRecord) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    std::string out;
    ASSERT_EQ(cirro("search sfo --data " + dir.path().string(), &out, dir), 0);
    EXPECT_EQ(out,
              "AIRPORT\tKSFO\tSan Francisco Intl\tSan Francisco\tCA\tUSA\t37.619\t-122.375\n"
              "VOR\tSFO\tVOR Waypoint\t\tCA\tUSA\t37.624\t-122.373\n"
              "NDB\tSFO\tNDB Waypoint\t\tCA\tUSA\t37.6\t-122.35\n"
              "INT\tSFOAA\tIntersection\t\t\t\t37.61\t-122.36\n"
              "INT\tSFOBB\tIntersection\t\t\t\t37.7\t-122.3\n"
              "USER\tU1\tSFO HOME PAD\t\t\t\t37.508\t-122.333\n"
              "USER\tsfo2\tMy strip\t\t\t\t42.333\t-71.166\n");
    // Words are joined; the working directory is the default database.
    out.clear();
    ASSERT_EQ(cirro("search san francisco", &out, dir), 0);
    EXPECT_EQ(out, "AIRPORT\tKSFO\tSan Francisco Intl\tSan Francisco\tCA\tUSA\t37.619\t-122.375\n");
    out.clear();
    EXPECT_EQ(cirro("search ZZZZ 2>&1", &out, dir), 1);
    EXPECT_EQ(out, "cirro: Unable to find anything with your selection.\n");
}

TEST(NavdbCli, MagvarAndDistance) {
    cw::test::TempDir dir;
    ByteWriter w;
    w.u16(0);
    for (int i = 0; i < kMagvarRows; ++i)
        for (int j = 0; j < kMagvarRowValues; ++j) encodeMagvarValue(w, static_cast<int16_t>((i - 180) / 10 - j / 30));
    writeBytes(dir.path() / "MAGVAR.DAT", w.data());
    struct Case {
        const char* args;
        const char* out;
    };
    const Case cases[] = {
        {"magvar 0 0", "-3\n"},          // row 180, value 90
        {"magvar 37.6 -122.4", "-16\n"},  // rows 57/58 (-13), values 127/128 (-4)
        {"magvar -90 -180", "-18\n"},
        {"magvar 90 180", "12\n"},
        {"distance 0 0 0 -1", "60.0126\t270.0000\n"},
        {"distance 0 0 0 1", "60.0126\t90.0000\n"},
        {"distance 0 0 1 0", "60.0126\t360.0000\n"},
        {"distance 1 0 0 0", "60.0126\t180.0000\n"},
        {"distance 40 -20 50 -20", "600.0127\t360.0000\n"},
        {"distance 12.5 -70 12.5 -70", "0.0000\t0.0000\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(cirro(std::string(c.args) + " --data " + dir.path().string(), &out, dir), 0) << c.args;
        EXPECT_EQ(out, c.out) << c.args;
    }
}

TEST(NavdbCli, BadArgumentsAndMissingDataFail) {
    cw::test::TempDir dir;
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"search", 2, "usage: cirro search"},
        {"search '  '", 2, "the search text is empty"},
        {"search SFO --data", 2, "--data needs a value"},
        {"search SFO --data /no/such/dir", 2, "does not exist"},
        {"magvar 10", 2, "usage: cirro magvar"},
        {"magvar 91 0", 2, "bad latitude '91'"},
        {"magvar 10 east", 2, "bad longitude 'east'"},
        {"magvar 10 nan", 2, "bad longitude 'nan'"},
        {"magvar 10 20", 1, "cannot read"},
        {"distance 1 2 3", 2, "usage: cirro distance"},
        {"distance 1 2 3 181", 2, "bad longitude '181'"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(cirro(std::string(c.args) + " 2>&1", &out, dir), c.status) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    }
    writeBytes(dir.path() / "MAGVAR.DAT", std::vector<uint8_t>(100, 0));
    std::string out;
    EXPECT_EQ(cirro("magvar 10 20 2>&1", &out, dir), 1);
    EXPECT_NE(out.find("is damaged: 100 bytes, expected 130684"), std::string::npos) << out;
}
