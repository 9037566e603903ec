// The chart window's arithmetic: projection, pans, zoom box, the window
// stack, Size Map, the aspect rule, the Scale Chart texts, BIG.DAT and the
// choice of display profile and geography file.
#include <gtest/gtest.h>

#include <fstream>

#include "chart/chart_view.h"
#include "chart/chart_state.h"
#include "chart/profile.h"
#include "chart/display_profile.h"
#include "temp_dir.h"

using namespace cw::chart;

TEST(ChartProjection, WindowCornersLandOnTheChartAreaCorners) {
    const ChartView v{142, 115, 307.5f, 243.5f};
    const WindowCodes w = windowCodes(v);
    EXPECT_EQ(w.top, 142000);
    EXPECT_EQ(w.right, 243500);
    const ScreenPoint tl = toScreen(w, w.top, w.left), br = toScreen(w, w.bottom, w.right);
    EXPECT_EQ(tl.x, 75);
    EXPECT_EQ(tl.y, 20);
    EXPECT_EQ(br.x, 640);
    EXPECT_EQ(br.y, 440);
    const GeoOffset g = fromScreen(v, 640, 440);
    EXPECT_NEAR(g.lat, 115, 1e-9);
    EXPECT_NEAR(g.lon, 243.5, 1e-9);
}

TEST(ChartPan, KeepsTheSpanAndTheOppositePanGivesTheWindowBack) {
    const ChartView windows[] = {{142, 115, 307.5f, 243.5f}, {137, 132, 305, 296},
                                 {137.45f, 136.05f, 302.9f, 300.7f}, {128.1f, 127.9f, 256.2f, 255.8f}};
    const std::pair<PanDirection, PanDirection> pairs[] = {{PanDirection::West, PanDirection::East},
                                                           {PanDirection::East, PanDirection::West},
                                                           {PanDirection::North, PanDirection::South},
                                                           {PanDirection::South, PanDirection::North}};
    for (const ChartView& v : windows) {
        const ChartView start = panned(panned(v, PanDirection::West), PanDirection::East);  // on the pan grid
        for (auto [there, back] : pairs) {
            ChartView p = start;
            for (int i = 0; i < 7; ++i) {
                const ChartView q = panned(p, there);
                EXPECT_EQ(q.top - q.bottom, start.top - start.bottom);
                EXPECT_EQ(q.left - q.right, start.left - start.right);
                p = q;
            }
            for (int i = 0; i < 7; ++i) p = panned(p, back);
            EXPECT_EQ(p, start) << v.top << " " << v.left;
        }
    }
    // Windows whose edges the grid already holds come back exactly as they were.
    const ChartView exact{137, 132, 305, 296};
    EXPECT_EQ(panned(panned(exact, PanDirection::West), PanDirection::East), exact);
    const ChartView west = panned(exact, PanDirection::West);
    EXPECT_FLOAT_EQ(west.left, 307.25f);  // a quarter of 9 degrees
}

TEST(ChartZoom, ClicksTooCloseAndBoxes) {
    const ChartView v{142, 115, 307.5f, 243.5f};
    WindowStack stack;
    EXPECT_EQ(zoomBox(v, 300, 200, 302, 202, stack).kind, ZoomResult::Click);
    EXPECT_EQ(stack.depth(), 0);
    // Only both sides under 3 pixels make a click: 2 x 50 zooms.
    const ZoomResult thin = zoomBox(v, 300, 100, 302, 150, stack);
    EXPECT_EQ(thin.kind, ZoomResult::Zoomed);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_GT(thin.window.top, thin.window.bottom);
    EXPECT_NEAR(thin.window.top - thin.window.bottom, 50 * 27.0 / 420, 1e-4);
    EXPECT_NEAR(thin.window.left - thin.window.right, 1.7 * 50 * 27.0 / 420, 1e-3);
    // A box whose top and bottom lie under 0.005 degree apart keeps the window.
    const ChartView tiny{90.01f, 90.0f, 180.02f, 180.0f};
    EXPECT_EQ(zoomBox(tiny, 100, 100, 300, 120, stack).kind, ZoomResult::TooClose);
    EXPECT_EQ(stack.depth(), 1);
}

