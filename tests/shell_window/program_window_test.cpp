// cirrowend as a pilot meets it: a 1280 x 960 window that shows the main
// screen, opens a menu on Alt-F, and asks before it closes.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "x_session.h"

namespace fs = std::filesystem;

namespace cw::test {
namespace {

const std::string kProgram = std::string(CIRRO_BINARY_DIR) + "/src/shell/cirrowend";
const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kYellow{255, 255, 85};

class ProgramWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("Xvfb") || !haveTool("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
        const fs::path data = CIRRO_SOURCE_DATA_DIR;
        for (const auto& e : fs::directory_iterator(data / "fonts"))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
        x.emplace();
        ASSERT_TRUE(x->ok()) << x->error();
        // A restart (mode B): straight to the main screen.
        ASSERT_TRUE(x->startProgram({kProgram, "B", "--no-xms"}, dir.path().string()));
        auto id = x->findWindow("Cirrowend");
        ASSERT_TRUE(id) << "no window titled Cirrowend; output: " << x->output();
        windowId = *id;
        auto g = x->geometry(windowId);
        ASSERT_TRUE(g);
        win = *g;
    }
    void TearDown() override {
        if (x) x->stopProgram();
    }

    // The window's pixel of screen pixel (px, py) at scale 2.
    Rgb shown(const Picture& p, int px, int py) const { return p.at(win.x + 2 * px, win.y + 2 * py); }

    // The whole main screen is up: menu bar and chart area drawn.
    bool mainScreenUp(const Picture& p) const {
        return shown(p, 300, 8) == kWhite && shown(p, 300, 200) == kWhite;
    }

    template <class F>
    Picture settledShot(F&& settled) {
        return settledScreenshot(*x, (dir.path() / "shot.png").string(), settled);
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

TEST_F(ProgramWindow, ShowsTheMainScreenScaledAndOpensTheFileMenu) {
    EXPECT_EQ(win.width, 1280);
    EXPECT_EQ(win.height, 960);
    // Menu bar white with its black rule on row 16; the Route panel's blue frame.
    Picture main = settledShot([&](const Picture& p) { return mainScreenUp(p); });
    EXPECT_EQ(shown(main, 300, 8), kWhite);
    EXPECT_EQ(shown(main, 300, 16), kBlack);
    EXPECT_EQ(shown(main, 300, 200), kWhite);  // chart area

    xdo("windowfocus --sync " + windowId);
    xdo("key --window " + windowId + " alt+f");
    // The File menu: "New" highlighted white on black, at row 21 under the title.
    Picture menu = settledShot([&](const Picture& p) { return shown(p, 130, 30) == kBlack; });
    EXPECT_EQ(shown(menu, 130, 30), kBlack);
    EXPECT_EQ(shown(menu, 140, 140), kWhite);  // inside the pull-down, below its items

    // "x" chooses Exit, the question comes up, "y" ends the program.
    xdo("key --window " + windowId + " x");
    Picture ask = settledShot([&](const Picture& p) { return shown(p, 320, 260) == kYellow; });
    EXPECT_EQ(shown(ask, 320, 260), kYellow);
    // The press alone: the program ends on it, and a release sent after it
    // could find the window gone (xdotool then fails with BadWindow).
    xdo("keydown --window " + windowId + " y");
    auto status = x->waitProgramExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

TEST_F(ProgramWindow, ClosingTheWindowAsksTheExitQuestion) {
    settledShot([&](const Picture& p) { return mainScreenUp(p); });
    ASSERT_TRUE(x->closeWindow(windowId));
    Picture ask = settledShot([&](const Picture& p) { return shown(p, 320, 260) == kYellow; });
    EXPECT_EQ(shown(ask, 320, 260), kYellow) << x->output();
    // "n": the program goes on.
    xdo("windowfocus --sync " + windowId);
    xdo("key --window " + windowId + " n");
    Picture back = settledShot([&](const Picture& p) { return shown(p, 320, 260) == kWhite; });
    EXPECT_EQ(shown(back, 320, 260), kWhite);
    EXPECT_FALSE(x->waitProgramExit(300));
}

TEST_F(ProgramWindow, TheSystemEndsTheProgramWithoutAQuestion) {
    struct Case {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const Case& c : cases) {
        if (c.sig != SIGTERM) {
            // A fresh program for each signal.
            ASSERT_TRUE(x->startProgram({kProgram, "B", "--no-xms"}, dir.path().string()));
            auto id = x->findWindow("Cirrowend");
            ASSERT_TRUE(id);
            windowId = *id;
        }
        settledShot([&](const Picture& p) { return mainScreenUp(p); });
        // Inside a dialog too: the File menu's Exit question is up.
        if (c.sig == SIGHUP) {
            xdo("windowfocus --sync " + windowId);
            xdo("key --window " + windowId + " alt+f");
            xdo("key --window " + windowId + " x");
            settledShot([&](const Picture& p) { return shown(p, 320, 260) == kYellow; });
        }
        ASSERT_TRUE(x->signalProgram(c.sig)) << c.name;
        EXPECT_EQ(x->waitProgramExit(1000), std::optional<int>(0)) << c.name << "\n" << x->output();
    }
}

}  // namespace
}  // namespace cw::test
