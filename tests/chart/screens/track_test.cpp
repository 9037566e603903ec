// The recorded track: reading GPX track points, drawing them clipped to the
// chart area and the short way across the 180 degree meridian, and the
// Chart menu's Track command.
#include "chart/track.h"

#include <sys/stat.h>

#include <string>

#include "chart/screens/print_commands.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::chart;

std::string gpx(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n" + body + "</gpx>\n";
}
std::string trkpt(double lat, double lon) {
    return "<trkpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"/>";
}
std::string segment(std::initializer_list<std::pair<double, double>> pts) {
    std::string s = "<trkseg>";
    for (auto [lat, lon] : pts) s += trkpt(lat, lon);
    return s + "</trkseg>";
}

class TrackTest : public UiTest {
protected:
    cw::session::Session session{dir.path()};
    RecordedTrack& shown = session.chart().track;  // the track drawn, which the command loads
    int redPixels(int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += px(x, y) == kTrackColour;
        return n;
    }
};

TEST_F(TrackTest, ReadsTheSegmentsAsPositionCodes) {
    dir.write("FLOWN.GPX", gpx("<trk><name>t</name>" + segment({{47.45, -122.31}, {47.5, -122.0}}) +
                               "<trkseg></trkseg>" + segment({{-33.9, 151.2}}) +
                               "</trk><rte><rtept lat=\"1\" lon=\"1\"/></rte><wpt lat=\"2\" lon=\"2\"/>"));
    std::string error;
    auto track = readTrackFile(dir.path() / "FLOWN.GPX", error);
    ASSERT_TRUE(track) << error;
    ASSERT_EQ(track->segments.size(), 2u);  // the empty segment is dropped, routes and waypoints ignored
    EXPECT_EQ(track->segments[0], (std::vector<TrackPoint>{{137450, 302310}, {137500, 302000}}));
    EXPECT_EQ(track->segments[1], (std::vector<TrackPoint>{{56100, 28800}}));
    EXPECT_EQ(track->pointCount(), 3u);
}

TEST_F(TrackTest, DamagedOrHugeFilesAreRefusedWithTheirMessage) {
    std::string many = "<trk><trkseg>";
    for (size_t i = 0; i <= kMaxTrackPoints; ++i) many += "<trkpt lat=\"47\" lon=\"-122\"/>";
    many += "</trkseg></trk>";
    mkfifo((dir.path() / "PIPE.GPX").c_str(), 0600);
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"CUT.GPX", gpx(segment({{47, -122}})).substr(0, 150), "not a GPX file"},
        {"TEXT.GPX", "hello, I am not XML", "not a GPX file"},
        {"EMPTY.GPX", "", "not a GPX file"},
        {"ROUTE.GPX", gpx("<rte><rtept lat=\"1\" lon=\"1\"/></rte>"), "no track points"},
        {"OFFEARTH.GPX", gpx("<trk>" + segment({{95, 0}}) + "</trk>"), "without a valid latitude"},
        {"MANY.GPX", gpx(many), "100001 track points"},
        {"PIPE.GPX", "", "is not a file"},
        {"MISSING.GPX", "", "Cannot open"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty() || std::string(c.name) == "EMPTY.GPX") dir.write(c.name, c.text);
        std::string error;
        EXPECT_FALSE(readTrackFile(dir.path() / c.name, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        const size_t at = error.find(c.name);
        EXPECT_NE(at, std::string::npos) << "names its file: " << error;
        EXPECT_EQ(error.find(c.name, at + 1), std::string::npos) << "once: " << error;
    }
}

// A 5 x 5 degree window, 47-52 N, 120-125 W: 113 pixels a degree across, 84 down.
const ChartView kWindow{142.0f, 137.0f, 305.0f, 300.0f};

TEST_F(TrackTest, DrawsInsideTheChartAreaOnly) {
    start("");
    RecordedTrack t;
    // From inside the window to far outside it (south-east, beyond the
    // chart area's right and bottom edges), and one point on its own.
    t.segments = {{trackPoint(50, -123), trackPoint(40, -110)}, {trackPoint(51, -121)}};
    shown = t;
    EXPECT_EQ(drawRecordedTrack(shown, kWindow), 0);
    const WindowCodes w = windowCodes(kWindow);
    const ScreenPoint a = toScreen(w, t.segments[0][0].lat_code, t.segments[0][0].lon_code);
    EXPECT_EQ(px(a.x, a.y), kTrackColour);
    const ScreenPoint single = toScreen(w, t.segments[1][0].lat_code, t.segments[1][0].lon_code);
    EXPECT_EQ(px(single.x, single.y), kTrackColour);
    // The line runs on to the chart's right edge and stops there.
    EXPECT_GT(redPixels(639, kChartTop, 639, kChartTop + kChartHeight - 1), 0);
    EXPECT_EQ(redPixels(0, kChartTop + kChartHeight, 639, 479), 0);
    EXPECT_EQ(redPixels(0, 0, 639, kChartTop - 1), 0);
    EXPECT_EQ(redPixels(0, 0, kChartLeft - 1, 479), 0);

    // Nothing loaded: nothing drawn.
    shown = {};
    ui::kit().penColour(15);
    ui::kit().paintRect({0, 0, 639, 479});
    EXPECT_EQ(drawRecordedTrack(shown, kWindow), 0);
    EXPECT_EQ(redPixels(0, 0, 639, 479), 0);
}

