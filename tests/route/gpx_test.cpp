// GPX reading: routes, track segments and waypoints with their texts; the
// files a pilot may pick by mistake (not XML, not GPX, bad positions, too
// many points, a FIFO) are refused with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "route/gpx.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

constexpr const char* kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.5" lon="-122.3"><name>HOME</name></wpt>
  <rte>
    <name>SEA-PDX</name>
    <rtept lat="47.449" lon="-122.309"><ele>131.1</ele><name>KSEA</name><desc>Seattle Tacoma Intl</desc></rtept>
    <rtept lat="45.589" lon="-122.597"><name>KPDX</name><extensions><name>not this</name></extensions></rtept>
  </rte>
  <trk><trkseg>
    <trkpt lat="47.0" lon="-122.0"/><trkpt lat="+46.5" lon=" -122.5 "/>
  </trkseg><trkseg><trkpt lat="46" lon="-123"/></trkseg></trk>
</gpx>)";

TEST(Gpx, ReadsRoutesTracksAndWaypoints) {
    std::string error;
    auto gpx = parseGpx(kSample, error);
    ASSERT_TRUE(gpx) << error;
    ASSERT_EQ(gpx->routes.size(), 1u);
    ASSERT_EQ(gpx->routes[0].size(), 2u);
    EXPECT_EQ(gpx->routes[0][0].name, "KSEA");
    EXPECT_EQ(gpx->routes[0][0].desc, "Seattle Tacoma Intl");
    EXPECT_DOUBLE_EQ(gpx->routes[0][0].lat_deg, 47.449);
    EXPECT_DOUBLE_EQ(gpx->routes[0][0].lon_deg, -122.309);
    ASSERT_TRUE(gpx->routes[0][0].ele_m);
    EXPECT_DOUBLE_EQ(*gpx->routes[0][0].ele_m, 131.1);
    EXPECT_EQ(gpx->routes[0][1].name, "KPDX");  // an extension's name is not the point's
    EXPECT_FALSE(gpx->routes[0][1].ele_m);
    ASSERT_EQ(gpx->track_segments.size(), 2u);
    EXPECT_EQ(gpx->track_segments[0].size(), 2u);
    EXPECT_DOUBLE_EQ(gpx->track_segments[0][1].lon_deg, -122.5);
    ASSERT_EQ(gpx->waypoints.size(), 1u);
    EXPECT_EQ(gpx->waypoints[0].name, "HOME");
    EXPECT_EQ(gpx->pointCount(), 6u);
}

TEST(Gpx, PrefixedNamespaceIsRead) {
    std::string error;
    auto gpx = parseGpx(R"(<g:gpx xmlns:g="http://www.topografix.com/GPX/1/1"><g:trk><g:trkseg>)"
                        R"(<g:trkpt lat="1" lon="2"/></g:trkseg></g:trk></g:gpx>)",
                        error);
    ASSERT_TRUE(gpx) << error;
    ASSERT_EQ(gpx->track_segments.size(), 1u);
    EXPECT_DOUBLE_EQ(gpx->track_segments[0][0].lon_deg, 2);
}

TEST(Gpx, BadFilesAreRefusedWithAMessage) {
    struct Case {
        const char* text;
        const char* message_part;
    } cases[] = {
        {"", "not a GPX file"},
        {"this is not xml", "not a GPX file"},
        {"<kml><Document/></kml>", "root element is <kml>"},
        {"<gpx><trk><trkseg><trkpt lat=\"91\" lon=\"0\"/></trkseg></trk></gpx>", "valid latitude"},
        {"<gpx><rte><rtept lat=\"x\" lon=\"0\"/></rte></gpx>", "line 1"},
        {"<gpx><wpt lon=\"0\"/></gpx>", "valid latitude"},
        {"<gpx><wpt lat=\"nan\" lon=\"0\"/></gpx>", "valid latitude"},
        {"<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"1\"/>", "not a GPX file"},  // cut short
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseGpx(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(Gpx, LimitsOnPointsAndBytes) {
    std::string text = "<gpx><trk><trkseg>";
    for (int i = 0; i < 11; ++i) text += "<trkpt lat=\"1\" lon=\"1\"/>";
    text += "</trkseg></trk></gpx>";
    GpxLimits limits;
    limits.max_points = 10;
    std::string error;
    EXPECT_FALSE(parseGpx(text, error, limits));
    EXPECT_NE(error.find("more than 10 points"), std::string::npos) << error;
    limits.max_points = 11;
    EXPECT_TRUE(parseGpx(text, error, limits)) << error;
    limits.max_bytes = 20;
    EXPECT_FALSE(parseGpx(text, error, limits));
}

TEST(Gpx, EntityExpansionDoesNotBlowUp) {
    // Ten levels of entities, each naming the one before ten times.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        std::string body;
        for (int i = 0; i < 10; ++i) body += std::string("&") + static_cast<char>(c - 1) + ";";
        text += std::string("<!ENTITY ") + c + " \"" + body + "\">";
    }
    text += "]><gpx><wpt lat=\"1\" lon=\"1\"><name>&k;</name></wpt></gpx>";
    std::string error;
    EXPECT_FALSE(parseGpx(text, error));  // expat's amplification guard stops it
}

TEST(Gpx, OnlyRegularFilesAreRead) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(readGpx(dir.path() / "missing.gpx", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    const auto fifo = dir.path() / "pipe.gpx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readGpx(fifo, error));  // must not hang waiting for a writer
    EXPECT_NE(error.find("not a file"), std::string::npos);
    std::ofstream(dir.path() / "ok.gpx") << kSample;
    auto gpx = readGpx(dir.path() / "ok.gpx", error);
    ASSERT_TRUE(gpx) << error;
    EXPECT_EQ(gpx->routes[0].size(), 2u);
}

}  // namespace
}  // namespace cw::route
