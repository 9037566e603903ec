// The aircraft commands of cirro on the shipped sample aircraft.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "aircraft/aircraft.h"
#include "platform/files.h"
#include "session/session.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// CIRRO_BINARY_DIR and, below, CIRRO_SOURCE_DATA_DIR must be defined as string literals when this
// is compiled; the tests run the built program, so it has to exist first.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";
const fs::path kSamples = fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft";

// Returns the whole number after the first "label:" in the output. A missing label gives -99999,
// which lies below every range the tests use, so it fails the range check instead of passing
// unnoticed.
long field(const std::string& out, const std::string& label) {
    std::smatch m;
    // The label goes into the pattern unescaped, so it must hold no regex characters. Only digits
    // before a decimal point are caught: "8.2" would read as 8.
    std::regex re(label + ":\\s+(-?\\d+)");
    if (!std::regex_search(out, m, re)) return -99999;
    return std::stol(m[1]);
}

class SampleAircraft : public ::testing::Test {
protected:
    // Must stay declared before session, whose initializer calls dir.path(); members are built in
    // this order and destroyed in reverse, so the session goes before its folder.
    cw::test::TempDir dir;
    cw::session::Session session{dir.path()};
    // cirro runs in the test's folder, where the aircraft files are.
    int cirro(const std::string& args, std::string* out) const {
        // 2>&1 puts error messages into the same string as normal output, which lets the refusal
        // tests search them. The shell splits args at spaces.
        return cw::test::runCommand(kCirro + " " + args + " 2>&1", out, dir.path());
    }
    // Runs after the members are built, so the session is constructed before the samples are
    // copied in. Each test gets its own copies and may add or change files freely.
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(kSamples)) fs::copy(e.path(), dir.path() / e.path().filename());
    }
};

TEST_F(SampleAircraft, RebuildingFromTheDescriptionsGivesTheShippedFiles) {
    // A separate folder keeps the rebuilt files apart from the copies; the comparison reads the
    // originals in kSamples.
    fs::create_directory(dir.path() / "out");
    std::string out;
    ASSERT_EQ(cirro("aircraft build N5172T.txt N2847R.txt N201MJ.txt --dir out", &out), 0) << out;
    ASSERT_EQ(cirro("aircraft default N5172T --dir out", &out), 0) << out;
    for (const char* name : {"N5172T.AIR", "N2847R.AIR", "N201MJ.AIR", "DEFAULT.DAT"})
        EXPECT_EQ(cw::platform::readWholeFile(dir.path() / "out" / name),
                  cw::platform::readWholeFile(kSamples / name))
            << name;
}

// The searched text includes the padding between columns, so a change of column width fails here
// too.
TEST_F(SampleAircraft, ListShowsEveryModeAndUsability) {
    std::string out;
    ASSERT_EQ(cirro("aircraft list", &out), 0) << out;
    EXPECT_NE(out.find("Cessna          172N        N5172T    P1    ALTITUDE           usable"), std::string::npos) << out;
    EXPECT_NE(out.find("N2847R    P2    PERCENT POWER      usable"), std::string::npos) << out;
    EXPECT_NE(out.find("N201MJ    P2    QUICK PERFORMANCE  usable"), std::string::npos) << out;
}

TEST_F(SampleAircraft, DefaultSelectsTheTrainer) {
    auto& st = session.aircraftState();
    // The reset comes before dir is set, since it would wipe the folder again. Selection then
    // starts with no aircraft chosen and has to find the default in the test's folder.
    st = {};
    st.dir = dir.path();
    ASSERT_TRUE(session.startupSelectAircraft());
    EXPECT_EQ(session.aircraft().identity.registration, "N5172T");
    EXPECT_EQ(session.aircraft().fuel_units, 1);
}

TEST_F(SampleAircraft, PerformanceFiguresArePlausible) {
    struct Case {
        const char* args;
        long power_lo, power_hi, tas_lo, tas_hi, ff_lo, ff_hi;  // ff in tenths per hour
    };
    // The arguments are registration, ALT, ISA, POWER and MP, with MP in tenths: 225 is 22.5. For
    // N201MJ, POWER is already a percentage, so its power bounds coincide: 65 in must give exactly
    // 65 out.
    const Case cases[] = {
        {"N5172T 6000 0 2400 0", 60, 75, 105, 115, 70, 90},
        {"N5172T 6000 0 2400 300", 60, 75, 105, 115, 70, 90},  // MP means nothing to a fixed pitch
        {"N5172T 2000 0 2500 0", 72, 85, 110, 120, 80, 95},
        {"N5172T 10000 20 2300 0", 45, 60, 100, 112, 55, 70},
        {"N2847R 6000 0 2400 225", 65, 80, 130, 150, 85, 110},
        {"N2847R 4000 0 2200 190", 45, 60, 115, 130, 65, 85},
        {"N201MJ 8000 0 65 0", 65, 65, 140, 155, 85, 95},
        {"N201MJ 8000 -20 75 0", 75, 75, 148, 162, 100, 110},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_EQ(cirro(std::string("perf ") + c.args, &out), 0) << out;
        long p = field(out, "power"), tas = field(out, "TAS"), ff = field(out, "fuel flow");
        EXPECT_TRUE(p >= c.power_lo && p <= c.power_hi) << c.args << "\n" << out;
        EXPECT_TRUE(tas >= c.tas_lo && tas <= c.tas_hi) << c.args << "\n" << out;
        EXPECT_TRUE(ff >= c.ff_lo && ff <= c.ff_hi) << c.args << "\n" << out;
    }
}

