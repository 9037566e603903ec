// Whole flights planned in the running program over the bundled database,
// checked against the command line's answers and the saved route files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chart/chart_view.h"
#include "png_image.h"
#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = CIRRO_BINARY_DIR;

// Each run's first chart over the bundled 2013 data cautions once: Esc.
const std::string kStart = "key Esc\n";
// Saves the current route as NAME.RTE.
std::string saveAs(const std::string& name) { return "key Alt-F\nkey v\ntype " + name + "\nkey Enter\n"; }

class WholeFlight : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "bundled database not built";
        cw::test::installProgramFiles(dir.path());
    }
    // The program in its chart-view start with a script.
    int program(const std::string& script, std::string* out = nullptr) {
        std::ofstream(dir.path() / "script.txt") << script;
        std::string o;
        const int rc = cw::test::runCommand(
            "timeout 120 " + (kBin / "src/shell/cirrowend").string() + " B --script script.txt 2>&1", &o, dir.path());
        if (out) *out = o;
        EXPECT_EQ(rc, 0) << o;
        return rc;
    }
    int cirro(const std::string& args, std::string* out = nullptr) {
        std::string o;
        const int rc = cw::test::runCommand((kBin / "src/cli/cirro").string() + " " + args + " 2>&1", &o, dir.path());
        if (out) *out = o;
        return rc;
    }
    cw::route::RouteFile saved(const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile(dir.path() / name, damage);
        EXPECT_TRUE(f) << name;
        return f ? *f : cw::route::RouteFile{};
    }
    // "IDENT/AIRWAY/MEA" per waypoint, for comparing routes whole.
    static std::vector<std::string> legs(const cw::route::RouteFile& f) {
        std::vector<std::string> out;
        for (const auto& wp : f.waypoints)
            out.push_back(wp.ident + "/" + wp.airway + "/" + std::to_string(wp.airway.empty() ? 0 : wp.mea_ft));
        return out;
    }
    // Quick Plan from DEP to DEST, then TYPE_KEYS (the route type, Build, the builder's own keys).
    static std::string quickPlan(const std::string& dep, const std::string& dest, const std::string& type_keys) {
        return "key F9\ntype " + dep + "\nkey Enter\ntype " + dest + "\nkey Enter\n" + type_keys;
    }
    // Pixels of the shots the program took, in the test's folder.
    int count(const std::string& shot, int x1, int y1, int x2, int y2, unsigned colour) const;
    int differing(const std::string& a, const std::string& b, int x1, int y1, int x2, int y2) const;
    cw::test::TempDir dir;
};

// Every waypoint of the route lies inside the chart window it was saved with.
void expectRouteInsideChart(const cw::route::RouteFile& f) {
    const auto codes = cw::chart::windowCodes({f.chart.top, f.chart.bottom, f.chart.left, f.chart.right});
    for (const auto& wp : f.waypoints) EXPECT_TRUE(codes.contains(wp.lat_code, wp.lon_code)) << wp.ident;
}

TEST_F(WholeFlight, QuickPlanAlongVictorAirwaysMatchesTheCommandLine) {
    std::string out;
    // Low Altitude Airways, Build in the width dialog, then Done.
    program(kStart + quickPlan("KSEA", "KPDX", "key Alt-L\nkey Alt-B\nkey b\n") + "key Alt-D\n" + saveAs("TRIP"), &out);
    const auto trip = saved("TRIP.RTE");
    ASSERT_GT(trip.waypoints.size(), 2u) << out;
    EXPECT_EQ(trip.waypoints.front().ident, "KSEA");
    EXPECT_EQ(trip.waypoints.back().ident, "KPDX");
    // Every leg between the ends follows a victor airway with its MEA.
    for (size_t i = 1; i + 2 < trip.waypoints.size(); ++i) {
        EXPECT_EQ(trip.waypoints[i].airway.substr(0, 1), "V") << trip.waypoints[i].ident;
        EXPECT_GT(trip.waypoints[i].mea_ft, 0) << trip.waypoints[i].ident;
    }
    // The command line finds the same route from the same two ends.
    ASSERT_EQ(cirro("route new KSEA KPDX -o D.RTE"), 0);
    ASSERT_EQ(cirro("route airways D.RTE -o A.RTE", &out), 0) << out;
    EXPECT_EQ(legs(trip), legs(saved("A.RTE")));
    // And the log lists the airways and their MEAs.
    ASSERT_EQ(cirro("navlog TRIP.RTE", &out), 0) << out;
    for (size_t i = 1; i + 2 < trip.waypoints.size(); ++i) {
        EXPECT_NE(out.find(trip.waypoints[i].airway), std::string::npos) << out;
        EXPECT_NE(out.find(std::to_string(trip.waypoints[i].mea_ft)), std::string::npos) << out;
    }
    // Quick Plan sized the chart around the route it built.
    expectRouteInsideChart(trip);
}

