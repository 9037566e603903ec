/*
 * Runs the printer channel end to end and checks what comes out: spool files in a folder, decoded
 * PNG pages, PostScript text, or the input of a fake lp command. The fixture gives the tests a
 * fresh problem counter, a temporary directory for relative paths and a way to choose port, device
 * and scale. Text goes through printerReady, printText and endPrintJob, and the output is read
 * after the job has ended; screen pictures are complete as soon as the call returns. Picture tests
 * paint known colour bands first, so each page dot can be predicted from its position.
 */
#include "ui/printer_channel.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/printer.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"

namespace fs = std::filesystem;
using namespace cw::ui;
using cw::platform::PrinterDestination;
using Kind = cw::platform::PrinterDestination::Kind;

namespace {

// Counts calls of the problem handler. It lives outside the fixture, so SetUp has to clear it or
// one test's reports would show up in the next.
int g_problems = 0;
void countProblem() { ++g_problems; }

class PrinterTest : public ::testing::Test {
protected:
    Context context;  // the channel's settings and job are the test's own

    void SetUp() override {
        g_problems = 0;
        setPrinterProblemHandler(countProblem);
    }
    // A failed ASSERT leaves the test body early, possibly with a job still open. Ending it here
    // closes it while the context and the temporary directory still exist.
    void TearDown() override { (void)endPrintJob(); }
    // Ports count from zero, so usePort(1) means LPT2. The model picks an entry of the device
    // table, and one scale serves both axes. Settings not named here, such as the page mode, keep
    // their defaults.
    void usePort(int port, int model = 0, double scale = 1.0) {
        PrinterSettings s;
        s.port = port;
        s.model = model;
        s.scaleH = s.scaleV = scale;
        setPrinterSettings(s);
    }
    // Returns 0 for a folder that was never created, as opening a directory iterator on it would
    // throw. Subfolders count as one entry and are not entered.
    static int filesIn(const fs::path& folder) {
        if (!fs::is_directory(folder)) return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
};

TEST(PrinterConfig, PortsAndTheirDefaults) {
    struct Case {
        const char* text;
        Kind kinds[3];
        const char* targets[3];
    } cases[] = {
        {"", {Kind::Folder, Kind::None, Kind::None}, {"PRINTOUT", "", ""}},
        {"LPT2 = folder out\n", {Kind::Folder, Kind::Folder, Kind::None}, {"PRINTOUT", "out", ""}},
        {"# office\r\nlpt1 = QUEUE office-1  # laser\r\nLPT3=folder /tmp/my prints\n",
         {Kind::Queue, Kind::None, Kind::Folder},
         {"office-1", "", "/tmp/my prints"}},
        {"LPT1 = queue -x\n", {Kind::None, Kind::None, Kind::None}, {"", "", ""}},
        {"LPT1 = queue a;rm\n", {Kind::None, Kind::None, Kind::None}, {"", "", ""}},
        {"LPT1 = printer foo\nLPT4 = folder x\nLPT2 folder y\n",
         {Kind::None, Kind::None, Kind::None},
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        auto ports = cw::platform::parsePrinterConfig(c.text);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(ports[p].kind, c.kinds[p]) << c.text << " LPT" << p + 1;
            EXPECT_EQ(ports[p].target, c.targets[p]) << c.text << " LPT" << p + 1;
            // A port without a destination must say why, whether its line was rejected or it was
            // simply not configured: in the first case LPT2 and LPT3 have no line at all and still
            // need a problem text.
            if (c.kinds[p] == Kind::None) {
                EXPECT_FALSE(ports[p].problem.empty()) << c.text;
            }
        }
    }
}

TEST_F(PrinterTest, TextReportReachesTheFolderByteForByte) {
    dir.write("PRINTERS.CFG", "LPT2 = folder spool\n");
    usePort(1);
    // The explicit length 13 keeps the embedded NUL and what follows it; built from the bare
    // literal, the string would stop after "tab". Together with 0x01 and 0xFF this shows that the
    // text passes through unchanged.
    const std::string lines[] = {"NAVIGATION LOG\r\n", std::string("\x01\xFF\t tab\0nul\r\n", 13), "\r\n"};
    ASSERT_TRUE(printerReady());
    for (const std::string& l : lines) printText(l);
    EXPECT_TRUE(endPrintJob());
    EXPECT_EQ(dir.read("spool/PRN00001.TXT"), lines[0] + lines[1] + lines[2]);

    // The next job gets the next number; nothing leaks from the first.
    ASSERT_TRUE(printerReady());
    printText("second\r\n");
    EXPECT_TRUE(endPrintJob());
    EXPECT_EQ(dir.read("spool/PRN00002.TXT"), "second\r\n");
    EXPECT_EQ(filesIn("spool"), 2);
    EXPECT_EQ(g_problems, 0);
}

TEST_F(PrinterTest, DefaultPortPrintsToThePrintoutFolder) {
    // Printing opens the job by itself; a call to printerReady is optional.
    printText("no readiness test first\r\n");
    EXPECT_TRUE(endPrintJob());
    EXPECT_EQ(dir.read("PRINTOUT/PRN00001.TXT"), "no readiness test first\r\n");
}

TEST_F(PrinterTest, UnreadyDestinationReportsOnceAndSendsNothing) {
    dir.write("blocker", "a file where a folder should be");
    dir.write("PRINTERS.CFG",
              "LPT1 = folder blocker/out\nLPT2 = queue no_such_queue_here\nLPT3 = fax 123\n");
    // Ports 0 to 2 fail for different reasons: a folder path that runs through a regular file, an
    // unknown queue and an unknown kind. 3 and -1 are outside the three ports. The failed
    // readiness test and the three lines after it make one report together, while the screen print
    // is a separate job and adds the second.
    for (int port : {0, 1, 2, 3, -1}) {
        g_problems = 0;
        usePort(port);
        EXPECT_FALSE(printerReady()) << port;
        for (int i = 0; i < 3; ++i) printText("line\r\n");
        EXPECT_TRUE(endPrintJob()) << port;
        EXPECT_EQ(g_problems, 1) << port;
        EXPECT_FALSE(printScreen()) << port;
        EXPECT_EQ(g_problems, 2) << port;
    }
    // The file in the way must survive, and the output must not be diverted to the default folder.
    EXPECT_TRUE(fs::is_regular_file("blocker"));
    EXPECT_FALSE(fs::exists("PRINTOUT"));
}

// Decodes a page image, checking that it is a 1-bit grey PNG.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    bool black(int x, int y) const { return grey[static_cast<size_t>(y) * width + x] < 128; }
};
Image readPng(const std::string& path) {
    Image img;
    auto bytes = cw::platform::readWholeFile(path);
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so 33 bytes are needed before the
    // header can be examined. Bit depth is at 8 + 8 + 4 + 4 = 24, with the colour type after it.
    // They are read raw because the libpng calls below expand the samples to 8 bits and hide the
    // stored depth. On failure the image has width 0, which the callers assert on before they look
    // at any dot.
    if (!bytes || bytes->size() < 33) return img;
    EXPECT_EQ((*bytes)[24], 1) << "bit depth";
    EXPECT_EQ((*bytes)[25], PNG_COLOR_TYPE_GRAY);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) return img;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_GRAY;
    img.width = static_cast<int>(image.width);
    img.height = static_cast<int>(image.height);
    img.grey.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.grey.data(), 0, nullptr)) return Image{};
    return img;
}

