// The outputs through the command line over the bundled database and the
// sample trainer, Seattle to Portland: the costing report against the trip
// figures, the FAA and ICAO forms' pre-fill, the Trimble file, and each
// export opened by a real peer (gpsbabel, xmllint with the published GPX 1.1
// schema); the GPX import and the refusals of bad files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "aircraft/aircraft.h"
#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "compute/flight_figures.h"
#include "compute/legs.h"
#include "compute/trip.h"
#include "reports/costing.h"
#include "reports/exports.h"
#include "reports/navlog.h"
#include "reports/trimble.h"
#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::test::runCommand;

// Runs the command-line program as a separate process and checks what it leaves behind: exit
// codes, printed text and the files it writes. The fixture plans a four-point route in a temporary
// folder, then reads the route and the aircraft back through the libraries. Expected figures
// therefore come from the same inputs the program had, computed in the test's own process. Setup
// must finish before a test body can rely on TRIP.RTE or on the route and aircraft members.
const std::string& kCirro = cw::test::kCirroProgram;
const fs::path kSchemaScript = fs::path(CIRRO_SOURCE_DATA_DIR).parent_path() / "scripts" / "gpx-schema.sh";
const fs::path kSchemaDir = fs::path(CIRRO_BINARY_DIR) / "gpx-schema";

// Cuts text at each terminator and drops the terminators. Blank lines inside the text are kept,
// but a terminator at the very end adds no empty last line: "a\n\nb\n" gives "a", "" and "b". A
// last line without a terminator is still returned. The line counts asserted below depend on this.
std::vector<std::string> splitLines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find(end, pos);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(pos, e - pos));
        pos = e + end.size();
    }
    return lines;
}

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping or failing a fatal assertion in SetUp keeps the test body from running, so no
        // test sees a half-built route or aircraft.
        if (!cw::test::bundledDatabaseBuilt() || !fs::exists(kCirro)) GTEST_SKIP() << "bundled database not built";
        cw::test::copySampleAircraft(dir.path());
        std::string out;
        ASSERT_EQ(cirro("route new KSEA SEA BTG KPDX -o TRIP --alt 6500", &out), 0) << out;
        ASSERT_TRUE(load("TRIP.RTE", route));
        ASSERT_EQ(cw::aircraft::loadAircraftFile(dir.path(), "N5172T", ac), 0);
    }
    int cirro(const std::string& args, std::string* out = nullptr) {
        return cw::test::cirroOverBundled(args, out, dir.path());
    }
    // Copies just the waypoints into r and leaves its other fields as they were. A false return
    // means the reader gave no route; the damage record is not looked at, so a test that cares
    // about damage must read the file itself.
    bool load(const std::string& name, cw::route::Route& r) const {
        cw::route::RouteFileDamage damage;
        auto file = cw::route::readRouteFile(dir.path() / name, damage);
        if (!file) return false;
        r.waypoints = file->waypoints;
        return true;
    }
    // The legs and trip figures of the route as the program computes them.
    cw::compute::TripFigures trip() {
        // The legs are computed on a copy, so the route member stays as it was loaded and later
        // comparisons use the file's values. The computed legs are left in the legs member, and a
        // true result from the computation counts as an error.
        cw::route::Route r = route;
        EXPECT_FALSE(cw::compute::computeRouteLegs(r, ac, cw::aircraft::buildLoading(ac), legs));
        return cw::compute::tripFigures(r, ac, legs);
    }
    cw::test::TempDir dir;
    cw::route::Route route;
    cw::aircraft::Aircraft ac;
    std::vector<cw::compute::RouteLeg> legs;
};

