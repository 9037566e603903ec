// Whole flights through the command line over the bundled database and the
// sample aircraft: Seattle to Portland direct at 6500 ft in the trainer,
// checked against a computation by hand, with and without imported winds,
// and the program's refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "aircraft/aircraft.h"
#include "aircraft/performance.h"
#include "geo/geometry.h"
#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::test::runCommand;

// Drives the program through complete plans, from making a route to winds, fuel stops, settings
// and the printed log, and compares the text with figures worked out here or with known geography.
// The fixture makes a temporary folder the current directory, so the program and the library calls
// in a test share the same route, aircraft and SETUP.DAT files by bare name. Steps within a test
// build on each other: a route must exist before winds are imported into it, and the log then
// shows what the route file holds. Refused commands are checked twice, for their message and for
// leaving files as they were.
const std::string& kCirro = cw::test::kCirroProgram;

class Flight : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own for the database.
        if (!cw::test::bundledDatabaseBuilt() || !fs::exists(kCirro)) GTEST_SKIP() << "bundled database not built";
        cw::test::copySampleAircraft(dir.path());
    }
    int cirro(const std::string& args, std::string* out = nullptr) {
        return cw::test::cirroOverBundled(args, out);
    }
    // Entering the folder is what lets the tests use names such as "TRIP.RTE" and "." directly,
    // both in commands and in library calls.
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
};

// The values of a values or remaining line: everything after the label columns.
struct Values {
    int course = 0;
    long alt = 0;
    int speed = 0;
    // Printed as one group with a slash, direction before speed.
    int wind_dir = 0, wind_speed = 0;
    double dist = 0;
    int hours = 0, minutes = 0;
    double fuel = 0;
};

// Reads the nine figures by order, not by column, so a change of spacing goes unnoticed while a
// missing figure fails. The failure is not fatal: the values read so far are returned and the
// others stay zero, which may cause further failures in the caller.
Values valuesLine(const std::string& line) {
    Values v;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d %ld %d %d/%d %lf %d:%d %lf", &v.course, &v.alt, &v.speed, &v.wind_dir,
                          &v.wind_speed, &v.dist, &v.hours, &v.minutes, &v.fuel),
              9)
        << line;
    return v;
}

// Splits strictly at CR LF and keeps blank lines. Text after the last CR LF fails the test and is
// left out of the result.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Without this stop, npos + 2 would wrap round to 1 and the loop would start again near
        // the beginning of the text, forever.
        if (end == std::string::npos) break;
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