// Colour bands 40 pixels wide: colour = x / 40.
void paintBands() {
    cw::platform::Framebuffer& fb = kit().framebuffer();
    for (int y = 0; y < cw::platform::kScreenHeight; ++y)
        for (int x = 0; x < cw::platform::kScreenWidth; ++x) fb.set(x, y, static_cast<uint8_t>(x / 40));
}

// Colours 7 and 15 leave the paper white, 14 gives a checkerboard and the others are solid black.
// For colour 14 at (0, 0), 0xAA >> 7 is 1, so black; at (1, 0), 0xAA >> 6 ends in 0, so white; row
// 1 starts from 0x55 and is the reverse. dx and dy are page dots, not screen pixels.
bool expectedBlack(int colour, int dx, int dy) {
    if (colour == 7 || colour == 15) return false;
    if (colour == 14) return ((dy % 2 == 0 ? 0xAA : 0x55) >> (7 - dx % 8)) & 1;
    return true;
}

TEST_F(PrinterTest, ScreenPageHasThePatternsApplied) {
    paintBands();
    usePort(0, 2);  // the PNG device of the built-in table
    int cursorBefore = kit().cursorVisible();
    ASSERT_TRUE(printScreen());
    EXPECT_EQ(kit().cursorVisible(), cursorBefore);
    Image img = readPng("PRINTOUT/PRN00001.PNG");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    for (int y : {0, 1, 2, 7, 8, 240, 479})
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(img.black(x, y), expectedBlack(x / 40, x, y)) << x << "," << y;
    EXPECT_EQ(g_problems, 0);
}

TEST_F(PrinterTest, ScaledRectangleRepeatsPatternsOnPageDots) {
    paintBands();
    // Both corners are included: 320 columns by 10 rows at scale 2 give 640 x 20 dots, and each
    // band is 80 dots wide. Colour 14 starts at dot 560, where 560 is black and 561 white. Had the
    // pattern been enlarged with the picture, both would be the same.
    usePort(0, 2, 2.0);
    // Columns 280-599: colours 7 to 14, rows 100-109.
    ASSERT_TRUE(printPicture(280, 100, 599, 109));
    Image img = readPng("PRINTOUT/PRN00001.PNG");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(img.black(x, y), expectedBlack(7 + x / 80, x, y)) << x << "," << y;
}