TEST_F(SampleAircraft, WeightAndBalanceVerdicts) {
    struct Case {
        const char* args;
        const char* expected[3];
    };
    // Weights after the registration go station by station, and the total is their sum: 1450 + 340
    // + 340 + 240 + 120 + 50 = 2540. The fourth is fuel, so with 240 there alone the no-fuel
    // weight is 0 and no centre can be computed.
    const Case cases[] = {
        {"N5172T", {"weight:          2050 lb", "loaded CG inside", "no-fuel CG inside"}},
        // Heavy baggage far aft: both centres leave the envelope.
        {"N5172T 1450 340 340 240 120 50",
         {"weight:          2540 lb", "You are outside of the moment envelope.",
          "Your empty fuel CG is outside of the moment envelope."}},
        // Fuel only: no no-fuel centre of gravity.
        {"N5172T 0 0 0 240 0 0", {"no-fuel weight:  0 lb", "no-fuel CG:      none", "no-fuel CG not placed"}},
        {"N2847R", {"weight:          2360 lb", "loaded CG inside", "no-fuel CG inside"}},
        {"N201MJ", {"weight:          2470 lb", "loaded CG inside", "no-fuel CG inside"}},
    };
    for (const auto& c : cases) {
        std::string out;
        // A loading outside the envelope still exits with 0: the verdict is a result, not an
        // error.
        ASSERT_EQ(cirro(std::string("wb ") + c.args, &out), 0) << out;
        for (const char* e : c.expected) EXPECT_NE(out.find(e), std::string::npos) << c.args << ": " << e << "\n" << out;
    }
}

TEST_F(SampleAircraft, BadRequestsAreRefusedClearly) {
    // Status 2 means the request itself is wrong, such as a bad number or too many weights; 1
    // means it is well formed but cannot be answered, as with an unknown aircraft.
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"perf NOSUCH 6000 0 2400 0", 1, "no aircraft file for NOSUCH"},
        {"perf N5172T 6000 0 fast 0", 2, "POWER must be a whole number"},
        {"perf N5172T 6000 0 32767 0", 2, "POWER must be a whole number from 0 to 4000 (RPM)"},
        {"perf N201MJ 6000 0 101 0", 2, "POWER must be a whole number from 0 to 100 (percent)"},
        {"perf N5172T 6000 -32768 2400 0", 2, "ISA must be a whole number from -60 to 60"},
        {"perf N5172T 6000 0 2400 601", 2, "MP must be a whole number from 0 to 600"},
        {"perf N5172T 60001 0 2400 0", 2, "ALT must be a whole number from -2000 to 60000"},
        {"perf N5172T 6000 0", 2, "usage: cirro perf"},
        {"wb N5172T 1 2 3 4 5 6 7", 2, "N5172T has 6 loading stations"},
        {"wb N5172T -5", 2, "weight '-5' must be whole pounds"},
        {"aircraft fly", 2, "unknown aircraft command 'fly'"},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(cirro(c.args, &out), c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
    // An aircraft without usable performance data.
    dir.write("BARE.txt", "registration: BARE\nmode: quick-performance\n");
    // Building succeeds with only a registration and a mode; the lack of data shows up when perf
    // is asked for figures, with status 1 because the arguments are valid.
    std::string out;
    ASSERT_EQ(cirro("aircraft build BARE.txt", &out), 0) << out;
    EXPECT_EQ(cirro("perf BARE 6000 0 65 0", &out), 1);
    EXPECT_NE(out.find("You don't have enough performance data points."), std::string::npos) << out;
}

TEST_F(SampleAircraft, PerfRefusesEngineSettingsOutsideTheTables) {
    // Outside its data the fitted model gives negative power and fuel flow
    // (65 RPM and 0 inHg gave -90 %, -3 kt): refused, naming the value.
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    // 65 and 2601 RPM pass the general 0 to 4000 check, and MP 0 and 256 the 0 to 600 one, so
    // these refusals come from the aircraft's own tables. The limits are inclusive: 1400 with 140
    // and 2600 with 255 are accepted.
    const Case cases[] = {
        {"perf N2847R 7500 -5 65 0", 2, "POWER 65 is outside the performance tables of N2847R: give 1400 to 2600 RPM"},
        {"perf N2847R 7500 -5 2400 0", 2, "MP 0 is outside the performance tables of N2847R: give 140 to 255 tenths"},
        {"perf N2847R 7500 -5 2400 256", 2, "MP 256 is outside"},
        {"perf N5172T 6500 0 2601 0", 2, "POWER 2601 is outside the performance tables of N5172T"},
        // The edges, a fixed-pitch aircraft's unused MP and a quick table's percent are taken.
        {"perf N2847R 7500 -5 1400 140", 0, "power:"},
        {"perf N2847R 7500 -5 2600 255", 0, "power:"},
        {"perf N5172T 6500 0 2400 0", 0, "power:"},
        {"perf N201MJ 8500 5 65 0", 0, "power:"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(cirro(c.args, &out), c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

}  // namespace
