// Whole runs of the program: Quick Plan from the welcome dialog to a saved
// route, and Edit Route by its key.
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

class EditorRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "bundled database not built";
        cw::test::installProgramFiles(dir.path());
    }
    int run(const std::string& script, const std::string& mode, std::string* out) {
        std::ofstream("script.txt") << script;
        return cw::test::runCommand("timeout 60 " + (kBin / "src/shell/cirrowend").string() + " " + mode +
                                        " --script script.txt 2>&1",
                                    out);
    }
    cw::route::RouteFile saved(const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile(name, damage);
        EXPECT_TRUE(f) << name;
        return f ? *f : cw::route::RouteFile{};
    }
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
};

TEST_F(EditorRun, QuickPlanFromTheWelcomeDialogThenEditRoute) {
    std::string out;
    // Normal start: skip the picture, "Quick Plan" in the welcome dialog.
    const std::string script =
        "key Space\nkey Alt-Q\n"
        "type KSEA\nkey Enter\ntype KPDX\nkey Enter\nshot qp.png\nkey Alt-D\n"
        // The first chart drawn over the bundled 2013 data cautions once.
        "key Esc\n"
        "key F8\ntype BTG\nkey Enter\nkey Alt-O\nshot panel.png\n"
        // The panel's list: clear every mark, mark KSEA, Ctrl+click BTG for the range.
        "click 10 130\nclick 10 42\nclick 10 74 ctrl\n"
        "key Alt-F\nkey v\ntype TRIP\nkey Enter\n";
    ASSERT_EQ(run(script, "", &out), 0) << out;
    const auto f = saved("TRIP.RTE");
    ASSERT_EQ(f.waypoints.size(), 3u);
    EXPECT_EQ(f.waypoints[0].ident, "KSEA");
    EXPECT_EQ(f.waypoints[1].ident, "KPDX");
    EXPECT_EQ(f.waypoints[2].ident, "BTG");
    for (const auto& wp : f.waypoints) EXPECT_EQ(wp.selected, 1) << wp.ident;
}

TEST_F(EditorRun, QuickPlanTakesTheRouteAsFiledAndRefusesAWordItCannotPlace) {
    std::string script =
        "key Space\nkey Alt-Q\nclick 260 316\ntype KSEA SEA V23 BTG KPDX\nkey Enter\nshot good.png\n";
    for (int i = 0; i < 25; ++i) script += "key Backspace\n";
    script += "type KSEA FOOBAR KPDX\nkey Enter\nshot bad.png\nkey Enter\nkey Alt-D\n"
              "key Esc\nkey Alt-F\nkey v\ntype TRIP\nkey Enter\n";
    std::string out;
    ASSERT_EQ(run(script, "", &out), 0) << out;
    // The airway flown point by point, the ends in their fields; the word
    // that could not be placed left the route as it was.
    const auto f = saved("TRIP.RTE");
    std::string idents;
    for (const auto& wp : f.waypoints) idents += (idents.empty() ? "" : " ") + wp.ident;
    EXPECT_EQ(idents, "KSEA SEA MCKEN ONALS MALAY COUGA ROARK BTG KPDX");
    EXPECT_EQ(f.waypoints[1].airway, "V23");
    EXPECT_EQ(f.waypoints[7].airway, "");
    // The problem box stands over the dialog, not over the route typed before.
    EXPECT_EQ(cw::test::readPng("bad.png").pixel(300, 200), cw::test::kYellow);
    EXPECT_NE(cw::test::readPng("good.png").pixel(300, 200), cw::test::kYellow);
}

