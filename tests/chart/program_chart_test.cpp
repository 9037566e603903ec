// The chart in whole runs: scripted cirrowend sessions and cirro chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "png_image.h"
#include "route/route.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The tests change into a temporary directory, so these paths must be absolute to go on working
// from there.
const std::string kProgram = std::string(CIRRO_BINARY_DIR) + "/src/shell/cirrowend";
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";
const fs::path kNavData = fs::path(CIRRO_BINARY_DIR) / "navdata";

// A working directory as the launcher prepares it: fonts and the bundled database.
void installWorkingDirectory(const fs::path& dir) {
    // Only names ending in upper-case .FNT are copied.
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir / e.path().filename());
    // The data is linked, not copied: a program that wrote to one of these files would change the
    // build tree's copy for every other test. The targets must be absolute, since a relative link
    // would resolve against dir.
    for (const auto& e : fs::directory_iterator(kNavData)) fs::create_symlink(e.path(), dir / e.path().filename());
}

// The bundled 2013 data is obsolete: a first Esc closes the caution the
// first redraw may show (and does nothing on the chart without one).
int runScript(const std::string& script, std::string* out = nullptr) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts. The name is relative: the caller must already have entered its
    // own directory.
    std::ofstream("script.txt") << "idle 1\nkey Esc\n" << script;
    // A hung run is ended by timeout with a non-zero status, so the callers' check for 0 fails
    // instead of blocking the suite. Standard error joins the output they print on failure.
    return cw::test::runCommand("timeout 120 " + kProgram + " B --script script.txt 2>&1", out);
}

// The chart area of a screenshot (the layers' clip rectangle).
std::vector<unsigned> chartArea(const cw::test::Image& img) {
    // Row by row, 417 rows of 564 pixels, so two results are equal only if each chart pixel is.
    // Changes outside the rectangle, such as the status line's, don't count.
    std::vector<unsigned> px;
    for (int y = 21; y <= 437; ++y)
        for (int x = 76; x <= 639; ++x) px.push_back(img.pixel(x, y));
    return px;
}

// The four edges as raw floats: top, bottom, left, right. Latitude is stored as degrees north plus
// 90 and longitude as degrees west plus 180, so 47.45 N 122.31 W is 137.45, 302.31. A missing or
// short file gives an empty vector, which is why callers assert the size before indexing.
std::vector<float> bigDat() {
    std::ifstream in("BIG.DAT", std::ios::binary);
    std::vector<float> v(4, 0);
    in.read(reinterpret_cast<char*>(v.data()), 16);
    return in.gcount() == 16 ? v : std::vector<float>{};
}

}  // namespace

// Each equality here needs its inequality: if Ctrl-Right did nothing, back would equal zoomed all
// the same, and without a real zoom expanded would equal start.
TEST(ChartProgram, ZoomBoxPanAndExpandComeBackToTheSameChart) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installWorkingDirectory(dir.path());
    std::string out;
    // The band is photographed before the release, while the drag is still open; the release then
    // zooms to the box from 150,100 to 250,200.
    ASSERT_EQ(runScript("idle 1\nshot start.png\n"
                        "press 150 100\nmove 200 150\nmove 250 200\nshot band.png\nrelease 250 200\nidle 1\n"
                        "shot zoomed.png\n"
                        "key Ctrl-Right\nidle 1\nshot east.png\nkey Ctrl-Left\nidle 1\nshot back.png\n"
                        "click 300 300 right\nidle 1\nshot expanded.png\n",
                        &out),
              0)
        << out;
    const auto start = chartArea(cw::test::readPng("start.png")), band = chartArea(cw::test::readPng("band.png")),
               zoomed = chartArea(cw::test::readPng("zoomed.png")), east = chartArea(cw::test::readPng("east.png")),
               back = chartArea(cw::test::readPng("back.png")),
               expanded = chartArea(cw::test::readPng("expanded.png"));
    ASSERT_FALSE(start.empty());
    EXPECT_NE(band, start) << "the rubber band shows while dragging";
    EXPECT_NE(zoomed, start);
    EXPECT_NE(east, zoomed);
    EXPECT_EQ(back, zoomed) << "pan east then west gives the same chart";
    EXPECT_EQ(expanded, start) << "Expand Chart steps back out of the zoom";
}

