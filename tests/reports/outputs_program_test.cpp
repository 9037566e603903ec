// The Output menu in a whole run of the program: a route opened from its
// file, then the costing report, the FAA form, the Trimble file and a GPX
// export saved through the menus, each the same file cirro writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "png_image.h"
#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = CIRRO_BINARY_DIR;

TEST(OutputMenu, SavesWhatTheCommandLineWrites) {
    if (!fs::exists(kBin + "/navdata/APT.DAT")) GTEST_SKIP() << "bundled database not built";
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::test::installProgramFiles(dir.path());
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

// Output / Import Route: a plan another program wrote becomes the route, as
// cirro import reads it; a damaged file is named with its line in a problem
// box and the route stays.
TEST(OutputMenu, ImportRouteReadsWhatCirroImportReads) {
    if (!fs::exists(kBin + "/navdata/APT.DAT")) GTEST_SKIP() << "bundled database not built";
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::test::installProgramFiles(dir.path());
    const std::string cirro = kBin + "/src/cli/cirro";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(cirro + " route new -q --string 'KSEA SEA V23 BTG KPDX' -o T 2>&1", &out), 0) << out;
    dir.write("BAD.fms", "I\n1100 Version\nNUMENR 1\n1 KSEA ADEP 433 forty -122.3\n");
    auto idents = [](const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile(name, damage);
        std::string s;
        if (f)
            for (const auto& wp : f->waypoints)
                s += wp.ident + " " + std::to_string(wp.lat_code) + " " + std::to_string(wp.lon_code) + "\n";
        return s;
    };
    for (const char* format : {"fpl", "fms", "gpx"}) {
        SCOPED_TRACE(format);
        const std::string file = std::string("T.") + format;
        ASSERT_EQ(cw::test::runCommand(cirro + " export " + format + " T.RTE -o T 2>&1", &out), 0) << out;
        ASSERT_EQ(cw::test::runCommand(cirro + " import " + format + " " + file + " -o CLI -q 2>&1", &out), 0) << out;
        fs::remove("MENU.RTE");
        // Imported into an empty route, then the damaged plan over it
        // (yes to losing the route): refused, the route stays.
        dir.write("script.txt", "key Esc\nkey Alt-O\nkey m\ntype " + file + "\nkey Enter\nidle 1\n"
                                "key Alt-O\nkey m\ntype y\ntype BAD.fms\nkey Enter\nshot bad.png\nkey Enter\n"
                                "key Alt-F\nkey v\ntype MENU\nkey Enter\n");
        ASSERT_EQ(cw::test::runCommand("timeout 60 " + kBin + "/src/shell/cirrowend B --script script.txt 2>&1", &out), 0)
            << out;
        EXPECT_EQ(idents("MENU.RTE"), idents("CLI.RTE"));
        EXPECT_NE(idents("CLI.RTE").find("ROARK"), std::string::npos);
        EXPECT_EQ(cw::test::readPng("bad.png").pixel(300, 200), cw::test::kYellow);
    }
}

}  // namespace