TEST_F(Flight, SeattleToPortlandInTheTrainer) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    ASSERT_EQ(cirro("navlog TRIP.RTE -o TRIP", &out), 0) << out;
    const std::string file = dir.read("TRIP.LOG");
    std::string printed;
    ASSERT_EQ(cirro("navlog TRIP.RTE", &printed), 0);
    EXPECT_EQ(printed, file);  // standard output carries exactly the saved file

    // The hand computation, from the aircraft's handbook figures.
    cw::aircraft::Aircraft ac;
    // Loads the same aircraft file that the program reads, so the hand computation uses the same
    // handbook figures.
    ASSERT_EQ(cw::aircraft::loadAircraftFile(".", "N5172T", ac), 0);
    cw::route::RouteFileDamage damage;
    auto route = cw::route::readRouteFile("TRIP.RTE", damage);
    ASSERT_TRUE(route && route->waypoints.size() == 2);
    const auto& sea = route->waypoints[0];
    const auto& pdx = route->waypoints[1];
    ASSERT_EQ(sea.ident, "KSEA");
    ASSERT_EQ(pdx.ident, "KPDX");
    ASSERT_GT(sea.elevation_ft, 300);  // Sea-Tac lies about 430 ft up, Portland at about 30
    ASSERT_LT(pdx.elevation_ft, 100);
    const double tas = cw::aircraft::lookupPerformance(ac, 6500, 0, pdx.power1, pdx.power2,
                                                       cw::aircraft::PerformanceOutput::Tas);
    // The table gives fuel flow in tenths of a gallon per hour; from here on it is in gallons.
    const double ff = cw::aircraft::lookupPerformance(ac, 6500, 0, pdx.power1, pdx.power2,
                                                      cw::aircraft::PerformanceOutput::FuelFlow) / 10.0;
    ASSERT_GT(tas, 90);
    ASSERT_LT(tas, 130);
    const auto& b = ac.basics;
    // The climb rate is taken to fall in a straight line from sea level to the maximum altitude,
    // and the mean is that of the rates at the start and at 6500 ft. With 700 fpm at sea level,
    // 100 fpm at 12000 ft and a field at 430 ft: the slope is -0.05, so (-0.05 x 6930 + 1400) / 2
    // = 526.75 fpm.
    const double mean_rate = ((b.max_altitude_roc_fpm - b.climb_rate_fpm) / double(b.max_altitude_ft) *
                                  (sea.elevation_ft + 6500) + 2.0 * b.climb_rate_fpm) / 2;
    // Minutes are cut to whole numbers, not rounded. At 526.75 fpm a climb of 6070 ft takes 11.5
    // minutes and counts as 11; the climb distance and fuel below are based on the shortened
    // figure.
    const int climb_min = static_cast<int>((6500 - sea.elevation_ft) / mean_rate);
    const int descent_min = (6500 - pdx.elevation_ft) / ac.descent_rate_fpm;
    const double climb_nm = climb_min * b.climb_speed_kt / 60.0;
    const double descent_nm = descent_min * b.descent_speed_kt / 60.0;
    const double leg_nm = cw::geo::greatCircleDistance(sea.lat_code, sea.lon_code, pdx.lat_code, pdx.lon_code);
    ASSERT_NEAR(leg_nm, 112, 3);  // Seattle to Portland
    // Cruise gets whatever distance climb and descent leave over. On a leg too short for both this
    // would be negative, hence the check that follows.
    const double cruise_nm = leg_nm - climb_nm - descent_nm;
    ASSERT_GT(cruise_nm, 0);
    const int cruise_min = static_cast<int>(cruise_nm / tas * 60);
    const double taxi = b.taxi_fuel_tenths / 10.0;
    const double tc = cw::geo::trueCourse(sea.lat_code, sea.lon_code, pdx.lat_code, pdx.lon_code);
    // Variation is stored as degrees west, so an easterly one is negative: a true course of 187
    // with 15 east gives 187 - 15 = 172. The course loses its fraction before the variation is
    // added.
    const int mc = static_cast<int>(tc) + pdx.magvar_deg_west;
    EXPECT_NEAR(mc, 172, 3);  // about south, 15 degrees east variation

    const auto lines = splitCrLf(file);
    // Three heading lines, ten for the departure and the three phases of the leg, two for the
    // destination and the blank after it, and four at the foot. The fixed indexes below rely on
    // this layout.
    ASSERT_EQ(lines.size(), 3u + 10 + 2 + 4);
    EXPECT_EQ(lines[0], "Waypoint       MC  Alt-Start TAS   Wind        Dist.  Time     Fuel    Actual");
    EXPECT_EQ(lines[2], std::string(79, '-'));
    EXPECT_TRUE(lines[3].starts_with("KSEA: LAT: N47 2")) << lines[3];
    EXPECT_EQ(lines[4], "                           ** CLIMB **");
    Values climb = valuesLine(lines[5]);
    EXPECT_EQ(climb.course, mc);
    EXPECT_EQ(climb.alt, sea.elevation_ft);
    EXPECT_EQ(climb.speed, b.climb_speed_kt);
    // The log prints one decimal, so rounding alone can account for 0.05; the tolerance allows for
    // little more.
    EXPECT_NEAR(climb.dist, climb_nm, 0.06);
    EXPECT_EQ(climb.hours * 60 + climb.minutes, climb_min);
    // Climb burns fuel at the cruise rate, and the taxi fuel is charged to this phase.
    EXPECT_NEAR(climb.fuel, climb_min * ff / 60 + taxi, 0.06);
    EXPECT_EQ(lines[7], "                           ** CRUISE **");
    Values cruise = valuesLine(lines[8]);
    EXPECT_EQ(cruise.alt, 6500);
    EXPECT_EQ(cruise.speed, static_cast<int>(tas));
    EXPECT_NEAR(cruise.dist, cruise_nm, 0.06);
    EXPECT_EQ(cruise.minutes + 60 * cruise.hours, cruise_min);
    EXPECT_NEAR(cruise.fuel, cruise_min * ff / 60, 0.06);
    EXPECT_EQ(lines[10], "                           ** DESCEND **");
    Values descent = valuesLine(lines[11]);
    EXPECT_NEAR(descent.dist, descent_nm, 0.06);
    EXPECT_EQ(descent.minutes, descent_min);
    // After landing: nothing left to fly, the fuel on board less the trip.
    const double burn = (climb_min + cruise_min + descent_min) * ff / 60 + taxi;
    const int total_min = climb_min + cruise_min + descent_min;
    EXPECT_TRUE(lines[12].find("     0.0   00:00 ") != std::string::npos) << lines[12];
    double fuel_left = 0;
    // The fuel left is the last figure on the line, so it is read from the last space onward.
    ASSERT_EQ(std::sscanf(lines[12].c_str() + lines[12].rfind(' '), "%lf", &fuel_left), 1);
    double on_board = 0;
    // Fuel is found by the station's description and held as weight. At 6 lb to the gallon, 240 lb
    // is 40 gallons.
    for (const auto& s : ac.stations)
        if (s.description.find("Fuel") != std::string::npos || s.description.find("FUEL") != std::string::npos)
            on_board += s.weight_lb;
    on_board /= 6;  // gallons
    // Wider than the other tolerances because the burn adds up three phases and the taxi fuel
    // before it is rounded once for print.
    EXPECT_NEAR(fuel_left, on_board - burn, 0.15);
    EXPECT_TRUE(lines[13].starts_with("KPDX: LAT: N45 3")) << lines[13];
    EXPECT_EQ(lines[14], "");
    char time_text[32];
    std::snprintf(time_text, sizeof time_text, "Total Time: %02d:%02d", total_min / 60, total_min % 60);
    EXPECT_TRUE(lines[16].starts_with(time_text)) << lines[16];
    EXPECT_TRUE(lines[15].starts_with("Total Dist: 112.") || lines[15].starts_with("Total Dist: 111.") ||
                lines[15].starts_with("Total Dist: 113."))
        << lines[15];
    EXPECT_GT(total_min, 55);  // a pilot's check: 112 NM at about 110 kt plus the climb
    EXPECT_LT(total_min, 75);
}

