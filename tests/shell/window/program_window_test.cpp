// cirrowend as a pilot meets it: a 1280 x 960 window that shows the main
// screen, opens a menu on Alt-F, asks before it closes, and after a disk
// error starts again with the route the pilot was working on.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "sample_data.h"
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

    TempDir dir{TempDir::Cwd::Enter};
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

// A disk error in the window: the problem is said, the program shuts down
// and starts again (mode B) with the route the pilot was working on, never
// with the route of an older hand-over whose TEMP.DAT is still there.
TEST(CriticalErrorWindow, TheRestartKeepsTheRouteInProgressNotAnOlderHandOvers) {
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    if (runCommand("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
    if (!bundledDatabaseBuilt()) GTEST_SKIP() << "no bundled database built";
    TempDir dir{TempDir::Cwd::Enter};
    installProgramFiles(dir.path());
    auto run = [](const std::string& command) {
        std::string out;
        EXPECT_EQ(runCommand(command + " 2>&1", &out), 0) << command << ": " << out;
    };
    run(kCirroProgram + " route new KSEA KPDX -o OLD.RTE");
    run(kCirroProgram + " route new KPDX KBFI -o OTHER.RTE");
    auto script = [&](const std::string& args, const std::string& text) {
        std::ofstream("script.txt") << text;
        return runCommand("timeout 60 " + kProgram + " " + args + " --no-xms --script script.txt >/dev/null 2>&1");
    };
    // PREFS.DAT written once (past the picture, the welcome and the data-age
    // caution), then kept on a medium that becomes write-protected; the old
    // hand-over's session, with OLD's route.
    const std::string pastTheStart = "key Space\nkey Esc\nidle 1\nkey Enter\n";
    ASSERT_EQ(script("", pastTheStart + "key Alt-C\nkey p\nkey Esc\nidle 1\nkey Alt-F\nkey x\nkey y\n"), 0);
    ASSERT_EQ(script("B", "key Alt-F\nkey o\ntype OLD\nkey Enter\nidle 1\nkey Alt-W\nkey c\n"), 3);
    ASSERT_TRUE(fs::exists("TEMP.DAT"));
    fs::create_directory("disk");
    fs::rename("PREFS.DAT", "disk/PREFS.DAT");
    fs::create_symlink("disk/PREFS.DAT", "PREFS.DAT");

    XSession x;
    ASSERT_TRUE(x.ok()) << x.error();
    // A normal start, which leaves TEMP.DAT alone.
    ASSERT_TRUE(x.startProgram({"/usr/bin/unshare", "-m", "sh", "-c",
                                "mount --bind disk disk && mount -o remount,bind,ro disk && exec " + kProgram +
                                    " --no-xms"},
                               dir.path().string()));
    auto id = x.findWindow("Cirrowend");
    ASSERT_TRUE(id) << x.output();
    std::string window = *id;
    auto g = x.geometry(window);
    ASSERT_TRUE(g);
    auto shown = [&](const Picture& p, int px, int py) { return p.at(g->x + 2 * px, g->y + 2 * py); };
    auto shot = [&](auto&& settled) { return settledScreenshot(x, (dir.path() / "shot.png").string(), settled); };
    auto keys = [&](const std::string& what) {
        std::string out;
        EXPECT_EQ(x.run("xdotool " + what, &out), 0) << what << ": " << out;
    };
    auto yellowBox = [&](const Picture& p) { return shown(p, 320, 200) == kYellow; };
    auto mainScreen = [&](const Picture& p) { return shown(p, 300, 8) == kWhite && shown(p, 320, 200) == kWhite; };
    keys("windowfocus --sync " + window);
    keys("key --window " + window + " space");
    shot([&](const Picture& p) { return shown(p, 530, 345) == kYellow; });  // the welcome dialog
    keys("key --window " + window + " Escape");
    shot([&](const Picture& p) { return shown(p, 320, 165) == Rgb{170, 0, 0}; });  // the caution's red frame
    keys("key --window " + window + " Return");
    shot(mainScreen);
    keys("key --window " + window + " alt+f o");
    keys("type --window " + window + " OTHER");
    keys("key --window " + window + " Return");
    shot(mainScreen);
    // Chart Preferences cancelled rewrites PREFS.DAT: "write-protected diskette".
    keys("key --window " + window + " alt+c p");
    shot([&](const Picture& p) { return shown(p, 320, 60) != kWhite; });  // the preferences window
    keys("key --window " + window + " Escape");
    Picture problem = shot(yellowBox);
    EXPECT_TRUE(yellowBox(problem)) << x.output();
    // The press alone: the program ends on it, and a release sent after it
    // could find the window gone.
    keys("keydown --window " + window + " Return");

    // The restart, in mode B, takes back the session saved for it (and
    // removes it); its window shows OTHER's route.
    ASSERT_TRUE(XSession::waitUntil(20000, [] { return !fs::exists("TEMP.DAT"); })) << x.output();
    id = x.findWindow("Cirrowend");
    ASSERT_TRUE(id) << x.output();
    window = *id;
    g = x.geometry(window);
    ASSERT_TRUE(g);
    Picture back = shot(mainScreen);
    EXPECT_TRUE(mainScreen(back)) << "no question or problem after the restart: " << x.output();
    keys("windowfocus --sync " + window);
    keys("key --window " + window + " alt+f v");
    shot([&](const Picture& p) { return shown(p, 330, 84) == Rgb{0, 0, 170}; });  // the file dialog's title bar
    keys("type --window " + window + " KEPT");
    keys("key --window " + window + " alt+s");
    EXPECT_TRUE(XSession::waitUntil(10000, [] { return fs::exists("KEPT.RTE"); })) << x.output();
    keys("key --window " + window + " alt+f x");
    shot(yellowBox);
    keys("keydown --window " + window + " y");
    EXPECT_EQ(x.waitProgramExit(), std::optional<int>(0)) << x.output();
    EXPECT_TRUE(dir.read("KEPT.RTE") == dir.read("OTHER.RTE")) << "not the route in progress came back";
    EXPECT_FALSE(dir.read("KEPT.RTE") == dir.read("OLD.RTE")) << "the old hand-over's route came back";
}

}  // namespace
}  // namespace cw::test
