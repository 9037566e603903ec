// Flight plans of other programs read back into routes: what cirro exports
// as .fpl, .fms and GPX imports as the same route; GPX files of waypoints
// only, and GPX routes longer than the program holds (thinned as tracks
// are); KML read by gpsbabel. Damaged files are refused by their line.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "route/route.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the cirro program on flight plans in a temporary folder and checks the route files and text
// that come out. The fixture enters that folder, so commands and checks can use bare names such as
// T.RTE, and the programs it starts depend on that working directory. Each cirro call replaces the
// text in out, which the assertions search or print. Names are reused inside the loops, so the
// exit status has to be checked before a result is read. Without the bundled database the tests
// are skipped.
class PlanImport : public testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "the bundled database is not built";
        cw::test::copySampleAircraft(dir.path());
    }
    int cirro(const std::string& args) {
        out.clear();
        return cw::test::cirroOverBundled(args, &out);
    }
    // A file that cannot be read fails the test without stopping it and gives an empty route, so
    // code that indexes the result has to check the waypoint count first.
    cw::route::RouteFile load(const std::string& name) {
        cw::route::RouteFileDamage damage;
        auto f = cw::route::readRouteFile(dir.path() / name, damage);
        EXPECT_TRUE(f) << name;
        return f ? *f : cw::route::RouteFile{};
    }
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    std::string out;
};

TEST_F(PlanImport, AnExportedRouteImportsAsTheSameRoute) {
    const std::string routes[] = {"KSEA SEA V23 BTG KPDX", "KSEA HQM 4700N12300W KPDX"};
    for (const auto& r : routes) {
        ASSERT_EQ(cirro("route new -q --string '" + r + "' -o T"), 0) << out;
        const auto original = load("T.RTE");
        for (const char* format : {"fpl", "fms", "gpx"}) {
            ASSERT_EQ(cirro(std::string("export ") + format + " T.RTE -o T"), 0) << out;
            // A failed import must stop the test here. BACK.RTE is reused for each format, and the
            // route of the previous one would still be there to compare equal.
            ASSERT_EQ(cirro(std::string("import ") + format + " T." + format + " -o BACK -q"), 0) << format << "\n" << out;
            const auto back = load("BACK.RTE");
            ASSERT_EQ(back.waypoints.size(), original.waypoints.size()) << r << " " << format;
            for (size_t i = 0; i < back.waypoints.size(); ++i) {
                const auto &a = original.waypoints[i], &b = back.waypoints[i];
                EXPECT_EQ(b.baseKind(), a.baseKind()) << r << " " << format << " #" << i;
                // A position fix may come back under another name; 4700N12300W is still held to
                // its kind and to its codes, 137000 and 303000.
                if (a.baseKind() != cw::route::kPositionFix) {
                    EXPECT_EQ(b.ident, a.ident) << format << " #" << i;
                }
                // Codes are thousandths of a degree, latitude counted from the South Pole and
                // longitude westward from 180 E: 47.447 N 122.312 W is 137447 and 302312. They are
                // compared exactly, so a format that carried too few digits would fail here.
                EXPECT_EQ(b.lat_code, a.lat_code) << r << " " << format << " #" << i;
                EXPECT_EQ(b.lon_code, a.lon_code) << r << " " << format << " #" << i;
            }
        }
    }
}

TEST_F(PlanImport, GpxWaypointsAloneAndLongRoutesBecomeRoutes) {
    // Waypoints only, as some planners save a plan.
    dir.write("WPT.GPX", "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                         "<wpt lat=\"47.447\" lon=\"-122.312\"><name>KSEA</name></wpt>"
                         "<wpt lat=\"46.5\" lon=\"-122.5\"><name>MID</name></wpt>"
                         "<wpt lat=\"45.588\" lon=\"-122.594\"><name>KPDX</name></wpt></gpx>");
    ASSERT_EQ(cirro("import gpx WPT.GPX -o W"), 0) << out;
    const auto w = load("W.RTE");
    ASSERT_EQ(w.waypoints.size(), 3u);
    EXPECT_EQ(w.waypoints[0].ident, "KSEA");
    EXPECT_EQ(w.waypoints[2].ident, "KPDX");
    // A route of 120 points along a dog-leg: thinned to 50 at most, the
    // corner kept.
    std::ostringstream gpx;
    gpx << "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><rte>";
    // Sixty points go south from 47.40 to 46.81 at 122.3 W, then sixty go east along 46.80.
    for (int i = 0; i < 60; ++i) gpx << "<rtept lat=\"" << 47.4 - i * 0.01 << "\" lon=\"-122.3\"/>";
    for (int i = 0; i < 60; ++i) gpx << "<rtept lat=\"46.8\" lon=\"" << -122.3 + i * 0.01 << "\"/>";
    gpx << "</rte></gpx>";
    dir.write("LONG.GPX", gpx.str());
    ASSERT_EQ(cirro("import gpx LONG.GPX -o L"), 0) << out;
    const auto l = load("L.RTE");
    EXPECT_LE(l.waypoints.size(), 50u);
    // Three is the least that can show the shape: both ends and the corner.
    EXPECT_GE(l.waypoints.size(), 3u);
    bool corner = false;
    // The tolerance of 10 lets either point at the turn count as the corner: the last one going
    // south has latitude code 136810, the first one going east 136800.
    for (const auto& wp : l.waypoints)
        corner |= std::abs(wp.lat_code - 136810) <= 10 && std::abs(wp.lon_code - 302300) <= 10;
    EXPECT_TRUE(corner) << "the dog-leg's corner is lost";
}