TEST_F(Flight, SeattleToBoiseHeadingsHoldTheCourseInAStrongWesterly) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA SEA YKM PDT BKE BOI KBOI -o SB --alt 9500", &out), 0) << out;
    // The three stations carry the same forecast, so the result does not depend on which one a leg
    // picks. At 9500 ft the speed lies a sixth of the way from 48 kt at 9000 ft to 52 kt at 12000
    // ft: 48.7, taken as 49.
    dir.write("WEST.ASC",
              "Weather briefing\r\n"
              "********  FD WINDS\r\n"
              "FD1US1\r\n"
              "VALID 221800Z\r\n"
              "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
              "SEA 2742 2745+05 2748+00 2752-05\r\n"
              "PDT 2742 2745+05 2748+00 2752-05\r\n"
              "BOI 2742 2745+05 2748+00 2752-05\r\n"
              "\r\n");
    ASSERT_EQ(cirro("winds SB.RTE WEST.ASC", &out), 0) << out;
    std::string log;
    ASSERT_EQ(cirro("navlog SB.RTE", &log), 0) << log;
    // 270/49 at 9500 ft, TAS 111. Worked apart from the program: geodesic
    // courses 123.5, 129.3, 136.7, 137.5 true; WCA = asin(49 sin(270 - TC) /
    // 111) gives 137.7, 145.6, 155.5, 156.5 true, with 14, 14, 13, 13 east
    // variation MH 123, 131, 142, 143; GS 148, 144, 138, 138.
    const char* cruise_rem[] = {"               123           148 ", "               131           144 ",
                                "               142           138 ", "               143           138 "};
    size_t at = 0;
    for (const char* want : cruise_rem) {
        // The search resumes where the last leg's check ended, so the expected lines must stand in
        // flying order.
        at = log.find("** CRUISE **", at);
        ASSERT_NE(at, std::string::npos);
        // Skips the rest of the heading line and the whole values line after it, which leaves rem
        // at the start of the remaining line, where heading and ground speed are printed.
        const size_t rem = log.find("\r\n", log.find("\r\n", at) + 2) + 2;
        EXPECT_EQ(log.substr(rem, std::string(want).size()), want) << log.substr(at, 240);
        at = rem;
    }
}

TEST_F(Flight, AirwayRoutesStartAboveTheirMeasAndATypedAltitudeBelowIsFlagged) {
    std::string out;
    // No altitude is given here, so the program picks one itself, and the log must then show
    // minimum altitudes but no leg below them.
    ASSERT_EQ(cirro("route new KSEA KBOI --airways -o HIGH", &out), 0) << out;
    EXPECT_NE(out.find("raised to the IFR altitude for their direction"), std::string::npos) << out;
    std::string log;
    ASSERT_EQ(cirro("navlog HIGH.RTE", &log), 0) << log;
    EXPECT_NE(log.find(" MEA: "), std::string::npos) << log;
    EXPECT_EQ(log.find("BELOW"), std::string::npos) << log;
    // The pilot's own 6500 ft stays, and the log says where it is too low.
    ASSERT_EQ(cirro("route new KSEA KBOI --airways --alt 6500 -o LOW"), 0);
    std::string low;
    ASSERT_EQ(cirro("navlog LOW.RTE", &low), 0) << low;
    EXPECT_NE(low.find("BELOW MEA "), std::string::npos) << low;
    EXPECT_NE(low.find("WARNING: below the minimum altitude: "), std::string::npos) << low;
}

