// Wind lookups between the profile's levels, the three briefing layouts and
// the import into a route, including damaged briefings.
#include <gtest/gtest.h>

#include <map>

#include "compute/winds.h"
#include "compute_fixtures.h"
#include "temp_dir.h"

namespace cw::compute {
namespace {

struct GroupCase {
    std::string line;
    size_t col;
    int dir, speed;
    std::optional<int> temp;
};

TEST(RawGroup, DecodesDirectionSpeedAndTemperature) {
    const GroupCase cases[] = {
        {"XXX 9900", 4, 0, 0, std::nullopt},            // light and variable: calm
        {"XXX 7545", 4, 250, 145, std::nullopt},        // 100 kt and more
        {"XXX 2714-05", 4, 270, 14, -5},
        {"XXX 2714+12", 4, 270, 14, 12},
        {"XXX 256034", 4, 250, 60, -34},                // six characters above 24000 ft
        {"XXX 2714 ", 4, 270, 14, std::nullopt},
        {"XXX 27", 4, 270, 0, std::nullopt},            // missing digits read as 0
        {"XXX", 4, 0, 0, std::nullopt},                 // past the end of the line
    };
    for (const auto& c : cases) {
        WindGroup g = decodeRawGroup(c.line, c.col);
        EXPECT_EQ(g.direction_deg, c.dir) << c.line;
        EXPECT_EQ(g.speed_kt, c.speed) << c.line;
        EXPECT_EQ(g.temperature_c, c.temp) << c.line;
    }
}

route::WindsAloft profile(std::map<int, std::pair<int, int>> levels) {
    route::WindsAloft w;
    for (auto [k, dv] : levels) {
        w.direction_deg[k] = static_cast<int16_t>(dv.first);
        w.speed_kt[k] = static_cast<int16_t>(dv.second);
    }
    return w;
}

TEST(WindAt, BracketsAndVectorInterpolation) {
    // 3000 ft: 270/20, 6000 ft: 090/20, 53000 ft: 180/50.
    route::WindsAloft w = profile({{0, {270, 20}}, {1, {90, 20}}, {10, {180, 50}}});
    struct Case {
        int32_t alt;
        int speed, dir;
    } cases[] = {
        {0, 20, 270},      // below the first level: the first level unchanged
        {3000, 20, 270},
        {4500, 0, -1},     // half way between opposite winds: calm (any direction)
        {6000, 20, 90},
        {60000, 50, 180},  // above the last level: the last level unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windSpeedAt(w, c.alt), c.speed) << c.alt;
        if (c.dir >= 0) {
            EXPECT_EQ(windDirectionAt(w, c.alt), c.dir) << c.alt;
        }
    }
    // Between 090/20 at 6000 and calm at 9000, a third of the way: 090/13.
    EXPECT_EQ(windSpeedAt(w, 7000), 13);
    EXPECT_EQ(windDirectionAt(w, 7000), 90);
    // Between 270/30 and 360/30 the vector mean points north-west.
    route::WindsAloft nw = profile({{0, {270, 30}}, {1, {360, 30}}});
    EXPECT_EQ(windDirectionAt(nw, 4500), 315);
    EXPECT_EQ(windSpeedAt(nw, 4500), 21);
}

TEST(WindAt, LevelsOutOfOrderUseTheFirstPairAroundTheAltitude) {
    route::WindsAloft w = profile({{0, {90, 10}}, {1, {90, 40}}, {2, {90, 90}}});
    w.level_ft = {3000, 9000, 6000, 12000, 18000, 24000, 30000, 34000, 39000, 45000, 53000};
    // 7000 ft lies between levels 0 and 1 (3000 and 9000 ft): two thirds of the way.
    EXPECT_EQ(windSpeedAt(w, 7000), 30);
    // Levels that fall back never leave an altitude without a pair.
    w.level_ft = {3000, 2000, 1000, 500, 400, 300, 200, 100, 50, 20, 60000};
    w.speed_kt[9] = 20;
    w.speed_kt[10] = 80;
    EXPECT_EQ(windSpeedAt(w, 30010), 50);
}

const char* kRawBriefing =
    "Some header text\r\n"
    "********  FD WINDS ALOFT\r\n"
    "FD1US1\r\n"
    "VALID 221800Z FOR USE 1400-2100Z. TEMPS NEG ABV 24000\r\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
    "SEA 2312 2714-05 2720-09 2830-15 2845-27 7545-39 256034 256543 256352\r\n"
    "PDX 3010 3015+02\r\n"
    "\r\n"
    "OTHER TEXT\r\n";

TEST(RawForecast, StationsWithIsaDeviation) {
    auto st = parseWindStations(kRawBriefing);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].ident, "SEA");
    EXPECT_EQ(st[0].direction_deg[0], 230);
    EXPECT_EQ(st[0].speed_kt[0], 12);
    EXPECT_EQ(st[0].isa_dev_c, -8);  // -5 at 6000 ft, no temperature at 3000 ft
    EXPECT_EQ(st[0].direction_deg[5], 250);
    EXPECT_EQ(st[0].speed_kt[5], 145);
    EXPECT_EQ(st[0].direction_deg[8], 250);
    EXPECT_EQ(st[0].speed_kt[8], 63);
    EXPECT_EQ(st[0].speed_kt[9], 0);  // 45000 and 53000 are not in this layout
    EXPECT_EQ(st[1].ident, "PDX");
    EXPECT_EQ(st[1].isa_dev_c, -1);
    EXPECT_EQ(st[1].speed_kt[2], 0);  // the line ends before 9000 ft
}