TEST_F(WholeFlight, QuickPlanOffersFuelStopsForARouteBeyondTheReserve) {
    // Direct across the country in the trainer: Done asks, yes inserts the stops.
    program(kStart + quickPlan("KSEA", "KJFK", "") + "key Alt-D\nshot asked.png\nkey y\n" + saveAs("FAR"));
    const auto far = saved("FAR.RTE");
    ASSERT_GT(far.waypoints.size(), 2u);
    EXPECT_EQ(far.waypoints.front().ident, "KSEA");
    EXPECT_EQ(far.waypoints.back().ident, "KJFK");
    for (size_t i = 1; i + 1 < far.waypoints.size(); ++i) {
        EXPECT_EQ(far.waypoints[i].landing, cw::route::kLands) << far.waypoints[i].ident;
        EXPECT_EQ(far.waypoints[i].refuel, 1) << far.waypoints[i].ident;
    }
    std::string log;
    ASSERT_EQ(cirro("navlog FAR.RTE", &log), 0) << log;
    EXPECT_EQ(log.find("WARNING: fuel"), std::string::npos) << log;
    // No: the route stays direct, and the log says where the fuel runs short.
    program(kStart + quickPlan("KSEA", "KJFK", "") + "key Alt-D\nkey n\n" + saveAs("DIRECT"));
    EXPECT_EQ(saved("DIRECT.RTE").waypoints.size(), 2u);
    // A route within range asks nothing (the script has no answer to give).
    program(kStart + quickPlan("KSEA", "KPDX", "") + "key Alt-D\n" + saveAs("NEAR"));
    EXPECT_EQ(saved("NEAR.RTE").waypoints.size(), 2u);
}

TEST_F(WholeFlight, QuickPlanWidensTheCorridorUntilAnAirwayRouteIsFound) {
    std::string out;
    // At the width offered, as the command line starts from, joined to the
    // nearest airway points (PDX, which V595 leaves to the south).
    program(kStart + quickPlan("KPDX", "KMFR", "key Alt-L\nkey Alt-B\nkey a\nkey b\n") + "key Alt-D\n" + saveAs("TRIP"),
            &out);
    const auto trip = saved("TRIP.RTE");
    ASSERT_GT(trip.waypoints.size(), 2u) << out;
    // Portland, V595 by Deschutes to Rogue Valley, as the command line widens to.
    std::string route;
    for (const auto& wp : trip.waypoints) route += wp.ident + "/" + wp.airway + " ";
    EXPECT_NE(route.find("PDX/V595 DSD/V595 OED/V23 "), std::string::npos) << route;
    ASSERT_EQ(cirro("route new KPDX KMFR -o D.RTE"), 0);
    ASSERT_EQ(cirro("route airways D.RTE --nearest -o A.RTE", &out), 0) << out;
    EXPECT_NE(out.find("at a width of 42 NM"), std::string::npos) << out;
    EXPECT_EQ(legs(trip), legs(saved("A.RTE")));
    expectRouteInsideChart(trip);
    // From the narrowest width too, an airway route with the ends kept.
    program(kStart + quickPlan("KPDX", "KMFR", "key Alt-L\nkey Alt-B\nkey n\nkey b\n") + "key Alt-D\n" +
            saveAs("NARROW"));
    const auto narrow = saved("NARROW.RTE");
    ASSERT_GT(narrow.waypoints.size(), 3u);
    EXPECT_EQ(narrow.waypoints.front().ident, "KPDX");
    EXPECT_EQ(narrow.waypoints.back().ident, "KMFR");
    EXPECT_EQ(narrow.waypoints[1].airway.substr(0, 1), "V");
    expectRouteInsideChart(narrow);
}

