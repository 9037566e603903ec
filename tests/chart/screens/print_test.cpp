// Chart printing: Print Chart sends the chart area as one page, an unready
// port prints nothing, and the Printer Setup dialog's choices.
#include <gtest/gtest.h>

#include "session/session.h"

#include <filesystem>

#include "chart/screens/print_commands.h"
#include "png_image.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;
using namespace cw::chart;

// Written by countProblem, which is a plain function and so can't reach the fixture's members.
int g_problems = 0;
platform::Framebuffer g_atProblem;
// Copies the whole screen at the moment of the problem, because the status text is gone again by
// the time printChartCommand returns.
void countProblem() {
    ++g_problems;
    g_atProblem = ui::kit().framebuffer();
}

class PrintChartTest : public UiTest {
protected:
    cw::session::Session session{dir.path()};
    PrintChartTest() {
        g_problems = 0;
        ui::setPrinterProblemHandler(countProblem);
    }
    // Every colour somewhere in the chart area, in diagonal bands.
    static void paintScreen() {
        // Bands 7 pixels wide and 5 high: at 14,10 the colour is 2 + 2 = 4. The framebuffer
        // belongs to the running kit, so start must come first.
        platform::Framebuffer& fb = ui::kit().framebuffer();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) fb.set(x, y, static_cast<uint8_t>((x / 7 + y / 5) % 16));
    }
    // How a colour should print: 7 and 15 white, 14 as a checker, the rest black. dx and dy count
    // from the page's corner, not the screen's. Row 0 uses 0xAA, so dx 0 is black and dx 1 white;
    // row 1 uses 0x55 and swaps them. A checker pixel is thus black where dx + dy is even.
    static bool patternBlack(int colour, int dx, int dy) {
        if (colour == 7 || colour == 15) return false;
        if (colour == 14) return ((dy % 2 == 0 ? 0xAA : 0x55) >> (7 - dx % 8)) & 1;
        return true;
    }
    // Counts colour 0 in the status line's strip. paintScreen puts that colour there too, so a
    // count of 0 after printing means the strip was really cleared.
    int statusTextPixels(const platform::Framebuffer& fb) const {
        int n = 0;
        for (int y = 455; y < 471; ++y)
            for (int x = 85; x < 300; ++x) n += fb.at(x, y) == 0;
        return n;
    }
};

TEST_F(PrintChartTest, PageHoldsExactlyTheChartArea) {
    start("");
    paintScreen();
    ui::PrinterSettings s;
    s.model = 2;  // the PNG device of the built-in table
    ui::setPrinterSettings(s);
    EXPECT_EQ(printChartCommand(session), 2);
    Image page = readPng((dir.path() / "PRINTOUT/PRN00001.PNG").string());
    ASSERT_EQ(page.width, 561);
    ASSERT_EQ(page.height, 424);
    // This is the live screen, read after printing, so the comparison also relies on the command
    // leaving the chart area as it was painted.
    const platform::Framebuffer& fb = ui::kit().framebuffer();
    int wrong = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            wrong += (page.pixel(x, y) == kBlack) != patternBlack(fb.at(kPrintLeft + x, kPrintTop + y), x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "PRINTOUT"), fs::directory_iterator()), 1);
    EXPECT_EQ(statusTextPixels(fb), 0) << "the status line is cleared afterwards";
    EXPECT_EQ(g_problems, 0);
}

TEST_F(PrintChartTest, PostScriptPageTakesTheOrientation) {
    start("");
    paintScreen();
    ui::PrinterSettings s;
    // Landscape. The model keeps its default, the PostScript device.
    s.mode = 1;
    ui::setPrinterSettings(s);
    EXPECT_EQ(printChartCommand(session), 2);
    const std::string ps = dir.read("PRINTOUT/PRN00001.PS");
    EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos);
    // Width, height, polarity and matrix, as PostScript's imagemask takes them. The matrix flips
    // the picture: the top of the unit square, y = 1, maps to row -424 + 424 = 0.
    EXPECT_NE(ps.find("561 424 true [561 0 0 -424 0 424]"), std::string::npos);
}