TEST_F(Flight, NonStopAcrossTheCountryNamesWhereTheFuelRunsShort) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KJFK -o FAR --alt 6500", &out), 0) << out;
    ASSERT_EQ(cirro("navlog FAR.RTE", &out), 0) << out;
    // The route is one long leg, so the reserve is broken and the tanks run dry on the same leg,
    // and both must be named.
    EXPECT_NE(out.find("WARNING: fuel falls below the 30-minute reserve on leg KSEA-KJFK and runs out on leg KSEA-KJFK."),
              std::string::npos)
        << out;
    std::string near;
    ASSERT_EQ(cirro("route new KSEA KPDX -o NEAR --alt 6500"), 0);
    ASSERT_EQ(cirro("navlog NEAR.RTE", &near), 0) << near;
    // The short trip is the counterpart: it shows that the warning depends on the fuel and is not
    // printed for just any route.
    EXPECT_EQ(near.find("WARNING"), std::string::npos) << near;
}

TEST_F(Flight, FuelStopsMakeTheRouteEndAboveTheReserveOrSayWhatToDo) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KJFK -o FAR --alt 6500", &out), 0) << out;
    const std::string direct = dir.read("FAR.RTE");
    // A reserve no tank holds: nothing can be done with stops, and it says so.
    std::string none;
    // 600 minutes is ten hours of fuel to be kept back. The refusal must leave neither a new file
    // nor a changed original.
    EXPECT_EQ(cirro("route fuel FAR.RTE --reserve 600 -o NONE", &none), 1) << none;
    EXPECT_NE(none.find("plan a stop yourself or carry more fuel"), std::string::npos) << none;
    EXPECT_FALSE(fs::exists(dir.path() / "NONE.RTE"));
    EXPECT_EQ(dir.read("FAR.RTE"), direct);
    std::string made;
    ASSERT_EQ(cirro("route fuel FAR.RTE -o STOPS", &made), 0) << made;
    EXPECT_NE(made.find("fuel stop at "), std::string::npos) << made;
    std::string log;
    ASSERT_EQ(cirro("navlog STOPS.RTE", &log), 0) << log;
    // Looks for the fuel warning alone, since other warnings may rightly appear on so long a
    // route.
    EXPECT_EQ(log.find("WARNING: fuel"), std::string::npos) << log;
    EXPECT_NE(log.find("REFUEL"), std::string::npos) << log;
    std::string shown;
    ASSERT_EQ(cirro("route show STOPS.RTE", &shown), 0);
    EXPECT_NE(shown.find("land refuel"), std::string::npos) << shown;
    // Within range nothing is inserted or written.
    ASSERT_EQ(cirro("route new KSEA KPDX -o NEAR --alt 6500"), 0);
    const std::string near = dir.read("NEAR.RTE");
    std::string said;
    ASSERT_EQ(cirro("route fuel NEAR.RTE", &said), 0) << said;
    EXPECT_NE(said.find("no stop needed"), std::string::npos) << said;
    EXPECT_EQ(dir.read("NEAR.RTE"), near);
}

TEST_F(Flight, FuelStopsAcrossTheCountryArePublicAirports) {
    // The bundled data list no fuel anywhere: the stops must still be fields
    // a pilot may land at, not private strips.
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KJFK -o FAR --alt 6500", &out), 0) << out;
    ASSERT_EQ(cirro("route fuel FAR.RTE -o STOPS", &out), 0) << out;
    int stops = 0;
    for (size_t at = out.find("fuel stop at "); at != std::string::npos; at = out.find("fuel stop at ", at + 1)) {
        // 13 is the length of "fuel stop at "; the identifier runs from there to the end of the
        // line. If the label changes, this number must change with it.
        const size_t from = at + 13;
        const std::string ident = out.substr(from, out.find('\n', from) - from);
        std::string info;
        ASSERT_EQ(cirro("airport " + ident, &info), 0) << info;
        EXPECT_NE(info.find("    Public    "), std::string::npos) << info;
        ++stops;
    }
    // Also keeps the test from passing on nothing: with no stops reported, the loop above would
    // not run at all.
    EXPECT_GE(stops, 2) << out;
}