TEST_F(Outputs, CostingReportAgreesWithTheTripFigures) {
    std::string out;
    ASSERT_EQ(cirro("cost TRIP.RTE -o TRIP --user 'J. Pilot'", &out), 0) << out;
    const auto lines = splitLines(dir.read("TRIP.CST"), "\r\n");
    ASSERT_EQ(lines.size(), 28u);
    const auto t = trip();
    char want[128];
    // The left column is padded to 45 characters before HOURS, so the comparison pins the column
    // as well as the time. 65 minutes prints as 1:05.
    std::snprintf(want, sizeof want, "%-45sHOURS: %d:%02d", "USER: J. Pilot", t.time_min / 60, t.time_min % 60);
    EXPECT_EQ(lines[2], want);
    EXPECT_TRUE(lines[0].starts_with("DEPARTURE: Seattle Tacoma Intl (KSEA)")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("DESTINATION: Portland Intl (KPDX)")) << lines[1];
    EXPECT_NE(lines[1].find("ANNUAL HRS: 200"), std::string::npos);
    // The trainer's lines: 7800.00 a year over 200 hours, 13.50 an hour,
    // 15.00 a trip and avgas at 6.50.
    const double H = t.time_min / 60.0;
    // Fuel is counted in tenths of a gallon. For 100 tenths and exactly one hour: 65.00 for fuel,
    // 15.00 for the trip, 13.50 by the hour and 7800 / 200 = 39.00 as the share of the yearly
    // cost, 132.50 in all.
    const double total = t.fuel_tenths * 0.1 * 6.5 + 15 + 13.5 * H + 7800.0 / 200 * H;
    std::snprintf(want, sizeof want, "%6.2f", total);
    EXPECT_EQ(lines[5], "                        PER HOUR  THIS TRIP");
    EXPECT_TRUE(lines[26].starts_with("                  Total:")) << lines[26];
    EXPECT_TRUE(lines[26].ends_with(want)) << lines[26] << " vs " << want;
    // Standard output carries the same file.
    std::string printed;
    ASSERT_EQ(cirro("cost TRIP.RTE --user 'J. Pilot'", &printed), 0);
    EXPECT_EQ(printed, dir.read("TRIP.CST"));
}

TEST_F(Outputs, FaaFormIsPrefilledFromTheTrip) {
    std::string out;
    ASSERT_EQ(cirro("faa TRIP.RTE -o TRIP --user 'J. Pilot'", &out), 0) << out;
    const auto lines = splitLines(dir.read("TRIP.FAA"), "\r\n");
    ASSERT_GT(lines.size(), 25u);
    EXPECT_TRUE(lines[0].starts_with("Cirrowend FAA Flight Plan - J. Pilot (")) << lines[0];
    // A leg's power settings are stored with the waypoint it flies to, so the first leg's are
    // found at index 1, not at the departure.
    const auto& to = route.waypoints[1];
    const int tas = cw::aircraft::lookupPerformance(ac, 6500, 0, to.power1, to.power2, cw::aircraft::PerformanceOutput::Tas);
    char want[128];
    std::snprintf(want, sizeof want, "| IFR|    N5172T|     172N/U|%12d|      KSEA|          |      6500|", tas);
    EXPECT_EQ(lines[3], want);
    EXPECT_EQ(lines[6], "|" + std::string(66, ' ') + "SEA BTG|");  // as filed: blanks, no comma
    const auto t = trip();
    const int ff = cw::aircraft::lookupPerformance(ac, 6500, 0, to.power1, to.power2, cw::aircraft::PerformanceOutput::FuelFlow);
    // Fuel on board and fuel flow are both in tenths of a gallon, so the tenths cancel and the
    // quotient is hours. With 400 on board and a flow of 80 that is 5 hours, or 300 minutes,
    // printed as 05:00. The cast to double keeps the division from dropping part of an hour before
    // it is turned into minutes.
    const int endurance = static_cast<int>(static_cast<double>(cw::aircraft::fuelOnBoard(ac)) / ff * 60);
    std::snprintf(want, sizeof want, "|%20s|          %02d:%02d|%36s|", "KPDX", t.time_min / 60, t.time_min % 60, "");
    EXPECT_EQ(lines[11], want);
    std::snprintf(want, sizeof want, "|     %02d:%02d|             |%-36s|           |", endurance / 60, endurance % 60,
                  "J. Pilot");
    EXPECT_EQ(lines[15], want);
    EXPECT_EQ(lines[21], "|      White/Red|                                                         |");
}