TEST(ChartWindowStack, ThirteenZoomsComeBackInReverseThenTheRegionDefault) {
    for (int region : {0, 0x400}) {
        WindowStack stack;
        ChartView v = defaultWindowForRegion(region);
        std::vector<ChartView> seen;
        for (int i = 0; i < 13; ++i) {
            seen.push_back(v);
            const ZoomResult r = zoomBox(v, 100 + i, 60, 500 - i, 400, stack);
            ASSERT_EQ(r.kind, ZoomResult::Zoomed);
            v = r.window;
        }
        for (int i = 12; i >= 0; --i) {
            v = expandChart(stack, v, region);
            EXPECT_EQ(v, seen[static_cast<size_t>(i)]) << i;
        }
        // Then the region's rule: below 0x100 the default (which the first
        // window was) steps out to the quarter; above, the default.
        const ChartView after = region >= 0x100 ? defaultWindowForRegion(region) : ChartView{179, 91, 359, 181};
        EXPECT_EQ(expandChart(stack, v, region), after);
    }
    // A fourteenth push overwrites slot 13, which never comes back.
    WindowStack stack;
    for (int i = 0; i < 15; ++i) stack.push({static_cast<float>(100 + i), 90, 200, 190});
    EXPECT_EQ(stack.depth(), 13);
    EXPECT_EQ(stack.pop()->top, 112);
}

TEST(ChartWindowStack, ExpandWithoutSavedWindowsUsesTheRegion) {
    WindowStack empty;
    // Below 0x100 a window covering the default steps out to the quarter.
    EXPECT_EQ(expandChart(empty, {150, 100, 320, 240}, 0), (ChartView{179, 91, 359, 181}));
    EXPECT_EQ(expandChart(empty, {140, 130, 300, 290}, 0), defaultWindowForRegion(0));
    EXPECT_EQ(expandChart(empty, {150, 100, 320, 240}, 0x250), (ChartView{179, 120, 210, 120}));
}

TEST(ChartSizeMap, OneWaypointGivesTwoDegreesByThreePointFour) {
    WindowStack stack;
    const CodePoint one[] = {{137447, 302312}};
    const auto v = sizeMap({}, one, stack);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->top - v->bottom, 2.0, 1e-4);
    EXPECT_NEAR(v->left - v->right, 3.4, 1e-4);
    EXPECT_NEAR(v->top, 138.447, 1e-4);
    EXPECT_NEAR((v->left + v->right) / 2, 302.312, 1e-4);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_FALSE(sizeMap({}, {}, stack));
    EXPECT_EQ(stack.depth(), 1);
}

TEST(ChartAspect, ClampsAtThePolesAndTheDateLine) {
    ChartView nearPole{180, 170, 200, 199};  // narrow: widened in longitude
    adjustAspect(nearPole);
    EXPECT_FLOAT_EQ(nearPole.left - nearPole.right, 17.0f);
    ChartView wideNorth{179, 175, 359, 1};  // wide: the height becomes width / 1.2, past the pole
    adjustAspect(wideNorth);
    EXPECT_EQ(wideNorth.top, 180);
    EXPECT_NEAR(wideNorth.bottom, 177 - 358 / 2.4, 1e-3);
    ChartView wideSouth{5, 1, 359, 1};
    adjustAspect(wideSouth);
    EXPECT_EQ(wideSouth.bottom, 0);
    ChartView dateLine{100, 90, 359, 355};
    adjustAspect(dateLine);
    EXPECT_EQ(dateLine.left, 360);
    ChartView other{100, 90, 5, 1};
    adjustAspect(other);
    EXPECT_EQ(other.right, 0);
}

TEST(ChartCentre, KeepsTheSpanInsideThePolesAndTheDateLine) {
    const ChartView v{130, 120, 260, 240};  // 10 by 20 degrees
    struct Case {
        float lat, lon;
        ChartView want;
    } cases[] = {
        {100, 200, {105, 95, 210, 190}},  // the plain case
        {178, 200, {180, 170, 210, 190}},  // near the north pole: moved south
        {2, 355, {10, 0, 360, 340}},       // near the south pole and the date line
        {90, 3, {95, 85, 20, 0}},          // near the date line on the other side
    };
    for (const auto& c : cases) EXPECT_EQ(centredOn(v, c.lat, c.lon), c.want) << c.lat << " " << c.lon;
    // A window wider than the world is cut to it.
    EXPECT_EQ(centredOn(ChartView{190, 0, 370, 0}, 90, 180), (ChartView{180, 0, 360, 0}));
}

