// The message table, the 28-character word wrap and both boxes.
#include "ui/messages.h"

#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

// Checks message texts from lookup through wrapping to the boxes on screen. The table and wrap
// tests need no screen; the box tests script the keys first, because a box call returns only once
// it is answered. To see a box while it is up, they install a print-screen hook that copies the
// framebuffer into g_seen, then test pixels after the box has closed. Hooks and printer settings
// outlive a call, so tests put them back.
TEST(MessageTable, NumbersKeepTheirPlacesAndGapsStayEmpty) {
    EXPECT_EQ(messageText(0), "WARNING! You need to select at least two waypoints.");
    EXPECT_EQ(messageText(32), "You can not have more than 50 waypoints in your route.");
    EXPECT_EQ(messageText(35), "write-protected diskette");
    EXPECT_EQ(messageText(47), "general failure");
    EXPECT_EQ(messageText(57),
              "There is a problem with the printer, please check the printer settings and the printer.");
    EXPECT_EQ(messageText(65), "You are about to exit the program, do you really want to quit?");
    EXPECT_EQ(messageText(68), "Do you want to abandon the input of this aircraft?");
    // Eight of these are unused numbers inside the table; -1 and 71 lie just outside it and must
    // also give an empty text.
    for (int gap : {15, 19, 33, 48, 50, 61, 69, 70, -1, 71}) EXPECT_TRUE(messageText(gap).empty()) << gap;
    int shown = 0;
    for (int i = 0; i < kMessageCount; ++i) shown += !messageText(i).empty();
    // With the eight gaps, 63 texts account for numbers 0 to 70, so a lost or misplaced text
    // changes the count.
    EXPECT_EQ(shown, 63);
}

struct WrapCase {
    const char* text;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAtTheLastBlankWithin28) { EXPECT_EQ(wrapMessage(GetParam().text), GetParam().lines); }

// The first text is exactly 28 characters and stays whole. A 29th character that is a blank
// becomes the break and leaves an empty last line; a 29th letter sends the break back to the blank
// after 21 characters. The blank at a break is dropped, and an empty text still gives one line.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    ::testing::Values(
        WrapCase{"abcdefghij abcdefghij abcdef", {"abcdefghij abcdefghij abcdef"}},
        WrapCase{"abcdefghij abcdefghij abcdef ", {"abcdefghij abcdefghij abcdef", ""}},
        WrapCase{"abcdefghij abcdefghij abcdefg", {"abcdefghij abcdefghij", "abcdefg"}},
        WrapCase{"You are about to exit the program, do you really want to quit?",
                 {"You are about to exit the", "program, do you really want", "to quit?"}},
        // A word longer than a line is cut rather than lost.
        WrapCase{"abcdefghijabcdefghijabcdefghijXY", {"abcdefghijabcdefghijabcdefgh", "ijXY"}},
        WrapCase{"", {""}}));

class BoxTest : public UiTest {};

struct AnswerCase {
    const char* script;
    int answer;
};

class AnswerTest : public BoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ConfirmationAnswers) {
    start(GetParam().script);
    EXPECT_EQ(askYesNo(kMsgExit, kAskWarning), GetParam().answer);
    EXPECT_EQ(topWindow(), nullptr);
    int x, y;
    // The click that answered must be used up, or the screen below would receive it.
    EXPECT_FALSE(takeLeftPress(x, y));
}

// Enter alone gives 0 because the focus starts on "No"; Tab first moves it to "Yes". The last case
// shows that unrelated keys leave the box open.
INSTANTIATE_TEST_SUITE_P(Keys, AnswerTest,
                         ::testing::Values(AnswerCase{"key Esc\n", 0}, AnswerCase{"key Enter\n", 0},
                                           AnswerCase{"key y\n", 1}, AnswerCase{"key Y\n", 1},
                                           AnswerCase{"key Alt-Y\n", 1}, AnswerCase{"key n\n", 0},
                                           AnswerCase{"key Tab\nkey Enter\n", 1},
                                           AnswerCase{"click 260 310\n", 1}, AnswerCase{"click 360 310\n", 0},
                                           AnswerCase{"key q\nkey F10\nkey y\n", 1}));

// The print-screen key works inside every box; its hook takes a copy of
// the screen while the box is up.
platform::Framebuffer g_seen;
void keepScreen() { g_seen = kit().framebuffer(); }

// Both corners are included, so 180..460 by 130..250 covers 281 x 121 pixels.
int colourCount(const platform::Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += fb.at(x, y) == colour;
    return n;
}