TEST_F(Outputs, IcaoPlanShowsTheFiledRoute) {
    std::string out;
    ASSERT_EQ(cirro("icao TRIP.RTE --user 'J. Pilot'", &out), 0) << out;
    const auto& to = route.waypoints[1];
    const int tas = cw::aircraft::lookupPerformance(ac, 6500, 0, to.power1, to.power2, cw::aircraft::PerformanceOutput::Tas);
    char want[64];
    // N and four digits give the speed in knots, A and three digits the altitude in hundreds of
    // feet, so 6500 ft becomes A065. DCT marks a direct leg between the two points; departure and
    // destination are not part of this item.
    std::snprintf(want, sizeof want, "ITEM 15: N%04dA065 SEA DCT BTG\n", tas);
    EXPECT_NE(out.find(want), std::string::npos) << out;
    EXPECT_NE(out.find("13 DEPARTURE AERODROME: KSEA TIME: 0000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ROUTE: SEA BTG  "), std::string::npos) << out;
}

TEST_F(Outputs, TrimbleFileGetsItsExtensionAndLfLines) {
    std::string out;
    ASSERT_EQ(cirro("export trimble TRIP.RTE -o UPLOAD", &out), 0) << out;
    EXPECT_EQ(dir.read("UPLOAD.TRB"), "FPL SEA WA a SEA  v BTG  v PDX OR a \n");
    // The literal above pins the format itself; this second comparison ties the written file to
    // the library function, so a change in just one of the two shows up.
    EXPECT_EQ(dir.read("UPLOAD.TRB"), cw::reports::trimbleFileText(route));
}

TEST_F(Outputs, GpxOpensInGpsbabelAndValidatesAgainstTheSchema) {
    std::string out;
    ASSERT_EQ(cirro("export gpx TRIP.RTE -o TRIP", &out), 0) << out;
    ASSERT_TRUE(fs::exists(dir.path() / "TRIP.gpx"));
    // Records whether at least one outside program really checked the file. Without it, a machine
    // with neither tool would report a pass although nothing was verified.
    bool peer_ran = false;
    if (runCommand("command -v gpsbabel >/dev/null") == 0) {
        peer_ran = true;
        ASSERT_EQ(runCommand("gpsbabel -r -i gpx -f TRIP.gpx -o unicsv -F - 2>&1", &out, dir.path()), 0) << out;
        const auto rows = splitLines(out);
        // The first row holds the column names, hence one row more than there are waypoints and
        // the i + 1 below.
        ASSERT_EQ(rows.size(), route.waypoints.size() + 1) << out;
        for (size_t i = 0; i < route.waypoints.size(); ++i) {
            const auto& wp = route.waypoints[i];
            double lat = 0, lon = 0;
            int no = 0;
            char name[32] = {};
            ASSERT_EQ(std::sscanf(rows[i + 1].c_str(), "%d,%lf,%lf,\"%31[^\"]\"", &no, &lat, &lon, name), 4) << rows[i + 1];
            EXPECT_EQ(name, wp.ident);
            // Codes count thousandths of a degree, latitude northward from the south pole and
            // longitude westward from 180 east. A latitude code of 137450 is 47.45, and a
            // longitude code of 302310 is 180 - 302.31 = -122.31.
            EXPECT_NEAR(lat, wp.lat_code * 0.001 - 90, 1e-6);
            EXPECT_NEAR(lon, 180 - wp.lon_code * 0.001, 1e-6);
        }
    }
    std::string xsd;
    // The schema script runs just when xmllint is present. Its output is captured with its error
    // text: on success it is used as the schema's path, on failure it becomes the reason printed
    // below.
    if (runCommand("command -v xmllint >/dev/null") == 0 &&
        runCommand("sh " + kSchemaScript.string() + " " + kSchemaDir.string() + " 2>&1", &xsd) == 0) {
        peer_ran = true;
        while (!xsd.empty() && xsd.back() == '\n') xsd.pop_back();
        // The path goes into the middle of a shell command, so the line ends stripped above would
        // otherwise cut the command in two.
        EXPECT_EQ(runCommand("xmllint --noout --schema " + xsd + " TRIP.gpx 2>&1", &out, dir.path()), 0) << out;
    } else {
        std::cerr << "GPX schema check left out: " << xsd << "\n";
    }
    if (!peer_ran) GTEST_SKIP() << "neither gpsbabel nor xmllint with the GPX 1.1 schema is available";
}

