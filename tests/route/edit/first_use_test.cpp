// Whole runs of the program as a new user drives it with the mouse: Edit
// Route's buttons act on the cursor's row, Quick Plan goes from Departure
// to Destination with Tab and builds only on Build, and a mode icon clicked
// again leaves its mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chart/chart_view.h"
#include "png_image.h"
#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = CIRRO_BINARY_DIR;

// Where things are on the screen.
constexpr const char* kEditRow1 = "click 100 64\n";      // Edit Route's second row
constexpr const char* kEditInsert = "click 95 400\n";    // its Insert button
constexpr const char* kEditDelete = "click 170 400\n";   // its Delete button
constexpr const char* kInsertIcon = "click 58 381\n";    // the panel's + icon
constexpr const char* kInfoIcon = "click 36 381\n";      // the panel's i icon
// A corner of each icon: blue only when the icon shows its mode as on.
constexpr int kNormalIconX = 9, kInfoIconX = 31, kInsertIconX = 53, kIconY = 377;
const std::string kSave = "key Alt-F\nkey v\ntype TRIP\nkey Enter\n";

class FirstUse : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "bundled database not built";
        cw::test::installProgramFiles(dir.path());
    }
    // A restart (mode B) run of the script in the test's folder.
    int run(const std::string& script, std::string* out) {
        std::ofstream(dir.path() / "script.txt") << script;
        return cw::test::runCommand("cd " + dir.path().string() + " && timeout 60 " +
                                        (kBin / "src/shell/cirrowend").string() + " B --script script.txt 2>&1",
                                    out);
    }
    std::string idents(const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile((dir.path() / name).string(), damage);
        EXPECT_TRUE(f) << name;
        std::string s;
        if (f)
            for (const auto& wp : f->waypoints) s += (s.empty() ? "" : " ") + wp.ident;
        return s;
    }
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
};

TEST_F(FirstUse, EditRouteButtonsActOnTheCursorRow) {
    // KSEA BTG KPDX typed into an empty list (the first chart over the
    // bundled 2013 data cautions once: Esc), then the cursor put on BTG
    // with a click.
    const std::string start = "key Esc\nkey F8\ntype KSEA\nkey Enter\ntype BTG\nkey Enter\ntype KPDX\nkey Enter\n";
    struct Case {
        const char* what;
        std::string then;
        const char* idents;
    } cases[] = {
        {"Delete clicked", std::string(kEditRow1) + kEditDelete, "KSEA KPDX"},
        {"Alt-D", std::string(kEditRow1) + "key Alt-D\n", "KSEA KPDX"},
        // Insert mode on, then the new waypoint typed goes in before BTG.
        {"Insert clicked", std::string(kEditRow1) + kEditInsert + "type KBFI\nkey Enter\n", "KSEA KBFI BTG KPDX"},
        {"Alt-I", std::string(kEditRow1) + "key Alt-I\ntype KBFI\nkey Enter\n", "KSEA KBFI BTG KPDX"},
        // Typed on BTG's row and then Delete clicked: the typed waypoint
        // takes the row and the click removes that row, nothing below it.
        {"typed, then Delete clicked", std::string(kEditRow1) + "type KBFI\n" + kEditDelete, "KSEA KPDX"},
        // The Delete key in the field removes a letter ("BTG" becomes
        // "TG"); Esc brings the text back, and the row stays.
        {"Delete key in the field", std::string(kEditRow1) + "key Delete\nkey Esc\n", "KSEA BTG KPDX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() / "TRIP.RTE");
        std::string out;
        ASSERT_EQ(run(start + c.then + "key Alt-O\n" + kSave, &out), 0) << out;
        EXPECT_EQ(idents("TRIP.RTE"), c.idents);
    }
}

TEST_F(FirstUse, QuickPlanBuildsTheRouteTypeOnlyOnBuild) {
    // The same airway route as cirro builds from the two ends with the
    // dialog's width and neither option.
    std::string out;
    ASSERT_EQ(cw::test::cirroOverBundled("route new KSEA KPDX -o " + (dir.path() / "CLI").string(), &out), 0) << out;
    ASSERT_EQ(cw::test::cirroOverBundled("route airways " + (dir.path() / "CLI.RTE").string() + " --width 2", &out), 0)
        << out;
    const std::string airways = idents("CLI.RTE");
    ASSERT_GT(airways.size(), std::string("KSEA KPDX").size()) << "an airway route, not the direct one";
    // Each script ends with a click on Build (the airway dialog it opens
    // gets its own Build click there, its check boxes left as they are).
    const std::string build = "shot typed.png\nclick 125 284\nshot airways.png\nclick 389 331\nkey Alt-D\n";
    struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"Tab between the ends, then the route type",
         "key Esc\nkey F9\ntype KSEA\nkey Tab\ntype KPDX\nkey Tab\nclick 190 228\n"},
        // The ends entered after the route type still wait for Build.
        {"the route type first",
         "key Esc\nkey F9\nclick 190 228\nclick 260 116\ntype KSEA\nkey Enter\ntype KPDX\nkey Enter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() / "TRIP.RTE");
        ASSERT_EQ(run(c.script + build + kSave, &out), 0) << out;
        // The airway dialog (its title bar here) opened on Build and not before.
        EXPECT_EQ(cw::test::readPng((dir.path() / "typed.png").string()).pixel(110, 98), cw::test::kWhite);
        EXPECT_EQ(cw::test::readPng((dir.path() / "airways.png").string()).pixel(110, 98), cw::test::kBlue);
        EXPECT_EQ(idents("TRIP.RTE"), airways);
    }
}

