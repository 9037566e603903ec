// How every cirro command takes its options: given once, with a value that
// is neither empty nor another option, unknown ones refused, negative
// numbers kept as arguments, and --help for each command.
#include <gtest/gtest.h>

#include <set>

#include "compute_fixtures.h"
#include "airway_fixture.h"
#include "route/route.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;

// Runs the built cirro program in a scratch folder and judges it from outside: by its exit status,
// its printed text and, for refused commands, the file names left behind. The fixture first lays
// down airway data, the aircraft N100RT and the route T.RTE, which many command lines below rely
// on. The tests then pass command lines through one helper, where status 2 means a refused option
// or value and 0 means success.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

class CirroOptions : public ::testing::Test {
protected:
    test::TempDir dir;
    // The order matters: route new needs the airway data and the aircraft on disk. A gtest ASSERT
    // cannot be used in a constructor, so a failed step here is reported but does not stop the
    // test body.
    CirroOptions() {
        test::straightAirway(28).write(dir.path());
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), test::roundAircraft()), 0);
        EXPECT_EQ(run("route new EEE XXX -o T.RTE --aircraft N100RT"), 0);
    }
    // Error output is joined to the text so that refusals can be read from out. Clearing it first
    // lets a test reuse one string without matching an earlier command's text.
    int run(const std::string& args, std::string* out = nullptr) {
        if (out) out->clear();
        return test::runCommand(kCirro + " " + args + " 2>&1", out, dir.path());
    }
    // Holds names, not contents, and goes into subfolders, so a file written inside the "--data"
    // folder shows too.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            names.insert(fs::relative(e.path(), dir.path()).string());
        return names;
    }
};

TEST_F(CirroOptions, BadOptionsAreRefusedAndWriteNothing) {
    // A folder named like an option, so that taking "--data" for a value shows.
    fs::create_directory(dir.path() / "--data");
    // With usable data inside, a command that wrongly took this folder as its value could succeed
    // instead of ending with 2.
    test::straightAirway(28).write(dir.path() / "--data");
    const std::string rte = "route new EEE XXX --aircraft N100RT ";
    struct Case {
        std::string args;
        // Only the start of the first output line is compared with this, so a row may leave out
        // the closing hint about --help.
        const char* message;
    };
    // Repeats are refused even when both values agree, as with N100RT twice. In the row with two
    // --region options the first must take all four numbers, -120 and -110 included, for the
    // second to be reported as a repeat.
    const Case cases[] = {
        {rte + "-o ''", "cirro: -o needs a value, not an empty text"},
        {"navlog T.RTE -o ''", "cirro: -o needs a value, not an empty text"},
        {"cost T.RTE --user ''", "cirro: --user needs a value, not an empty text"},
        {rte + "-o A.RTE -o B.RTE", "cirro: -o is given more than once"},
        {rte + "-o A.RTE --alt 5000 --alt 7000", "cirro: --alt is given more than once"},
        {"navlog T.RTE --aircraft N100RT --aircraft N100RT", "cirro: --aircraft is given more than once"},
        {rte + "-o A.RTE --data --data .", "cirro: --data needs a value, not the option '--data'"},
        {"search EEE --data --data", "cirro: --data needs a value, not the option '--data'"},
        {rte + "-o --alt 5000", "cirro: -o needs a value, not the option '--alt'"},
        {rte + "-o A.RTE --alt", "cirro: --alt needs a value"},
        {"chart --window 1 0 2 -o A.PNG", "cirro: --window needs TOP BOTTOM LEFT RIGHT"},
        {"chart --window 1 0 2", "cirro: --window needs TOP BOTTOM LEFT RIGHT"},
        {rte + "-o A.RTE --airway", "cirro: unknown option '--airway' (see cirro route new --help)"},
        {"route show T.RTE -x", "cirro: unknown option '-x' (see cirro route show --help)"},
        {"icao T.RTE -o A.TXT", "cirro: unknown option '-o' (see cirro icao --help)"},
        {"route airways T.RTE --spacing 30", "cirro: unknown option '--spacing'"},
        {"aircraft list extra", "cirro: unexpected argument 'extra'"},
        {"navdata build --out A --out B", "cirro: --out is given more than once"},
        {"navdata build --region 20 50 -120 -110 --region west", "cirro: --region is given more than once"},
        {"navdata build --region", "cirro: --region needs NAME | LAT_S LAT_N LON_W LON_E"},
        {"navdata build --src ''", "cirro: --src needs a value, not an empty text"},
        // The output folder and the airspace file are judged before the
        // sources are read, so a bad one fails at once.
        {"navdata build --src nowhere --out T.RTE", "cirro: --out T.RTE is not a folder"},
        {"navdata build --src nowhere --out NEW --airspace missing.txt", "cirro: --airspace missing.txt is not a readable file"},
        {"navdata fetch --dir a b", "cirro: unexpected argument 'b'"},
    };
    // Taken once, after the "--data" folder is made, so that folder counts as present and a file
    // left by any row fails the comparison.
    const auto before = files();
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.args, &out), 2) << c.args << ": " << out;
        EXPECT_EQ(out.substr(0, out.find('\n')).substr(0, std::string(c.message).size()), c.message) << c.args;
        EXPECT_EQ(files(), before) << c.args;
    }
}

