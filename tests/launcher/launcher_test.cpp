// The launcher acts on the program's exit statuses: it runs the editor, the
// data update or the DUAT program, and restarts the program in mode A or B.
// The program is stood in for by a script that answers with given statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class Launcher : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "prefix/bin");
        fs::create_directories(dir.path() / "prefix/share/cirrowend/aircraft");
        fs::copy_file(CIRRO_LAUNCHER, dir.path() / "prefix/bin/cirrowend-session");
        // The stand-in program: logs its arguments, ends with the next status.
        writeExecutable("prefix/bin/cirrowend",
                        "#!/bin/sh\n"
                        "echo \"run $*\" >> \"$LOG\"\n"
                        "s=$(head -n 1 \"$STATUSES\"); sed -i 1d \"$STATUSES\"\n"
                        "[ -n \"$s\" ] || s=0\n"
                        "[ \"$s\" = 1 ] && printf 'C:NOTES.LOG\\0' > TEMP1.DAT\n"
                        "exit $s\n");
        writeExecutable("editor", "#!/bin/sh\necho \"edit $1\" >> \"$LOG\"\n");
        std::ofstream(dir.path() / "prefix/share/cirrowend/aircraft/N1.AIR") << "plane";
        std::ofstream(dir.path() / "prefix/share/cirrowend/aircraft/N1.txt") << "notes";
    }

    void writeExecutable(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
        fs::permissions(dir.path() / name, fs::perms::owner_all);
    }

    // Runs the launcher with the program answering `statuses` in turn.
    int run(const std::string& statuses, const std::string& env = "") {
        std::ofstream(dir.path() / "statuses") << statuses;
        const std::string p = dir.path().string();
        return cw::test::runCommand("LOG=" + p + "/log STATUSES=" + p + "/statuses CIRROWEND_HOME=" + p +
                                    "/home EDITOR=" + p + "/editor " + env + " " + p +
                                    "/prefix/bin/cirrowend-session --scale 3 2>" + p + "/stderr");
    }
    std::string log() const { return dir.read("log"); }

    cw::test::TempDir dir;
};

TEST_F(Launcher, EditorThenRestartInModeB) {
    EXPECT_EQ(run("1\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nedit ./NOTES.LOG\nrun B --scale 3\n");
    // A new working directory gets the sample aircraft, not their notes.
    EXPECT_TRUE(fs::exists(dir.path() / "home/N1.AIR"));
    EXPECT_FALSE(fs::exists(dir.path() / "home/N1.txt"));
}

TEST_F(Launcher, DuatWithoutAProgramSaysSoAndRestartsInModeA) {
    EXPECT_EQ(run("3\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nrun A --scale 3\n");
    EXPECT_NE(dir.read("stderr").find("no DUAT program is configured"), std::string::npos);
}

TEST_F(Launcher, ConfiguredCommandsRun) {
    const std::string p = dir.path().string();
    EXPECT_EQ(run("4\n2\n0\n", "CIRROWEND_DUAT_COMMAND='echo duat >> " + p +
                                   "/log' CIRROWEND_NAVDATA_COMMAND='echo navdata >> " + p + "/log'"),
              0);
    EXPECT_EQ(log(), "run --scale 3\nduat\nrun A --scale 3\nnavdata\nrun B --scale 3\n");
}

TEST_F(Launcher, CustomWeatherEditsTheWindsFile) {
    EXPECT_EQ(run("5\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nedit ./CUSTOM.ASC\nrun B --scale 3\n");
    EXPECT_TRUE(fs::exists(dir.path() / "home/CUSTOM.ASC"));
}

TEST_F(Launcher, AnUnknownStatusEndsTheSessionWithIt) {
    EXPECT_EQ(run("9\n"), 9);
    EXPECT_EQ(log(), "run --scale 3\n");
}

}  // namespace

TEST_F(Launcher, DatabaseOptionSetsTheFolderAndIsNotPassedOn) {
    std::ofstream(dir.path() / "statuses") << "0\n";
    const std::string p = dir.path().string();
    ASSERT_EQ(cw::test::runCommand("LOG=" + p + "/log STATUSES=" + p + "/statuses CIRROWEND_HOME=" + p + "/home " + p +
                                   "/prefix/bin/cirrowend-session --database " + p + "/regions/europe --scale 3"),
              0);
    EXPECT_EQ(log(), "run --scale 3\n");
    EXPECT_NE(dir.read("home/NAVDATA.CFG").find("folder = " + p + "/regions/europe\n"), std::string::npos);
}