TEST(RawForecast, EveryPrefixOfABriefingParses) {
    const std::string text = kRawBriefing;
    size_t last = 0;
    for (size_t n = 0; n <= text.size(); ++n) {
        auto st = parseWindStations(std::string_view(text).substr(0, n));
        EXPECT_GE(st.size(), last) << n;  // a longer text never loses a station
        last = st.size();
    }
    EXPECT_EQ(last, 2u);
}

TEST(RawForecast, NoForecastAnswer) {
    EXPECT_TRUE(parseWindStations("********  FD\r\nNo winds aloft forecast\r\n").empty());
    EXPECT_TRUE(parseWindStations("nothing here\r\n").empty());
}

TEST(Bulletin, TodaysLayoutReadsLikeTheRawForm) {
    const char* text =
        "000\n"
        "FBUS31 KWNO 221359\n"
        "FD1US1\n"
        "DATA BASED ON 221200Z\n"
        "VALID 221800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000\n"
        "\n"
        "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
        "BLI 2420 2530+04 2635-01 2740-07 2755-19 2770-31 288746 289154 289562\n"
        "DEN              2413-04 2422-15 2432-27 244041 245751 246859\n"
        "\n"
        "000\n"
        "FBUS33 KWNO 221359\n"
        "DATA BASED ON 221200Z\n"
        "VALID 230000Z   FOR USE 2100-0600Z. TEMPS NEG ABV 24000\n"
        "\n"
        "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
        "GEG      2425+01 2530-03 2640-09 2750-21 2760-33 287048 287556 288063\n";
    auto st = parseWindStations(text);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].ident, "BLI");
    EXPECT_EQ(st[0].isa_dev_c, 1);  // +4 at 6000 ft
    EXPECT_EQ(st[0].direction_deg[6], 280);
    EXPECT_EQ(st[0].speed_kt[6], 87);
    EXPECT_EQ(st[1].ident, "DEN");
    EXPECT_EQ(st[1].speed_kt[0], 0);
    EXPECT_EQ(st[1].speed_kt[2], 13);
    EXPECT_EQ(st[1].isa_dev_c, -1);  // -4 at 9000 ft
    EXPECT_EQ(st[2].ident, "GEG");
}