TEST_F(CirroOptions, EveryCommandRefusesAnUnknownOption) {
    // Inputs such as x.txt, A.GPX and the folder nowhere are not prepared here: the unknown option
    // must be reported whether or not they could be read.
    const char* commands[] = {
        "search EEE",          "magvar 1 2",        "distance 1 2 3 4",       "airport EEE",
        "userwpt list",        "userwpt delete 1",  "userwpt add A B 1 2",    "aircraft list",
        "aircraft default N100RT", "aircraft build x.txt", "perf N100RT 1 2 3 4", "wb N100RT",
        "route new EEE XXX -o A.RTE", "route show T.RTE", "route airways T.RTE", "route gc T.RTE --spacing 30",
        "route p2p T.RTE --spacing 30", "winds T.RTE B.ASC", "navlog T.RTE", "optimize T.RTE",
        "cost T.RTE",          "faa T.RTE",         "icao T.RTE",             "export gpx T.RTE -o A",
        "import gpx A.GPX -o A.RTE", "chart -o A.PNG", "navdata build --src nowhere", "navdata fetch",
        "navdata update", "navdata regions",
    };
    const auto before = files();
    for (const std::string c : commands) {
        std::string out;
        EXPECT_EQ(run(c + " --frob 3", &out), 2) << c << ": " << out;
        EXPECT_NE(out.find("cirro: unknown option '--frob'"), std::string::npos) << c << ": " << out;
        EXPECT_EQ(files(), before) << c;
    }
}

TEST_F(CirroOptions, NegativeNumbersAreArgumentsNotOptions) {
    std::string out;
    EXPECT_EQ(run("distance -0.5 -1 -.5 -2 --data .", &out), 0) << out;
    // One degree of longitude along latitude 0.5 south is 60.0126 * cos(0.5) = 60.0103. The great
    // circle between the two points bends towards the south pole, so the westward course starts
    // just under 270. "-.5" must read the same as "-0.5".
    EXPECT_EQ(out, "60.0103\t269.9956\n");
    EXPECT_EQ(run("distance 0 0 0 1", &out), 0) << out;
    EXPECT_EQ(out, "60.0126\t90.0000\n");
    // A negative value of an option is a value, judged by the option.
    EXPECT_EQ(run("route new EEE XXX --aircraft N100RT -o A.RTE --alt -5", &out), 2);
    // This refusal comes from the altitude check, which shows that -5 got past option parsing;
    // taken for an option, it would be reported as a missing value.
    EXPECT_NE(out.find("bad altitude '-5'"), std::string::npos) << out;
    EXPECT_EQ(run("userwpt add Farm FARM -43.5 -128.75 --elev -20", &out), 0) << out;
    EXPECT_EQ(run("userwpt list", &out), 0) << out;
    // The signs become hemispheres and the fractions minutes: -43.5 is S 43 30.00, and -128.75 is
    // W 128 45.00 since 0.75 * 60 = 45.
    EXPECT_NE(out.find("FARM\tFarm\tS 43 30.00\tW 128 45.00\t0.00\t-20"), std::string::npos) << out;
    // After "--" everything is an argument.
    EXPECT_EQ(run("search -- -X", &out), 1) << out;
}

TEST_F(CirroOptions, EveryCommandHasHelp) {
    const char* commands[] = {"search", "magvar", "distance", "airport", "userwpt list", "userwpt add",
                              "userwpt delete", "aircraft list", "aircraft build", "aircraft default", "perf", "wb",
                              "route new", "route show", "route airways", "route gc", "route p2p", "winds", "navlog",
                              "optimize", "cost", "faa", "icao", "export", "import", "chart",
                              "navdata build", "navdata fetch", "navdata update", "navdata regions"};
    for (const std::string c : commands) {
        std::string out;
        EXPECT_EQ(run(c + " --help", &out), 0) << c << ": " << out;
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        // The space after the name keeps a longer word from passing.
        EXPECT_EQ(out.rfind("usage: cirro " + c + " ", 0), 0u) << c << ": " << out;
        EXPECT_NE(out.find("Options:"), std::string::npos) << c << ": " << out;
        EXPECT_EQ(run(c + " -h", &out), 0) << c;
    }
    // The options are listed with what they are for.
    std::string out;
    ASSERT_EQ(run("route new --help", &out), 0);
    EXPECT_NE(out.find("  --alt FEET "), std::string::npos) << out;
    EXPECT_NE(out.find("  -o FILE.RTE "), std::string::npos) << out;
    // A command of several parts lists them.
    for (const std::string group : {"route", "aircraft", "userwpt"}) {
        EXPECT_EQ(run(group + " --help", &out), 0) << group;
        EXPECT_EQ(out.rfind("usage: cirro " + group + " ", 0), 0u) << group << ": " << out;
    }
}

}  // namespace
}  // namespace cw::route
