// Whole runs of the program: Quick Plan from the welcome dialog to a saved
// route, and Edit Route by its key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "route/route.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Drives the built program with a script of keys and typed text, then reads the route file it
// saved. SetUp must first fill a temporary directory with the fonts, aircraft and navigation data;
// run and saved then use relative file names, so they depend on the current directory.
const fs::path kBin = CIRRO_BINARY_DIR;

class EditorRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBin / "navdata" / "APT.DAT")) GTEST_SKIP() << "bundled database not built";
        const fs::path data = CIRRO_SOURCE_DATA_DIR;
        for (const auto& e : fs::directory_iterator(data / "fonts"))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
        for (const auto& e : fs::directory_iterator(data / "aircraft"))
            if (e.path().extension() == ".AIR" || e.path().filename() == "DEFAULT.DAT")
                fs::copy_file(e.path(), dir.path() / e.path().filename());
        // Linked, not copied, so writing through one of these names would change the build's own
        // data. A relative link target would be resolved from the temporary directory, so kBin has
        // to be absolute.
        for (const auto& e : fs::directory_iterator(kBin / "navdata"))
            fs::create_symlink(e.path(), dir.path() / e.path().filename());
    }
    int run(const std::string& script, const std::string& mode, std::string* out) {
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before the program starts.
        std::ofstream("script.txt") << script;
        return cw::test::runCommand("timeout 60 " + (kBin / "src/shell/cirrowend").string() + " " + mode +
                                        " --script script.txt 2>&1",
                                    out);
    }
    cw::route::RouteFile saved(const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile(name, damage);
        EXPECT_TRUE(f) << name;
        // EXPECT_TRUE does not stop the test, so an unreadable file yields an empty route and the
        // caller's size check fails instead of a bad dereference.
        return f ? *f : cw::route::RouteFile{};
    }
    cw::test::TempDir dir;
};

TEST_F(EditorRun, QuickPlanFromTheWelcomeDialogThenEditRoute) {
    std::string out;
    // Normal start: skip the picture, "Quick Plan" in the welcome dialog.
    const std::string script =
        "key Space\nkey Alt-Q\n"
        "type KSEA\nkey Enter\ntype KPDX\nkey Enter\nshot qp.png\nkey Alt-D\n"
        "key F8\ntype BTG\nkey Enter\nkey Alt-O\nshot panel.png\n"
        "key Alt-F\nkey v\ntype TRIP\nkey Enter\n";
    ASSERT_EQ(run(script, "", &out), 0) << out;
    const auto f = saved("TRIP.RTE");
    // BTG was typed in Edit Route after Quick Plan had made KSEA and KPDX, so it comes last.
    ASSERT_EQ(f.waypoints.size(), 3u);
    EXPECT_EQ(f.waypoints[0].ident, "KSEA");
    EXPECT_EQ(f.waypoints[1].ident, "KPDX");
    EXPECT_EQ(f.waypoints[2].ident, "BTG");
}

}  // namespace
