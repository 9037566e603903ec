// The vertical profile view on the headless screen, in the sample trainer
// from Seattle to Portland, direct and along the VORs: the path drawn as
// computed (and in the warning colour below an MEA), one leg's or every
// leg's altitude set from the slider column, the leg winds dialog, winds
// imported from a briefing, the optimizer's pick, and the refusals.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "compute_fixtures.h"
#include "ui_fixture.h"
#include "aircraft/engineer.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/engineer_panel.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute/minimums.h"
#include "compute/winds.h"
#include "compute/screens/profile_view.h"
#include "png_image.h"
#include "reports/navlog.h"
#include "route/route.h"

namespace cw::compute {
namespace {

namespace fs = std::filesystem;
namespace scr = aircraft::screens;

std::vector<std::string>& shown() {
    static std::vector<std::string> s;
    return s;
}

// The plot's corners as the view draws it.
constexpr int kPlotL = 64, kPlotR = 600, kPlotT = 40, kPlotB = 186;

class ProfileView : public test::UiTest {
protected:
    cw::session::Session session{dir.path()};
    ProfileView() {
        const fs::path src = fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft";
        session.aircraftState() = aircraft::AircraftState{};
        EXPECT_EQ(aircraft::loadAircraftFile(src, "N5172T", session.aircraft()), 0);
        session.aircraftState().loaded = true;
        session.loading() = aircraft::buildLoading(session.aircraft());
        session.engineerCondition() = aircraft::EngineerCondition{};
        session.resetCondition();
        shown().clear();
        scr::setShownMessageObserver([](const char* t) { shown().emplace_back(t); });
        direct();
    }
    ~ProfileView() override { scr::setShownMessageObserver(nullptr); }