TEST(ChartProgram, ScaleChartRefusesEdgesOutOfOrderAndSavesTheBigPicture) {
    // Type a top latitude south of the bottom (message 53), or a left
    // longitude east of the right (message 54), OK, close the message (the
    // dialog stays), then save the restored edges as the Big Picture.
    struct Case {
        // The first field is the top latitude, and two Tabs reach the left longitude. In stored
        // form S10 is 80, below the default bottom of 115. E100 is 180 - 100 = 80, below the
        // default right edge of 243.5, and since the numbers grow westward the left edge must be
        // the larger.
        const char* keys;
        const char* what;
    } cases[] = {{"type S10 00.0\n", "top south of the bottom"},
                 {"key Tab\nkey Tab\ntype E100 00.0\n", "left east of the right"}};
    for (const Case& c : cases) {
        cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
        installWorkingDirectory(dir.path());
        std::string out;
        // Alt-S saves the Big Picture only while the dialog is open; on the chart the same key is
        // Size Map. So BIG.DAT also proves that the dialog outlived the message.
        ASSERT_EQ(runScript(std::string("idle 1\nkey Alt-C\nkey s\n") + c.keys +
                                "key Alt-O\nidle 1\nshot msg.png\nkey Enter\nidle 1\n"
                                "key Alt-S\nidle 1\nkey Esc\nidle 1\n",
                            &out),
                  0)
            << out;
        const auto msg = cw::test::readPng("msg.png");
        ASSERT_TRUE(msg.ok());
        EXPECT_EQ(msg.pixel(300, 180), cw::test::kYellow) << "the message box: " << c.what;
        const auto v = bigDat();
        ASSERT_EQ(v.size(), 4u) << out;
        // The default window's edges came back.
        EXPECT_NEAR(v[0], 142, 0.01) << c.what;
        // In degrees the four edges are 52 N, 25 N, 127.5 W and 63.5 W.
        EXPECT_NEAR(v[1], 115, 0.01) << c.what;
        EXPECT_NEAR(v[2], 307.5, 0.01) << c.what;
        EXPECT_NEAR(v[3], 243.5, 0.01) << c.what;
    }
}

TEST(ChartProgram, LocateCentresTheWindowOnTheFirstMatch) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installWorkingDirectory(dir.path());
    // Zoom in far from Seattle first, so that it lies outside the window.
    std::string out;
    // The last line opens Scale Chart and saves its edges untouched, which is how the test learns
    // the window that Locate chose.
    ASSERT_EQ(runScript("idle 1\npress 500 300\nmove 560 350\nrelease 560 350\nidle 1\n"
                        "key Alt-C\nkey l\ntype SEATTLE\nkey Enter\nidle 1\nshot located.png\nidle 1\nshot blink.png\n"
                        "key Alt-C\nkey s\nkey Alt-S\nidle 1\nkey Esc\nidle 1\n",
                        &out),
              0)
        << out;
    const auto v = bigDat();
    ASSERT_EQ(v.size(), 4u) << out;
    // Seattle-Tacoma lies at 47.45 N 122.31 W: the window is centred on it.
    EXPECT_NEAR((v[0] + v[1]) / 2, 137.45, 0.05);
    // The width of the window is left open; only its middle is checked, here 122.31 + 180.
    EXPECT_NEAR((v[2] + v[3]) / 2, 302.31, 0.05);
    EXPECT_NE(chartArea(cw::test::readPng("located.png")), chartArea(cw::test::readPng("blink.png")))
        << "the cross blinks";
}

