// The help viewer: its line reader, scrolling rules and the window through
// scripted keys.
#include "ui/help.h"

#include <filesystem>

#include "ui/input.h"
#include "ui/window.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(HelpLines, LineEndsAndLongLines) {
    const std::string seventy(70, 'a');
    const std::string hundred = std::string(79, 'b') + "XY" + std::string(19, 'c');
    const std::string text = seventy + "\r\n" + hundred + "\r\nunix\nlast";
    size_t pos = 0;
    EXPECT_EQ(readHelpLine(text, pos), seventy);
    EXPECT_EQ(readHelpLine(text, pos), std::string(79, 'b'));
    // The 80th and 81st characters are skipped; the rest is the next line.
    EXPECT_EQ(readHelpLine(text, pos), std::string(19, 'c'));
    EXPECT_EQ(readHelpLine(text, pos), "unix");
    EXPECT_EQ(readHelpLine(text, pos), "last");
    EXPECT_EQ(readHelpLine(text, pos), "");
    // Lines of 79 and 80 characters with a bare LF: never more than 79.
    const std::string lf = std::string(79, 'd') + "\n" + std::string(80, 'e') + "\nnext\n";
    pos = 0;
    EXPECT_EQ(readHelpLine(lf, pos), std::string(79, 'd'));
    EXPECT_EQ(readHelpLine(lf, pos), std::string(79, 'e'));
    EXPECT_EQ(readHelpLine(lf, pos), "next");
}

struct ScrollCase {
    int first, code, lines, expected;
};

class HelpScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(HelpScroll, StaysWithinTheText) {
    const ScrollCase& c = GetParam();
    EXPECT_EQ(helpScroll(c.first, c.code, c.lines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, HelpScroll,
                         ::testing::Values(ScrollCase{0, kNavPageForward, 10, 0}, ScrollCase{0, kNavLineForward, 10, 0},
                                           ScrollCase{0, kNavPageForward, 100, 19},
                                           ScrollCase{19, kNavPageForward, 40, 21},
                                           ScrollCase{21, kNavLineForward, 40, 21},
                                           ScrollCase{20, kNavLineForward, 40, 21},
                                           ScrollCase{21, kNavLineBack, 40, 20}, ScrollCase{10, kNavPageBack, 40, 0},
                                           ScrollCase{0, kNavLineBack, 40, 0}, ScrollCase{30, kNavPageBack, 40, 11}));

class HelpWindowTest : public UiTest {};

TEST_F(HelpWindowTest, TenLineFileNeverScrolls) {
    dir.write("HELP.TXT", lines(10));
    start("key PgDn\nkey Down\nclick 595 440\nshot help.png\nkey Esc\n");
    showHelp();
    EXPECT_EQ(helpLineCount(), 10);
    EXPECT_EQ(helpFirstLine(), 0);
    EXPECT_FALSE(helpOpen());
    EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(HelpWindowTest, PagingALongFile) {
    dir.write("HELP.TXT", lines(40));
    start("key PgDn\nkey PgDn\nkey Up\nshot help.png\nkey Esc\n");
    showHelp();
    EXPECT_EQ(helpLineCount(), 40);
    EXPECT_EQ(helpFirstLine(), 20);
    ASSERT_TRUE(shotExists("help.png"));
}

TEST_F(HelpWindowTest, F1InsideHelpDoesNothing) {
    dir.write("HELP.TXT", lines(3));
    // F1 from a key reader opens help; F1 inside it opens nothing more, so
    // one Esc is enough to get back.
    start("key F1\nkey F1\nkey F1\nkey Esc\nkey a\n");
    waitForInput(10);
    EXPECT_EQ(readKey(), key::F1);
    EXPECT_FALSE(helpOpen());
    waitForInput(10);
    EXPECT_EQ(readKey(), 'a');
}

TEST_F(HelpWindowTest, AMissingFileOpensAnEmptyWindowAndOneThatIsNoFileSaysSo) {
    start("key Esc\nkey Esc\n");
    showHelp();
    EXPECT_EQ(helpLineCount(), 0);
    std::filesystem::create_directory(dir.path() / "HELP.TXT");
    showHelp();
    EXPECT_EQ(helpLineCount(), 1);  // "HELP.TXT is not a file"
    EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(HelpWindowTest, OnlyTheFirst32KBAreShown) {
    std::string big;
    while (big.size() < 40000) big += std::string(60, 'x') + "\r\n";
    dir.write("HELP.TXT", big);
    start("key Esc\n");
    showHelp();
    EXPECT_EQ(helpLineCount(), 32768 / 62);
}

TEST_F(HelpWindowTest, PageIsDrawnInBlueOnWhite) {
    dir.write("HELP.TXT", "HHHH\r\nsecond\r\n");
    start("key Shift-F10\nkey Esc\n");
    static platform::Framebuffer seen;
    setPrintScreenHandler([] { seen = kit().framebuffer(); });
    showHelp();
    setPrintScreenHandler(nullptr);
    int blue = 0;
    for (int y = 60; y < 76; ++y)
        for (int x = 40; x < 72; ++x) blue += seen.at(x, y) == 1;
    EXPECT_GT(blue, 20);
    // Line 1 at y 80, nothing below line 2.
    int below = 0;
    for (int y = 100; y < 436; ++y)
        for (int x = 40; x < 560; ++x) below += seen.at(x, y) == 1;
    EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace cw::test
