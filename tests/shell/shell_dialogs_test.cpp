// The shell's dialogs: welcome, the Route panel, Exit, About, Chart
// Preferences and the pilot's name, through scripted input.
#include <fstream>

#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "shell/user_name.h"
#include "shell/welcome.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::shell;
using namespace cw::chart;
using cw::session::FileLoad;

platform::Framebuffer g_seen;
void keepScreen() { g_seen = ui::kit().framebuffer(); }

int colourCount(const platform::Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += fb.at(x, y) == colour;
    return n;
}

class ShellDialogTest : public UiTest {
protected:
    cw::session::Session session{dir.path()};

    // The session's menu bar, whose ticks the panel's icons show.
    MenuItem* findMenuItem(CommandId id) { return cw::shell::findMenuItem(mainMenuBar(session), id); }
    void drawPanelIcons() { cw::shell::drawPanelIcons(mainMenuBar(session)); }
};

struct WelcomeCase {
    const char* keys;
    bool quickPlan;
};

class WelcomeTest : public ShellDialogTest, public ::testing::WithParamInterface<WelcomeCase> {};

TEST_P(WelcomeTest, ButtonsChooseTheStart) {
    start(GetParam().keys);
    EXPECT_EQ(showWelcomeDialog(), GetParam().quickPlan);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, WelcomeTest,
                         ::testing::Values(WelcomeCase{"key Alt-Q\n", true}, WelcomeCase{"key q\n", true},
                                           WelcomeCase{"key Enter\n", true}, WelcomeCase{"key Alt-C\n", false},
                                           WelcomeCase{"key Tab\nkey Enter\n", false},
                                           WelcomeCase{"key Esc\n", false}, WelcomeCase{"click 290 322\n", true},
                                           WelcomeCase{"click 400 322\n", false}));

TEST_F(ShellDialogTest, WelcomeDialogLayout) {
    start("shot welcome.png\nkey Shift-F10\nkey Esc\n");
    ui::setPrintScreenHandler(keepScreen);
    showWelcomeDialog();
    ui::setPrintScreenHandler(nullptr);
    // 150,150 to 850,750 virtual: pixels 96..544 x 72..360, frame 6, body 14.
    EXPECT_EQ(g_seen.at(97, 200), 6);
    EXPECT_EQ(g_seen.at(543, 200), 6);
    EXPECT_EQ(g_seen.at(130, 80), 6);
    EXPECT_EQ(g_seen.at(530, 350), 14);
    EXPECT_EQ(g_seen.at(95, 200), 15);
    // Thirteen lines of black text from y 100 at 16-pixel spacing, then
    // "Select Startup:" at (100, 315).
    for (int k = 0; k < 13; ++k) EXPECT_GT(colourCount(g_seen, 100, 100 + 16 * k, 520, 115 + 16 * k, 0), 30) << k;
    EXPECT_GT(colourCount(g_seen, 100, 315, 220, 330, 0), 30);
    EXPECT_EQ(colourCount(g_seen, 100, 308, 240, 314, 0), 0);
}

TEST_F(ShellDialogTest, RoutePanelAndIcons) {
    start("");
    openRoutePanel(session);
    drawPanelIcons();
    // 0,35 to 116,999 virtual: pixels 0..74 x 16..479.
    EXPECT_EQ(px(2, 300), 1);
    EXPECT_EQ(px(72, 300), 1);
    EXPECT_EQ(px(76, 300), 15);
    EXPECT_GT(colourCount(ui::kit().framebuffer(), 5, 17, 70, 33, 1), 100);
    // Mode icons on row 376: the normal mode shown inverted.
    EXPECT_GT(colourCount(ui::kit().framebuffer(), 8, 376, 21, 387, 1), 20);
    EXPECT_GT(colourCount(ui::kit().framebuffer(), 30, 376, 43, 387, 1), 5);
    // Pan arrows between rows 445 and 479.
    EXPECT_GT(colourCount(ui::kit().framebuffer(), 15, 445, 60, 478, 1), 20);
    findMenuItem(CommandId::InsertWaypoint)->check = 1;
    drawPanelIcons();
    findMenuItem(CommandId::InsertWaypoint)->check = 0;
    EXPECT_GT(colourCount(ui::kit().framebuffer(), 52, 376, 65, 387, 1), 40);
    closeRoutePanel();
    EXPECT_EQ(px(2, 300), 15);
}

struct ExitCase {
    const char* keys;
    int result;
};