TEST(PlainLanguage, FdAndGfSectionsWithTheirWidths) {
    const char* text =
        "WINDS AND TEMPERATURES ALOFT FORECAST\r\n"
        "FD WINDS\r\n"
        "CURRENT FORECAST NOT AVAILABLE\r\n"
        "XXX  9999\r\n"
        "\r\n"
        "FD WINDS\r\n"
        "VALID 221800Z\r\n"
        "FT   3000    6000    9000   12000   18000   24000  30000  34000  39000  45000  53000\r\n"
        "SEA 2312 2714-05 2720-09 2830-15 2845-27 7545-39 256034 256543 256352 255555 254545\r\n"
        "\r\n"
        "GF WINDS\r\n"
        "VALID 221800Z\r\n"
        "FT   6000    9000   12000   18000   24000   30000   34000   39000   45000   53000\r\n"
        "PDX 3015+02 3120-02         3240-20 3350-32  337045  338050  339055  330060  331065\n"
        "\r\n"
        "======\r\n"
        "FD WINDS\r\n"
        "IGNORED\r\n";
    auto st = parseWindStations(text);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].ident, "SEA");
    EXPECT_EQ(st[0].direction_deg[0], 230);
    EXPECT_EQ(st[0].speed_kt[0], 12);
    EXPECT_EQ(st[0].direction_deg[1], 270);
    EXPECT_EQ(st[0].direction_deg[5], 250);
    EXPECT_EQ(st[0].speed_kt[5], 145);
    EXPECT_EQ(st[0].speed_kt[10], 45);
    EXPECT_EQ(st[0].isa_dev_c, 0);  // this layout's temperatures are not kept
    EXPECT_EQ(st[1].ident, "PDX");
    EXPECT_EQ(st[1].speed_kt[0], 0);   // the section starts at 6000 ft
    EXPECT_EQ(st[1].direction_deg[1], 300);
    EXPECT_EQ(st[1].speed_kt[1], 15);
    EXPECT_EQ(st[1].speed_kt[3], 0);   // blank 12000 ft field
    EXPECT_EQ(st[1].direction_deg[6], 330);
    EXPECT_EQ(st[1].speed_kt[6], 70);
    EXPECT_EQ(st[1].speed_kt[10], 10);  // line without a carriage return, read to its end only
}

// Stations placed by identifier; anything else is unknown.
std::optional<navdb::GeoPosition> locate(std::string_view id) {
    if (id == "SEA") return navdb::geoFromDegrees(47.45, -122.31);
    if (id == "PDX") return navdb::geoFromDegrees(45.59, -122.60);
    return std::nullopt;
}

route::Route seaToPdx() {
    route::Route r;
    r.waypoints = {test::waypoint("KSEA", route::kAirport, 47.45, -122.31),
                   test::waypoint("KPDX", route::kAirport, 45.59, -122.60)};
    return r;
}

TEST(ImportWinds, LegTakesTheStationNearestItsStart) {
    test::TempDir dir{test::TempDir::Cwd::Enter};
    dir.write("DUAT.SES", kRawBriefing);
    route::Route r = seaToPdx();
    ASSERT_EQ(importWinds("DUAT.SES", r, locate), WindsImport::Imported);
    EXPECT_EQ(r.waypoints[1].winds.speed_kt[0], 12);  // SEA, not PDX
    EXPECT_EQ(r.waypoints[1].winds.isa_dev_c, -8);
    EXPECT_EQ(r.waypoints[0].winds, route::WindsAloft{});  // the departure's winds are not used
    // Flown the other way, the leg starts nearest PDX.
    std::swap(r.waypoints[0], r.waypoints[1]);
    ASSERT_EQ(importWinds("DUAT.SES", r, locate), WindsImport::Imported);
    EXPECT_EQ(r.waypoints[1].winds.speed_kt[0], 10);
    EXPECT_EQ(r.waypoints[1].winds.level_ft, route::kStandardWindLevels);
}