TEST_F(Flight, RoutePointsKeepTheElevationAndFrequencyTheDatabaseGives) {
    // Airports that share their latitude code with one stored before them
    // (KORD with 00IL), and some that do not.
    const std::vector<std::string> airports = {"KORD", "KGRB", "KMSN", "KMSP", "KSUE", "KSEA", "KDEN", "KBOS"};
    // The airports are chained into a single route, so one command puts every one of them through
    // the lookup.
    std::string args = "route new";
    for (const auto& a : airports) args += " " + a;
    std::string out;
    ASSERT_EQ(cirro(args + " -o ALL", &out), 0) << out;
    std::string csv;
    ASSERT_EQ(cirro("route show ALL.RTE --format csv", &csv), 0) << csv;
    for (const auto& a : airports) {
        std::string info;
        ASSERT_EQ(cirro("airport " + a, &info), 0) << info;
        // "KORD  Chicago O'hare Intl 672'": the elevation ends the first line.
        const std::string first = info.substr(0, info.find('\n'));
        // The last word is the elevation followed by a foot mark. Subtracting 2 takes off both the
        // space before it and the mark after it, so "672'" gives "672".
        const std::string elev = first.substr(first.rfind(' ') + 1, first.size() - first.rfind(' ') - 2);
        // The commas on both sides make the identifier match a whole cell. Reading starts just
        // after the first comma, so the identifier becomes cell 0 and the elevation cell 4.
        const size_t row = csv.find("," + a + ",AIRPORT,");
        ASSERT_NE(row, std::string::npos) << csv;
        std::vector<std::string> f;
        std::stringstream line(csv.substr(row + 1, csv.find('\n', row) - row - 1));
        for (std::string cell; std::getline(line, cell, ',');) f.push_back(cell);
        ASSERT_GT(f.size(), 5u) << a;
        EXPECT_EQ(f[4], elev) << a;
        // Guards against the case where the airport display and the route agree simply because
        // both lost the elevation.
        EXPECT_NE(f[4], "0") << a;
    }
}

TEST_F(Flight, WindsSayTheirStationAndWarnWhenItIsFar) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    const std::string fd = "Weather briefing\r\n********  FD WINDS\r\nFD1US1\r\nVALID 221800Z\r\n"
                           "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n";
    // The two briefings differ in the station name alone, so any difference in the output comes
    // from the distance.
    dir.write("NEAR.ASC", fd + "SEA 2312 2714-05 2720-09 2830-15\r\n\r\n");
    dir.write("FAR.ASC", fd + "BOI 2312 2714-05 2720-09 2830-15\r\n\r\n");
    std::string near;
    ASSERT_EQ(cirro("winds TRIP.RTE NEAR.ASC", &near), 0) << near;
    // The line end right after NM matters: it shows that no FAR mark follows.
    EXPECT_NE(near.find("KSEA-KPDX: SEA 0 NM\n"), std::string::npos) << near;  // the airport itself
    EXPECT_EQ(near.find("WARNING"), std::string::npos) << near;
    // Boise lies about 340 NM from Seattle: still taken, but said and warned.
    std::string far;
    ASSERT_EQ(cirro("winds TRIP.RTE FAR.ASC", &far), 0) << far;
    EXPECT_NE(far.find("KSEA-KPDX: BOI "), std::string::npos) << far;
    EXPECT_NE(far.find(" NM - FAR\n"), std::string::npos) << far;
    EXPECT_NE(far.find("WARNING: the winds of KSEA-KPDX come from BOI, "), std::string::npos) << far;
    std::string wide;
    // Raising the limit to 400 NM puts Boise's roughly 340 within it, and the same briefing goes
    // in without a warning.
    ASSERT_EQ(cirro("winds TRIP.RTE FAR.ASC --limit 400", &wide), 0) << wide;
    EXPECT_EQ(wide.find("WARNING"), std::string::npos) << wide;
    // A limit that is not a number is a usage error, so the exit code is 2 and not 1.
    EXPECT_EQ(cirro("winds TRIP.RTE FAR.ASC --limit x"), 2);
}

TEST_F(Flight, ARouteAcrossTheBorderNamesItsCountries) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA YVR CYVR -o NORTH --alt 6500", &out), 0) << out;
    std::string log, faa, icao;
    ASSERT_EQ(cirro("navlog NORTH.RTE", &log), 0) << log;
    // The line ends on both sides require the countries to stand on a line of their own.
    EXPECT_NE(log.find("\r\nCountries: USA, CAN\r\n"), std::string::npos) << log;
    ASSERT_EQ(cirro("faa NORTH.RTE --user 'J. Pilot'", &faa), 0) << faa;
    EXPECT_NE(faa.find("Countries: USA, CAN|"), std::string::npos) << faa;
    ASSERT_EQ(cirro("icao NORTH.RTE --user 'J. Pilot'", &icao), 0) << icao;
    EXPECT_NE(icao.find("REMARKS: Countries: USA, CAN\n"), std::string::npos) << icao;
    // At home, nothing is said.
    ASSERT_EQ(cirro("route new KSEA KPDX -o HOME --alt 6500"), 0);
    std::string home;
    ASSERT_EQ(cirro("navlog HOME.RTE", &home), 0) << home;
    ASSERT_EQ(cirro("faa HOME.RTE", &home), 0) << home;
    EXPECT_EQ(home.find("Countries"), std::string::npos) << home;
}