TEST_F(FirstUse, ModeIconClickedAgainLeavesTheMode) {
    // Which icon shows as on (inverted: white on blue) after the clicks.
    struct Case {
        const char* what;
        std::string clicks;
        int onX;
    } cases[] = {
        {"+ once", kInsertIcon, kInsertIconX},
        {"+ twice", std::string(kInsertIcon) + kInsertIcon, kNormalIconX},
        {"i once", kInfoIcon, kInfoIconX},
        {"i twice", std::string(kInfoIcon) + kInfoIcon, kNormalIconX},
        {"i, then +", std::string(kInfoIcon) + kInsertIcon, kInsertIconX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        ASSERT_EQ(run("key Esc\n" + c.clicks + "shot icons.png\n", &out), 0) << out;
        const auto png = cw::test::readPng((dir.path() / "icons.png").string());
        for (int x : {kNormalIconX, kInfoIconX, kInsertIconX})
            EXPECT_EQ(png.pixel(x, kIconY) == cw::test::kBlue, x == c.onX) << "icon at x " << x;
    }
}

TEST_F(FirstUse, InsertModeLeftByItsIconInsertsNothing) {
    std::string out;
    ASSERT_EQ(run("key Esc\nkey F9\ntype KSEA\nkey Enter\ntype KPDX\nkey Enter\nkey Alt-D\n" + kSave, &out), 0) << out;
    cw::route::RouteFileDamage damage;
    const auto trip = cw::route::readRouteFile((dir.path() / "TRIP.RTE").string(), damage);
    ASSERT_TRUE(trip);
    // Olympia's VOR where the route's chart window puts it.
    const cw::chart::ChartView view{trip->chart.top, trip->chart.bottom, trip->chart.left, trip->chart.right};
    const auto olm = cw::chart::toScreen(cw::chart::windowCodes(view), 136971, 302901);
    const std::string click = "click " + std::to_string(olm.x) + " " + std::to_string(olm.y) + "\n";
    struct Case {
        const char* what;
        std::string icons;
        size_t count;
    } cases[] = {
        {"+ once", kInsertIcon, 3},
        {"+ twice", std::string(kInsertIcon) + kInsertIcon, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = "key Esc\nkey Alt-F\nkey o\ntype TRIP\nkey Enter\n" + c.icons + click +
                                   "key Alt-F\nkey v\ntype TRIP2\nkey Enter\n";
        fs::remove(dir.path() / "TRIP2.RTE");
        ASSERT_EQ(run(script, &out), 0) << out;
        const auto f = cw::route::readRouteFile((dir.path() / "TRIP2.RTE").string(), damage);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->waypoints.size(), c.count);
    }
}

}  // namespace
