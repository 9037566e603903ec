// Printing in whole runs of the program: Printer Setup's choices are kept in
// SETUP.DAT and used after a restart, Print Chart prints the chart as the
// screen shows it, and an unready port shows message 57.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "png_image.h"
#include "chart/display_profile.h"
#include "session/settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(CIRRO_BINARY_DIR) + "/src/shell/cirrowend";

void installResources(const fs::path& dir) {
    const fs::path data = CIRRO_SOURCE_DATA_DIR;
    for (const auto& e : fs::directory_iterator(data / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir / e.path().filename());
    fs::copy_file(data / "BDRV.PDT", dir / "BDRV.PDT");
}

// Runs a restart (mode B: no picture, no welcome) with the script; the
// script ends by leaving through File/Exit.
int run(const std::string& script, std::string& output, const std::string& env = "") {
    std::ofstream("script.txt") << script << "key Alt-F\nkey x\ntype y\n";
    return cw::test::runCommand(env + " timeout 60 " + kProgram + " B --script script.txt 2>&1", &output);
}

// What a screenshot colour prints as: white (7, 15), the checker (14), black.
int printedAs(unsigned rgb) {
    if (rgb == cw::test::kWhite || rgb == cw::test::kLightGrey) return 0;
    if (rgb == cw::test::kYellow) return 2;
    return 1;
}

TEST(PrintingProgram, SetupSurvivesARestartAndPrintChartUsesIt) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    dir.write("PRINTERS.CFG", "LPT2 = folder OUT2\n");
    std::string out;
    // File / Printer Setup: the PNG device (third), LANDSCAPE, LPT2, OK.
    ASSERT_EQ(run("key Alt-F\nkey p\nkey Down\nkey Down\nclick 335 219\nclick 405 271\nkey Alt-O\n", out), 0)
        << out;
    auto bytes = cw::platform::readWholeFile("SETUP.DAT");
    ASSERT_TRUE(bytes);
    const cw::session::Settings s = cw::session::decodeSetup(*bytes);
    EXPECT_EQ(s.printerModel, 2);
    EXPECT_EQ(s.printMode, 1);
    EXPECT_EQ(s.printerPort, 1);

    // The next run prints through LPT2 as a PNG page of the chart area.
    ASSERT_EQ(run("key Alt-O\nkey p\nshot screen.png\n", out), 0) << out;
    cw::test::Image page = cw::test::readPng("OUT2/PRN00001.PNG");
    ASSERT_EQ(page.width, 561);
    ASSERT_EQ(page.height, 424);
    cw::test::Image screen = cw::test::readPng("screen.png");
    ASSERT_TRUE(screen.ok());
    int wrong = 0, black = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const int want = printedAs(screen.pixel(79 + x, 16 + y));
            const bool isBlack = page.pixel(x, y) == cw::test::kBlack;
            black += isBlack;
            if (want != 2) wrong += isBlack != (want == 1);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(black, 0);  // the chart area's frame and edges at least
    EXPECT_FALSE(fs::exists("PRINTOUT"));
}

TEST(PrintingProgram, UnreadyPortShowsMessage57AndPrintsNothing) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    dir.write("blocker", "x");
    dir.write("PRINTERS.CFG", "LPT1 = folder blocker/out\n");
    std::string out;
    ASSERT_EQ(run("key Alt-O\nkey p\nshot problem.png\nkey Esc\nshot after.png\n", out), 0) << out;
    cw::test::Image box = cw::test::readPng("problem.png");
    ASSERT_TRUE(box.ok());
    // The problem box (virtual 300,300 to 700,500) with its text in red.
    int red = 0;
    for (int y = 160; y < 236; ++y)
        for (int x = 200; x < 440; ++x) red += box.pixel(x, y) == cw::test::kRed;
    EXPECT_GT(red, 200);
    cw::test::Image after = cw::test::readPng("after.png");
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.pixel(300, 200), cw::test::kWhite);  // closed again
    EXPECT_TRUE(fs::is_regular_file("blocker"));
    EXPECT_FALSE(fs::exists("PRINTOUT"));
}

TEST(PrintingProgram, ALetterPagePrintsOnThePilotsPaper) {
    using cw::platform::PaperSize;
    struct Case {
        const char* env;  // tests run in the C locale unless a case says otherwise
        PaperSize chosen;
        const char* page_size;
    } cases[] = {
        {"", PaperSize::FromLocale, "/PageSize [612 792]"},
        {"", PaperSize::A4, "/PageSize [595 842]"},
        {"env -u LC_ALL LC_PAPER=de_DE.UTF-8", PaperSize::FromLocale, "/PageSize [595 842]"},
        {"env -u LC_ALL LC_PAPER=de_DE.UTF-8", PaperSize::Letter, "/PageSize [612 792]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " " + std::string(cw::platform::paperSizeName(c.chosen)));
        cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
        installResources(dir.path());
        dir.write("PRINTERS.CFG", "LPT1 = folder OUT\n");
        cw::session::Settings s;  // the first device: the PostScript Letter page
        s.paperSize = c.chosen;
        const std::vector<uint8_t> setup = cw::session::encodeSetup(s);
        dir.write("SETUP.DAT", std::string(setup.begin(), setup.end()));
        std::string out;
        ASSERT_EQ(run("key Alt-O\nkey p\n", out, c.env), 0) << out;
        const std::string ps = dir.read("OUT/PRN00001.PS");
        EXPECT_NE(ps.find(c.page_size), std::string::npos) << ps.substr(0, 400);
    }
}

TEST(PrintingProgram, TheUnitsDialogKeepsWhatIsChosenAndCancelKeepsIt) {
    using cw::platform::DateOrder;
    using cw::platform::FuelUnit;
    using cw::platform::PaperSize;
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    auto kept = [] {
        auto bytes = cw::platform::readWholeFile("SETUP.DAT");
        return bytes ? cw::session::decodeSetup(*bytes) : cw::session::Settings{};
    };
    std::string out;
    // Chart / Preferences, Units (Alt-U): litres, A4, DD/MM, OK, OK.
    const std::string units = "key Alt-C\nkey p\nkey Alt-U\n";
    ASSERT_EQ(run(units + "click 366 180\nclick 366 206\nclick 366 232\nkey Alt-O\nkey Alt-O\n", out), 0) << out;
    EXPECT_EQ(kept().fuelUnit, FuelUnit::Litres);
    EXPECT_EQ(kept().paperSize, PaperSize::A4);
    EXPECT_EQ(kept().dateOrder, DateOrder::DayMonth);
    // Back to the locale's fuel unit, then Esc: nothing changes.
    ASSERT_EQ(run(units + "click 210 180\nkey Esc\nkey Alt-O\n", out), 0) << out;
    EXPECT_EQ(kept().fuelUnit, FuelUnit::Litres);
    // And with OK it does.
    ASSERT_EQ(run(units + "click 210 180\nkey Alt-O\nkey Alt-O\n", out), 0) << out;
    EXPECT_EQ(kept().fuelUnit, FuelUnit::FromLocale);
    EXPECT_EQ(kept().paperSize, PaperSize::A4);
}

}  // namespace