TEST_F(Flight, TheReserveSettingIsKeptAndUsed) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    // settings reads no database: run without --data.
    auto settings = [&](const std::string& args, std::string* out = nullptr) {
        // The choices are kept in SETUP.DAT in the current folder, where later runs of the program
        // in this test find them.
        return runCommand(kCirro + " settings " + args + " 2>&1", out);
    };
    std::string shown;
    ASSERT_EQ(settings("", &shown), 0) << shown;
    // "(locale)" marks a value that was not chosen but follows from the environment.
    EXPECT_EQ(shown, "fuel reserve: 30 min\nwind station limit: 150 NM\n"
                     "fuel unit: gal (locale)\npaper: letter (locale)\ndates: mm/dd (locale)\n");
    EXPECT_FALSE(fs::exists(dir.path() / "SETUP.DAT"));  // showing writes nothing
    // Five hours kept in the tanks: the hour to Portland leaves too little.
    shown.clear();
    ASSERT_EQ(settings("--reserve 300 --wind-limit 400", &shown), 0) << shown;
    EXPECT_EQ(shown, "fuel reserve: 300 min\nwind station limit: 400 NM\n"
                     "fuel unit: gal (locale)\npaper: letter (locale)\ndates: mm/dd (locale)\n");
    std::string log;
    // The reserve is not given on this command line, so the 300 minutes in the warning can come
    // from the saved settings alone.
    ASSERT_EQ(cirro("navlog TRIP.RTE", &log), 0) << log;
    EXPECT_NE(log.find("WARNING: fuel falls below the 300-minute reserve on leg KSEA-KPDX."), std::string::npos) << log;
    const std::string setup = dir.read("SETUP.DAT");
    std::string bad;
    // An out-of-range value is refused as a usage error and must not touch the saved file.
    EXPECT_EQ(settings("--reserve 9999", &bad), 2) << bad;
    EXPECT_EQ(dir.read("SETUP.DAT"), setup);
    ASSERT_EQ(settings("--reserve 30 --wind-limit 150"), 0);
    // Putting both values back to their defaults must shrink the file to 34 bytes again, so
    // nothing extra is kept for settings that match the defaults.
    EXPECT_EQ(dir.read("SETUP.DAT").size(), 34u);  // back to the classic file
    std::string clear;
    ASSERT_EQ(cirro("navlog TRIP.RTE", &clear), 0) << clear;
    EXPECT_EQ(clear.find("WARNING"), std::string::npos) << clear;
}

// The figure after a label in a text, or -1.
double numberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    // Reads the number that follows the label, skipping blanks before it and stopping at the unit.
    // With the label present but no number after it the result is 0, not -1.
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