TEST_F(PrinterTest, PostScriptDevicePrintsAnImageMask) {
    paintBands();
    usePort(0, 0);
    ASSERT_TRUE(printScreen());
    std::string ps = dir.read("PRINTOUT/PRN00001.PS");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(ps.find("640 480 true [640 0 0 -480 0 480]"), std::string::npos);
    EXPECT_NE(ps.find("showpage"), std::string::npos);
    // The first row: colours 0-6 black (ff), 7 white (00), ..., 14 checker (aa).
    size_t data = ps.find("imagemask\n") + 10;
    std::string firstRow;
    for (size_t i = data; firstRow.size() < 160; ++i)
        if (ps[i] != '\n') firstRow += ps[i];
    EXPECT_EQ(firstRow.substr(0, 70), std::string(70, 'f'));
    EXPECT_EQ(firstRow.substr(70, 10), std::string(10, '0'));
    EXPECT_EQ(firstRow.substr(140, 10), "aaaaaaaaaa");
    EXPECT_EQ(firstRow.substr(150, 10), std::string(10, '0'));
}

TEST_F(PrinterTest, PostScriptPagePlacementAndOrientation) {
    // Letter with half-inch margins: 540 x 720 pt to print on. The screen
    // fills the width with its proportions kept (not 256 x 192 pt, the size
    // of 640 x 480 dots at 180 dpi, in a corner).
    usePort(0, 0);
    ASSERT_TRUE(printScreen());
    std::string portrait = dir.read("PRINTOUT/PRN00001.PS");
    EXPECT_NE(portrait.find("%%Orientation: Portrait"), std::string::npos);
    // 540 pt of width gives 540 x 480 / 640 = 405 pt of height. The picture hangs from the top
    // margin: 36 + 720 - 405 = 351.
    EXPECT_NE(portrait.find("36.000 351.000 translate\n540.000 405.000 scale"), std::string::npos);
    EXPECT_EQ(portrait.find("rotate"), std::string::npos);

    PrinterSettings s;
    s.mode = 1;
    setPrinterSettings(s);
    ASSERT_TRUE(printScreen());
    std::string landscape = dir.read("PRINTOUT/PRN00002.PS");
    EXPECT_NE(landscape.find("612 0 translate 90 rotate\n"), std::string::npos);
    EXPECT_NE(landscape.find("36.000 36.000 translate\n720.000 540.000 scale"), std::string::npos);

    // Too large for the page: shrunk into the margins, proportions kept.
    s.mode = 0;
    s.scaleH = s.scaleV = 4.0;
    setPrinterSettings(s);
    ASSERT_TRUE(printScreen());
    std::string big = dir.read("PRINTOUT/PRN00003.PS");
    EXPECT_NE(big.find("540.000 405.000 scale"), std::string::npos);
    // The larger scale still yields more dots, 640 x 4 by 480 x 4; only their size on paper is
    // limited.
    EXPECT_NE(big.find("2560 1920 true"), std::string::npos);

    // Scales below 1 print smaller, centred across; unequal ones stretch.
    struct Case {
        // At 0.5 the picture is 270 x 202.5 pt, with its left edge at 36 + (540 - 270) / 2 = 171
        // and its bottom at 756 - 202.5 = 553.5. At 2.0 by 1.0 it would be 1080 x 405 pt, so it is
        // halved to fit and lands where 1.0 by 0.5 does.
        double h, v;
        const char* placement;
    } cases[] = {{0.5, 0.5, "171.000 553.500 translate\n270.000 202.500 scale"},
                 {1.0, 0.5, "36.000 553.500 translate\n540.000 202.500 scale"},
                 {2.0, 1.0, "36.000 553.500 translate\n540.000 202.500 scale"}};
    // Three pages are already in the folder, so the next file is number 4.
    int n = 4;
    for (const Case& c : cases) {
        s.scaleH = c.h;
        s.scaleV = c.v;
        setPrinterSettings(s);
        ASSERT_TRUE(printScreen());
        char name[32];
        std::snprintf(name, sizeof name, "PRINTOUT/PRN%05d.PS", n++);
        EXPECT_NE(dir.read(name).find(c.placement), std::string::npos) << c.h << " x " << c.v;
    }
}

TEST_F(PrinterTest, PrintScreenInTheMiddleOfAReportLeavesItWhole) {
    ASSERT_TRUE(printerReady());
    printText("first half\r\n");
    ASSERT_TRUE(printScreen());
    printText("second half\r\n");
    EXPECT_TRUE(endPrintJob());
    // The picture gets number 1 although the report was started first: the report takes its number
    // when it ends. Both kinds of file share one sequence.
    EXPECT_TRUE(fs::exists("PRINTOUT/PRN00001.PS"));
    EXPECT_EQ(dir.read("PRINTOUT/PRN00002.TXT"), "first half\r\nsecond half\r\n");
}

