// Files that two programs of one directory both change (the settings, the
// default aircraft, a route changed where it lies): cirro commands running
// at the same time keep every change, and one killed in the middle of its
// save leaves the file whole and, after the next write there, no temporary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "aircraft/aircraft.h"
#include "platform/files.h"
#include "route/route.h"
#include "sample_data.h"
#include "chart/display_profile.h"
#include "session/settings.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = " --data " + cw::test::kBundledNavData.string();

class SharedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt() || !fs::exists(cw::test::kCirroProgram))
            GTEST_SKIP() << "bundled database not built";
        cw::test::copySampleAircraft(dir.path());
        fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft" / "N2847R.txt", dir.path() / "N2847R.txt");
        dir.write("W.ASC",
                  "Weather briefing\r\n********  FD WINDS\r\nFD1US1\r\nVALID 221800Z\r\n"
                  "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
                  "SEA 2742 2745+05 2748+00 2752-05\r\nPDX 2742 2745+05 2748+00 2752-05\r\n\r\n");
        ASSERT_EQ(cirro("route new KSEA KPDX -o R" + kData), 0);
        pristine = dir.read("R.RTE");
    }
    int cirro(const std::string& args, std::string* out = nullptr) {
        return cw::test::runCommand(cw::test::kCirroProgram + " " + args + " 2>&1", out, dir.path());
    }
    // Both commands started together, in the background of one shell.
    void runTogether(const std::string& a, const std::string& b) {
        const std::string c = cw::test::kCirroProgram + " ";
        ASSERT_EQ(cw::test::runCommand("sh -c '" + c + a + " >/dev/null 2>&1 & " + c + b + " >/dev/null 2>&1 & wait'",
                                       nullptr, dir.path()),
                  0);
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }
    cw::test::TempDir dir;
    std::string pristine;
};

std::optional<cw::route::RouteFile> route(const fs::path& dir) {
    cw::route::RouteFileDamage damage;
    auto file = cw::route::readRouteFile(dir / "R.RTE", damage);
    if (!file || damage.damaged) return std::nullopt;
    return std::move(*file);
}

// The second command reads the file while the first one is changing it:
// unless the two go one after the other, one change is lost.
TEST_F(SharedFiles, CommandsChangingOneFileTogetherKeepBothChanges) {
    struct Case {
        const char* file;
        std::string first, second;
        std::function<void(const std::string& round)> both_kept;
    };
    const Case cases[] = {
        {"SETUP.DAT", "settings --reserve 45", "settings --wind-limit 300",
         [&](const std::string& round) {
             std::string out;
             ASSERT_EQ(cirro("settings", &out), 0) << out;
             EXPECT_EQ(out, "fuel reserve: 45 min\nwind station limit: 300 NM\nfuel unit: gal (locale)\npaper: letter (locale)\n"
                            "dates: mm/dd (locale)\n")
                 << round;
         }},
        // Winds go onto the leg's end (KPDX), which the airways keep.
        {"R.RTE", "winds R.RTE W.ASC" + kData, "route airways R.RTE" + kData,
         [&](const std::string& round) {
             const auto file = route(dir.path());
             ASSERT_TRUE(file) << round;
             EXPECT_EQ(file->waypoints.size(), 4u) << round << ": the airways were lost";  // KSEA SEA BTG KPDX
             EXPECT_EQ(file->waypoints.back().winds.speed_kt[0], 42) << round << ": the winds were lost";
         }},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            fs::remove(dir.path() / "SETUP.DAT");
            dir.write("R.RTE", pristine);
            // Each order once at least.
            if (round % 2) runTogether(c.second, c.first);
            else runTogether(c.first, c.second);
            c.both_kept(std::string(c.file) + ", round " + std::to_string(round));
        }
    }
    EXPECT_TRUE(temporaries().empty());
}

// A command killed at a different moment of its work each round: the file
// is the old one or the new one, whole, and the next command writing there
// removes what the killed save left.
TEST_F(SharedFiles, AKillDuringASaveLeavesTheFileWholeAndNoTemporary) {
    struct Case {
        const char* file;
        std::string command;
        std::function<bool()> whole;
    };
    const Case cases[] = {
        {"SETUP.DAT", "settings --reserve 45",
         [&] {
             auto bytes = cw::platform::readWholeFile(dir.path() / cw::session::kSetupFileName);
             return bytes && (bytes->size() == cw::session::kSetupBytes ||
                              bytes->size() == cw::session::kSetupBytes + cw::session::kSetupLimitsBytes);
         }},
        {"DEFAULT.DAT", "aircraft default N2847R",
         [&] { return cw::aircraft::readDefaultFile(dir.path()).has_value(); }},
        {"N2847R.AIR", "aircraft build N2847R.txt",
         [&] {
             cw::aircraft::Aircraft a;
             cw::aircraft::FileDamage damage;
             return cw::aircraft::loadAircraftFile(dir.path(), "N2847R", a, &damage) == 0 && !damage.damaged;
         }},
        {"R.RTE", "winds R.RTE W.ASC" + kData, [&] { return route(dir.path()).has_value(); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cirro(c.command), 0) << c.file;  // the file as the kills find it
        for (int round = 0; round < 30; ++round) {
            const std::string delay = "0.00" + std::to_string(round % 10);
            cw::test::runCommand("sh -c '" + cw::test::kCirroProgram + " " + c.command +
                                     " >/dev/null 2>&1 & p=$!; sleep " + delay + "; kill -9 $p 2>/dev/null; wait'",
                                 nullptr, dir.path());
            EXPECT_TRUE(c.whole()) << c.file << ", round " << round;
        }
        // The kills seldom land between the write and the rename: a save
        // cut there leaves what this one left.
        std::string gone;
        ASSERT_EQ(cw::test::runCommand("sh -c \"echo \\$\\$\"", &gone), 0);
        dir.write(std::string(c.file) + ".tmp-" + gone.substr(0, gone.find('\n')), "half");
        std::string out;
        EXPECT_EQ(cirro(c.command, &out), 0) << out;
        EXPECT_TRUE(c.whole()) << c.file;
        EXPECT_EQ(temporaries(), std::vector<std::string>{}) << c.file;
    }
}

// cirro says so when it changes a file the program running there shares.
TEST_F(SharedFiles, WritersSayWhenTheProgramRunsThere) {
    const int fd = ::open((dir.path() / "CIRROWEND.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ASSERT_EQ(::write(fd, "4242\n", 5), 5);
    const std::pair<std::string, std::string> cases[] = {
        {"settings --reserve 40", "SETUP.DAT"},
        {"aircraft default N2847R", "DEFAULT.DAT"},
        {"aircraft build N2847R.txt", "its aircraft files"},
        {"winds R.RTE W.ASC" + kData, "R.RTE"},
        {"route airways R.RTE" + kData, "R.RTE"},
    };
    const std::string running = "cirro: note: Cirrowend is running in . (process 4242); it shares ";
    for (const auto& [command, shared] : cases) {
        std::string out;
        EXPECT_EQ(cirro(command, &out), 0) << command << ": " << out;
        EXPECT_NE(out.find(running + shared + "\n"), std::string::npos) << command << ": " << out;
    }
    // Writing elsewhere is not sharing.
    dir.write("R.RTE", pristine);
    std::string out;
    EXPECT_EQ(cirro("route airways R.RTE -o OTHER.RTE" + kData, &out), 0) << out;
    EXPECT_EQ(out.find("is running"), std::string::npos) << out;
    ::close(fd);
}

}  // namespace