    route::RouteWaypoint at(const char* id, int16_t kind, double lat, double lon, int16_t elev = 0) {
        route::RouteWaypoint wp = test::waypoint(id, kind, lat, lon, 6500, elev);
        route::resetLegSettings(wp, session.aircraft());
        wp.altitude_ft = 6500;
        wp.magvar_deg_west = -16;
        return wp;
    }
    void direct() {
        session.route().waypoints = {at("KSEA", route::kAirport, 47.449, -122.309, 433),
                                           at("KPDX", route::kAirport, 45.589, -122.597, 30)};
    }
    // Along the VORs; the OLM - BTG leg's MEA is 8000 when `high_mea`.
    void airways(bool high_mea) {
        session.route().waypoints = {at("KSEA", route::kAirport, 47.449, -122.309, 433),
                                           at("SEA", route::kVor, 47.435, -122.309),
                                           at("OLM", route::kVor, 46.972, -122.902),
                                           at("BTG", route::kVor, 45.747, -122.592),
                                           at("KPDX", route::kAirport, 45.589, -122.597, 30)};
        auto& w = session.route().waypoints;
        const char* airway[] = {"", "V23", "V165"};
        const int32_t mea[] = {0, 4000, high_mea ? 8000 : 5000};
        for (int i = 1; i <= 2; ++i) {
            w[i].airway = airway[i];
            w[i].kind |= route::kMeaKnown;
            w[i].mea_ft = mea[i];
        }
    }
    // The column at the middle of leg i's cruise, colours found there.
    std::vector<unsigned> coloursInLeg(const test::Image& img, int i) {
        const auto d = waypointDistances(session.legs());
        const auto& L = session.legs()[static_cast<size_t>(i)];
        const double mid = d[static_cast<size_t>(i)] + L.start_dist_nm + L.cruise_dist_nm / 2;
        const int x = kPlotL + static_cast<int>(mid / d.back() * (kPlotR - kPlotL));
        std::vector<unsigned> c;
        for (int y = kPlotT + 1; y < kPlotB; ++y) c.push_back(img.pixel(x, y));
        return c;
    }
    static bool has(const std::vector<unsigned>& v, unsigned colour) { return std::find(v.begin(), v.end(), colour) != v.end(); }
};

TEST_F(ProfileView, DirectShowsTheComputedPath) {
    start("idle 1\nshot direct.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    ASSERT_EQ(session.legs().size(), 1u);
    const auto& L = session.legs()[0];
    EXPECT_GT(L.start_dist_nm, 0);  // a climb out of Seattle
    EXPECT_GT(L.end_dist_nm, 0);    // a descent into Portland
    EXPECT_EQ(L.cruise_alt_ft, 6500);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(ui::topWindow(), nullptr);
    EXPECT_TRUE(shotExists("direct.png"));
}

TEST_F(ProfileView, CrowdedIdentifiersAreNotPrintedOverEachOther) {
    // Points along one meridian, so that leaving one out moves no other. A
    // label that fits neither row is left out: the labels then look as
    // without its point, and the destination's is always whole.
    struct Case {
        const char* what;
        std::vector<double> crowded, reference;  // latitudes between 40 N and 45 N
        int x1, x2, y1, y2;                      // the part of the label rows compared
    };
    const Case cases[] = {
        {"a third point in the middle", {42.5, 42.52, 42.54}, {42.5, 42.52}, 0, 639, kPlotB + 12, kPlotB + 34},
        {"two points beside the destination", {44.96, 44.98}, {}, 540, 639, kPlotB + 12, kPlotB + 23},
    };
    auto labels = [&](const std::vector<double>& middle, const char* shot) {
        auto& w = session.route().waypoints;
        w = {at("AAAA", route::kAirport, 40, -120)};
        const char* ids[] = {"BBBB", "CCCC", "DDDD"};
        for (size_t i = 0; i < middle.size(); ++i) w.push_back(at(ids[i], route::kVor, middle[i], -120));
        w.push_back(at("EEEE", route::kAirport, 45, -120));
        start(std::string("idle 1\nshot ") + shot + "\nkey Esc\n");
        EXPECT_EQ(profileCommand(session), 2);
        return test::readPng((dir.path() / shot).string());
    };
    for (const Case& c : cases) {
        const test::Image crowded = labels(c.crowded, "crowded.png"), reference = labels(c.reference, "reference.png");
        ASSERT_TRUE(crowded.ok() && reference.ok()) << c.what;
        int differ = 0, ink = 0;
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x) {
                differ += crowded.pixel(x, y) != reference.pixel(x, y);
                ink += crowded.pixel(x, y) == test::kBlack;
            }
        EXPECT_EQ(differ, 0) << c.what;
        EXPECT_GT(ink, 40) << c.what;
    }
}

TEST_F(ProfileView, HeadingIsMagneticAsInTheLog) {
    // The same leg under two variations: the heading line must follow the
    // variation, as the log's MH does; the wind and ground speed do not.
    start("idle 1\nshot var-east.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    for (auto& wp : session.route().waypoints) wp.magvar_deg_west = 20;
    start("idle 1\nshot var-west.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    const test::Image east = test::readPng((dir.path() / "var-east.png").string());
    const test::Image west = test::readPng((dir.path() / "var-west.png").string());
    ASSERT_TRUE(east.ok() && west.ok());
    // The wind line: "WIND ddd/ss  GS nnn KT" up to x 8 + 22 x 8, then "HDG nnn".
    auto differs = [&](int x0, int x1) {
        int n = 0;
        for (int y = 272; y < 288; ++y)
            for (int x = x0; x < x1; ++x) n += east.pixel(x, y) != west.pixel(x, y);
        return n;
    };
    EXPECT_EQ(differs(8, 8 + 22 * 8), 0);
    EXPECT_GT(differs(8 + 22 * 8, 8 + 30 * 8), 0);
}

TEST_F(ProfileView, HeadingAndGroundSpeedFromTheWindTriangle) {
    // Seattle to Portland, course 186.2 true, at 110 kt with 30 kt from the
    // west: WCA = asin(30 sin(83.8) / 110) = 15.7 to the right, heading
    // 201.9, GS 110 cos(15.7) - 30 cos(83.8) = 102.6 (worked by hand).
    for (auto& wp : session.route().waypoints) {
        wp.winds.speed_kt.fill(30);
        wp.winds.direction_deg.fill(270);
    }
    start("idle 1\nshot wind.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    const auto& to = session.route().waypoints[1];
    ASSERT_EQ(legTas(session.aircraft(), to, 6500), 110);
    const RouteLeg& L = session.legs()[0];
    EXPECT_NEAR(L.cruise_heading_deg, 201.9, 0.5);
    EXPECT_NEAR(L.cruise_gs_kt, 102.6, 0.5);
    // The view prints it magnetic, as the log does (16 east: 185).
    EXPECT_EQ(reports::wrapDegrees(static_cast<int>(L.cruise_heading_deg) + to.magvar_deg_west), 185);
}

TEST_F(ProfileView, LegBelowItsMeaInTheWarningColour) {
    airways(true);
    // Select the OLM - BTG leg (the third) to see its warning.
    start("key Alt-N\nkey Alt-N\nidle 1\nshot airways-warning.png\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    ASSERT_EQ(session.legs().size(), 4u);
    EXPECT_TRUE(belowMinimum(session, 2));
    EXPECT_FALSE(belowMinimum(session, 1));
    airways(false);
    start("idle 1\nshot airways.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_FALSE(belowMinimum(session, 2));
}

TEST_F(ProfileView, DirectLegBelowTheGridMoraIsWarned) {
    // Seattle - Portland crosses the cells 47, 46 and 45 N at 123 W.
    session.setGridMora([](int lat, int lon) -> std::optional<int> {
        if (lon != -123) return std::nullopt;
        return lat == 46 ? 7400 : 2900;
    });
    start("idle 1\nshot mora.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_TRUE(belowMinimum(session, 0));
    const test::Image img = test::readPng((dir.path() / "mora.png").string());
    ASSERT_TRUE(img.ok());
    EXPECT_TRUE(has(coloursInLeg(img, 0), test::kRed));
    for (auto& wp : session.route().waypoints) wp.altitude_ft = 8500;
    start("idle 1\nshot clear.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_FALSE(belowMinimum(session, 0));
    const test::Image clear = test::readPng((dir.path() / "clear.png").string());
    ASSERT_TRUE(clear.ok());
    EXPECT_FALSE(has(coloursInLeg(clear, 0), test::kRed));
    session.setGridMora({});
    start("idle 1\nkey Esc\n");
    for (auto& wp : session.route().waypoints) wp.altitude_ft = 6500;
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_FALSE(belowMinimum(session, 0));  // no cells known: no warning
}

TEST_F(ProfileView, FuelBelowTheReserveIsSaidInThePanel) {
    // The panel's fuel line lies under the obstacle warning, left in the panel.
    auto redInFuelLine = [&](const char* shot) {
        const test::Image img = test::readPng((dir.path() / shot).string());
        EXPECT_TRUE(img.ok());
        int n = 0;
        for (int y = 298 + 150; y < 298 + 159; ++y)
            for (int x = 290; x < 600; ++x) n += img.pixel(x, y) == test::kRed;
        return n;
    };
    start("idle 1\nshot near.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(redInFuelLine("near.png"), 0);
    // Seattle to New York non-stop: the fuel runs out on the only leg.
    session.route().waypoints[1] = at("KJFK", route::kAirport, 40.640, -73.779, 13);
    start("idle 1\nshot far.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    ASSERT_LT(session.legs()[0].fuel_remaining, 0);
    EXPECT_GT(redInFuelLine("far.png"), 50);
    // Seattle to Sacramento: below the reserve, the longer text. It stays
    // inside the panel's frame (x 610), which stays whole.
    session.route().waypoints[1] = at("KSMF", route::kAirport, 38.695, -121.591, 27);
    start("idle 1\nshot reserve.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    ASSERT_GT(session.legs()[0].fuel_remaining, 0);
    EXPECT_GT(redInFuelLine("reserve.png"), 50);
    const test::Image img = test::readPng((dir.path() / "reserve.png").string());
    for (int y = 298 + 150; y < 298 + 159; ++y) {
        EXPECT_EQ(img.pixel(610, y), test::kBlack) << y;
        for (int x = 606; x < 640; ++x) EXPECT_NE(img.pixel(x, y), test::kRed) << x << "," << y;
    }
}

TEST_F(ProfileView, WarningColourOnScreen) {
    airways(true);
    start("idle 1\nshot w.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    const test::Image img = test::readPng((dir.path() / "w.png").string());
    ASSERT_TRUE(img.ok());
    const auto warned = coloursInLeg(img, 2), clear = coloursInLeg(img, 1);
    EXPECT_TRUE(has(warned, test::kRed));
    EXPECT_FALSE(has(warned, test::kBlue));
    EXPECT_TRUE(has(clear, test::kBlue));
    EXPECT_FALSE(has(clear, test::kRed));
}

TEST_F(ProfileView, AltitudeOfOneLegOrEveryLeg) {
    airways(false);
    const std::string alt_field = "click 230 450\n";
    // The second leg (SEA - OLM) alone.
    start("key Alt-N\nidle 1\n" + alt_field + "type 8500\nkey Enter\nidle 1\nshot one-leg.png\nkey Esc\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    auto& w = session.route().waypoints;
    EXPECT_EQ(w[2].altitude_ft, 8500);
    EXPECT_EQ(w[1].altitude_ft, 6500);
    EXPECT_EQ(w[3].altitude_ft, 6500);
    EXPECT_EQ(session.legs()[1].cruise_alt_ft, 8500);
    // Every leg, and the limits: 15000 is above the trainer's 13000.
    start("key Alt-A\nidle 1\n" + alt_field + "type 15000\nkey Enter\nidle 1\nkey Esc\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    // (The departure's altitude is its field elevation.)
    for (size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].altitude_ft, 13000) << w[i].ident;
    // Typed text that is no altitude changes nothing.
    start(alt_field + "type 9x\nkey Enter\nidle 1\nkey Esc\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(w[1].altitude_ft, 13000);
}

TEST_F(ProfileView, DraggingTheAltitudeKnobChangesTheLeg) {
    // 6500 of 0..16000: the knob's top at 319 + 95 x 9500 / 16000 = 375;
    // 12 pixels down at 168 ft a pixel: 4484, stored as 4500.
    start("press 246 385\nmove 246 397\nrelease 246 397\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(session.route().waypoints[1].altitude_ft, 4500);
    EXPECT_EQ(session.legs()[0].cruise_alt_ft, 4500);
}

TEST_F(ProfileView, LegWindsAndAddedFuel) {
    // Alt-W opens the leg's winds: the first level's direction and speed,
    // then the added fuel (the 23rd field).
    std::string script = "key Alt-W\nidle 1\ntype 270\nkey Tab\ntype 25\nkey Tab\n";
    for (int i = 2; i < 22; ++i) script += "key Tab\n";
    script += "type 5.5\nkey Tab\nshot winds.png\nkey Alt-O\nidle 1\nkey Esc\n";
    start(script);
    EXPECT_EQ(profileCommand(session), 2);
    const auto& wp = session.route().waypoints[1];
    EXPECT_EQ(wp.winds.direction_deg[0], 270);
    EXPECT_EQ(wp.winds.speed_kt[0], 25);
    EXPECT_EQ(wp.add_fuel_tenths, 55);
    EXPECT_TRUE(shown().empty());
    // A speed beyond 250 knots is refused with a message and nothing is taken.
    start("key Alt-W\nidle 1\nkey Tab\ntype 400\nkey Alt-O\nidle 1\nkey Enter\nkey Alt-C\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(session.route().waypoints[1].winds.speed_kt[0], 25);
    ASSERT_EQ(shown().size(), 1u);
}

TEST_F(ProfileView, ImportedWindsChangeTheLog) {
    const fs::path navdata = fs::path(CIRRO_BINARY_DIR) / "navdata";
    if (!fs::exists(navdata / "APT.DAT")) GTEST_SKIP() << "bundled database not built";
    for (const auto& e : fs::directory_iterator(navdata)) fs::create_symlink(e.path(), dir.path() / e.path().filename());
    dir.write("BRIEF.ASC",
              "********  FD WINDS ALOFT\r\nFD1US1\r\nVALID 221800Z FOR USE 1400-2100Z. TEMPS NEG ABV 24000\r\n"
              "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
              "SEA 1840 1845+05 1850+00 1855-06 1860-18 1865-30 186542 186550 186558\r\n"
              "PDX 1840 1845+05 1850+00 1855-06 1860-18 1865-30 186542 186550 186558\r\n\r\n");
    auto logOf = [&] {
        route::Route r = session.route();
        std::vector<RouteLeg> legs;
        return reports::makeNavigationLog(r, session.aircraft(), session.loading(), legs).lines;
    };
    const auto before = logOf();
    start("key Alt-I\nidle 1\ntype BRIEF.ASC\nkey Enter\nidle 1\nshot imported.png\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    const auto& wp = session.route().waypoints[1];
    EXPECT_EQ(wp.winds.speed_kt[1], 45);
    EXPECT_EQ(wp.winds.direction_deg[1], 180);
    EXPECT_NE(logOf(), before);
    // A headwind from the south slows the trip.
    EXPECT_GT(session.legs()[0].start_time_min + session.legs()[0].cruise_time_min + session.legs()[0].end_time_min, 64);
    EXPECT_TRUE(shown().empty());  // Seattle's own station: nothing to warn
    const WindSource* src = windSourceOf(session.windSources(), session.route().waypoints[0],
                                         session.route().waypoints[1]);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->station, "SEA");
    // Only Boise's forecast: the leg takes it, and the pilot is told.
    dir.write("FAR.ASC",
              "********  FD WINDS ALOFT\r\nFD1US1\r\nVALID 221800Z FOR USE 1400-2100Z. TEMPS NEG ABV 24000\r\n"
              "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
              "BOI 2740 2745+05 2750+00 2755-06 2760-18 2765-30 276542 276550 276558\r\n\r\n");
    start("key Alt-I\nidle 1\ntype FAR.ASC\nkey Enter\nidle 1\nkey Enter\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0].starts_with("WARNING: the winds of KSEA-KPDX come from BOI, ")) << shown()[0];
    EXPECT_EQ(session.route().waypoints[1].winds.direction_deg[1], 270);
}

TEST_F(ProfileView, OptimizerPickFliesEveryLegThere) {
    airways(false);
    // Southbound with easterly variation: odd thousands from the highest MEA,
    // 5000, up to half way to the trainer's 13000; the third row is 9000.
    start("key Alt-O\nidle 1\nkey Down\nkey Down\nidle 1\nshot optimizer.png\nkey Enter\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    const auto& w = session.route().waypoints;
    for (size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].altitude_ft, 9000) << w[i].ident;
    EXPECT_EQ(session.legs()[2].cruise_alt_ft, 9000);
    // Closed without a pick: nothing changes.
    start("key Alt-O\nidle 1\nkey Down\nkey Alt-C\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    for (size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].altitude_ft, 9000) << w[i].ident;
}

TEST_F(ProfileView, OptimizerUserAltitude) {
    airways(false);
    // Rows 5000, 7000, 9000. A typed 7000 is listed already: the highlight
    // stays on the first row, which Enter then picks.
    start("key Alt-O\nidle 1\ntype 7000\nkey Enter\nidle 1\nkey Enter\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(session.route().waypoints[1].altitude_ft, 5000);
    // A new one is flown, listed in order and highlighted.
    start("key Alt-O\nidle 1\ntype 6500\nkey Enter\nidle 1\nshot user-altitude.png\nkey Enter\nidle 1\nkey Esc\n");
    EXPECT_EQ(profileCommand(session), 2);
    EXPECT_EQ(session.route().waypoints[1].altitude_ft, 6500);
    // Above the aircraft's ceiling, or not a number: not taken, and the
    // pilot is told what the field takes; Enter dismisses that, and the
    // next Enter picks the highlighted first row.
    for (const char* typed : {"14000", "65x", "-500"}) {
        shown().clear();
        start(std::string("key Alt-O\nidle 1\ntype ") + typed + "\nkey Enter\nidle 1\nkey Enter\nidle 1\nkey Enter\nidle 1\nkey Esc\n");
        EXPECT_EQ(profileCommand(session), 2);
        EXPECT_EQ(session.route().waypoints[1].altitude_ft, 5000) << typed;
        EXPECT_EQ(shown(), std::vector<std::string>{
                               "The altitude must be whole feet from 1 to 13000, the aircraft's maximum operating altitude."})
            << typed;
    }
}

TEST_F(ProfileView, Refusals) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* message;
    };
    const Case cases[] = {
        {"one waypoint", [&] { session.route().waypoints.resize(1); }, "No route has been created yet!"},
        {"no maximum altitude", [&] { session.aircraft().basics.max_altitude_ft = 0; },
         "You don't have enough performance data points."},
        {"no fits", [&] { session.aircraft().fits[1].valid = 0; },
         "You don't have enough performance data points."},
    };
    const Case shown_over_the_view[] = {
        {"no climb speed", [&] { session.aircraft().basics.climb_speed_kt = 0; },
         "The aircraft's normal climb speed is 0 knots: enter it in the aircraft's basic data."},
        {"no descent speed", [&] { session.aircraft().basics.descent_speed_kt = 0; },
         "The aircraft's normal descent speed is 0 knots: enter it in the aircraft's basic data."},
    };
    const aircraft::Aircraft saved = session.aircraft();
    for (const Case& c : cases) {
        direct();
        session.aircraft() = saved;
        shown().clear();
        c.setup();
        start("key Enter\n");
        EXPECT_EQ(profileCommand(session), 2) << c.what;
        EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(ui::topWindow(), nullptr) << c.what;
    }
    for (const Case& c : shown_over_the_view) {
        direct();
        session.aircraft() = saved;
        shown().clear();
        c.setup();
        start("key Enter\nidle 1\nkey Esc\n");
        EXPECT_EQ(profileCommand(session), 2) << c.what;
        EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.what;
    }
    session.aircraft() = saved;
}

}  // namespace
}  // namespace cw::compute
