// The real window under a private X server: its size, what it shows (the
// scaled frame and the cursor over it), and the keys and clicks it hears.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "x_session.h"

namespace cw::test {
namespace {

// Probe colours: screen colours 4, 2, 1, 14 and 15.
const Rgb kRed{170, 0, 0}, kGreen{0, 170, 0}, kBlue{0, 0, 170}, kYellow{255, 255, 85},
    kWhite{255, 255, 255};
// The program's status-box hint.
const Rgb kGrey{170, 170, 170};

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("Xvfb") || !haveTool("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
        x.emplace();
        ASSERT_TRUE(x->ok()) << x->error();
    }

    // Starts `argv` and waits for its window; fills `win`.
    void startAndFind(const std::vector<std::string>& argv, const std::string& ready) {
        ASSERT_TRUE(x->startProgram(argv, dir.path().string()));
        ASSERT_TRUE(x->waitForOutput(ready)) << x->output();
        auto id = x->findWindow("Cirrowend");
        ASSERT_TRUE(id) << "no window titled Cirrowend";
        windowId = *id;
        auto g = x->geometry(windowId);
        ASSERT_TRUE(g);
        win = *g;
    }

    // Root-window position of a screen pixel of the program at scale 2.
    std::string at(int px, int py) const {
        return std::to_string(win.x + 2 * px + 1) + " " + std::to_string(win.y + 2 * py + 1);
    }
    Rgb shown(const Picture& p, int wx, int wy) const { return p.at(win.x + wx, win.y + wy); }

    template <class F>
    Picture settledShot(const std::string& name, F&& settled) {
        return settledScreenshot(*x, (dir.path() / name).string(), settled);
    }

    // The program itself at scale 2 with its fonts and the bundled data, on
    // its chart; the picture once drawn.
    Picture startProgramOnChart() {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts"))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
        for (const auto& e : fs::directory_iterator(fs::path(CIRRO_BINARY_DIR) / "navdata"))
            fs::create_symlink(e.path(), dir.path() / e.path().filename());
        startAndFind({CIRRO_E2E_PROGRAM, "B", "--scale", "2"}, "");
        // The pointer in the window gives it the keyboard; Esc closes the
        // obsolete-data caution the first redraw may show (the bundled data
        // is from 2013) and does nothing on the chart without one.
        xdo("mousemove --sync " + at(30, 200));
        x->run("xdotool windowfocus --sync " + windowId);
        xdo("key Escape");
        // Drawn: the status box shows its pan hint in light grey, and the
        // picture has stopped changing.
        Picture before = settledShot("chart.png", [&](const Picture& p) { return shown(p, 2 * 550, 2 * 470) == kGrey; });
        EXPECT_EQ(shown(before, 2 * 550, 2 * 470), kGrey);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return settledShot("chart.png", [&](const Picture&) { return true; });
    }

    void xdo(const std::string& args) {
        std::string out;
        ASSERT_EQ(x->run("xdotool " + args, &out), 0) << args << ": " << out;
    }