TEST(ChartProgram, SizeMapWithoutARouteAndALocateThatFindsNothingSaySo) {
    // Both cases run in this one directory; the second overwrites the script and the screenshots
    // of the first.
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installWorkingDirectory(dir.path());
    struct Case {
        const char* keys;
        const char* what;
    } cases[] = {{"key Alt-S\n", "Size Map without a route (message 24)"},
                 {"key Alt-C\nkey l\ntype XQXQXQ\nkey Enter\n", "nothing located (message 17)"}};
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(runScript(std::string("idle 1\nshot before.png\n") + c.keys + "idle 1\nshot box.png\nkey Enter\nidle 1\n"
                            "shot after.png\n", &out), 0) << out;
        EXPECT_EQ(cw::test::readPng("box.png").pixel(300, 180), cw::test::kYellow) << c.what;
        // The chart must be the same pixel for pixel once the box is closed, so neither command
        // moved the window or left part of the box behind.
        EXPECT_EQ(chartArea(cw::test::readPng("after.png")), chartArea(cw::test::readPng("before.png"))) << c.what;
    }
}

TEST(ChartProgram, AtOneDegreeAroundSeattleCitiesAreSmallAndLabelsDarkGrey) {
    // Scale Chart to N48 N47 W122.81 W121.81: 22 / span once made cities
    // 45-pixel yellow squares and the labels were light grey.
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installWorkingDirectory(dir.path());
    std::string out;
    // The fields take degrees and minutes: W122 48.6 is 122 + 48.6 / 60 = 122.81. Tab goes through
    // top, bottom, left and right in that order.
    ASSERT_EQ(runScript("idle 1\nkey Alt-C\nkey s\ntype N48 00.0\nkey Tab\ntype N47 00.0\nkey Tab\ntype W122 48.6\n"
                        "key Tab\ntype W121 48.6\nkey Alt-O\nidle 1\nshot one.png\n",
                        &out),
              0)
        << out;
    const auto img = cw::test::readPng("one.png");
    ASSERT_TRUE(img.ok());
    constexpr unsigned kLightGrey = 0xAAAAAA, kDarkGrey = 0x555555;
    int light = 0, dark = 0, yellow = 0, longestYellow = 0;
    // run is declared in the inner loop, so it starts at 0 on each row and a yellow stretch can't
    // carry over from the end of one row to the next.
    for (int y = 21; y <= 437; ++y)
        for (int x = 76, run = 0; x <= 639; ++x) {
            const unsigned c = img.pixel(x, y);
            light += c == kLightGrey, dark += c == kDarkGrey, yellow += c == cw::test::kYellow;
            // Counts the yellow pixels in an unbroken line up to this one: three, a gap, then five
            // gives a longest run of 5, not 8.
            run = c == cw::test::kYellow ? run + 1 : 0;
            longestYellow = std::max(longestYellow, run);
        }
    EXPECT_EQ(light, 0) << "no light grey label";
    // This and the yellow count keep the other two checks honest: a chart without labels or cities
    // would pass those.
    EXPECT_GT(dark, 500) << "the labels";
    EXPECT_GT(yellow, 20) << "the cities";
    EXPECT_LE(longestYellow, 8);
}