TEST(ChartScaleTexts, RoundTripAndRefuseWhatIsNotAPosition) {
    EXPECT_EQ(formatLatitudeEdge(137.45f), "N47 27.0");
    EXPECT_EQ(formatLongitudeEdge(302.308f), "W122 18.5");
    EXPECT_EQ(formatLatitudeEdge(77.5f), "S12 30.0");
    EXPECT_EQ(formatLongitudeEdge(174.5f), "E005 30.0");
    EXPECT_EQ(parseLatitude("N47 27.0"), 137450);
    EXPECT_EQ(parseLongitude("W122 18.5"), 302308);
    EXPECT_EQ(parseLatitude("S12 30.0"), 77500);
    EXPECT_EQ(parseLongitude("E005 30.0"), 174500);
    EXPECT_EQ(parseLongitude("E000 00.0"), 180000);
    // Minutes are rounded to the tenth shown before the degrees are split
    // off, so a float just under a whole degree never shows "60.0".
    EXPECT_EQ(formatLatitudeEdge(89.0000038f), "S01 00.0");
    EXPECT_EQ(formatLongitudeEdge(302.99999f), "W123 00.0");
    for (const char* text : {"N47 27.0", "S01 00.0", "N89 59.9"})
        EXPECT_EQ(formatLatitudeEdge(*parseLatitude(text) * 0.001f), text);
    for (const char* text : {"W122 18.5", "E005 30.0", "W001 00.0"})
        EXPECT_EQ(formatLongitudeEdge(*parseLongitude(text) * 0.001f), text);
    for (const char* bad : {"", "47 27.0", "X47 27.0", "N91 00.0", "N47 61.0", "N47 2x.0", "Nab"})
        EXPECT_FALSE(parseLatitude(bad)) << bad;
    for (const char* bad : {"122 18.5", "W181 00.0", "E1234 00.0"}) EXPECT_FALSE(parseLongitude(bad)) << bad;
}

TEST(ChartBigPicture, APictureThatCannotBeSavedSaysSo) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const cw::Status saved = saveBigPicture(dir.path() / "missing", ChartView{138.5f, 136.25f, 304.75f, 300.0f});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, cw::ErrorKind::Failed);
    EXPECT_EQ(saved.error().reason, "The Big Picture could not be saved in BIG.DAT.");
}

TEST(ChartBigPicture, SavedWindowComesBackAndABadFileGivesTheRegionDefault) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    EXPECT_EQ(bigPictureWindow(dir.path()), defaultWindowForRegion(0));
    const ChartView saved{138.5f, 136.25f, 304.75f, 300.0f};
    ASSERT_TRUE(saveBigPicture(dir.path(), saved));
    EXPECT_EQ(bigPictureWindow(dir.path()), saved);
    // Too long, too short, edges out of order: the region's default.
    std::string bytes = dir.read("BIG.DAT");
    for (const std::string& bad : {bytes + "x", bytes.substr(0, 12), bytes.substr(4, 4) + bytes.substr(0, 4) + bytes.substr(8)}) {
        dir.write("BIG.DAT", bad);
        EXPECT_EQ(bigPictureWindow(dir.path()), defaultWindowForRegion(0));
    }
    dir.write("EWP.DAT", std::string("\x00\x04", 2));
    EXPECT_EQ(bigPictureWindow(dir.path()), defaultWindowForRegion(0x400));
}

TEST(ChartProfile, LevelAndGeographyFileBySpan) {
    const auto& table = cw::chart::defaultPreferences();
    struct Case {
        double span;
        int level;
        const char* world;
    } cases[] = {{27, 0, "WORLD4.DAT"}, {25, 0, "WORLD4.DAT"}, {20, 1, "WORLD3.DAT"}, {10, 2, "WORLD3.DAT"},
                 {5, 3, "WORLD1.DAT"},  {3, 4, "WORLD1.DAT"},  {1, 6, "WORLD1.DAT"},  {0.3, 6, "WORLD1.DAT"}};
    for (const Case& c : cases) {
        EXPECT_EQ(profileLevelFor(c.span, table), c.level) << c.span;
        EXPECT_EQ(worldFileFor(c.span).name, c.world) << c.span;
    }
    // The selection copies the level into the active profile.
    cw::chart::PreferenceTable t = table;
    cw::chart::ChartState chart;
    const cw::chart::DisplayProfile& active = chart.profile;
    selectDisplayProfile({140, 115, 320, 250}, t, chart);
    EXPECT_EQ(active, t[0]);
    EXPECT_EQ(active.aptMinRunway_100ft, 100);
    EXPECT_EQ(chart.world->name, "WORLD4.DAT");
}