TEST_F(TrackTest, LegAcrossTheDateLineTakesTheShortWay) {
    start("");
    RecordedTrack t;
    t.segments = {{trackPoint(10, 179), trackPoint(10, -179)}};
    shown = t;
    // 0-20 N by 170 E-180: the leg leaves at the east edge.
    const ChartView east{110.0f, 90.0f, 10.0f, 0.0f};
    drawRecordedTrack(shown, east);
    const ScreenPoint e = toScreen(windowCodes(east), t.segments[0][0].lat_code, t.segments[0][0].lon_code);
    EXPECT_GT(redPixels(e.x, e.y - 1, 639, e.y + 1), 639 - e.x);
    EXPECT_EQ(redPixels(kChartLeft, 0, e.x - 2, 479), 0) << "drawn across the whole chart";

    ui::kit().penColour(15);
    ui::kit().paintRect({0, 0, 639, 479});
    // 0-20 N by 180-170 W: it comes in at the west edge.
    const ChartView west{110.0f, 90.0f, 360.0f, 350.0f};
    drawRecordedTrack(shown, west);
    const ScreenPoint w = toScreen(windowCodes(west), t.segments[0][1].lat_code, t.segments[0][1].lon_code);
    EXPECT_GT(redPixels(kChartLeft, w.y - 1, w.x, w.y + 1), w.x - kChartLeft);
    EXPECT_EQ(redPixels(w.x + 2, 0, 639, 479), 0) << "drawn across the whole chart";

    ui::kit().penColour(15);
    ui::kit().paintRect({0, 0, 639, 479});
    // 0-20 N by 175 E-175 W, a window reaching past the meridian: the whole
    // leg, in the middle of the chart.
    const ChartView across{110.0f, 90.0f, 365.0f, 355.0f};
    drawRecordedTrack(shown, across);
    const WindowCodes c = windowCodes(across);
    const ScreenPoint from = toScreen(c, t.segments[0][0].lat_code, t.segments[0][0].lon_code + 360000);
    const ScreenPoint to = toScreen(c, t.segments[0][1].lat_code, t.segments[0][1].lon_code);
    EXPECT_GT(redPixels(from.x, from.y, to.x, to.y), to.x - from.x);
    EXPECT_EQ(redPixels(kChartLeft, 0, from.x - 1, 479) + redPixels(to.x + 1, 0, 639, 479), 0);
}

platform::Framebuffer g_seen;
void keepScreen() { g_seen = ui::kit().framebuffer(); }

TEST_F(TrackTest, TrackCommandLoadsClearsAndKeepsTheOldTrackOnABadFile) {
    dir.write("FLOWN.GPX", gpx("<trk>" + segment({{50, -123}, {49, -121}}) + "</trk>"));
    dir.write("BAD.GPX", "<gpx><trk>");
    // Load FLOWN (the extension is added), then BAD (the problem box, seen
    // with Shift-F10, closed with Esc), then Clear.
    start("type FLOWN\nkey Enter\n"
          "type BAD.GPX\nkey Enter\nkey Shift-F10\nkey Esc\n"
          "key Alt-C\n");
    ui::setPrintScreenHandler(keepScreen);
    EXPECT_EQ(trackCommand(session), 1);
    ASSERT_TRUE(shown.loaded());
    EXPECT_EQ(shown.name, "FLOWN.GPX");
    EXPECT_EQ(trackCommand(session), 2);
    EXPECT_EQ(shown.name, "FLOWN.GPX");
    // The "ERROR" box (virtual 300,300 to 700,500) with its text in red.
    int text = 0;
    for (int y = 160; y < 236; ++y)
        for (int x = 200; x < 440; ++x) text += g_seen.at(x, y) == 4;
    EXPECT_GT(text, 100);
    EXPECT_EQ(g_seen.at(200, 150), 1);
    ui::setPrintScreenHandler(nullptr);
    EXPECT_EQ(trackCommand(session), 1);
    EXPECT_FALSE(shown.loaded());
    EXPECT_EQ(ui::topWindow(), nullptr);
}

}  // namespace
}  // namespace cw::test
