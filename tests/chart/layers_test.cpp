// The chart's layers on small fixture databases written by the encoders:
// symbols where toScreen puts them, the filters, clipping, the prime and
// 180 degree meridians, airspace circles, interruption and damaged files.
#include <gtest/gtest.h>

#include "session/session.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include "chart/chart_draw.h"
#include "chart/label_placement.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "chart/route_overlay.h"
#include "chart/track.h"
#include "chart/screens/chart_commands.h"
#include "aircraft/aircraft.h"
#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/records.h"
#include "navdb/user_waypoints.h"
#include "route/route.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/input.h"

using namespace cw::chart;
using cw::navdb::GeoPosition;

namespace {

template <class R>
void writeFile(const std::filesystem::path& dir, const cw::navdb::FileLayout& layout, const std::vector<R>& recs,
               void (*encode)(cw::platform::ByteWriter&, const R&), uint16_t header = 1) {
    auto image = cw::navdb::fileImage(layout, header, recs, encode);
    std::ofstream(dir / std::string(layout.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// A profile that shows the layers named, nothing else.
struct ChartFixture : ::testing::Test {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::ui::Context toolkit;  // an off-screen kit of the test's own
    cw::chart::PreferenceTable table{};
    cw::chart::ChartState chart;  // what the layers draw with, the track
    cw::chart::DisplayProfile& active = chart.profile;
    ChartView view{138, 136, 303.7f, 300.3f};  // 2 x 3.4 degrees around Seattle
    cw::route::Route route;                    // what a redraw draws over the layers

    void SetUp() override {
        selectDisplayProfile(view);
        active = {};
        clear();
    }

    // The chart's operations on the fixture's table and state.
    int selectDisplayProfile(const ChartView& v) { return cw::chart::selectDisplayProfile(v, table, chart); }
    const LayerColours& layerColours() const { return chart.colours; }
    std::optional<Layer> renderChart(const ChartView& v, const RedrawOptions& o) const {
        return cw::chart::renderChart(v, chart, o);
    }

    static void clear() { cw::ui::kit().framebuffer().clear(15); }
    static int at(int x, int y) { return cw::ui::kit().framebuffer().at(x, y); }
    static int count(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
        return n;
    }
    LayerInput input() const { return {view, chart, dir.path(), {}}; }
    // A redraw of the fixture's files without the status box; `escWaiting`:
    // Esc is there at the first poll.
    RedrawOptions redraw(bool escWaiting) const {
        RedrawOptions o;
        o.dataDir = dir.path();
        o.status = false;
        o.route = &route;
        if (escWaiting) o.interrupted = [] { return true; };
        return o;
    }
    // The program's route: one leg across the window, south-east to north-west.
    void routeAcrossTheWindow() {
        route.waypoints.resize(2);
        route.waypoints[0].lat_code = 136200, route.waypoints[0].lon_code = 303000;
        route.waypoints[1].lat_code = 137800, route.waypoints[1].lon_code = 300800;
    }
    ScreenPoint screen(const GeoPosition& p) const { return toScreen(windowCodes(view), p.lat_code, p.lon_code); }
};

cw::navdb::VhfRecord vor(GeoPosition p, const char* ident, char cls = 'H') {
    cw::navdb::VhfRecord v;
    v.position = p;
    v.ident = ident;
    v.freq_digits = "11680";
    v.facility = 'V';
    v.nav_class = cls;
    v.var_text = "E19";
    return v;
}

cw::navdb::AptRecord airport(GeoPosition p, const char* ident, int16_t rwy, char ifr = 'Y') {
    cw::navdb::AptRecord a;
    a.position = p;
    a.ident = ident;
    a.longest_rwy_hundreds_ft = rwy;
    a.ifr_flag = ifr;
    return a;
}

}  // namespace

TEST_F(ChartFixture, VorMarkSitsAtItsToScreenPointAndTheClassFilterHolds) {
    const GeoPosition high{137000, 302000}, low{136500, 301000};
    writeFile(dir.path(), cw::navdb::kVhfFile, {vor(low, "LOW", 'L'), vor(high, "SEA", 'H')},
              cw::navdb::encodeVhfRecord);
    active.vorDisplay = 1;
    active.vorClasses = cw::chart::kVorHigh;
    EXPECT_FALSE(drawLayer(Layer::Vors, input()));
    const ScreenPoint h = screen(high), l = screen(low);
    EXPECT_EQ(at(h.x, h.y), 3);
    EXPECT_EQ(at(l.x, l.y), 15) << "a low-altitude VOR with only high ones asked for";
    clear();
    active.vorClasses = 3;
    drawLayer(Layer::Vors, input());
    EXPECT_EQ(at(l.x, l.y), 3);
    // The rose: radius min(30, 30 / span) = 15 pixels, its ring in colour 3.
    EXPECT_EQ(at(h.x, h.y - 15), 3);
}

TEST_F(ChartFixture, AirportsByRunwayFileAndEdgeAndTheKLabel) {
    const WindowCodes w = windowCodes(view);
    const GeoPosition big{137000, 302000}, small{136800, 301000}, onEdge{w.top, 301500}, inside{w.top - 1, 302500};
    writeFile(dir.path(), cw::navdb::kAptFile,
              {airport(small, "S50", 30), airport(big, "KBIG", 120), airport(inside, "IN1", 50),
               airport(onEdge, "EDG", 50)},
              cw::navdb::encodeAptRecord);
    writeFile(dir.path(), cw::navdb::kApt1File, {airport(big, "KBIG", 120)}, cw::navdb::encodeAptRecord);
    active.aptDisplay = 1;
    active.aptMinRunway_100ft = 0;
    drawLayer(Layer::Airports, input());
    for (GeoPosition p : {big, small, inside}) EXPECT_EQ(at(screen(p).x, screen(p).y), 1);
    const ScreenPoint e = screen(onEdge);
    EXPECT_EQ(count(1, e.x - 3, 16, e.x + 3, 30), 0) << "an airport on the window's edge code";
    // 10,000 ft and more: APT1.DAT, which holds only the big one.
    std::filesystem::remove(dir.path() / "APT.DAT");
    clear();
    active.aptMinRunway_100ft = 100;
    drawLayer(Layer::Airports, input());
    EXPECT_EQ(at(screen(big).x, screen(big).y), 1);
    EXPECT_EQ(airportLabel("KSEA"), " SEA");
    EXPECT_EQ(airportLabel("S50"), "S50");
}

TEST_F(ChartFixture, GeographySegmentsAreClippedAndCrossTheMeridians) {
    cw::navdb::GeoSegment in{100, {137000, 302000}, {139500, 302000}};  // runs out of the top
    writeFile(dir.path(), cw::navdb::kWorld1File, {in}, cw::navdb::encodeGeoSegment);
    active.geography = 1;
    selectDisplayProfile(view);  // WORLD1.DAT for 2 degrees
    active.geography = 1;
    drawLayer(Layer::Geography, input());
    const ScreenPoint a = screen(in.first);
    EXPECT_EQ(at(a.x, a.y), 0);
    EXPECT_EQ(at(a.x, kClipTop), 0);
    EXPECT_EQ(count(0, 0, 0, 639, kClipTop - 1), 0) << "clipped at the chart's top";

    // A coastline segment across the prime meridian (longitude code 180000).
    view = {141, 139, 181.7f, 178.3f};
    cw::navdb::GeoSegment greenwich{100, {140000, 181000}, {140200, 179000}};
    writeFile(dir.path(), cw::navdb::kWorld1File, {greenwich}, cw::navdb::encodeGeoSegment);
    clear();
    drawLayer(Layer::Geography, input());
    EXPECT_GT(count(0), 200);
    const ScreenPoint mid = screen({140100, 180000});
    EXPECT_EQ(count(0, mid.x - 1, mid.y - 1, mid.x + 1, mid.y + 1) > 0, true);

    // Across the 180 degree meridian: drawn the short way, no line across the chart.
    view = {131, 129, 361.7f, 358.3f};
    cw::navdb::GeoSegment dateLine{100, {130000, 359500}, {130000, 500}};
    writeFile(dir.path(), cw::navdb::kWorld1File, {dateLine}, cw::navdb::encodeGeoSegment);
    clear();
    drawLayer(Layer::Geography, input());
    const int row = screen({130000, 359500}).y;
    const ScreenPoint west = screen({130000, 359500});
    EXPECT_EQ(at(west.x, row), 0);
    // Codes grow westward: across the meridian the line runs on to the left.
    EXPECT_EQ(at(west.x - 100, row), 0) << "continues across the meridian";
    EXPECT_EQ(at(west.x + 100, row), 15);
    EXPECT_EQ(at(630, row), 15) << "no copy runs back across the chart";
}

// Segment files are sorted by the southern end: a segment that comes into
// the window across its bottom edge starts south of it, past where the band
// seek at the bottom code lands in a file of any size.
TEST_F(ChartFixture, SegmentsFromSouthOfTheWindowCrossItsBottomEdge) {
    const WindowCodes w = windowCodes(view);
    // Short segments every 0.02 degree from 40 N to 48 N, all east of the window.
    std::vector<cw::navdb::GeoSegment> coast;
    std::vector<cw::navdb::AirwaySegment> airways;
    for (int32_t lat = 130000; lat < 138000; lat += 20) {
        coast.push_back({100, {lat, 290000}, {lat + 10, 290010}});
        const auto n = static_cast<int16_t>(airways.size() + 10);
        airways.push_back({{lat, 290000}, {lat + 10, 290010}, n, static_cast<int16_t>(n + 1), 2});
    }
    // Half a degree south of the bottom edge into the window; a jet-route
    // length (8 degrees) for the airway.
    const cw::navdb::GeoSegment in{100, {135500, 302000}, {136500, 301800}};
    const cw::navdb::AirwaySegment longLeg{{128000, 301000}, {137000, 301000}, 1, 2, 2};
    coast.push_back(in);
    airways.push_back(longLeg);
    auto bySouth = [](auto& a, auto& b) { return a.first.lat_code < b.first.lat_code; };
    std::stable_sort(coast.begin(), coast.end(), bySouth);
    std::stable_sort(airways.begin(), airways.end(),
                     [](auto& a, auto& b) { return a.start.lat_code < b.start.lat_code; });
    writeFile(dir.path(), cw::navdb::kWorld1File, coast, cw::navdb::encodeGeoSegment);
    writeFile(dir.path(), cw::navdb::kAirwaySegmentFile, airways, cw::navdb::encodeAirwaySegment, 0);

    active.geography = 1;
    EXPECT_FALSE(drawLayer(Layer::Geography, input()));
    // Where it crosses the bottom edge (40.5 N lies at 136000, row 440).
    const int x = toScreen(w, w.bottom, 301900).x;
    EXPECT_GT(count(0, x - 3, kClipBottom - 6, x + 3, kClipBottom), 0) << "reaches the bottom edge";
    const ScreenPoint top = screen(in.second);
    EXPECT_EQ(at(top.x, top.y), 0);

    clear();
    active.lowAirways = 1;
    EXPECT_FALSE(drawLayer(Layer::Airways, input()));
    const int lowColour = layerColours()[kColourLowAirway];
    const int ax = toScreen(w, w.top, 301000).x;
    EXPECT_GT(count(lowColour, ax - 1, 200, ax + 1, kClipBottom), 100) << "the long leg across the window";

    // Airspace headers are sorted by their south edge: one 6 degrees tall
    // among many small ones, its west side across the window.
    std::vector<cw::navdb::AirspaceHeader> headers;
    for (int32_t lat = 130000; lat < 138000; lat += 20) {
        cw::navdb::AirspaceHeader h;
        h.south_lat_code = lat, h.north_lat_code = lat + 10, h.east_lon_code = 290000, h.west_lon_code = 290010;
        headers.push_back(h);
    }
    cw::navdb::AirspaceHeader tall;
    tall.south_lat_code = 130000, tall.north_lat_code = 137500, tall.east_lon_code = 301500, tall.west_lon_code = 302500;
    tall.first_segment = 1, tall.segment_count = 4, tall.type = 'R', tall.label = "TALL";
    headers.push_back(tall);
    std::stable_sort(headers.begin(), headers.end(),
                     [](auto& a, auto& b) { return a.south_lat_code < b.south_lat_code; });
    std::vector<cw::navdb::AirspaceSegment> sides(4);
    const GeoPosition corners[] = {{130000, 302500}, {137500, 302500}, {137500, 301500}, {130000, 301500}};
    for (size_t i = 0; i < 4; ++i) sides[i].type = 'L', sides[i].point = corners[i];
    writeFile(dir.path(), cw::navdb::kSuaHeaderFile, headers, cw::navdb::encodeAirspaceHeader);
    writeFile(dir.path(), cw::navdb::kSuaSegmentFile, sides, cw::navdb::encodeAirspaceSegment);
    clear();
    active.suaRestrictedMoa = 1;
    EXPECT_FALSE(drawLayer(Layer::SpecialUseAirspace, input()));
    const int suaColour = layerColours()[kColourSpecialUseAirspace];
    const int sx = toScreen(w, w.top, 302500).x;
    EXPECT_GT(count(suaColour, sx - 1, 200, sx + 1, kClipBottom), 100) << "the tall airspace's west side";
}

TEST_F(ChartFixture, AirspaceCirclePassesThroughItsBoundaryPoint) {
    cw::navdb::AirspaceHeader h;
    h.south_lat_code = 136700;
    h.north_lat_code = 137300;
    h.east_lon_code = 301600;
    h.west_lon_code = 302400;
    h.first_segment = 1;
    h.segment_count = 1;
    h.type = 'C';
    h.label = "SEATTLE";
    h.lower_limit = cw::navdb::kLimitGround;
    h.upper_limit = 100;
    cw::navdb::AirspaceSegment c;
    c.type = 'C';
    c.point = {137000, 302000};
    c.other = {137000, 301600};  // due east of the centre
    writeFile(dir.path(), cw::navdb::kControlledHeaderFile, {h}, cw::navdb::encodeAirspaceHeader);
    writeFile(dir.path(), cw::navdb::kControlledSegmentFile, {c}, cw::navdb::encodeAirspaceSegment);
    active.suaTcaArsa = 1;
    drawLayer(Layer::ControlledAirspace, input());
    const int colour = layerColours()[kColourControlledAirspace];
    const ScreenPoint b = screen(c.other), centre = screen(c.point);
    EXPECT_GT(count(colour, b.x - 1, b.y - 1, b.x + 1, b.y + 1), 0);
    EXPECT_EQ(at(centre.x, centre.y), 15);
    EXPECT_EQ(airspaceLimitText(cw::navdb::kLimitGround), "GND");
    EXPECT_EQ(airspaceLimitText(1100), "100");
    EXPECT_EQ(airspaceLimitText(45), "45");
    EXPECT_EQ(airspaceLimitText(cw::navdb::kLimitByNotam), "NOTAM");
}

TEST_F(ChartFixture, AirspaceArcsTurnTheWayTheirTypeSays) {
    // From due north of a centre to due east of it, then a line back: 'A'
    // turns clockwise (the short way, through the north-east), 'B'
    // anticlockwise (through the west and the south).
    const GeoPosition centre{137000, 302000};
    const double cosLat = std::cos(47.0 * 3.14159265358979 / 180);
    const int32_t r = 300, rLon = static_cast<int32_t>(r / cosLat);  // 0.3 degree of latitude
    const GeoPosition north{centre.lat_code + r, centre.lon_code}, east{centre.lat_code, centre.lon_code - rLon};
    const int32_t d = static_cast<int32_t>(r * 0.7071);
    const GeoPosition northEast{centre.lat_code + d, centre.lon_code - static_cast<int32_t>(d / cosLat)};
    const GeoPosition southWest{centre.lat_code - d, centre.lon_code + static_cast<int32_t>(d / cosLat)};
    cw::navdb::AirspaceHeader h;
    h.south_lat_code = centre.lat_code - r, h.north_lat_code = centre.lat_code + r;
    h.east_lon_code = east.lon_code, h.west_lon_code = centre.lon_code + rLon;
    h.first_segment = 1, h.segment_count = 2, h.type = 'R', h.label = "ARC";
    active.suaRestrictedMoa = 1;
    const int colour = layerColours()[kColourSpecialUseAirspace];
    auto near = [&](const GeoPosition& p) {
        const ScreenPoint q = screen(p);
        return count(colour, q.x - 1, q.y - 1, q.x + 1, q.y + 1) > 0;
    };
    for (char type : {'A', 'B'}) {
        cw::navdb::AirspaceSegment arc, back;
        arc.type = type, arc.point = north, arc.other = centre;
        back.type = 'L', back.point = east;
        writeFile(dir.path(), cw::navdb::kSuaHeaderFile, {h}, cw::navdb::encodeAirspaceHeader);
        writeFile(dir.path(), cw::navdb::kSuaSegmentFile, {arc, back}, cw::navdb::encodeAirspaceSegment);
        clear();
        EXPECT_FALSE(drawLayer(Layer::SpecialUseAirspace, input()));
        EXPECT_TRUE(near(north) && near(east)) << type;
        EXPECT_EQ(near(northEast), type == 'A') << type;
        EXPECT_EQ(near(southWest), type == 'B') << type;
    }
}

TEST_F(ChartFixture, EscDuringTheVorLayerLeavesTheLaterLayersAndTheRouteUndrawn) {
    const GeoPosition v{137000, 302000}, a{136500, 301000}, u{137500, 303000};
    writeFile(dir.path(), cw::navdb::kVhfFile, {vor(v, "SEA")}, cw::navdb::encodeVhfRecord);
    writeFile(dir.path(), cw::navdb::kAptFile, {airport(a, "KAPT", 50)}, cw::navdb::encodeAptRecord);
    cw::navdb::UserRecord user;
    user.ident = "HOME";
    user.position = cw::navdb::packGeo(u);
    writeFile(dir.path(), cw::navdb::kUserFile, {user}, cw::navdb::encodeUserRecord);
    // Special-use airspace: a circle round a point east of the VOR.
    cw::navdb::AirspaceHeader h;
    h.south_lat_code = 136300, h.north_lat_code = 136700, h.east_lon_code = 300500, h.west_lon_code = 301000;
    h.first_segment = 1, h.segment_count = 1, h.type = 'R', h.label = "R1";
    cw::navdb::AirspaceSegment c;
    c.type = 'C', c.point = {136500, 300750}, c.other = {136500, 300500};
    writeFile(dir.path(), cw::navdb::kSuaHeaderFile, {h}, cw::navdb::encodeAirspaceHeader);
    writeFile(dir.path(), cw::navdb::kSuaSegmentFile, {c}, cw::navdb::encodeAirspaceSegment);
    table = cw::chart::defaultPreferences();
    // Level 4 for 2 degrees: VORs, airspace, user waypoints and airports shown.
    selectDisplayProfile(view);
    const int sua = layerColours()[kColourSpecialUseAirspace];
    const ScreenPoint ring = screen(c.other), home = screen(u);
    routeAcrossTheWindow();
    // The files before the VORs' are missing, so the VOR layer polls first.
    EXPECT_EQ(renderChart(view, redraw(true)), Layer::Vors);
    EXPECT_EQ(at(screen(v).x, screen(v).y), 3);
    EXPECT_EQ(at(screen(a).x, screen(a).y), 15) << "airports come after the VORs";
    EXPECT_EQ(count(sua, ring.x - 1, ring.y - 1, ring.x + 1, ring.y + 1), 0) << "airspace comes after the VORs";
    EXPECT_EQ(count(kUserWaypointColour, home.x - 6, home.y - 6, home.x + 6, home.y + 6), 0) << "user waypoints too";
    EXPECT_EQ(count(kRouteColour), 0) << "no route after an interrupted redraw";
    clear();
    EXPECT_EQ(renderChart(view, redraw(false)), std::nullopt);
    EXPECT_NE(at(screen(a).x, screen(a).y), 15);
    EXPECT_GT(count(sua, ring.x - 1, ring.y - 1, ring.x + 1, ring.y + 1), 0);
    EXPECT_GT(count(kUserWaypointColour, home.x - 6, home.y - 6, home.x + 6, home.y + 6), 0);
    EXPECT_GT(count(kRouteColour), 0);
    route.waypoints.clear();
}

TEST_F(ChartFixture, EscDuringTheTrackLeavesTheRouteUndrawn) {
    // A logged track long enough to be polled while it draws.
    RecordedTrack t;
    auto& pts = t.segments.emplace_back();
    for (int i = 0; i < 5000; ++i) pts.push_back({136200 + i % 1600, 301000 + i % 2000});
    chart.track = t;
    routeAcrossTheWindow();
    // No database files: the track is the first layer to poll.
    EXPECT_EQ(renderChart(view, redraw(true)), Layer::Track);
    EXPECT_GT(count(kTrackColour), 0);
    EXPECT_EQ(count(kRouteColour), 0) << "no route after an interrupted track";
    clear();
    EXPECT_EQ(renderChart(view, redraw(false)), std::nullopt);
    EXPECT_GT(count(kRouteColour), 0);
    route.waypoints.clear();
}

TEST_F(ChartFixture, MissingOrTruncatedFilesDrawWhatTheyHold) {
    const GeoPosition v1{136500, 302000}, v2{137500, 301000};
    active.vorDisplay = 1;
    active.vorClasses = 3;
    EXPECT_FALSE(drawLayer(Layer::Vors, input()));  // no file at all
    EXPECT_EQ(count(3), 0);
    writeFile(dir.path(), cw::navdb::kVhfFile, {vor(v1, "ONE"), vor(v2, "TWO")}, cw::navdb::encodeVhfRecord);
    std::filesystem::resize_file(dir.path() / "VHF.DAT", 2 + 42 + 20);  // the second record cut short
    drawLayer(Layer::Vors, input());
    EXPECT_EQ(at(screen(v1).x, screen(v1).y), 3);
    EXPECT_EQ(at(screen(v2).x, screen(v2).y), 15);
    std::filesystem::resize_file(dir.path() / "VHF.DAT", 1);  // not even the header
    clear();
    EXPECT_FALSE(drawLayer(Layer::Vors, input()));
    EXPECT_EQ(count(3), 0);
}

TEST_F(ChartFixture, RouteLegCrossingTheWindowShowsWithBothEndsOutside) {
    cw::route::Route r;
    r.waypoints.resize(2);
    r.waypoints[0].lat_code = 137000, r.waypoints[0].lon_code = 310000;  // far west
    r.waypoints[1].lat_code = 137000, r.waypoints[1].lon_code = 290000;  // far east
    r.waypoints[1].selected = 1;
    drawRoute(view, r);
    const int row = screen({137000, 302000}).y;
    EXPECT_EQ(at(300, row), kRouteColour);
    EXPECT_EQ(at(600, row), kRouteColour);
    EXPECT_EQ(count(kRouteMarkedColour), 0) << "the marked waypoint lies outside";
    clear();
    r.waypoints[1].lon_code = 301000;
    r.waypoints[1].ident = "KSEA";
    r.waypoints[1].kind = cw::route::kAirport;
    drawRoute(view, r);
    EXPECT_GT(count(kRouteMarkedColour), 20);
    EXPECT_GT(count(14), 20) << "the marked waypoint's ring";
}

TEST_F(ChartFixture, RouteLegAcrossTheDateLineShowsBesideEitherEnd) {
    // 10 N 179 E to 10 N 179 W, the short way across the 180 degree meridian.
    cw::route::Route r;
    r.waypoints.resize(2);
    r.waypoints[0].lat_code = 100000, r.waypoints[0].lon_code = 1000;
    r.waypoints[1].lat_code = 100000, r.waypoints[1].lon_code = 359000;
    struct Case {
        ChartView window;  // 0-20 N, one side of the meridian
        size_t end;        // the waypoint inside it
        int edge;          // the column the leg leaves by
    } cases[] = {{{110, 90, 10, 0}, 0, 639}, {{110, 90, 360, 350}, 1, kChartLeft}};
    for (const Case& c : cases) {
        clear();
        drawRoute(c.window, r);
        const auto& wp = r.waypoints[c.end];
        const ScreenPoint p = toScreen(windowCodes(c.window), wp.lat_code, wp.lon_code);
        const int from = std::min(p.x, c.edge) + 12, to = std::max(p.x, c.edge) - 1;
        EXPECT_EQ(count(kRouteColour, from, p.y - 1, to, p.y + 1), 3 * (to - from + 1)) << c.end;
        // The other way round the world, across the chart, nothing.
        const int ofrom = c.edge == 639 ? kChartLeft : p.x + 12, oto = c.edge == 639 ? p.x - 12 : 639;
        EXPECT_EQ(count(kRouteColour, ofrom, 16, oto, 437), 0) << c.end;
    }
}

TEST_F(ChartFixture, RouteLabelsThatWouldOverlapKeepTheFirst) {
    // An airport and the VOR a mile from it: one identifier stays readable.
    cw::route::Route r;
    r.waypoints.resize(1);
    r.waypoints[0].lat_code = 137000, r.waypoints[0].lon_code = 302000;
    r.waypoints[0].ident = "KSEA", r.waypoints[0].kind = cw::route::kAirport;
    const ScreenPoint p = screen({137000, 302000});
    drawRoute(view, r);
    const int alone = count(0, p.x + 8, p.y - 8, p.x + 60, p.y + 8);
    ASSERT_GT(alone, 10);
    clear();
    r.waypoints.push_back(r.waypoints[0]);
    r.waypoints[1].lat_code -= 10, r.waypoints[1].lon_code -= 4;
    r.waypoints[1].ident = "SEA", r.waypoints[1].kind = cw::route::kVor;
    drawRoute(view, r);
    EXPECT_EQ(count(0, p.x + 8, p.y - 8, p.x + 60, p.y + 8), alone);
}

TEST_F(ChartFixture, AClickIdentifiesWhatLiesThereForTheStatusLine) {
    // The program's files are in the working directory (the fixture's).
    const GeoPosition sea{137000, 302000};
    writeFile(dir.path(), cw::navdb::kVhfFile, {vor(sea, "SEA")}, cw::navdb::encodeVhfRecord);
    cw::session::Session session{dir.path()};
    session.view() = view;
    const ScreenPoint p = screen(sea);
    const ChartHits hits = identifyAndShow(session, p.x, p.y);
    EXPECT_EQ(hits.vor.text, "VOR: SEA, Frequency: 116.80, Var: E19");
    EXPECT_EQ(hitsText(hits), hits.vor.text);
    EXPECT_TRUE(hits.airport.text.empty());
    EXPECT_FALSE(identifyAndShow(session, p.x + 200, p.y).any());
    // Ctrl+click identifies at once and asks for no redraw.
    EXPECT_EQ(chartPress(session, p.x, p.y, cw::ui::kPressCtrl), 2);
}

TEST(ChartTitle, RouteNameAndAircraftUpperCasedWithOneTrailingBlankLess) {
    cw::route::Route route;
    cw::aircraft::AircraftIdentity id;
    route.file_name = "trips/Seattle.rte";
    id.registration = "n123ab";
    EXPECT_EQ(chartTitle(route.file_name, id), "SEATTLE N123AB       ");
    route.file_name.clear();
    id.registration.clear();
    EXPECT_EQ(chartTitle(route.file_name, id), "        ");
}

TEST_F(ChartFixture, GridLinesEveryHalfDegreeAtTwoDegrees) {
    active.grid = 1;
    drawLayer(Layer::Grid, input());
    const WindowCodes w = windowCodes(view);
    // 2 degrees: a line each half degree, dotted one pixel in four.
    for (int32_t lat : {136500, 137000, 137500}) {
        const int y = toScreen(w, lat, w.left).y;
        EXPECT_GT(count(0, 75, y, 639, y), 100) << lat;
    }
    EXPECT_EQ(count(0, 75, toScreen(w, 136750, w.left).y, 639, toScreen(w, 136750, w.left).y), 0);
    const int x = toScreen(w, w.top, 302000).x;
    EXPECT_GT(count(0, x, 20, x, 437), 80);
}

TEST_F(ChartFixture, AirwaysByClassAcrossTheWindow) {
    cw::navdb::AirwaySegment low{{136100, 303600}, {137900, 300400}, 1, 2, 2};
    cw::navdb::AirwaySegment lowBack{{137900, 300400}, {136100, 303600}, 2, 1, 2};
    cw::navdb::AirwaySegment high{{136100, 300400}, {137900, 303600}, 3, 4, 4};
    std::vector<cw::navdb::AirwaySegment> segs{low, high, lowBack};
    std::sort(segs.begin(), segs.end(), [](auto& a, auto& b) { return a.start.lat_code < b.start.lat_code; });
    writeFile(dir.path(), cw::navdb::kAirwaySegmentFile, segs, cw::navdb::encodeAirwaySegment, 0);
    active.lowAirways = 1;
    EXPECT_FALSE(drawLayer(Layer::Airways, input()));
    const int lowColour = layerColours()[kColourLowAirway], highColour = layerColours()[kColourHighAirway];
    EXPECT_GT(count(lowColour), 200);
    EXPECT_EQ(count(highColour), 0);
    clear();
    active.lowAirways = 0;
    active.highAirways = 1;
    drawLayer(Layer::Airways, input());
    EXPECT_EQ(count(lowColour), 0);
    EXPECT_GT(count(highColour), 200);
}

TEST_F(ChartFixture, CloseInAnAirportShowsItsRunwayDiagramInsteadOfItsOval) {
    view = {137.6f, 137.2f, 302.64f, 301.96f};  // 0.4 degree
    const GeoPosition apt{137400, 302300};
    cw::navdb::AptRecord a = airport(apt, "KTST", 80);
    a.runway_record = 1;
    // 16/34 running north-south through the airport, 150 ft wide, then
    // another airport's runway far away, which is not read as this one's.
    cw::navdb::RunwayRecord r1{137420000 - 90000000, -(302300000 - 180000000), 137380000 - 90000000,
                               -(302300000 - 180000000), "34", 150};
    cw::navdb::RunwayRecord far{130000000 - 90000000, -(290000000 - 180000000), 129990000 - 90000000,
                                -(290000000 - 180000000), "9", 100};
    writeFile(dir.path(), cw::navdb::kAptFile, {a}, cw::navdb::encodeAptRecord);
    writeFile(dir.path(), cw::navdb::kRunwayFile, {r1, far}, cw::navdb::encodeRunwayRecord);
    active.aptDisplay = 1;
    drawLayer(Layer::Airports, input());
    const ScreenPoint c = screen(apt);
    EXPECT_EQ(count(1), 0) << "no oval";
    // The outline's long sides either side of the centre line, in black.
    // The runway's ends lie 0.02 degree (21 pixels) north and south.
    EXPECT_GT(count(0, c.x - 4, c.y - 20, c.x + 4, c.y + 20), 40);
    // Designators beyond both ends ("34" at the first, "16" at the other).
    EXPECT_GT(count(0, c.x - 12, c.y - 45, c.x + 12, c.y - 27), 5);
    EXPECT_GT(count(0, c.x - 12, c.y + 27, c.x + 12, c.y + 45), 5);
    // Wider windows: the oval again.
    view = {138, 136, 303.7f, 300.3f};
    clear();
    drawLayer(Layer::Airports, input());
    EXPECT_GT(count(1), 0);
}

TEST_F(ChartFixture, TheBundledDatabaseAtTwentyFiveDegreesShowsNoLabels) {
    table = cw::chart::defaultPreferences();
    LabelPlacement labels;
    RedrawOptions o;
    o.dataDir = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
    o.status = false;
    o.labels = &labels;
    struct Case {
        ChartView view;
        bool labels;
    } cases[] = {{{140, 115, 305, 262.5f}, false}, {{140, 135, 306.5f, 298}, true}};
    for (const Case& c : cases) {
        clear();
        selectDisplayProfile(c.view);
        EXPECT_EQ(renderChart(c.view, o), std::nullopt);
        // VORs (3), cities (14), coastlines (0), IFR airports (1) at both.
        for (int colour : {3, 14, 0, 1}) EXPECT_GT(count(colour, 75, 20, 639, 437), 20) << colour;
        EXPECT_EQ(!labels.placed().empty(), c.labels) << c.view.top - c.view.bottom;
    }
}

TEST_F(ChartFixture, ACityIsASmallMarkNeverLargerThanAnAirportsOval) {
    // A city and, in another picture, an airport at the same point.
    const GeoPosition at0{137000, 302000};
    writeFile(dir.path(), cw::navdb::kCityFile, {cw::navdb::CityRecord{"SEATTLE", at0}}, cw::navdb::encodeCityRecord);
    writeFile(dir.path(), cw::navdb::kAptFile, {airport(at0, "KSEA", 119)}, cw::navdb::encodeAptRecord);
    // The box of what is drawn (not white).
    auto drawnBox = [&](Layer layer) {
        int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
        clear();
        drawLayer(layer, input());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(x, y) != 15) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        return std::pair{x2 - x1 + 1, y2 - y1 + 1};
    };
    active.cityDisplay = 1;
    active.aptDisplay = 1;
    // From the whole country down to a few miles (22 / span made 110-pixel squares at 0.4).
    for (float half : {12.5f, 2.5f, 1.0f, 0.5f, 0.2f, 0.05f}) {
        view = {137 + half, 137 - half, 302 + 1.7f * half, 302 - 1.7f * half};
        const auto [cityW, cityH] = drawnBox(Layer::Cities);
        const auto [airportW, airportH] = drawnBox(Layer::Airports);
        EXPECT_LE(std::max(cityW, cityH), 8) << 2 * half;
        EXPECT_LE(cityW, airportW) << 2 * half;
        EXPECT_LE(cityH, airportH) << 2 * half;
        EXPECT_EQ(at(screen(at0).x, screen(at0).y), 1) << "the airport";
        clear();
        drawLayer(Layer::Cities, input());
        EXPECT_EQ(at(screen(at0).x, screen(at0).y), layerColours()[kColourCityMark]) << 2 * half;
    }
    // With its name beside the mark.
    active.cityName = 1;
    LabelPlacement labels;
    LayerInput in = input();
    in.labels = &labels;
    clear();
    drawLayer(Layer::Cities, in);
    labels.place();
    ASSERT_EQ(labels.placed().size(), 1u);
    EXPECT_EQ(labels.placed()[0].text(), "SEATTLE");
    EXPECT_GT(labels.placed()[0].box.left, screen(at0).x);
    EXPECT_LT(labels.placed()[0].box.left, screen(at0).x + 8);
}

TEST_F(ChartFixture, UserWaypointsHaveAColourOfTheirOwn) {
    // One of each point symbol at its own place; the colours each layer draws.
    const GeoPosition p[] = {{137500, 302500}, {137500, 301500}, {136500, 302500}, {136500, 301500},
                             {137000, 302000}, {137000, 301000}, {137000, 303000}};
    writeFile(dir.path(), cw::navdb::kAptFile, {airport(p[0], "IFR", 50), airport(p[1], "VFR", 50, 'N')},
              cw::navdb::encodeAptRecord);
    writeFile(dir.path(), cw::navdb::kVhfFile, {vor(p[2], "VOR")}, cw::navdb::encodeVhfRecord);
    cw::navdb::NdbRecord n;
    n.position = p[3], n.ident = "NB";
    writeFile(dir.path(), cw::navdb::kNdbFile, {n}, cw::navdb::encodeNdbRecord);
    cw::navdb::EwpRecord e;
    e.position = p[4], e.ident = "FIXXX";
    writeFile(dir.path(), cw::navdb::kEwpFile, {e}, cw::navdb::encodeEwpRecord);
    writeFile(dir.path(), cw::navdb::kCityFile, {cw::navdb::CityRecord{"TOWN", p[5]}}, cw::navdb::encodeCityRecord);
    cw::navdb::UserRecord u;
    u.ident = "HOME";
    u.position = cw::navdb::packGeo(p[6]);
    writeFile(dir.path(), cw::navdb::kUserFile, {u}, cw::navdb::encodeUserRecord);
    active.aptDisplay = active.vorDisplay = active.ndbDisplay = active.intDisplay = active.cityDisplay = 1;
    active.vorClasses = 3;
    active.userWaypoints = 1;
    view = {137.8f, 136.2f, 303.36f, 300.64f};
    auto colours = [&](Layer layer) {
        std::set<int> c;
        clear();
        drawLayer(layer, input());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(x, y) != 15) c.insert(at(x, y));
        return c;
    };
    const std::set<int> user = colours(Layer::UserWaypoints);
    EXPECT_EQ(user, std::set<int>{kUserWaypointColour});
    for (Layer other : {Layer::Airports, Layer::Vors, Layer::Ndbs, Layer::Cities}) {
        const std::set<int> c = colours(other);
        EXPECT_FALSE(c.empty()) << layerName(other);
        EXPECT_EQ(c.count(kUserWaypointColour), 0u) << layerName(other);
    }
    view = {137.3f, 136.7f, 302.51f, 301.49f};  // 0.6 degree: intersections show
    const std::set<int> fixes = colours(Layer::Intersections);
    EXPECT_FALSE(fixes.empty());
    EXPECT_EQ(fixes.count(kUserWaypointColour), 0u);
    EXPECT_NE(kRouteColour, kUserWaypointColour);
}
