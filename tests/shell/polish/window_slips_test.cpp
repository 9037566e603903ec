// Whole scripted runs of the program over the bundled database: the status
// line under long and short identify texts, a plain click on a route
// waypoint, clicks on the chart's very edges, and letters typed in Chart
// Preferences.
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

const std::string kProgram = (fs::path(CIRRO_BINARY_DIR) / "src/shell/cirrowend").string();

struct Area {
    int x1, y1, x2, y2;
};
constexpr Area kStatusBox{83, 453, 555, 474};
// Right of the status box's frame and between the chart and the box: the
// program never draws there after start-up.
constexpr Area kRightOfStatus{561, 441, 639, 479};
constexpr Area kChart{76, 21, 639, 437};

// Where Seattle-Tacoma lies on the start-up chart, and open Pacific.
constexpr const char* kSeattle = "121 91";
constexpr const char* kOcean = "80 300";

class WindowSlips : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "bundled database not built";
        cw::test::installProgramFiles(dir.path());
    }
    // A restart (mode B) driven by `script`; the first chart over the bundled
    // 2013 data cautions once, which the script's first Esc closes.
    void run(const std::string& script) {
        std::ofstream(dir.path() / "script.txt") << "idle 1\nkey Esc\n" << script;
        std::string out;
        ASSERT_EQ(cw::test::runCommand("cd " + dir.path().string() + " && timeout 120 " + kProgram +
                                           " B --script script.txt 2>&1",
                                       &out),
                  0)
            << out;
    }
    std::vector<unsigned> pixels(const std::string& shot, Area a) const {
        const cw::test::Image img = cw::test::readPng((dir.path() / shot).string());
        std::vector<unsigned> px;
        if (!img.ok()) return px;
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x) px.push_back(img.pixel(x, y));
        return px;
    }
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
};

TEST_F(WindowSlips, ALongIdentifyTextIsCutToTheStatusBoxAndAShortOneLeavesNoTrace) {
    // Seattle at the whole-country scale identifies an airport and a VOR:
    // wider than the box. The ocean then says "Nothing found at that point.".
    run(std::string("idle 1\nshot start.png\nclick ") + kSeattle + " ctrl\nidle 1\nshot long.png\nclick " + kOcean +
        " ctrl\nidle 1\nshot short.png\n");
    const auto start = pixels("start.png", kRightOfStatus);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(pixels("long.png", kRightOfStatus), start) << "the long text ran out of the box";
    EXPECT_EQ(pixels("short.png", kRightOfStatus), start) << "the long text left a trace";
    EXPECT_NE(pixels("long.png", kStatusBox), pixels("start.png", kStatusBox));
    EXPECT_NE(pixels("short.png", kStatusBox), pixels("long.png", kStatusBox));
}

TEST_F(WindowSlips, APlainClickOnARouteWaypointIdentifiesIt) {
    run("key F9\ntype KSEA\nkey Enter\ntype KPDX\nkey Enter\nkey Alt-D\nkey Alt-F\nkey v\ntype TRIP\nkey Enter\n");
    cw::route::RouteFileDamage damage;
    const auto trip = cw::route::readRouteFile((dir.path() / "TRIP.RTE").string(), damage);
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->waypoints.size(), 2u);
    const cw::chart::ChartView view{trip->chart.top, trip->chart.bottom, trip->chart.left, trip->chart.right};
    const auto p = cw::chart::toScreen(cw::chart::windowCodes(view), trip->waypoints[0].lat_code,
                                       trip->waypoints[0].lon_code);
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    // Ctrl+click on Seattle, a click elsewhere, then a plain click on Seattle.
    run("key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nclick " + at + " ctrl\nidle 1\nshot ctrl.png\n"
        "click 600 400 ctrl\nidle 1\nshot elsewhere.png\nclick " + at + "\nidle 1\nshot plain.png\n");
    const auto ctrl = pixels("ctrl.png", kStatusBox);
    ASSERT_FALSE(ctrl.empty());
    ASSERT_NE(pixels("elsewhere.png", kStatusBox), ctrl);
    EXPECT_EQ(pixels("plain.png", kStatusBox), ctrl) << "the plain click says what the Ctrl+click said";
    EXPECT_EQ(pixels("plain.png", kChart), pixels("ctrl.png", kChart)) << "and changes nothing on the chart";
}

TEST_F(WindowSlips, ClicksOnTheChartsEdgesAreTaken) {
    // Each click at the edge (left strip x 70-74, foot y 441-450) says what a
    // click on the nearest point of the chart says; the long Seattle text
    // stands in the status line before each.
    struct Case {
        const char* edge;
        const char* onChart;
    } cases[] = {{"72 300", "75 300"}, {"300 445", "300 440"}, {"70 450", "75 440"}, {"74 18", "75 18"}};
    std::string script = std::string("click ") + kSeattle + " ctrl\nidle 1\nshot seattle.png\n";
    int i = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(i++);
        script += std::string("click ") + kSeattle + " ctrl\nclick " + c.edge + "\nidle 1\nshot edge" + n + ".png\n";
        script += std::string("click ") + kSeattle + " ctrl\nclick " + c.onChart + "\nidle 1\nshot chart" + n +
                  ".png\n";
    }
    // A drag from the bottom-left corner zooms.
    script += "shot before.png\npress 71 448\nmove 200 300\nmove 300 200\nrelease 300 200\nidle 1\nshot zoomed.png\n";
    run(script);
    const auto seattle = pixels("seattle.png", kStatusBox);
    ASSERT_FALSE(seattle.empty());
    for (int k = 0; k < i; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_NE(pixels("edge" + n + ".png", kStatusBox), seattle) << cases[k].edge << " was dropped";
        EXPECT_EQ(pixels("edge" + n + ".png", kStatusBox), pixels("chart" + n + ".png", kStatusBox)) << cases[k].edge;
    }
    EXPECT_NE(pixels("zoomed.png", kChart), pixels("before.png", kChart)) << "the drag from the corner zoomed";
}

TEST_F(WindowSlips, LettersTypedOnAPreferencesCheckBoxNeitherCloseItNorOpenPilotName) {
    // The dialog opens with the focus on its first check box; o and p (and
    // O, P) change nothing; Alt-P then opens Pilot Name over it.
    run("key Alt-C\nkey p\nidle 1\nshot open.png\nkey o\nidle 1\nshot o.png\nkey p\nidle 1\nshot p.png\n"
        "key O\nkey P\nidle 1\nshot upper.png\nkey Alt-P\nidle 1\nshot pilot.png\nkey Esc\nidle 1\nkey Esc\n");
    const Area screen{0, 0, 639, 479};
    const auto open = pixels("open.png", screen);
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(pixels("o.png", screen), open) << "o closed the dialog";
    EXPECT_EQ(pixels("p.png", screen), open) << "p opened Pilot Name";
    EXPECT_EQ(pixels("upper.png", screen), open);
    EXPECT_NE(pixels("pilot.png", screen), open) << "Alt-P still opens Pilot Name";
}

}  // namespace