TEST(ImportWinds, EachLegSaysItsStationAndHowFarAndFarOnesAreWarned) {
    // Stations one and five degrees of latitude north of the legs' starts on
    // one meridian: 60 and 300 NM (the distance's rounded constants add a
    // hundredth).
    const std::map<std::string, navdb::GeoPosition> where = {
        {"AAA", navdb::geoFromDegrees(41, -100)}, {"BBB", navdb::geoFromDegrees(48, -100)}};
    const StationLocator at = [&](std::string_view id) -> std::optional<navdb::GeoPosition> {
        auto it = where.find(std::string(id));
        if (it == where.end()) return std::nullopt;
        return it->second;
    };
    auto station = [](const char* id) {
        WindStation st;
        st.ident = id;
        st.speed_kt.fill(20);
        return st;
    };
    route::Route r;
    r.waypoints = {test::waypoint("P0", route::kAirport, 40, -100), test::waypoint("P1", route::kVor, 41.5, -100),
                   test::waypoint("P2", route::kAirport, 43, -100)};
    std::vector<WindSource> sources;
    ASSERT_EQ(applyWindStations(r, {station("AAA")}, at, &sources), WindsImport::Imported);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].station, "AAA");
    EXPECT_NEAR(sources[0].distance_nm, 60.0, 0.05);
    EXPECT_NEAR(sources[1].distance_nm, 30.0, 0.05);
    EXPECT_EQ(windSourceText(sources[0]), "AAA 60 NM");
    EXPECT_EQ(windSourceOf(sources, r.waypoints[1], r.waypoints[2]), &sources[1]);
    EXPECT_EQ(windSourceOf(sources, r.waypoints[2], r.waypoints[1]), nullptr);  // another leg
    EXPECT_EQ(farWindStationsWarning(r, sources), "");
    // Only a station 480 and 390 NM away: taken, said and warned about.
    ASSERT_EQ(applyWindStations(r, {station("BBB")}, at, &sources), WindsImport::Imported);
    EXPECT_EQ(windSourceText(sources[0]), "BBB 480 NM - FAR");
    EXPECT_EQ(farWindStationsWarning(r, sources),
              "WARNING: the winds of P0-P1 come from BBB, 480 NM away; the winds of P1-P2 come from BBB, 390 NM away "
              "(more than 150 NM).");
    EXPECT_EQ(farWindStationsWarning(r, sources, 400),
              "WARNING: the winds of P0-P1 come from BBB, 480 NM away (more than 400 NM).");
    EXPECT_EQ(windSourceText(sources[1], 400), "BBB 390 NM");
}

TEST(ImportWinds, BadBriefingsLeaveTheRouteAlone) {
    test::TempDir dir{test::TempDir::Cwd::Enter};
    std::string garbage;
    for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
    const std::string long_line = "********  FD\nFD1\nV\nH\nSEA" + std::string(5000, '9') + "\n";
    struct Case {
        const char* name;
        std::string text;
        WindsImport expect;
    } cases[] = {
        {"no section", "just text\r\nmore\r\n", WindsImport::NoWinds},
        {"no stations", "********  FD\r\nFD1\r\nVALID\r\nFT\r\n\r\n", WindsImport::NoWinds},
        {"unknown stations", "********  FD\nFD1\nV\nH\nXYZ 2312 2714-05\n", WindsImport::NoWinds},
        {"binary", garbage, WindsImport::NoWinds},
        {"empty", "", WindsImport::NoWinds},
        {"cut at 250", long_line, WindsImport::Imported},
        {"missing groups", "********  FD\nFD1\nV\nH\nSEA\nPDX 23\n", WindsImport::Imported},
        {"section ends the file", "WINDS AND TEMPERATURES\nFD WINDS\nVALID\n", WindsImport::NoWinds},
    };
    for (const auto& c : cases) {
        dir.write("W.ASC", c.text);
        route::Route r = seaToPdx();
        r.waypoints[1].winds.speed_kt[0] = 77;
        EXPECT_EQ(importWinds("W.ASC", r, locate), c.expect) << c.name;
        if (c.expect != WindsImport::Imported) {
            EXPECT_EQ(r.waypoints[1].winds.speed_kt[0], 77) << c.name;
        }
    }
    route::Route r = seaToPdx();
    EXPECT_EQ(importWinds("MISSING.ASC", r, locate), WindsImport::NoFile);
}

TEST(ImportWinds, StationStorageIsBounded) {
    std::string text = "********  FD\nFD1\nV\nH\n";
    for (size_t i = 0; i < kMaxWindStations + 50; ++i) text += "SEA 2312\n";
    EXPECT_EQ(parseWindStations(text).size(), kMaxWindStations);
}

}  // namespace
}  // namespace cw::compute