TEST_F(PrintChartTest, UnreadyPortShowsTheProblemAndPrintsNothing) {
    dir.write("blocker", "a file where the folder should be");
    dir.write("PRINTERS.CFG", "LPT1 = folder blocker/out\n");
    start("");
    paintScreen();
    for (int port : {0, 1, 2}) {  // LPT1 blocked; LPT2 and LPT3 lead nowhere
        // The constructor clears the count once per test, but this loop needs it per port.
        g_problems = 0;
        ui::PrinterSettings s;
        s.port = port;
        ui::setPrinterSettings(s);
        // A successful print returns 2 as well, so only the handler's count and the absent files
        // tell the two apart.
        EXPECT_EQ(printChartCommand(session), 2);
        EXPECT_EQ(g_problems, 1) << port;
        // "One Moment Please" was up while the printer was asked.
        EXPECT_GT(statusTextPixels(g_atProblem), 50) << port;
    }
    // Nor may the page fall back to the folder that serves when no port is configured.
    EXPECT_FALSE(fs::exists(dir.path() / "PRINTOUT"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "blocker"));
}

TEST(PrintScale, TextAndReadBack) {
    EXPECT_EQ(scaleText(1.0), " 1.000");
    EXPECT_EQ(scaleText(0.25), " 0.250");
    EXPECT_EQ(scaleText(10.0), "10.000");
    // Values from 0.1 to 10 pass and text after the number is ignored, so 2.5x reads as 2.5. Words
    // that a C number parser would take, nan and inf, are refused.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{" 1.000", true, 1.0}, {"0.5", true, 0.5}, {"2.5x", true, 2.5}, {"10", true, 10.0},
                 {"0.1", true, 0.1},    {"0.05", false, 0}, {"10.5", false, 0}, {"", false, 0},
                 {"abc", false, 0},     {"-1", false, 0},   {"nan", false, 0},  {"inf", false, 0}};
    for (const Case& c : cases) {
        // No valid scale is -7, so finding it afterwards shows that refused text left the caller's
        // value alone.
        double v = -7;
        EXPECT_EQ(parseScale(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -7) << c.text;
    }
}

class PrinterSetupTest : public UiTest {};

TEST_F(PrinterSetupTest, ChoicesComeBackOnOk) {
    // The third device with Down twice, LANDSCAPE, LPT3, the scales typed.
    start("key Down\nkey Down\nclick 335 219\nclick 475 271\n"
          "click 432 130\ntype 0.5\nkey Tab\ntype 2\nkey Tab\nshot setup.png\nkey Alt-O\n");
    // The defaults start on the first device, so two Downs reach index 2.
    ui::PrinterSettings s;
    ASSERT_TRUE(printerSetupDialog(s));
    EXPECT_EQ(s.model, 2);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.port, 2);
    EXPECT_DOUBLE_EQ(s.scaleH, 0.5);
    EXPECT_DOUBLE_EQ(s.scaleV, 2.0);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

TEST_F(PrinterSetupTest, ListFollowsTheMouseAndShowsTheCurrentChoice) {
    // Start on the second device and LPT2: a click on the first row picks it.
    start("key Shift-F10\nclick 100 108\nkey Enter\n");
    platform::Framebuffer seen;
    // A lambda without captures can use a static local but not seen itself, hence the pointer.
    static platform::Framebuffer* keep = &seen;
    // Shift-F10 in the script calls this before the click, so seen holds the dialog as it opened,
    // with the second device still chosen.
    ui::setPrintScreenHandler([] { *keep = ui::kit().framebuffer(); });
    ui::PrinterSettings s;
    s.model = 1;
    s.port = 1;
    ASSERT_TRUE(printerSetupDialog(s));
    // The handler writes into seen, so it must be gone before this test returns.
    ui::setPrintScreenHandler(nullptr);
    EXPECT_EQ(s.model, 0);
    EXPECT_EQ(s.port, 1);
    // The second row was highlighted (white on blue) and LPT2's button filled.
    EXPECT_EQ(seen.at(270, 128), 1);
    EXPECT_EQ(seen.at(405, 272), 1);
    // LPT1's button stays white, so just the chosen port is filled.
    EXPECT_EQ(seen.at(335, 272), 15);
}

TEST_F(PrinterSetupTest, BadScaleIsRefusedAndEscChangesNothing) {
    // Alt-O is refused because of abc. The first Esc closes the message and the second the dialog,
    // which then returns false.
    start("click 432 130\ntype abc\nkey Alt-O\nkey Esc\nkey Esc\n");
    ui::PrinterSettings s;
    s.model = 1;
    s.scaleH = 1.5;
    EXPECT_FALSE(printerSetupDialog(s));
    EXPECT_EQ(s.model, 1);
    EXPECT_DOUBLE_EQ(s.scaleH, 1.5);
}

}  // namespace
}  // namespace cw::test