class ExitTest : public ShellDialogTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, AsksTheExitQuestion) {
    start(GetParam().keys);
    EXPECT_EQ(exitCommand(session), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitTest,
                         ::testing::Values(ExitCase{"key y\n", 0}, ExitCase{"key n\n", 2}, ExitCase{"key Esc\n", 2},
                                           ExitCase{"key Enter\n", 2}));

TEST_F(ShellDialogTest, AboutBoxShowsVersionAndDataDate) {
    const char cycle41[2] = {41, 0};
    dir.write("APT.DAT", std::string(cycle41, 2));
    EXPECT_EQ(aboutDataLine(session), "NavData Effective: 01/06/94");
    EXPECT_EQ(aboutVersionLine(), "Version 3.04");
    start("shot about.png\nkey Shift-F10\nkey Enter\n");
    ui::setPrintScreenHandler(keepScreen);
    EXPECT_EQ(aboutCommand(session), 2);
    ui::setPrintScreenHandler(nullptr);
    // "Version 3.04" starts at x 240 on row 200, in blue on white.
    EXPECT_GT(colourCount(g_seen, 240, 200, 336, 215, 1), 40);
    EXPECT_EQ(colourCount(g_seen, 230, 200, 239, 215, 1), 0);
    EXPECT_GT(colourCount(g_seen, 150, 216, 430, 231, 1), 40);
}

TEST_F(ShellDialogTest, AboutCreditLinesStartBetween148And228) {
    start("key Shift-F10\nkey Esc\n");
    ui::setPrintScreenHandler(keepScreen);
    EXPECT_EQ(aboutCommand(session), 2);
    ui::setPrintScreenHandler(nullptr);
    // Credit lines from row 120 at 16-pixel spacing, each starting at x 148..228.
    int lines = 0;
    for (int y = 120; y < 200; y += 16) {
        int first = -1;
        for (int x = 140; x < 440 && first < 0; ++x)
            if (colourCount(g_seen, x, y, x, y + 15, 1) > 0) first = x;
        if (first < 0) continue;
        ++lines;
        EXPECT_GE(first, 148) << "row " << y;
        EXPECT_LE(first, 230) << "row " << y;
    }
    EXPECT_GE(lines, 1);
}

TEST_F(ShellDialogTest, PreferencesRunwayFieldStoresHundreds) {
    session.activeProfile() = defaultPreferences()[3];
    // Click into the runway field, type 3000, OK with Alt-O.
    start("click 480 190\ntype 3000\nkey Alt-O\n");
    EXPECT_EQ(chartPreferencesDialog(session, 5.0), 1);
    EXPECT_EQ(session.activeProfile().aptMinRunway_100ft, 30);
    EXPECT_EQ(formatHundreds(session.activeProfile().aptMinRunway_100ft), " 3000");
    // Saved into the level of a 5-degree span (level 3).
    EXPECT_EQ(session.loadPrefs(), FileLoad::Read);
    EXPECT_EQ(session.preferences()[3].aptMinRunway_100ft, 30);
}

TEST_F(ShellDialogTest, PreferencesCheckBoxesToggleAndCancelRestores) {
    session.activeProfile() = defaultPreferences()[3];
    session.activeProfile().userWaypoints = 0;  // so that the click below crosses the box
    const DisplayProfile before = session.activeProfile();
    // VOR DISPLAY off, LOW class off, user waypoints on, then Esc.
    start("click 124 107\nclick 204 146\nclick 364 332\nshot prefs.png\nkey Shift-F10\nkey Esc\n");
    ui::setPrintScreenHandler(keepScreen);
    EXPECT_EQ(chartPreferencesDialog(session, 5.0), 2);
    ui::setPrintScreenHandler(nullptr);
    EXPECT_EQ(session.activeProfile(), before);
    // While the dialog was up the boxes showed the toggled state.
    EXPECT_EQ(colourCount(g_seen, 123, 106, 128, 111, 1), 0);  // VOR DISPLAY cleared
    EXPECT_GT(colourCount(g_seen, 363, 331, 368, 336, 1), 3);  // USER WAYPOINTS crossed
    // Cancelling still wrote the file, with the unchanged profile.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "PREFS.DAT"));
}

TEST_F(ShellDialogTest, PreferencesOkKeepsToggles) {
    session.activeProfile() = defaultPreferences()[3];
    start("click 124 107\nclick 204 146\nkey Alt-O\n");
    EXPECT_EQ(chartPreferencesDialog(session, 5.0), 1);
    EXPECT_EQ(session.activeProfile().vorDisplay, 0);
    EXPECT_EQ(session.activeProfile().vorClasses, kVorHigh | kVorLow);
}

TEST_F(ShellDialogTest, PreferencesCheckBoxesAnswerTabAndEnter) {
    session.activeProfile() = defaultPreferences()[3];
    // Enter on the focused VOR DISPLAY box, Tab to IDENTIFIER, Enter, OK.
    start("key Enter\nkey Tab\nkey Enter\nkey Alt-O\n");
    EXPECT_EQ(chartPreferencesDialog(session, 5.0), 1);
    EXPECT_EQ(session.activeProfile().vorDisplay, 0);
    EXPECT_EQ(session.activeProfile().vorIdent, 0);
    EXPECT_EQ(session.activeProfile().vorClasses, kVorHigh);
}

TEST_F(ShellDialogTest, PreferencesCheckBoxesIgnoreTypedLetters) {
    session.activeProfile() = defaultPreferences()[3];
    const DisplayProfile before = session.activeProfile();
    start("type dihlDIHL \nkey Esc\n");
    EXPECT_EQ(chartPreferencesDialog(session, 5.0), 2);
    EXPECT_EQ(session.activeProfile(), before);
}

TEST_F(ShellDialogTest, PilotNameIsSaved) {
    start("type Jane Pilot\nkey Enter\n");
    EXPECT_EQ(userNameCommand(session), 2);
    EXPECT_EQ(session.userName(), "Jane Pilot");
    std::ifstream in(dir.path() / "USER.NAM");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Jane Pilot");
}

}  // namespace
}  // namespace cw::test
