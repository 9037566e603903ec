// The Output menu's windows on the headless screen: the costing report's
// window with its printout and file, the FAA form printed and saved alike,
// the ICAO form's two pages printed as pictures by one Print (saying "One
// Moment Please" while they go out), the Trimble picker and the export
// picker, and their refusals.
#include <gtest/gtest.h>

#include "session/session.h"

#include <filesystem>

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "png_image.h"
#include "aircraft/weight_balance.h"
#include "reports/costing.h"
#include "reports/exports.h"
#include "reports/flight_forms.h"
#include "reports/navlog.h"
#include "reports/screens/navlog_screen.h"
#include "reports/screens/output_commands.h"
#include "reports/trimble.h"
#include "route/gpx.h"
#include "route/route.h"
#include "ui/printer_channel.h"

namespace cw::reports {
namespace {

namespace fs = std::filesystem;

class OutputWindows : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    OutputWindows() {
        aircraft::Aircraft ac = test::roundAircraft();
        ac.basics.annual_hours = 200;
        ac.basics.overhaul_hours = 2000;
        ac.basics.colour = "Red";
        ac.basics.equipment_code = "/G";
        ac.costs = {{"Insurance", 240000, 2}, {"Oil", 150, 1}, {"Avgas", 650, 4}};
        EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), ac), 0);
        session.aircraft() = ac;
        session.loading() = aircraft::buildLoading(ac);
        session.route().waypoints = {test::waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                                           test::waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
        session.userName() = "J. Pilot";
    }
    std::vector<std::string> printouts(const std::string& ext = "") const {
        std::vector<std::string> out;
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir.path() / "PRINTOUT", ec))
            if (ext.empty() || e.path().extension() == ext) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& p : files) out.push_back(dir.read("PRINTOUT/" + p.filename().string()));
        return out;
    }
};

TEST_F(OutputWindows, CostingReportPrintsAndSavesItsLines) {
    route::Route r = session.route();
    std::vector<compute::RouteLeg> legs;
    const auto expected = makeCostingReport(r, session.aircraft(), session.loading(), "J. Pilot",
                                            todayText(), legs);
    ASSERT_FALSE(expected.refusal);
    start("shot cost.png\nkey Alt-P\nkey Alt-F\ntype TRIP\nkey Enter\n"
          "key Alt-F\ntype TRIP\nkey Enter\nkey n\nkey Esc\n");
    EXPECT_EQ(costingReportCommand(session), 2);
    EXPECT_EQ(dir.read("TRIP.CST"), costingFileText(expected.lines));
    const auto printed = printouts();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], costingPrintText(expected.lines));
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_TRUE(shotExists("cost.png"));
}

TEST_F(OutputWindows, CostingReportRefusedWithoutAnnualHours) {
    session.aircraft().basics.annual_hours = 0;
    EXPECT_EQ(aircraft::saveAircraftFile(dir.path(), session.aircraft()), 0);
    start("shot refused.png\nkey Enter\n");
    EXPECT_EQ(costingReportCommand(session), 2);
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_FALSE(fs::exists(dir.path() / "PRINTOUT"));
}

TEST_F(OutputWindows, FaaFormSavedEqualsThePrintout) {
    start("shot faa.png\nkey Alt-P\nkey Alt-F\ntype PLAN\nkey Enter\nkey Esc\n");
    EXPECT_EQ(faaFormCommand(session), 2);
    const std::string saved = dir.read("PLAN.FAA");
    ASSERT_FALSE(saved.empty());
    const auto printed = printouts();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], saved + "\f");
    EXPECT_NE(saved.find("| IFR|    N100RT|      T-1/G|         100|       AAA|"), std::string::npos) << saved;
    EXPECT_EQ(formsState(session).faa.colour, "Red");
}