TEST_F(PrinterTest, DeviceTableAndItsFallback) {
    bool fellBack = false;
    EXPECT_EQ(cw::platform::loadDeviceTable(".", &fellBack), cw::platform::builtinDevices());
    EXPECT_TRUE(fellBack);  // no BDRV.PDT here

    // The shipped table is what the generator writes.
    auto shipped = cw::platform::readWholeFile(std::string(CIRRO_SOURCE_DATA_DIR) + "/BDRV.PDT");
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(shipped->size() % cw::platform::kDeviceEntryBytes, 0u);
    EXPECT_EQ(cw::platform::decodeDeviceTable(*shipped), cw::platform::builtinDevices());
    fs::copy_file(std::string(CIRRO_SOURCE_DATA_DIR) + "/BDRV.PDT", "BDRV.PDT");
    EXPECT_EQ(cw::platform::loadDeviceTable(".", &fellBack), cw::platform::builtinDevices());
    EXPECT_FALSE(fellBack);

    std::vector<uint8_t> good = *shipped;
    std::vector<std::vector<uint8_t>> damaged = {
        {}, std::vector<uint8_t>(good.begin(), good.end() - 1), std::vector<uint8_t>(444, 0x41)};
    for (size_t at : {0u, 4u, 44u, 46u, 448u + 44u}) {
        // Each copy starts from the good table, so every one tests a single damaged spot.
        std::vector<uint8_t> d = good;
        d[at] = 0xFF;
        d[at + 1] = 0xFF;
        damaged.push_back(d);
    }
    for (const auto& d : damaged) {
        // Replaces the good copy made above. The last damaged table stays in place for the prints
        // that follow.
        ASSERT_TRUE(cw::platform::writeFileAtomically("BDRV.PDT", d));
        EXPECT_EQ(cw::platform::loadDeviceTable(".", &fellBack), cw::platform::builtinDevices());
        EXPECT_TRUE(fellBack) << d.size();
    }

    // With a damaged table the picture still prints through the built-in device.
    usePort(0, 2);
    EXPECT_TRUE(printScreen());
    EXPECT_TRUE(fs::exists("PRINTOUT/PRN00001.PNG"));
    usePort(0, 99);  // no such device: the first one
    EXPECT_TRUE(printScreen());
    EXPECT_TRUE(fs::exists("PRINTOUT/PRN00002.PS"));
}

// A stand-in spooler on PATH: lpstat answers for queue "office", lp records
// its arguments and the job.
class SpoolerTest : public PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        fs::create_directory("bin");
        // The paused queue also exits with 0, so the exit status alone cannot tell it from a ready
        // one; the difference is in the printed text.
        writeScript("bin/lpstat",
                    "#!/bin/sh\n"
                    "if [ \"$2\" = office ]; then echo \"printer office is idle.  enabled since now\"; exit 0; fi\n"
                    "if [ \"$2\" = paused ]; then echo \"printer paused disabled since now -\"; exit 0; fi\n"
                    "echo \"lpstat: Invalid destination name in list \\\"$2\\\".\" >&2; exit 1\n");
        writeScript("bin/lp", "#!/bin/sh\nprintf '%s|' \"$@\" > lp.args\ncat > lp.job\n");
        oldPath_ = std::getenv("PATH");
        // The fake commands come first, and the old path stays behind them because the lp script
        // itself needs cat.
        setenv("PATH", ((dir.path() / "bin").string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        PrinterTest::TearDown();
    }
    void writeScript(const char* name, const std::string& text) {
        dir.write(name, text);
        // Without the execute permission the scripts could not be run as commands.
        fs::permissions(name, fs::perms::owner_all);
    }
    std::string oldPath_;
};

TEST_F(SpoolerTest, QueueTakesTheJobThroughLp) {
    dir.write("PRINTERS.CFG", "LPT1 = queue office\nLPT2 = queue paused\nLPT3 = queue gone\n");
    ASSERT_TRUE(printerReady());
    printText("TO THE SPOOLER\r\n");
    EXPECT_TRUE(endPrintJob());
    EXPECT_EQ(dir.read("lp.job"), "TO THE SPOOLER\r\n");
    // The script writes a bar after each argument, so this means exactly three. No file name is
    // among them, as the job arrives on standard input.
    EXPECT_EQ(dir.read("lp.args"), "-s|-d|office|");
    EXPECT_EQ(g_problems, 0);

    for (int port : {1, 2}) {
        usePort(port);
        EXPECT_FALSE(printerReady()) << port;
    }
    EXPECT_EQ(g_problems, 2);
}

}  // namespace