TEST_F(BoxTest, ProblemBoxShowsTheWrappedTextAndRestoresTheScreen) {
    // Shift-F10 must come before Enter, since the hook can copy the box only while it is open.
    start("shot problem.png\nkey Shift-F10\nkey Enter\n");
    setPrintScreenHandler(keepScreen);
    showMessage(kMsgTooManyWaypoints);
    setPrintScreenHandler(nullptr);
    // Box 300..700 x 300..500 virtual: pixels 192..448 x 144..240.
    EXPECT_EQ(g_seen.at(193, 200), 1);   // frame
    // Virtual units scale by 0.64 across and 0.48 down: 300 becomes pixel 192 or 144.
    EXPECT_EQ(g_seen.at(300, 150), 1);   // title bar
    EXPECT_EQ(g_seen.at(440, 230), 14);  // body
    // Two lines in colour 4 from (210, 170) at 16-pixel spacing.
    EXPECT_GT(colourCount(g_seen, 210, 170, 440, 185, 4), 20);
    EXPECT_GT(colourCount(g_seen, 210, 186, 440, 201, 4), 20);
    // The text wraps to 26 and 27 characters, so a third row must stay bare.
    EXPECT_EQ(colourCount(g_seen, 200, 202, 440, 236, 4), 0);
    // The text lies on yellow, the title in yellow on blue.
    EXPECT_GT(colourCount(g_seen, 192, 145, 448, 160, 14), 10);
    EXPECT_EQ(topWindow(), nullptr);
    // start() painted the screen in colour 15. The area reaches past the box on all sides, so
    // leftovers at its edges would show too.
    EXPECT_EQ(colourCount(kit().framebuffer(), 180, 130, 460, 250, 15), 281 * 121);
    EXPECT_TRUE(shotExists("problem.png"));
}

TEST_F(BoxTest, ProblemBoxGrowsToHoldALongText) {
    // Five lines (a fuel-stop problem) and a text too long for the screen.
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"No airport lies within 50 NM of leg KSEA-KJFK before the fuel falls below the reserve: plan a stop "
         "yourself or carry more fuel.",
         5},
        {[] {
             std::string s;  // 30 lines of 21 characters
             for (int i = 0; i < 30; ++i) s += "abcdefghij abcdefghij ";
             return s;
         }(),
         18},
    };
    for (const Case& c : cases) {
        start("key Shift-F10\nkey Enter\n");
        setPrintScreenHandler(keepScreen);
        showProblemText(c.text);
        setPrintScreenHandler(nullptr);
        const int last_top = 170 + 16 * (c.lines - 1), bottom = last_top + 16 + 6;
        // The last line drawn stands on the box's body, the frame closes below it.
        EXPECT_GT(colourCount(g_seen, 210, last_top, 440, last_top + 15, 4), 10) << c.lines;
        EXPECT_EQ(colourCount(g_seen, 194, last_top + 16, 446, bottom - 2, 4), 0) << c.lines;
        EXPECT_EQ(g_seen.at(300, bottom), 1) << c.lines;  // the frame's bottom edge
        EXPECT_EQ(g_seen.at(193, last_top + 8), 1) << c.lines;
        EXPECT_EQ(g_seen.at(440, last_top + 8), 14) << c.lines;
        EXPECT_LE(bottom, 479);
        EXPECT_EQ(topWindow(), nullptr);
    }
}

TEST_F(BoxTest, ConfirmationBoxLayout) {
    start("shot confirm.png\nkey Shift-F10\nkey n\n");
    setPrintScreenHandler(keepScreen);
    askYesNo(kMsgExit, kAskWarning);
    setPrintScreenHandler(nullptr);
    // Box 300..700 x 300..700 virtual: pixels 192..448 x 144..336.
    EXPECT_EQ(g_seen.at(193, 330), 1);
    EXPECT_EQ(g_seen.at(400, 300), 14);
    // Three lines of text.
    EXPECT_GT(colourCount(g_seen, 210, 202, 440, 217, 4), 10);
    // Text rows start at 170, 186 and 202; the third ends at 217, and nothing may follow before
    // the buttons.
    EXPECT_EQ(colourCount(g_seen, 200, 218, 440, 296, 4), 0);
    // "No" at (350, 304) has the focus frame, "Yes" at (250, 304) has none.
    EXPECT_EQ(g_seen.at(352, 301), 0);
    EXPECT_EQ(g_seen.at(252, 301), 14);
    EXPECT_EQ(g_seen.at(352, 306), 7);
    EXPECT_EQ(g_seen.at(252, 306), 7);
    EXPECT_TRUE(shotExists("confirm.png"));
}