// Where a database point lies on the chart of a saved route, as script text.
std::string at(const cw::route::RouteFile& f, int32_t lat_code, int32_t lon_code) {
    const cw::chart::ChartView view{f.chart.top, f.chart.bottom, f.chart.left, f.chart.right};
    const auto p = cw::chart::toScreen(cw::chart::windowCodes(view), lat_code, lon_code);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Pixels of `colour` in a rectangle of a shot.
int WholeFlight::count(const std::string& shot, int x1, int y1, int x2, int y2, unsigned colour) const {
    const auto img = cw::test::readPng((dir.path() / shot).string());
    EXPECT_TRUE(img.ok()) << shot;
    int n = 0;
    if (!img.ok()) return n;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += img.pixel(x, y) == colour;
    return n;
}

// Pixels that differ between two shots in a rectangle.
int WholeFlight::differing(const std::string& a, const std::string& b, int x1, int y1, int x2, int y2) const {
    const auto ia = cw::test::readPng((dir.path() / a).string()), ib = cw::test::readPng((dir.path() / b).string());
    EXPECT_TRUE(ia.ok() && ib.ok()) << a << " " << b;
    int n = 0;
    if (!ia.ok() || !ib.ok()) return n;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += ia.pixel(x, y) != ib.pixel(x, y);
    return n;
}

// Seattle to New York along the great circle: at 25 NM the route would need
// 84 waypoints and is refused as it stands; at 50 NM it ends at KJFK, with
// no fix on KJFK itself.
TEST_F(WholeFlight, QuickPlanRefusesAGreatCircleOverFiftyAndEndsAFittingOneAtTheDestination) {
    struct Case {
        const char* spacing;
        bool refused;
    } cases[] = {{"25", true}, {"50", false}};
    for (const auto& c : cases) {
        fs::remove(dir.path() / "TRIP.RTE");
        std::string out;
        program(kStart + quickPlan("KSEA", "KJFK", "key Alt-G\nkey Alt-B\nkey Delete\nkey Delete\ntype " +
                                                       std::string(c.spacing) + "\nkey Enter\n") +
                    "shot built.png\n" + (c.refused ? "key Enter\n" : "") +
                    // Done asks about fuel stops for a flight beyond the trainer's range: no.
                    "key Alt-D\nkey n\n" + saveAs("TRIP"),
                &out);
        const auto trip = saved("TRIP.RTE");
        ASSERT_GE(trip.waypoints.size(), 2u) << c.spacing << out;
        EXPECT_EQ(trip.waypoints.front().ident, "KSEA") << c.spacing;
        EXPECT_EQ(trip.waypoints.back().ident, "KJFK") << c.spacing;
        // The refusal stands over the chart; a fitting build shows nothing.
        EXPECT_EQ(count("built.png", 200, 160, 440, 230, cw::test::kYellow) > 2000, c.refused) << c.spacing;
        if (c.refused) {
            EXPECT_EQ(trip.waypoints.size(), 2u);
            continue;
        }
        EXPECT_EQ(trip.waypoints.size(), 42u);  // 2083 NM: 40 fixes
        for (size_t i = 1; i < trip.waypoints.size(); ++i) {
            const auto& a = trip.waypoints[i - 1];
            const auto& b = trip.waypoints[i];
            EXPECT_FALSE(a.lat_code == b.lat_code && a.lon_code == b.lon_code) << "a leg of no length into " << b.ident;
        }
    }
}

TEST_F(WholeFlight, TheRouteListShowsWhatABuilderAdded) {
    // A direct route, then F6 on its marked pair.
    program(kStart + quickPlan("KSEA", "KPDX", "") + "key Alt-D\nkey F6\nkey b\nidle 1\nshot built.png\n" + saveAs("TRIP"));
    const auto trip = saved("TRIP.RTE");
    ASSERT_GT(trip.waypoints.size(), 2u);
    // The same route opened afresh shows the same list in the panel.
    program(kStart + "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nshot opened.png\n");
    EXPECT_EQ(differing("built.png", "opened.png", 0, 20, 72, 440), 0);
}

TEST_F(WholeFlight, AirportInformationFromWaypointInfoAndFromEditRoute) {
    program(kStart + quickPlan("KSEA", "KPDX", "") + "key Alt-D\n" + saveAs("TRIP"));
    const auto trip = saved("TRIP.RTE");
    ASSERT_EQ(trip.waypoints.size(), 2u);
    const auto& sea = trip.waypoints[0];
    // Waypoint Info mode, a click on Seattle-Tacoma: its information window, saved.
    program(kStart + "key Alt-F\nkey o\ntype TRIP\nkey Enter\nkey Alt-R\nkey w\nclick " +
            at(trip, sea.lat_code, sea.lon_code) + "\nkey Alt-S\ntype CLICK\nkey Enter\nkey Esc\n");
    const std::string clicked = dir.read("CLICK.APT");
    EXPECT_NE(clicked.find("KSEA"), std::string::npos) << clicked;
    // Edit Route, a click on the first row, the Airport Info button.
    program(kStart + "key Alt-F\nkey o\ntype TRIP\nkey Enter\nkey F8\nclick 100 47\nkey Alt-A\nkey Alt-S\ntype ROW\nkey Enter\n"
                     "key Esc\nkey Esc\n");
    EXPECT_EQ(dir.read("ROW.APT"), clicked);
}

TEST_F(WholeFlight, ProfileFromQuickPlanNestsTheOptimizerAndComesBack) {
    std::string out;
    // Quick Plan -> Profile -> Optimize -> back to the profile -> back to Quick Plan.
    program(kStart + quickPlan("KSEA", "KPDX", "") + "key Alt-P\nidle 1\nshot profile.png\nkey Alt-O\nidle 1\n"
                                                      "shot optimizer.png\nkey Esc\nidle 1\nshot back.png\nkey Esc\n"
                                                      "idle 1\nshot quick.png\nkey Alt-D\n" +
                saveAs("TRIP"),
            &out);
    EXPECT_EQ(saved("TRIP.RTE").waypoints.size(), 2u);
    EXPECT_GT(differing("profile.png", "optimizer.png", 0, 0, 639, 479), 1000);
    // The same view, the focus now on its Optimize button.
    EXPECT_EQ(differing("profile.png", "back.png", 0, 0, 639, 210), 0);
    EXPECT_GT(differing("back.png", "quick.png", 0, 0, 639, 479), 1000);
    // The optimizer's second row picked from there flies every leg at its altitude.
    program(kStart + quickPlan("KSEA", "KPDX", "key Alt-L\nkey Alt-B\nkey b\n") +
            "key Alt-P\nidle 1\nkey Alt-O\nidle 1\nkey Down\nkey Enter\nidle 1\nkey Esc\nidle 1\nkey Alt-D\n" +
            saveAs("PICKED"));
    const auto picked = saved("PICKED.RTE");
    ASSERT_GT(picked.waypoints.size(), 2u);
    for (size_t i = 1; i < picked.waypoints.size(); ++i)
        EXPECT_EQ(picked.waypoints[i].altitude_ft, picked.waypoints[1].altitude_ft) << picked.waypoints[i].ident;
    EXPECT_NE(picked.waypoints[1].altitude_ft, saved("TRIP.RTE").waypoints[1].altitude_ft);
    // F4 opens the same view over the main screen.
    program(kStart + "key Alt-F\nkey o\ntype TRIP\nkey Enter\nkey F4\nidle 1\nshot f4.png\nkey Esc\n");
    EXPECT_GT(differing("quick.png", "f4.png", 0, 0, 639, 479), 1000);
}

TEST_F(WholeFlight, ChartClicksZoomIdentifyAndMakeUserWaypoints) {
    // A drag on empty chart zooms, a click identifies, an Alt+click makes a user waypoint.
    program(kStart + "idle 1\nshot start.png\npress 300 150\nmove 400 250\nrelease 400 250\nidle 1\n"
                     "shot zoomed.png\nclick 350 200\nidle 1\nshot identified.png\n"
                     "click 350 200 alt\nkey Alt-O\nidle 1\nshot user.png\n");
    EXPECT_GT(differing("start.png", "zoomed.png", 75, 20, 639, 440), 20000);
    // The click wrote into the status line; nothing else moved.
    EXPECT_GT(differing("zoomed.png", "identified.png", 77, 448, 560, 478), 0);
    EXPECT_EQ(differing("zoomed.png", "identified.png", 75, 20, 639, 440), 0);
    // The new user waypoint is drawn where it was clicked, in magenta (user waypoints' own colour).
    constexpr unsigned kMagenta = 0xAA00AA;
    EXPECT_GT(count("user.png", 340, 190, 360, 210, kMagenta), count("identified.png", 340, 190, 360, 210, kMagenta));
}

TEST_F(WholeFlight, TheRnavLineEndsWithTheChartsStatusField) {
    // A great circle of RNAV fixes; the panel's marks cleared, then the first fix marked.
    program(kStart + quickPlan("KSEA", "KPDX", "key Alt-G\nkey Alt-B\nkey Delete\nkey Delete\ntype 25\nkey Enter\n") +
            "key Alt-D\nclick 10 300\nclick 10 58\nidle 1\nshot rnav.png\n" + saveAs("TRIP"));
    const auto trip = saved("TRIP.RTE");
    ASSERT_GT(trip.waypoints.size(), 2u);
    ASSERT_EQ(trip.waypoints[1].baseKind(), cw::route::kRnavFix);
    // "RNAV: %s Radial: %d  Distance: %d " and then the aircraft beside the chart title.
    EXPECT_GT(count("rnav.png", 350, 452, 555, 474, cw::test::kBlack), 60);
}

TEST_F(WholeFlight, TheObsoleteDataCautionComesOncePerRun) {
    // Over the first chart of the run; then pans redraw without it.
    program("shot caution.png\nkey Esc\nidle 1\nshot chart.png\nkey Ctrl-Right\nidle 1\nshot east.png\nkey Ctrl-Left\n"
            "idle 1\nshot back.png\n");
    EXPECT_GT(differing("caution.png", "chart.png", 100, 160, 540, 300), 5000);
    EXPECT_GT(differing("chart.png", "east.png", 75, 20, 639, 440), 5000);
    // (Row 16 is the menu bar's rule, drawn again after every command over the panel's top.)
    EXPECT_EQ(differing("chart.png", "back.png", 0, 17, 639, 479), 0);
}

TEST_F(WholeFlight, ARouteSavedUnderALongNameOpensAndItsAircraftIsTheOneSelectAircraftActsOn) {
    // A route under the 18 characters Save Route allows, with another aircraft than DEFAULT.DAT's.
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o LONGROUTENAME1.RTE --aircraft N2847R", &out), 0) << out;
    // Open Route lists it first (and alone): Enter takes it. Then Select
    // Aircraft, Delete, Yes, OK: the route's aircraft goes, not DEFAULT.DAT's.
    program(kStart + "key Alt-F\nkey o\nkey Enter\n" + saveAs("COPY") + "key Alt-A\nkey s\nkey d\nkey y\nkey o\n", &out);
    EXPECT_EQ(saved("COPY.RTE").waypoints.size(), 2u) << out;
    EXPECT_FALSE(fs::exists(dir.path() / "N2847R.AIR")) << out;
    EXPECT_TRUE(fs::exists(dir.path() / "N5172T.AIR"));
}

}  // namespace