TEST_F(Flight, UnitsAndDatesFollowTheSettingOrTheLocale) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    std::string us_log, us_json;
    ASSERT_EQ(cirro("navlog TRIP.RTE", &us_log), 0) << us_log;
    ASSERT_EQ(cirro("navlog TRIP.RTE --format json", &us_json), 0) << us_json;
    // Taken from the US log as the base for the other units. The check below also catches the -1
    // of a missing label.
    const double gallons = numberAfter(us_log, "Total Fuel: ");
    ASSERT_GT(gallons, 5);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The expected dates come from the local clock, as the reports carry the day they are made.
    localtime_r(&now, &tm);
    char mdy[16], dmy[16];
    std::strftime(mdy, sizeof mdy, "%m/%d/%y", &tm);
    std::strftime(dmy, sizeof dmy, "%d/%m/%y", &tm);
    struct Case {
        // LC_ALL outranks LANG and LC_TIME, so the cases that set one of those must remove it
        // first or their locale would have no effect.
        const char* env;       // the locale of the run; LC_ALL=C by default in tests
        const char* settings;  // cirro settings arguments, or ""
        // A US gallon is 3.785411784 litres. The kilogram figure is 6 lb a gallon at 0.45359237 kg
        // a pound, which gives 2.72155422.
        double per_gallon;     // 0: the log is the US one, byte for byte
        const char *title, *total_unit, *json_unit, *date;
    } cases[] = {
        {"", "", 0, nullptr, nullptr, nullptr, mdy},
        {"env -u LC_ALL LANG=en_US.UTF-8", "", 0, nullptr, nullptr, nullptr, mdy},
        {"", "--fuel l", 3.785411784, "Fuel L  Actual", " L", "\"fuel_unit\": \"l\"", mdy},
        {"", "--fuel kg --dates dd/mm", 2.72155422, "Fuel kg Actual", " kg", "\"fuel_unit\": \"kg\"", dmy},
        {"env -u LC_ALL LANG=de_DE.UTF-8", "", 3.785411784, "Fuel L  Actual", " L", "\"fuel_unit\": \"l\"", dmy},
        {"env -u LC_ALL LC_TIME=en_GB.UTF-8", "", 0, nullptr, nullptr, nullptr, dmy},
        // A choice wins over the locale.
        {"env -u LC_ALL LANG=de_DE.UTF-8", "--fuel gal --dates mm/dd", 0, nullptr, nullptr, nullptr, mdy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " | " + c.settings);
        // Settings outlive a run, so without this a choice made in one case would decide the next.
        fs::remove(dir.path() / "SETUP.DAT");
        if (*c.settings) ASSERT_EQ(runCommand(kCirro + " settings " + c.settings + " >/dev/null 2>&1"), 0);
        // Builds the command itself because the locale has to stand in front of the program's
        // name, and names the database explicitly. A run that fails is reported, and its text is
        // still returned for the checks after it.
        auto run = [&](const std::string& args) {
            std::string text;
            EXPECT_EQ(runCommand(std::string(c.env) + " " + kCirro + " " + args + " --data " +
                                     cw::test::kBundledNavData.string() + " 2>&1",
                                 &text),
                      0)
                << text;
            return text;
        };
        const std::string log = run("navlog TRIP.RTE"), json = run("navlog TRIP.RTE --format json");
        if (c.per_gallon == 0) {
            EXPECT_EQ(log, us_log);
            EXPECT_EQ(json, us_json);
        } else {
            EXPECT_NE(log.find(c.title), std::string::npos) << log;
            // The base was itself rounded to a tenth of a gallon, so the tolerance grows with the
            // unit: about 0.38 for litres and 0.27 for kilograms.
            EXPECT_NEAR(numberAfter(log, "Total Fuel: "), gallons * c.per_gallon, 0.1 * c.per_gallon) << log;
            // Starts at the total's label, so a unit printed earlier in the log cannot satisfy the
            // check.
            EXPECT_NE(log.find(c.total_unit, log.find("Total Fuel: ")), std::string::npos) << log;
            EXPECT_NE(json.find(c.json_unit), std::string::npos) << json;
        }
        const std::string cost = run("cost TRIP.RTE --user 'J. Pilot'");
        // The date order is checked on the costing report, in every case, including those where
        // the log stays the same as the US one.
        EXPECT_NE(cost.find(std::string("DATE: ") + c.date), std::string::npos) << cost;
    }
}

TEST_F(Flight, ImportedWindsReachTheLog) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    // Portland's winds blow from 180 and Seattle's from 270 at the levels around 6500 ft, so the
    // log shows which station was used.
    dir.write("BRIEF.ASC",
              "Weather briefing\r\n"
              "********  FD WINDS\r\n"
              "FD1US1\r\n"
              "VALID 221800Z\r\n"
              "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
              "SEA 2312 2714-05 2720-09 2830-15\r\n"
              "PDX 1810 1815+02 1820-02\r\n"
              "\r\n");
    ASSERT_EQ(cirro("winds TRIP.RTE BRIEF.ASC", &out), 0) << out;
    ASSERT_EQ(cirro("route show TRIP.RTE", &out), 0);
    // The group 2312 is 230 degrees at 12 kt, forecast for 3000 ft.
    EXPECT_NE(out.find("  -8  230/12"), std::string::npos) << out;  // Seattle's winds on the only leg
    ASSERT_EQ(cirro("navlog TRIP.RTE", &out), 0) << out;
    // 6500 ft lies a sixth of the way from 270/14 to 270/20: 270/15. ISA -8 at 6500 ft: -6 C.
    EXPECT_NE(out.find(" 270/15 "), std::string::npos) << out;
    EXPECT_NE(out.find("      -6 "), std::string::npos) << out;
    // A briefing without a forecast changes nothing and says so.
    dir.write("NONE.ASC", "no forecast here\r\n");
    const std::string before = dir.read("TRIP.RTE");
    // Finding no forecast counts as a failure with code 1, and the route keeps the winds it
    // already had.
    EXPECT_EQ(cirro("winds TRIP.RTE NONE.ASC", &out), 1);
    EXPECT_NE(out.find("There are no winds available for this route."), std::string::npos) << out;
    EXPECT_EQ(dir.read("TRIP.RTE"), before);
}