TEST(ChartCommandLine, DrawsAWindowAndARouteAndRefusesBadArguments) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    // The database is named on the command line, so this directory needs neither fonts nor links.
    const std::string data = " --data " + kNavData.string();
    std::string out;
    ASSERT_EQ(cw::test::runCommand(kCirro + " chart --window 48N 46N 123.5W 120W -o w.png" + data + " 2>&1", &out), 0)
        << out;
    const auto img = cw::test::readPng("w.png");
    ASSERT_TRUE(img.ok());
    // The picture is the whole 640 by 480 screen, not only the chart area.
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 480);
    // The same window from plain numbers, east positive as in every command.
    ASSERT_EQ(cw::test::runCommand(kCirro + " chart --window 48 46 -123.5 -120 -o n.png" + data, &out), 0);
    EXPECT_EQ(chartArea(cw::test::readPng("n.png")), chartArea(img));
    // In turn: top south of bottom, an edge missing, left east of right, no output name, an
    // unknown hemisphere letter, and plain numbers without the minus. In the last, 123.5 and 120
    // count as east, so the left edge lies east of the right.
    for (const std::string& bad : {" chart --window 46N 48N 123W 120W -o x.png", " chart --window 48N 46N 123W -o x.png",
                                   " chart --window 48N 46N 120W 123W -o x.png", " chart --window 48N 46N 123W 120W",
                                   " chart --window 48Q 46N 123W 120W -o x.png", " chart --window 48 46 123.5 120 -o x.png"}) {
        EXPECT_EQ(cw::test::runCommand(kCirro + bad + data + " 2>&1", &out), 2) << bad;
        EXPECT_FALSE(fs::exists("x.png"));
    }
    EXPECT_NE(cw::test::runCommand(kCirro + " chart --route NONE.RTE -o x.png" + data + " 2>&1", &out), 0);

    // A route: the window fits it as Size Map does, and its legs show.
    cw::route::Route r;
    // The codes are the stored degrees times 1000: KSEA's 137447 is 47.447 N and its 302312 is
    // 122.312 W.
    r.waypoints.resize(2);
    r.waypoints[0].ident = "KSEA", r.waypoints[0].kind = cw::route::kAirport;
    r.waypoints[0].lat_code = 137447, r.waypoints[0].lon_code = 302312;
    r.waypoints[1].ident = "KPDX", r.waypoints[1].kind = cw::route::kAirport;
    r.waypoints[1].lat_code = 135589, r.waypoints[1].lon_code = 302597;
    const auto bytes = cw::route::encodeRouteFile(cw::route::routeFileFrom(r, {}, {}), nullptr);
    // As with the script, the stream closes with the statement, before cirro opens the route.
    std::ofstream("TRIP.RTE", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(cw::test::runCommand(kCirro + " chart --route TRIP.RTE -o r.png" + data + " 2>&1", &out), 0) << out;
    const auto routeImg = cw::test::readPng("r.png");
    ASSERT_TRUE(routeImg.ok());
    int legPixels = 0;
    // These bounds have their middle at x (75 + 639) / 2 = 357 and y 229.5, hence the pixel tested
    // below. A single leg passes through the middle of its own bounding box, so it must cross that
    // point.
    for (int y = 20; y < 440; ++y)
        for (int x = 75; x < 640; ++x) legPixels += routeImg.pixel(x, y) == 0xFF55FF;  // colour 13
    EXPECT_GT(legPixels, 300);
    // Size Map's window: the route's middle lies in the chart's middle.
    EXPECT_EQ(routeImg.pixel(357, 230), 0xFF55FF);
}

TEST(ChartCommandLine, AnOutputNameWithoutADotGetsThePictureExtension) {
    // The test stays in its own directory; runCommand gets this path instead, and the output names
    // are relative to it.
    cw::test::TempDir dir;
    const std::string window = " chart --window 48N 46N 123.5W 120W --data " + kNavData.string();
    struct Case {
        const char* out;
        const char* written;
    };
    // Only a name without a dot is extended. TRIP.X keeps its odd extension and still holds a PNG.
    for (const Case c : {Case{"TRIP", "TRIP.PNG"}, Case{"trip.png", "trip.png"}, Case{"TRIP.X", "TRIP.X"}}) {
        std::string out;
        ASSERT_EQ(cw::test::runCommand(kCirro + window + " -o " + c.out + " 2>&1", &out, dir.path()), 0) << out;
        EXPECT_TRUE(cw::test::readPng((dir.path() / c.written).string()).ok()) << c.out;
        // Where the name was extended, nothing may be left under the bare one.
        if (std::string(c.out) != c.written) EXPECT_FALSE(fs::exists(dir.path() / c.out)) << c.out;
    }
}