TEST_F(OutputWindows, FaaFormRefusedWithoutARoute) {
    session.route().waypoints.resize(1);
    start("key Enter\n");
    EXPECT_EQ(faaFormCommand(session), 2);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

// One Print sends the whole form, page 1 then page 2, from either page: the
// page not on screen as the pilot's edits left it.
TEST_F(OutputWindows, IcaoFormPrintsBothPagesAsPictures) {
    start("shot icao1.png\nkey Alt-P\nkey Alt-G\nclick 306 100\nshot icao2.png\nkey Alt-P\nkey Alt-G\nkey Alt-P\n"
          "key Esc\n");
    EXPECT_EQ(icaoPlanCommand(session), 2);
    EXPECT_EQ(formsState(session).icao_page, 0);
    // The UHF radio struck out, the others kept.
    EXPECT_EQ(formsState(session).icao.radio, (std::array<bool, 3>{false, true, true}));
    const auto pages = printouts();
    ASSERT_EQ(pages.size(), 6u);
    for (const auto& p : pages) EXPECT_TRUE(p.starts_with("%!PS") || p.starts_with("\x89PNG")) << p.substr(0, 8);
    EXPECT_TRUE(pages[0] != pages[1]);  // two different pages
    EXPECT_TRUE(pages[0] == pages[2]);  // page 1 printed from page 2
    EXPECT_TRUE(pages[1] != pages[3]);  // page 2 with the UHF radio struck out
    EXPECT_TRUE(pages[2] == pages[4]);  // printed from page 1 again: the same job
    EXPECT_TRUE(pages[3] == pages[5]);
    EXPECT_EQ(formsState(session).icao.item15, "N0100A065 DCT");
    EXPECT_EQ(formsState(session).icao.departure, "AAA");
    EXPECT_TRUE(shotExists("icao1.png"));
    EXPECT_TRUE(shotExists("icao2.png"));
}

// Dark pixels where the ICAO form says "One Moment Please" (right of its
// buttons, below the printed part).
int momentPixels(const platform::Framebuffer& fb) {
    int n = 0;
    // The rectangle is 167 pixels by 16, and the loop over the screenshot further down must cover
    // the same one for the two counts to compare.
    for (int y = 452; y < 468; ++y)
        for (int x = 472; x < 639; ++x) n += fb.at(x, y) == 0;
    return n;
}

TEST_F(OutputWindows, IcaoFormSaysOneMomentWhilePrinting) {
    static platform::Framebuffer at_problem;
    static int problems = 0;
    problems = 0;
    ui::setPrinterProblemHandler([] {
        ++problems;
        at_problem = ui::kit().framebuffer();
    });
    dir.write("blocker", "a file where the folder should be");
    dir.write("PRINTERS.CFG", "LPT1 = folder blocker/out\n");
    ui::setPrinterSettings({});
    start("key Alt-P\nshot after.png\nkey Esc\n");
    EXPECT_EQ(icaoPlanCommand(session), 2);
    ui::setPrinterProblemHandler(nullptr);
    ASSERT_EQ(problems, 1);
    EXPECT_GT(momentPixels(at_problem), 50) << "the text was up while the printer was asked";
    const auto shot = test::readPng((dir.path() / "after.png").string());
    ASSERT_TRUE(shot.ok());
    int after = 0;
    for (int y = 452; y < 468; ++y)
        for (int x = 472; x < 639; ++x) after += shot.pixel(x, y) == test::kBlack;
    EXPECT_EQ(after, 0) << "and cleared once the page was out";
}

TEST_F(OutputWindows, IcaoFormCopiesTheRouteAsFiledToday) {
    start("key Alt-C\nkey Esc\n");
    EXPECT_EQ(icaoPlanCommand(session), 2);
    ASSERT_FALSE(formsState(session).icao.item15.empty());
    EXPECT_EQ(ui::kit().copiedText(), formsState(session).icao.item15);
    // The second page shows no item 15, and has nothing to copy.
    ui::kit().copyText("");
    start("key Alt-G\nkey Alt-C\nkey Esc\n");
    EXPECT_EQ(icaoPlanCommand(session), 2);
    EXPECT_EQ(ui::kit().copiedText(), "");
}

TEST_F(OutputWindows, TrimblePickerWritesTheUploadFile) {
    start("type UPLOAD\nkey Enter\n");
    EXPECT_EQ(trimbleNavigatorCommand(session), 2);
    EXPECT_EQ(dir.read("UPLOAD.TRB"), trimbleFileText(session.route()));
    // A cancelled picker writes nothing; an existing file is replaced without asking.
    dir.write("UPLOAD.TRB", "old");
    start("key Esc\n");
    EXPECT_EQ(trimbleNavigatorCommand(session), 2);
    EXPECT_EQ(dir.read("UPLOAD.TRB"), "old");
    start("type UPLOAD.TRB\nkey Enter\n");
    EXPECT_EQ(trimbleNavigatorCommand(session), 2);
    EXPECT_EQ(dir.read("UPLOAD.TRB"), trimbleFileText(session.route()));
    // Without a route there is nothing to upload.
    session.route().waypoints.clear();
    start("key Enter\n");
    EXPECT_EQ(trimbleNavigatorCommand(session), 2);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

TEST_F(OutputWindows, ExportPickerWritesTheChosenFormat) {
    start("shot export.png\nkey Alt-G\ntype TRIP\nkey Enter\n");
    EXPECT_EQ(exportRouteCommand(session), 2);
    std::string error;
    auto gpx = route::parseGpx(dir.read("TRIP.gpx"), error);
    ASSERT_TRUE(gpx) << error;
    ASSERT_EQ(gpx->routes.size(), 1u);
    EXPECT_EQ(gpx->routes[0].size(), 2u);
    start("key Alt-X\ntype TRIP\nkey Enter\n");
    EXPECT_EQ(exportRouteCommand(session), 2);
    EXPECT_TRUE(dir.read("TRIP.fms").starts_with("I\n1100 Version\n"));
    // A name that no file can have is refused with a message.
    start("key Alt-F\ntype BAD<NAME\nkey Enter\nshot badname.png\nkey Enter\n");
    EXPECT_EQ(exportRouteCommand(session), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "BAD<NAME.fpl"));
    EXPECT_EQ(ui::topWindow(), nullptr);
    start("key Esc\n");  // no format chosen: nothing asked, nothing written
    EXPECT_EQ(exportRouteCommand(session), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "TRIP.fpl"));
}

}  // namespace
}  // namespace cw::reports