TEST_F(Outputs, FmsOfSeattleToPortlandHasTheXPlaneLayout) {
    std::string out;
    ASSERT_EQ(cirro("route new KSEA KPDX -o DIRECT --alt 6500", &out), 0) << out;
    ASSERT_EQ(cirro("export fms DIRECT.RTE -o DIRECT", &out), 0) << out;
    const auto lines = splitLines(dir.read("DIRECT.fms"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "I");
    EXPECT_EQ(lines[1], "1100 Version");
    EXPECT_EQ(lines[2], "CYCLE 1310");  // the bundled data's cycle began on 19 September 2013
    EXPECT_EQ(lines[3], "ADEP KSEA");
    EXPECT_EQ(lines[4], "ADES KPDX");
    EXPECT_EQ(lines[5], "NUMENR 2");
    for (int i : {6, 7}) {
        int type = 0;
        char id[16], via[16];
        double alt = 0, lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(lines[static_cast<size_t>(i)].c_str(), "%d %15s %15s %lf %lf %lf", &type, id, via, &alt,
                              &lat, &lon),
                  6);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(std::string(via), i == 6 ? "ADEP" : "ADES");
        EXPECT_NEAR(lat, i == 6 ? 47.45 : 45.59, 0.02);
        EXPECT_NEAR(lon, i == 6 ? -122.31 : -122.60, 0.02);
    }
    ASSERT_EQ(cirro("export fpl DIRECT.RTE -o DIRECT", &out), 0) << out;
    // Without a schema argument xmllint checks just that the file is well-formed XML.
    if (runCommand("command -v xmllint >/dev/null") == 0) {
        EXPECT_EQ(runCommand("xmllint --noout DIRECT.fpl 2>&1", &out, dir.path()), 0) << out;
    }
}

TEST_F(Outputs, ImportOfAnExportedRouteGivesTheSameRoute) {
    std::string out;
    // Here the target already carries its extension, and the import below finds the file under
    // exactly that name, so no second extension was added.
    ASSERT_EQ(cirro("export gpx TRIP.RTE -o TRIP.gpx", &out), 0) << out;
    ASSERT_EQ(cirro("import gpx TRIP.gpx -o BACK", &out), 0) << out;
    EXPECT_NE(out.find("4 waypoints, 4 found in the database"), std::string::npos) << out;
    cw::route::Route back;
    ASSERT_TRUE(load("BACK.RTE", back));
    ASSERT_EQ(back.count(), route.count());
    for (size_t i = 0; i < back.waypoints.size(); ++i) {
        EXPECT_EQ(back.waypoints[i].ident, route.waypoints[i].ident);
        EXPECT_EQ(back.waypoints[i].kind, route.waypoints[i].kind);
        // The codes must match exactly, not nearly: a slip of one thousandth of a degree anywhere
        // in the round trip fails here.
        EXPECT_EQ(back.waypoints[i].lat_code, route.waypoints[i].lat_code);
        EXPECT_EQ(back.waypoints[i].lon_code, route.waypoints[i].lon_code);
    }
}