TEST_F(PlanImport, DamagedPlansAreRefusedByWhatIsWrong) {
    struct Case {
        const char *format, *text, *message;
    };
    // The first plan names a point but has no table to find it in, latitude 95 lies beyond the
    // pole, and the word forty stands on the fourth line of its file. Messages are matched as
    // parts of the output, so the text around them may differ.
    const Case cases[] = {
        {"fpl", "<flight-plan><route><route-point><waypoint-identifier>X</waypoint-identifier>"
                "<waypoint-type>VOR</waypoint-type></route-point></route></flight-plan>",
         "the route point 'X' (VOR) is not in the waypoint table"},
        {"fpl", "<gpx/>", "not a Garmin flight plan (its root element is <gpx>)"},
        {"fpl", "<flight-plan><waypoint-table><waypoint><identifier>A</identifier><lat>95</lat><lon>0</lon>"
                "</waypoint></waypoint-table></flight-plan>",
         "the waypoint 'A' has no valid latitude and longitude at line 1"},
        {"fms", "I\n1100 Version\nNUMENR 1\n1 KSEA ADEP 433 forty -122.3\n", "line 4: the waypoint 'KSEA' has no valid position"},
        {"fms", "I\n1100 Version\nNUMENR 3\n1 KSEA ADEP 433 47.4 -122.3\n", "NUMENR says 3 waypoints, the file has 1"},
        {"fms", "1 KSEA ADEP 433 47.4 -122.3\n", "not an X-Plane flight plan"},
    };
    for (const auto& c : cases) {
        dir.write(std::string("BAD.") + c.format, c.text);
        EXPECT_EQ(cirro(std::string("import ") + c.format + " BAD." + c.format + " -o X"), 1) << c.text;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.text << "\n" << out;
        // A refused import must leave no route behind. The name X serves all the cases, so a file
        // written by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir.path() / "X.RTE"));
    }
}

TEST_F(PlanImport, KmlShowsTheRouteAndTheTrackToAMapViewer) {
    ASSERT_EQ(cirro("route new -q --string 'KSEA SEA V23 BTG KPDX' -o T"), 0) << out;
    dir.write("TRACK.GPX", "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                           "<trk><trkseg><trkpt lat=\"47.44\" lon=\"-122.31\"/><trkpt lat=\"46\" lon=\"-122.5\"/>"
                           "</trkseg></trk></gpx>");
    ASSERT_EQ(cirro("export kml T.RTE -o T --track TRACK.GPX"), 0) << out;
    const std::string kml = dir.read("T.kml");
    EXPECT_NE(kml.find("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"), std::string::npos);
    // KML puts longitude before latitude, the reverse of the GPX attributes above.
    EXPECT_NE(kml.find("-122.310000,47.440000 -122.500000,46.000000"), std::string::npos) << kml;
    // xmllint is optional: without it only this check is dropped, whereas a missing gpsbabel ends
    // the test as skipped.
    if (cw::test::runCommand("command -v xmllint >/dev/null") == 0) {
        EXPECT_EQ(cw::test::runCommand("xmllint --noout T.kml 2>&1", &out), 0) << out;
    }
    if (cw::test::runCommand("command -v gpsbabel >/dev/null") != 0) GTEST_SKIP() << "gpsbabel is not installed";
    // gpsbabel reads the placemarks back: one per waypoint, where it lies.
    ASSERT_EQ(cw::test::runCommand("gpsbabel -i kml -f T.kml -o unicsv -F - 2>&1", &out), 0) << out;
    const auto route = load("T.RTE");
    for (const auto& wp : route.waypoints) {
        char at[64];
        // Turns the codes back into signed degrees, latitude first: 137447 and 302312 give
        // 47.447000,-122.312000, the form looked for in the unicsv output.
        std::snprintf(at, sizeof at, "%.6f,%.6f", wp.lat_code * 0.001 - 90, 180 - wp.lon_code * 0.001);
        EXPECT_NE(out.find(at), std::string::npos) << wp.ident << " " << at << "\n" << out;
    }
}

}  // namespace