TEST_F(BoxTest, ConfirmationBoxGrowsToHoldALongTextAndItsButtonsFollow) {
    // Twelve lines, and a text too long for the screen (cut to sixteen).
    auto lines = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "abcdefghij abcdefghij ";
        return s;
    };
    const struct {
        std::string text;
        int lines;
    } cases[] = {{lines(12), 12}, {lines(30), 16}};
    for (const auto& c : cases) {
        start("key Shift-F10\nkey y\n");
        setPrintScreenHandler(keepScreen);
        EXPECT_EQ(askYesNoText(c.text, kAskWarning), 1) << c.lines;
        setPrintScreenHandler(nullptr);
        const int last_top = 170 + 16 * (c.lines - 1), buttons = last_top + 16 + 8;
        EXPECT_GT(colourCount(g_seen, 210, last_top, 440, last_top + 15, 4), 10) << c.lines;
        EXPECT_EQ(g_seen.at(193, last_top + 8), 1) << "the frame runs beside the last line: " << c.lines;
        // The buttons stand under the text, the box closes under them.
        EXPECT_EQ(g_seen.at(352, buttons + 6), 7) << c.lines;
        EXPECT_EQ(g_seen.at(252, buttons + 6), 7) << c.lines;
        EXPECT_EQ(colourCount(g_seen, 194, last_top + 16, 446, buttons + 24, 4), 0) << c.lines;
        EXPECT_EQ(g_seen.at(300, buttons + 31), 1) << c.lines;
        EXPECT_LE(buttons + 32, 479);
        EXPECT_EQ(topWindow(), nullptr);
    }
}

// Boxes that come up while one of their kind is open: the print-screen key
// inside the first box raises the second.
std::vector<platform::Framebuffer> g_screens;
int g_inner = -1;
void raiseProblem() {
    g_screens.push_back(kit().framebuffer());
    if (g_screens.size() == 1) showProblemText("Second");
}
void raiseQuestion() {
    if (g_inner < 0) g_inner = askYesNoText("Second?", kAskWarning);
}

TEST_F(BoxTest, AProblemRaisedWhileOneIsOpenIsShownAfterIt) {
    g_screens.clear();
    start("key Shift-F10\nkey Enter\nkey Shift-F10\nkey Enter\n");
    setPrintScreenHandler(raiseProblem);
    showMessage(kMsgTooManyWaypoints);
    setPrintScreenHandler(nullptr);
    ASSERT_EQ(g_screens.size(), 2u) << "the second problem has its own box";
    // Message 32 takes two lines, "Second" one.
    EXPECT_GT(colourCount(g_screens[0], 210, 186, 440, 201, 4), 20);
    EXPECT_GT(colourCount(g_screens[1], 210, 170, 440, 185, 4), 10);
    EXPECT_EQ(colourCount(g_screens[1], 210, 186, 440, 201, 4), 0);
    EXPECT_EQ(topWindow(), nullptr);
    EXPECT_EQ(colourCount(kit().framebuffer(), 180, 130, 460, 250, 15), 281 * 121);
}

TEST_F(BoxTest, AQuestionAskedWhileOneIsOpenWaitsForThePilotsAnswer) {
    g_inner = -1;
    start("key Shift-F10\nkey y\nkey n\n");
    setPrintScreenHandler(raiseQuestion);
    EXPECT_EQ(askYesNo(kMsgExit, kAskWarning), 0) << "the outer question took the second key";
    setPrintScreenHandler(nullptr);
    EXPECT_EQ(g_inner, 1) << "the inner question took the first";
    EXPECT_EQ(topWindow(), nullptr);
    EXPECT_EQ(colourCount(kit().framebuffer(), 180, 130, 460, 340, 15), 281 * 211);
}

}  // namespace
}  // namespace cw::test

#include "ui/printer_channel.h"

namespace cw::test {
namespace {

TEST_F(BoxTest, PrinterProblemShowsMessage57) {
    installMessageHandlers();
    PrinterSettings nowhere;
    nowhere.port = 7;  // leads to no printer
    setPrinterSettings(nowhere);
    // The script must be ready before printerReady(), which shows the box itself and waits for Esc
    // before returning false.
    start("key Shift-F10\nkey Esc\n");
    setPrintScreenHandler(keepScreen);
    EXPECT_FALSE(printerReady());
    setPrintScreenHandler(nullptr);
    setPrinterProblemHandler(nullptr);
    setPrinterSettings(PrinterSettings{});
    EXPECT_EQ(g_seen.at(440, 230), 14);
    // Message 57 wraps to four lines.
    EXPECT_GT(colourCount(g_seen, 210, 218, 440, 233, 4), 10);
    EXPECT_EQ(wrapMessage(messageText(kMsgPrinterProblem)).size(), 4u);
}

TEST_F(BoxTest, CriticalErrorCodesShowTheirTexts) {
    // One Esc for each box; a box needing more input would exhaust the script and fail the test.
    start("key Esc\nkey Esc\n");
    showCriticalError(0);
    showCriticalError(99);  // out of range: general failure
    // Code 12 lands on message 47, so the critical error texts begin at 35, "write-protected
    // diskette".
    EXPECT_EQ(messageText(kMsgFirstCriticalError + 12), "general failure");
}

}  // namespace
}  // namespace cw::test