TEST_F(Outputs, ImportOfAnotherProgramsTrack) {
    // A logger's track from Sea-Tac toward Portland, with a dog-leg east.
    std::ostringstream gpx;
    gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"logger\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
           "<trk><name>flight</name><trkseg>\n";
    // 201 points run due south from 47.45 to 46.45, as 200 steps of 0.005 make one degree.
    for (int i = 0; i <= 200; ++i) gpx << "<trkpt lat=\"" << 47.45 - i * 0.005 << "\" lon=\"-122.31\"><ele>500</ele></trkpt>\n";
    // Starts at 1 because the corner was already written by the loop above. It ends at -122.31 +
    // 0.4 = -121.91, so 401 track points must be reduced to three.
    for (int i = 1; i <= 200; ++i) gpx << "<trkpt lat=\"46.45\" lon=\"" << -122.31 + i * 0.002 << "\"><ele>500</ele></trkpt>\n";
    gpx << "</trkseg></trk></gpx>\n";
    dir.write("LOGGER.GPX", gpx.str());
    std::string out;
    ASSERT_EQ(cirro("import gpx LOGGER.GPX -o LOGGED.RTE", &out), 0) << out;
    cw::route::Route r;
    ASSERT_TRUE(load("LOGGED.RTE", r));
    ASSERT_EQ(r.count(), 3);  // start, the corner and the end
    EXPECT_EQ(r.waypoints[0].ident, "KSEA");  // the track starts on Sea-Tac
    EXPECT_EQ(r.waypoints[0].kind, cw::route::kAirport);
    EXPECT_EQ(r.waypoints[1].kind, cw::route::kPositionFix);
    EXPECT_EQ(r.waypoints[2].kind, cw::route::kUserWaypoint);  // and ends in a field
    // GPX elevations are in metres: 500 m is 1640.4 ft, stored as 1640.
    EXPECT_EQ(r.waypoints[2].elevation_ft, 1640);
    // A track that starts and ends near airports gets them back.
    const auto& sea = route.waypoints.front();
    const auto& pdx = route.waypoints.back();
    auto deg = [](int32_t lat_code, int32_t lon_code) {
        std::ostringstream s;
        // Turns the codes back into degrees and moves the point 0.004 degrees north and west,
        // about a quarter of a nautical mile in latitude. The import must then find the airport by
        // nearness, since the position no longer matches.
        s << "lat=\"" << lat_code * 0.001 - 90 + 0.004 << "\" lon=\"" << 180 - lon_code * 0.001 - 0.004 << "\"";
        return s.str();
    };
    dir.write("AIRPORTS.GPX", "<gpx version=\"1.1\" creator=\"x\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
                              "<trkpt " + deg(sea.lat_code, sea.lon_code) + "/><trkpt lat=\"46.5\" lon=\"-122.9\"/>"
                              "<trkpt " + deg(pdx.lat_code, pdx.lon_code) + "/></trkseg></trk></gpx>");
    ASSERT_EQ(cirro("import gpx AIRPORTS.GPX -o AIRPORTS", &out), 0) << out;
    ASSERT_TRUE(load("AIRPORTS.RTE", r));
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.waypoints[0].ident, "KSEA");
    EXPECT_EQ(r.waypoints[0].kind, cw::route::kAirport);
    EXPECT_EQ(r.waypoints[1].kind, cw::route::kPositionFix);
    EXPECT_EQ(r.waypoints[2].ident, "KPDX");
    // A route whose named points lie near the database's are taken from it.
    dir.write("NAMED.GPX",
              "<gpx version=\"1.1\" creator=\"x\" xmlns=\"http://www.topografix.com/GPX/1/1\"><rte>"
              "<rtept lat=\"47.452\" lon=\"-122.310\"><name>ksea</name></rtept>"
              "<rtept lat=\"46.9\" lon=\"-122.3\"><name>BTG</name></rtept>"
              "<rtept lat=\"45.59\" lon=\"-122.595\"><name>KPDX</name></rtept></rte></gpx>");
    // The lower-case name must still find KSEA, and the latitude must become the database's rather
    // than the 47.452 written in the file.
    ASSERT_EQ(cirro("import gpx NAMED.GPX -o NAMED", &out), 0) << out;
    ASSERT_TRUE(load("NAMED.RTE", r));
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.waypoints[0].kind, cw::route::kAirport);
    EXPECT_EQ(r.waypoints[0].lat_code, route.waypoints[0].lat_code);
    EXPECT_EQ(r.waypoints[1].kind, cw::route::kPositionFix);  // BTG lies 70 NM from there
    EXPECT_EQ(r.waypoints[2].ident, "KPDX");
}

