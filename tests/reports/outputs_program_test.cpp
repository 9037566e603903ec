// The Output menu in a whole run of the program: a route opened from its
// file, then the costing report, the FAA form, the Trimble file and a GPX
// export saved through the menus, each the same file cirro writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = CIRRO_BINARY_DIR;

TEST(OutputMenu, SavesWhatTheCommandLineWrites) {
    if (!fs::exists(kBin + "/navdata/APT.DAT")) GTEST_SKIP() << "bundled database not built";
    cw::test::TempDir dir;
    const fs::path data = CIRRO_SOURCE_DATA_DIR;
    for (const auto& e : fs::directory_iterator(data / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), e.path().filename());
    for (const auto& e : fs::directory_iterator(data / "aircraft")) fs::copy_file(e.path(), e.path().filename());
    for (const auto& e : fs::directory_iterator(kBin + "/navdata")) fs::create_symlink(e.path(), e.path().filename());
    dir.write("USER.NAM", "J. Pilot\n");
    const std::string cirro = kBin + "/src/cli/cirro";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(cirro + " route new KSEA SEA BTG KPDX -o TRIP --alt 6500 2>&1", &out), 0) << out;

    dir.write("script.txt",
              // The first chart over the bundled 2013 data cautions once.
              "key Esc\nkey Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\n"
              "key Alt-O\nkey r\nidle 1\nkey Alt-F\ntype MENU\nkey Enter\nkey Esc\n"
              "key Alt-O\nkey a\nidle 1\nkey Alt-F\ntype MENU\nkey Enter\nkey Esc\n"
              "key Alt-O\nkey t\ntype MENU\nkey Enter\n"
              "key Alt-O\nkey e\nkey g\ntype MENU\nkey Enter\nidle 1\n");
    ASSERT_EQ(cw::test::runCommand("timeout 60 " + kBin + "/src/shell/cirrowend B --script script.txt 2>&1", &out), 0)
        << out;

    ASSERT_EQ(cw::test::runCommand(cirro + " cost TRIP.RTE -o CLI 2>&1", &out), 0) << out;
    ASSERT_EQ(cw::test::runCommand(cirro + " faa TRIP.RTE -o CLI --data . 2>&1", &out), 0) << out;
    ASSERT_EQ(cw::test::runCommand(cirro + " export trimble TRIP.RTE -o CLI 2>&1", &out), 0) << out;
    EXPECT_EQ(dir.read("MENU.CST"), dir.read("CLI.CST"));
    EXPECT_EQ(dir.read("MENU.FAA"), dir.read("CLI.FAA"));
    EXPECT_EQ(dir.read("MENU.TRB"), dir.read("CLI.TRB"));
    const std::string gpx = dir.read("MENU.gpx");
    EXPECT_TRUE(gpx.starts_with("<?xml")) << gpx.substr(0, 40);
    EXPECT_NE(gpx.find("<name>BTG</name>"), std::string::npos);
}

}  // namespace