TEST_F(EditorRun, EditRouteTakesTheRouteAsFiledAndNamesAWordItCannotPlace) {
    // A route to start from, then Edit Route's Filed route field: a word
    // that cannot be placed is named and changes nothing; a good route
    // replaces the list; Cancel would bring the first back, OK keeps it.
    const std::string start = "key Esc\nkey F9\ntype KSEA\nkey Enter\ntype KPDX\nkey Enter\nkey Alt-D\n";
    const std::string save = "key Alt-F\nkey v\ntype TRIP\nkey Enter\n";
    struct Case {
        const char* typed;
        const char* leave;  // OK or Cancel
        const char* idents;
        bool problem;
    } cases[] = {
        {"KSEA SEA V23 BTG KPDX", "key Alt-O\n", "KSEA SEA MCKEN ONALS MALAY COUGA ROARK BTG KPDX", false},
        {"KSEA FOOBAR KPDX", "key Alt-O\n", "KSEA KPDX", true},
        {"KSEA SEA V23 BTG KPDX", "key Alt-C\n", "KSEA KPDX", false},
        // Longer than the field shows: it scrolls and keeps every word.
        {"KSEA SEA V495 BTG V448 GLARA V500 HARZL V595 PDX KPDX", "key Alt-O\n",
         "KSEA SEA CIDUG ALDER TOUTL OKARE BTG MULES GLARA HARZL PDX KPDX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.leave);
        fs::remove("TRIP.RTE");
        const std::string script = start + "key F8\nclick 300 428\ntype " + c.typed + "\nkey Enter\nshot typed.png\n" +
                                   (c.problem ? "key Enter\n" : "") + c.leave + save;
        std::string out;
        ASSERT_EQ(run(script, "B", &out), 0) << out;
        const auto f = saved("TRIP.RTE");
        std::string idents;
        for (const auto& wp : f.waypoints) idents += (idents.empty() ? "" : " ") + wp.ident;
        EXPECT_EQ(idents, c.idents);
        // The problem box (its text names the word) stands over the list.
        EXPECT_EQ(cw::test::readPng("typed.png").pixel(300, 200) == cw::test::kYellow, c.problem);
    }
}

TEST_F(EditorRun, QuickPlanTakesAFiledRouteLongerThanItsField) {
    // 52 characters in a field 36 wide: the field scrolls and keeps them all.
    const std::string filed = "KSEA SEA V495 BTG V448 GLARA V500 HARZL V595 PDX KPDX";
    const std::string script = "key Space\nkey Alt-Q\nclick 260 316\ntype " + filed +
                               "\nkey Enter\nkey Alt-D\nkey Esc\nkey Alt-F\nkey v\ntype TRIP\nkey Enter\n";
    std::string out;
    ASSERT_EQ(run(script, "", &out), 0) << out;
    ASSERT_EQ(cw::test::cirroOverBundled("route new --string \"" + filed + "\" -o CLI", &out), 0) << out;
    auto idents = [](const cw::route::RouteFile& f) {
        std::string s;
        for (const auto& wp : f.waypoints) s += (s.empty() ? "" : " ") + wp.ident + "/" + wp.airway;
        return s;
    };
    const auto window = saved("TRIP.RTE"), cli = saved("CLI.RTE");
    EXPECT_EQ(idents(window), idents(cli));
    ASSERT_GE(window.waypoints.size(), 7u);
    EXPECT_EQ(window.waypoints.back().ident, "KPDX");
    EXPECT_EQ(window.waypoints[window.waypoints.size() - 2].ident, "PDX");
}

TEST_F(EditorRun, InsertClickAndLegDragOnTheRunningChart) {
    std::string out;
    // Each run's first chart over the bundled 2013 data cautions once: Esc.
    ASSERT_EQ(run("key Esc\nkey F9\ntype KSEA\nkey Enter\ntype KPDX\nkey Enter\nkey Alt-D\n"
                  "key Alt-F\nkey v\ntype TRIP\nkey Enter\n",
                  "B", &out),
              0)
        << out;
    const auto trip = saved("TRIP.RTE");
    ASSERT_EQ(trip.waypoints.size(), 2u);
    // Where the points lie in the chart window the route was saved with.
    const cw::chart::ChartView view{trip.chart.top, trip.chart.bottom, trip.chart.left, trip.chart.right};
    auto at = [&](int32_t lat, int32_t lon) {
        const auto p = cw::chart::toScreen(cw::chart::windowCodes(view), lat, lon);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    const std::string olm = at(136971, 302901);
    const auto mid = cw::chart::toScreen(cw::chart::windowCodes(view), (136971 + trip.waypoints[1].lat_code) / 2,
                                         (302901 + trip.waypoints[1].lon_code) / 2);
    // Open it, Insert Waypoint mode, a click on Olympia; then the leg from
    // there to Portland dragged onto Newberg (UBG).
    const std::string script = "key Esc\nkey Alt-F\nkey o\ntype TRIP\nkey Enter\n"
                               "key Insert\nclick " + olm + "\nkey Insert\n"
                               "press " + std::to_string(mid.x) + " " + std::to_string(mid.y) + "\n"
                               "move " + at(135353, 302978) + "\nrelease " + at(135353, 302978) + "\n"
                               "key Alt-F\nkey v\ntype TRIP2\nkey Enter\n";
    ASSERT_EQ(run(script, "B", &out), 0) << out;
    const auto f = saved("TRIP2.RTE");
    ASSERT_EQ(f.waypoints.size(), 4u) << "the click and the drag each insert one point";
    EXPECT_EQ(f.waypoints[0].ident, "KSEA");
    EXPECT_NE(f.waypoints[1].ident.find("OLM"), std::string::npos);  // the VOR or the airport beside it
    EXPECT_NE(f.waypoints[2].ident, "KPDX");
    EXPECT_EQ(f.waypoints[3].ident, "KPDX");
}

}  // namespace