TEST_F(Outputs, BadFilesAndTargetsAreRefusedClearly) {
    std::string out;
    dir.write("NOTXML.GPX", "this is not a GPX file\n");
    EXPECT_EQ(cirro("import gpx NOTXML.GPX -o X", &out), 1);
    EXPECT_NE(out.find("NOTXML.GPX: "), std::string::npos) << out;
    dir.write("EMPTY.GPX", "<gpx version=\"1.1\" creator=\"x\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                           "<wpt lat=\"47\" lon=\"-122\"/></gpx>");
    // This file is well-formed but holds a lone waypoint, neither a route nor a track, so it gets
    // its own message instead of a parse error.
    EXPECT_EQ(cirro("import gpx EMPTY.GPX -o X", &out), 1);
    EXPECT_NE(out.find(cw::reports::kGpxNoRouteMessage), std::string::npos) << out;
    {  // a file far beyond any route: refused before it is read
        FILE* f = std::fopen((dir.path() / "HUGE.GPX").c_str(), "w");
        ASSERT_TRUE(f);
        // Stretches the file to 64 MiB without writing any data, which keeps the test quick.
        ASSERT_EQ(ftruncate(fileno(f), 64L << 20), 0);
        std::fclose(f);
    }
    EXPECT_EQ(cirro("import gpx HUGE.GPX -o X", &out), 1);
    EXPECT_NE(out.find("HUGE.GPX: "), std::string::npos) << out;
    // The three refused imports above all named X as their target, so this one check covers them
    // together.
    EXPECT_FALSE(fs::exists(dir.path() / "X.RTE"));
    // Targets that cannot be written leave nothing behind.
    EXPECT_EQ(cirro("export gpx TRIP.RTE -o NOFOLDER/TRIP.gpx", &out), 1);
    EXPECT_NE(out.find("cannot write NOFOLDER/TRIP.gpx"), std::string::npos) << out;
    // A folder that already has the target's name makes the write fail whatever the user's rights
    // are.
    fs::create_directory(dir.path() / "TAKEN.fms");
    EXPECT_EQ(cirro("export fms TRIP.RTE -o TAKEN.fms", &out), 1);
    EXPECT_NE(out.find("cannot write TAKEN.fms"), std::string::npos) << out;
    // Exit code 2 stands for a command that was typed wrongly, 1 for one that was understood but
    // could not be carried out.
    EXPECT_EQ(cirro("export kmz TRIP.RTE -o X", &out), 2);
    EXPECT_NE(out.find("unknown export format 'kmz'"), std::string::npos) << out;
    const std::string before = dir.read("TRIP.RTE");
    dir.write("OLD.gpx", "old");
    ASSERT_EQ(cirro("export gpx TRIP.RTE -o OLD.gpx", &out), 0) << out;  // replaced whole
    EXPECT_TRUE(dir.read("OLD.gpx").starts_with("<?xml"));
    EXPECT_EQ(dir.read("TRIP.RTE"), before);
    // Looks through the whole folder after both the successful and the refused writes, so a
    // temporary file left by either kind is caught.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