TEST_F(Flight, WindsAreNotImportedIntoARouteFileThatWasNotReadWhole) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA BTG OLM KPDX -o TRIP --alt 6500", &out), 0) << out;
    dir.write("BRIEF.ASC", "********  FD WINDS\r\nFD1US1\r\nVALID 221800Z\r\nFT  3000    6000\r\nSEA 2312 2714-05\r\n\r\n");
    const std::string whole = dir.read("TRIP.RTE");
    std::string garbage(5000, '\0');
    // Fills the buffer by a fixed formula instead of a random source, so a failure can be
    // repeated. The values run through 0 to 250 in a scattered order before they repeat.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    // One input is a genuine route cut off after 600 bytes, the other was never a route at all.
    // Both must be refused, since writing winds back would replace whatever the reader could not
    // make out.
    for (const std::string& content : {whole.substr(0, 600), garbage}) {
        dir.write("CUT.RTE", content);
        EXPECT_EQ(cirro("winds CUT.RTE BRIEF.ASC", &out), 1) << out;
        EXPECT_NE(out.find("left unchanged"), std::string::npos) << out;
        EXPECT_EQ(dir.read("CUT.RTE"), content);  // byte for byte
    }
}

TEST_F(Flight, AFifoNamedAsARouteIsRefusedNotWaitedOn) {
    // Opening a pipe for reading normally waits until someone opens it for writing, and here
    // nobody does, so the program has to notice the file's type instead of simply opening it.
    ASSERT_EQ(mkfifo("PIPE.RTE", 0600), 0);
    std::string out;
    // timeout's 124 would mean the command hung on the pipe.
    EXPECT_EQ(runCommand("timeout 10 " + kCirro + " route show PIPE.RTE 2>&1", &out), 1) << out;
    // The user gets the same message as for a file that is missing.
    EXPECT_NE(out.find("That route doesn't exist!"), std::string::npos) << out;
}

TEST_F(Flight, RefusalsUseTheProgramsMessages) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o TRIP --alt 6500", &out), 0) << out;
    // An aircraft without performance data.
    cw::aircraft::Aircraft ac;
    ASSERT_EQ(cw::aircraft::loadAircraftFile(".", "N5172T", ac), 0);
    // Saving under a new registration adds a second aircraft beside the trainer, so the later
    // commands still find the trainer complete.
    ac.identity.registration = "N0PERF";
    ac.basics.max_altitude_ft = 0;
    ASSERT_EQ(cw::aircraft::saveAircraftFile(".", ac), 0);
    EXPECT_EQ(cirro("navlog TRIP.RTE --aircraft N0PERF", &out), 1);
    EXPECT_NE(out.find("You don't have enough performance data points."), std::string::npos) << out;
    // Winds stronger than the airspeed.
    dir.write("GALE.ASC",
              "********  FD\nFD1\nVALID\nFT\nSEA 7599 7599-05 7599-09 7599-15 7599-27 7599-39 759939 759939 759939\n\n");
    // In forecast code a direction above 50 means 100 kt more: 7599 is 250 degrees at 199 kt, well
    // over the trainer's airspeed. The import itself succeeds; the conflict comes out when the log
    // is computed.
    ASSERT_EQ(cirro("winds TRIP.RTE GALE.ASC", &out), 0) << out;
    EXPECT_EQ(cirro("navlog TRIP.RTE -o GALE.LOG", &out), 1);
    EXPECT_NE(out.find("The winds for this route are greater than your true air speed."), std::string::npos) << out;
    // The log was asked for as a file, and a refused computation must not leave one.
    EXPECT_FALSE(fs::exists("GALE.LOG"));
    // One waypoint is no route.
    cw::route::RouteFileDamage damage;
    auto one = cw::route::readRouteFile("TRIP.RTE", damage);
    ASSERT_TRUE(one);
    // Shortens a good route instead of making up a bad one, so the number of waypoints is what the
    // program objects to. The file is then named without its extension, which must also work.
    one->waypoints.resize(1);
    ASSERT_TRUE(cw::route::writeRouteFile("ONE.RTE", *one, nullptr));
    EXPECT_EQ(cirro("navlog ONE", &out), 1);
    EXPECT_NE(out.find("No route has been created yet!"), std::string::npos) << out;
    EXPECT_EQ(cirro("navlog MISSING.RTE", &out), 1);
    EXPECT_NE(out.find("That route doesn't exist!"), std::string::npos) << out;
    // Unknown and ambiguous identifiers list what there is.
    EXPECT_EQ(cirro("route new KSEA QQQQQ -o X", &out), 1);
    EXPECT_NE(out.find("'QQQQQ' was not found"), std::string::npos) << out;
    // A name in place of an identifier is not resolved by guesswork: the command fails and lists
    // the candidates with their kinds.
    EXPECT_EQ(cirro("route new KSEA SEATTLE -o X", &out), 1);
    EXPECT_NE(out.find("KSEA  AIRPORT"), std::string::npos) << out;
    // Covers both failed commands above, which shared the target X.
    EXPECT_FALSE(fs::exists("X.RTE"));
}

}  // namespace