    TempDir dir;
    std::optional<XSession> x;
    std::string windowId;
    WindowGeometry win;
};

TEST_F(WindowTest, ProbeShowsItsFrameScaledAndHearsKeysAndClicks) {
    startAndFind({CIRRO_E2E_PROBE, "--scale", "2"}, "ready");
    EXPECT_EQ(win.width, 1280);
    EXPECT_EQ(win.height, 960);

    Picture pic = settledShot("before.png", [&](const Picture& p) {
        return shown(p, 100, 100) == kRed;
    });
    EXPECT_EQ(shown(pic, 100, 100), kRed);
    EXPECT_EQ(shown(pic, 1000, 100), kGreen);
    EXPECT_EQ(shown(pic, 100, 900), kBlue);
    // Screen pixel (600, 400) is exactly the 2 x 2 block at (1200, 800).
    for (auto [wx, wy] : {std::pair{1200, 800}, {1201, 800}, {1200, 801}, {1201, 801}})
        EXPECT_EQ(shown(pic, wx, wy), kYellow) << wx << "," << wy;
    for (auto [wx, wy] : {std::pair{1199, 800}, {1202, 800}, {1200, 799}, {1200, 802}})
        EXPECT_EQ(shown(pic, wx, wy), kBlue) << wx << "," << wy;

    // Pointer into the window (so it has the keyboard), then keys and clicks.
    xdo("mousemove --sync " + at(400, 100));
    x->run("xdotool windowfocus --sync " + windowId);
    xdo("key a shift+a shift+Tab ctrl+k alt+f F10 Return BackSpace Up Delete");
    xdo("mousemove --sync " + at(200, 150) + " click 1");
    xdo("mousemove --sync " + at(500, 50) + " click 3");
    ASSERT_TRUE(x->waitForOutput("press x=500 y=50 buttons=2")) << x->output();
    ASSERT_TRUE(x->waitForOutput("release x=500 y=50 buttons=0")) << x->output();

    const std::string expected =
        "key char=97 scan=0x1E mods=0\n"
        "key char=65 scan=0x1E mods=2\n"
        "key char=0 scan=0x0F mods=2\n"
        "key char=0 scan=0x25 mods=4\n"
        "key char=0 scan=0x21 mods=8\n"
        "key char=0 scan=0x44 mods=0\n"
        "key char=13 scan=0x1C mods=0\n"
        "key char=8 scan=0x0E mods=0\n"
        "key char=0 scan=0x48 mods=0\n"
        "key char=0 scan=0x53 mods=0\n"
        "press x=200 y=150 buttons=1\n"
        "release x=200 y=150 buttons=0\n"
        "press x=500 y=50 buttons=2\n"
        "release x=500 y=50 buttons=0\n";
    EXPECT_NE(x->output().find(expected), std::string::npos) << x->output();

    // Let the probe present the last frame, then look: the left press left
    // its yellow mark, the cursor is drawn over the frame at the pointer,
    // and the echo lines are written in white on blue.
    pic = settledShot("after.png", [&](const Picture& p) {
        return shown(p, 2 * 505, 2 * 55) == kWhite && shown(p, 2 * 195, 2 * 145) == kYellow;
    });
    EXPECT_EQ(shown(pic, 2 * 195, 2 * 145), kYellow);
    EXPECT_EQ(shown(pic, 2 * 505, 2 * 55), kWhite);   // under the 16 x 16 cursor
    EXPECT_EQ(shown(pic, 2 * 530, 2 * 55), kGreen);   // beside it
    int white = 0;
    for (int wy = 2 * 260; wy < 2 * 276; ++wy)
        for (int wx = 16; wx < 600; ++wx) white += shown(pic, wx, wy) == kWhite;
    EXPECT_GT(white, 50) << "the first echo line is not on the screen";

    xdo("key Escape");
    EXPECT_EQ(x->waitProgramExit(), std::optional<int>(0));
    EXPECT_NE(x->output().find("bye"), std::string::npos);
}

// Only the changed part of the window is redrawn: where the cursor was, the
// frame shows again, and a change elsewhere leaves the rest as it was.
TEST_F(WindowTest, TheCursorLeavesNoTrailAndAChangeRedrawsOnlyItsArea) {
    startAndFind({CIRRO_E2E_PROBE, "--scale", "2"}, "ready");
    settledShot("start.png", [&](const Picture& p) { return shown(p, 100, 100) == kRed; });
    xdo("mousemove --sync " + at(500, 50));
    settledShot("first.png", [&](const Picture& p) { return shown(p, 2 * 505, 2 * 55) == kWhite; });
    xdo("mousemove --sync " + at(100, 150));
    Picture pic = settledShot("moved.png", [&](const Picture& p) {
        return shown(p, 2 * 105, 2 * 155) == kWhite && shown(p, 2 * 505, 2 * 55) == kGreen;
    });
    // The whole old 16 x 16 box is the green of the frame again.
    int left = 0;
    for (int wy = 2 * 50; wy < 2 * 66; ++wy)
        for (int wx = 2 * 500; wx < 2 * 516; ++wx) left += shown(pic, wx, wy) != kGreen;
    EXPECT_EQ(left, 0) << "cursor pixels left behind";
    EXPECT_EQ(shown(pic, 2 * 120, 2 * 155), kRed);  // beside the cursor's new place

    // A left press marks a small square and echoes a line; the pattern
    // around both, the single yellow pixel and the cursor stay.
    xdo("click 1");
    pic = settledShot("clicked.png", [&](const Picture& p) {
        return shown(p, 2 * 95, 2 * 145) == kYellow && shown(p, 2 * 105, 2 * 155) == kWhite;
    });
    EXPECT_EQ(shown(pic, 2 * 95, 2 * 145), kYellow);
    EXPECT_EQ(shown(pic, 2 * 90, 2 * 145), kRed);
    EXPECT_EQ(shown(pic, 2 * 99, 2 * 145), kRed);
    EXPECT_EQ(shown(pic, 1200, 800), kYellow);
    EXPECT_EQ(shown(pic, 1000, 100), kGreen);
    ASSERT_TRUE(x->waitForOutput("press x=100 y=150 buttons=1")) << x->output();
    x->run("xdotool windowfocus --sync " + windowId);
    xdo("key Escape");
    EXPECT_EQ(x->waitProgramExit(), std::optional<int>(0)) << x->output();
}

TEST_F(WindowTest, AQuitRequestLeaves) {
    startAndFind({CIRRO_E2E_PROBE, "--scale", "1"}, "ready");
    EXPECT_EQ(win.width, 640);
    EXPECT_EQ(win.height, 480);
    ASSERT_TRUE(x->closeWindow(windowId));
    EXPECT_EQ(x->waitProgramExit(), std::optional<int>(0)) << x->output();
    EXPECT_NE(x->output().find("leave"), std::string::npos) << x->output();
}

// The exit status is what the batch file acts on, so a close must end with 0
// every time, also with several windows closing at once on a busy machine
// (where a close once lost a race with a message SDL sends the window from
// a second X connection, and Xlib ended the program with status 1).
TEST(WindowClose, ManyQuitRequestsAtOnceAllLeaveWithStatusZero) {
    if (!haveTool("Xvfb") || !haveTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    constexpr int kAtOnce = 24, kRounds = 5;
    TempDir dir;
    std::vector<std::unique_ptr<XSession>> xs;
    for (int i = 0; i < kAtOnce; ++i) {
        xs.push_back(std::make_unique<XSession>("700x500x24"));
        ASSERT_TRUE(xs.back()->ok()) << xs.back()->error();
    }
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> windows;
        for (int i = 0; i < kAtOnce; ++i) {
            // A folder of its own for each program's log.
            const auto work = dir.path() / (std::to_string(round) + "-" + std::to_string(i));
            std::filesystem::create_directory(work);
            ASSERT_TRUE(xs[i]->startProgram({CIRRO_E2E_PROBE, "--scale", "1"}, work.string()));
        }
        for (auto& x : xs) {
            ASSERT_TRUE(x->waitForOutput("ready")) << x->output();
            auto id = x->findWindow("Cirrowend");
            ASSERT_TRUE(id) << "no window titled Cirrowend";
            windows.push_back(*id);
        }
        // All closes at once, so that the programs end side by side.
        std::vector<std::thread> closers;
        std::vector<char> closed(kAtOnce, 0);
        for (int i = 0; i < kAtOnce; ++i)
            closers.emplace_back([&, i] { closed[i] = xs[i]->closeWindow(windows[i]); });
        for (auto& t : closers) t.join();
        for (int i = 0; i < kAtOnce; ++i) ASSERT_TRUE(closed[i]) << "window " << i;
        for (auto& x : xs) {
            EXPECT_EQ(x->waitProgramExit(), std::optional<int>(0)) << "round " << round << ": " << x->output();
            EXPECT_NE(x->output().find("leave"), std::string::npos) << x->output();
        }
    }
}

// How many of a grid of chart pixels differ between two pictures.
int chartChanges(const Picture& a, const Picture& b, const WindowGeometry& win) {
    int n = 0;
    for (int y = 30; y < 430; y += 5)
        for (int x = 80; x < 635; x += 5) n += a.at(win.x + 2 * x, win.y + 2 * y) != b.at(win.x + 2 * x, win.y + 2 * y);
    return n;
}

TEST_F(WindowTest, ChartZoomsToADraggedBoxAndPansWithCtrlRight) {
    Picture before = startProgramOnChart();
    ASSERT_EQ(shown(before, 2 * 550, 2 * 470), kGrey);

    xdo("mousemove --sync " + at(150, 100));
    x->run("xdotool windowfocus --sync " + windowId);
    xdo("mousedown 1");
    xdo("mousemove --sync " + at(200, 150));
    xdo("mousemove --sync " + at(250, 200));
    xdo("mouseup 1");
    // Away from the chart, so the pointer hides no pixel the test compares.
    xdo("mousemove --sync " + at(30, 200));
    const Picture zoomed = settledShot("zoomed.png", [&](const Picture& p) {
        return chartChanges(before, p, win) > 100 && shown(p, 2 * 550, 2 * 470) == kGrey;
    });
    EXPECT_GT(chartChanges(before, zoomed, win), 100) << "the dragged box did not zoom the chart";

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Picture settled = settledShot("zoomed2.png", [&](const Picture&) { return true; });
    xdo("key ctrl+Right");
    const Picture panned = settledShot("panned.png", [&](const Picture& p) {
        return chartChanges(settled, p, win) > 100;
    });
    EXPECT_GT(chartChanges(settled, panned, win), 100) << "Ctrl+Right did not pan the chart";
}

// Closing the program's window asks the Exit question; yes ends the
// program, with status 0 (the batch file then runs nothing more).
TEST_F(WindowTest, ClosingTheProgramsWindowAsksExitAndYesEndsWithStatusZero) {
    const Picture chart = startProgramOnChart();
    ASSERT_EQ(shown(chart, 2 * 550, 2 * 470), kGrey);
    ASSERT_TRUE(x->closeWindow(windowId));
    settledShot("question.png", [&](const Picture& p) { return chartChanges(chart, p, win) > 50; });
    x->run("xdotool windowfocus --sync " + windowId);
    xdo("key y");
    EXPECT_EQ(x->waitProgramExit(), std::optional<int>(0)) << x->output();
}

TEST(SdlBackend, WithoutADisplayOpenFailsWithAPlainMessage) {
    // Each test runs in its own process, so the environment change stays here.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto backend = platform::makeSdlBackend(2);
    ASSERT_TRUE(backend);
    std::string error;
    EXPECT_FALSE(backend->open(error));
    EXPECT_EQ(error.rfind("cannot open a display: ", 0), 0u) << error;
    EXPECT_NE(error.find(" \u2014 try --headless"), std::string::npos) << error;
}

}  // namespace
}  // namespace cw::test
