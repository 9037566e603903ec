// The chart's point layers: grid, cities, intersections, NDBs, VORs, user
// waypoints and airports with their runway diagrams.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/draw_util.h"
#include "chart/label_placement.h"
#include "chart/layers.h"
#include "chart/layer_band.h"
#include "chart/profile.h"
#include "navdb/reader.h"
#include "ui/draw.h"

namespace cw::chart {

namespace {

using ui::drawLine;

double spanOf(const LayerInput& in) { return in.view.latSpan(); }

// trunc(k / span), kept in int range for tiny spans.
int perSpan(double k, double span) {
    if (span <= 0) return 1000;
    return static_cast<int>(std::min(1000.0, k / span));
}

bool inside(const WindowCodes& w, const GeoPosition& p) { return w.contains(p.lat_code, p.lon_code); }

// The box of a symbol of half-size s around a point, marked as covered.
PixelBox markSymbol(LabelPlacement& labels, const ScreenPoint& pt, int s) {
    const PixelBox b{pt.x - s, pt.y - s, pt.x + s, pt.y + s};
    labels.markBox(b.left, b.top, b.right, b.bottom);
    return b;
}

// Half the size of an airport's oval: 4 / span, 2 to 10 pixels.
int airportHalfSize(double span) { return std::clamp(perSpan(4, span), 2, 10); }

// Line styles of the grid (a dot every fourth pixel) and the airways
// (dashes); the kit keeps eight (0 solid, 4 the program's dotted line), so
// the chart takes two free numbers.
constexpr int kStyleGrid = 5, kStyleAirway = 3;

void defineChartLineStyles() {
    static constexpr int grid[] = {1, 3};
    static constexpr int airway[] = {5, 3};
    auto& g = ui::kit();
    g.defineLineStyle(kStyleGrid, grid);
    g.defineLineStyle(kStyleAirway, airway);
}

}  // namespace

int airwayLineStyle() {
    defineChartLineStyles();
    return kStyleAirway;
}

// --- Grid --------------------------------------------------------------------------

bool drawGrid(const LayerInput& in) {
    if (!in.chart.profile.grid) return false;
    defineChartLineStyles();
    const WindowCodes w = windowCodes(in.view);
    const int32_t span = w.top - w.bottom;
    const int32_t step = span > 45000 ? 10000 : span > 25000 ? 5000 : span > 10000 ? 2000 : span > 5000 ? 1000 : 500;
    auto& g = ui::kit();
    // Horizontal lines from the first multiple of ten degrees above the top.
    g.lineStyle(kStyleGrid);
    for (int32_t lat = (w.top / 10000 + 1) * 10000; lat > w.bottom; lat -= step) {
        if (lat >= w.top) continue;
        const ScreenPointD a = toScreenLine(w, lat, w.left);
        clippedLine(kLayerClip.left, a.y, kLayerClip.right, a.y, 0);
    }
    for (int32_t lon = (w.left / 10000 + 1) * 10000; lon > w.right; lon -= step) {
        if (lon >= w.left) continue;
        const ScreenPointD a = toScreenLine(w, w.top, lon);
        clippedLine(a.x, kLayerClip.top, a.x, kLayerClip.bottom, 0);
    }
    g.lineStyle(0);
    return false;
}

// --- Cities --------------------------------------------------------------------------

int cityHalfSize(double span) { return std::min(kCityMarkHalfMax, airportHalfSize(span)); }

namespace {

// A city is a place name, not a landing place: a small square, its name
// beside it.
void drawCity(LabelPlacement& labels, const ScreenPoint& pt, int s, int colour, std::string_view name) {
    ui::setPenColour(colour);
    ui::drawRect(3, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
    const PixelBox box = markSymbol(labels, pt, s);
    if (!name.empty()) labels.add(LabelKind::City, name, kLabelColour, pt.x + s + 1, pt.y - 5, box);
}

}  // namespace

bool drawCities(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.cityDisplay) return false;
    const WindowCodes w = windowCodes(in.view);
    const int s = cityHalfSize(spanOf(in));
    const int colour = in.chart.colours[kColourCityMark];
    navdb::CityRecord c;
    return forEachInWindow(in, navdb::kCityFile, w, [&](std::span<const uint8_t> rec, int32_t) {
        if (!decodeInto(rec, navdb::decodeCityRecord, c) || !inside(w, c.position)) return;
        drawCity(*in.labels, toScreen(w, c.position.lat_code, c.position.lon_code), s, colour,
                 p.cityName ? c.name : std::string_view());
    });
}

// --- Intersections -------------------------------------------------------------------

bool drawIntersections(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.intDisplay || perSpan(3, spanOf(in)) < 4) return false;
    const WindowCodes w = windowCodes(in.view);
    const int colour = in.chart.colours[kColourIntersection];
    navdb::EwpRecord e;
    return forEachInWindow(in, navdb::kEwpFile, w, [&](std::span<const uint8_t> rec, int32_t) {
        if (!decodeInto(rec, navdb::decodeEwpRecord, e) || !inside(w, e.position)) return;
        const ScreenPoint pt = toScreen(w, e.position.lat_code, e.position.lon_code);
        drawLine(pt.x, pt.y - 4, pt.x + 4, pt.y + 3, colour);
        drawLine(pt.x + 4, pt.y + 3, pt.x - 4, pt.y + 3, colour);
        drawLine(pt.x - 4, pt.y + 3, pt.x, pt.y - 4, colour);
        in.labels->markBox(pt.x - 4, pt.y - 4, pt.x + 4, pt.y + 3);
        if (p.intIdent)
            in.labels->add(LabelKind::Intersection, e.ident, kLabelColour, pt.x + 6, pt.y - 4,
                           {pt.x - 4, pt.y - 4, pt.x + 4, pt.y + 3});
    });
}

// --- NDBs ---------------------------------------------------------------------------

bool drawNdbs(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.ndbDisplay) return false;
    const WindowCodes w = windowCodes(in.view);
    const int s = std::clamp(perSpan(3, spanOf(in)), 2, 7);
    const int colour = in.chart.colours[kColourNdb];
    auto& g = ui::kit();
    navdb::NdbRecord n;
    return forEachInWindow(in, navdb::kNdbFile, w, [&](std::span<const uint8_t> rec, int32_t) {
        if (!decodeInto(rec, navdb::decodeNdbRecord, n) || !inside(w, n.position)) return;
        const ScreenPoint pt = toScreen(w, n.position.lat_code, n.position.lon_code);
        g.penColour(colour);
        g.backColour(15);
        g.fillPattern(4);
        g.paintOval({pt.x - s, pt.y - s, pt.x + s, pt.y + s});
        g.fillPattern(1);
        ui::setPenColour(colour);
        ui::drawOval(0, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
        // The ring of dots around it.
        const double r = s + 2.5;
        for (int a = 0; a < 360; a += 30) {
            const double rad = a * 3.14159265358979 / 180;
            const int x = pt.x + static_cast<int>(std::lround(r * std::cos(rad)));
            const int y = pt.y - static_cast<int>(std::lround(r * std::sin(rad)));
            drawLine(x, y, x, y, colour);
        }
        // The ring's dots lie within s + 3.
        const PixelBox box = markSymbol(*in.labels, pt, s + 3);
        if (p.ndbIdent) in.labels->add(LabelKind::Ndb, n.ident, kLabelColour, pt.x - 10, pt.y + s + 3, box);
    });
}

// --- VORs ---------------------------------------------------------------------------

namespace {

bool vorClassShown(char nav_class, int classes) {
    if (nav_class == 'H') return classes == 1 || classes == 3;
    if (nav_class == 'L') return classes == 2 || classes == 3;
    return classes == 3;
}

// East-positive degrees of a variation text such as "E12" or "W5": the
// digits after the hemisphere letter.
int variationEast(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        if (c != 'E' && c != 'W') continue;
        const int deg = std::atoi(text.c_str() + i + 1);
        return c == 'E' ? deg : -deg;
    }
    return 0;
}

void drawVorMark(int x, int y, int s) {
    // A hexagon of line segments with a dot at its centre.
    if (s <= 0) {
        drawLine(x, y, x, y, 3);
        return;
    }
    const int h = std::max(1, s / 2);
    drawLine(x - h, y - s, x + h, y - s, 3);
    drawLine(x + h, y - s, x + s, y, 3);
    drawLine(x + s, y, x + h, y + s, 3);
    drawLine(x + h, y + s, x - h, y + s, 3);
    drawLine(x - h, y + s, x - s, y, 3);
    drawLine(x - s, y, x - h, y - s, 3);
    drawLine(x, y, x, y, 3);
}

void drawCompassRose(LabelPlacement& labels, int x, int y, int r, int var_east) {
    // Ticks every 10 degrees from magnetic north, longer every 30, and a
    // line pointing to magnetic north.
    for (int a = 0; a < 360; a += 10) {
        const double bearing = (a + var_east) * 3.14159265358979 / 180;
        const double sx = std::sin(bearing), sy = -std::cos(bearing);
        const int len = a == 0 ? r : a % 30 == 0 ? std::max(3, r / 4) : std::max(2, r / 8);
        const double inner = r - len;
        const int x1 = x + static_cast<int>(std::lround(inner * sx)), y1 = y + static_cast<int>(std::lround(inner * sy)),
                  x2 = x + static_cast<int>(std::lround(r * sx)), y2 = y + static_cast<int>(std::lround(r * sy));
        drawLine(x1, y1, x2, y2, 3);
        labels.markLine(x1, y1, x2, y2);
    }
}

}  // namespace

bool drawVors(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.vorDisplay) return false;
    const WindowCodes w = windowCodes(in.view);
    const double span = spanOf(in);
    const int s = std::min(5, perSpan(3, span));
    const int rose = std::min(30, perSpan(30, span));
    navdb::VhfRecord v;
    return forEachInWindow(in, navdb::kVhfFile, w, [&](std::span<const uint8_t> rec, int32_t) {
        if (!decodeInto(rec, navdb::decodeVhfRecord, v) || v.facility != 'V' || !inside(w, v.position)) return;
        if (!vorClassShown(v.nav_class, p.vorClasses)) return;
        const ScreenPoint pt = toScreen(w, v.position.lat_code, v.position.lon_code);
        drawVorMark(pt.x, pt.y, s);
        const PixelBox box = markSymbol(*in.labels, pt, s);
        if (rose > 0) {
            ui::setPenColour(3);
            ui::drawOval(0, pt.x - rose, pt.y - rose, pt.x + rose, pt.y + rose);
            in.labels->markCircle(pt.x, pt.y, rose);
        }
        if (rose > 7) drawCompassRose(*in.labels, pt.x, pt.y, rose, variationEast(v.var_text));
        if (p.vorIdent) in.labels->add(LabelKind::Vor, v.ident, kLabelColour, pt.x - 10, pt.y + 5, box);
    });
}

// --- User waypoints -----------------------------------------------------------------

bool drawUserWaypoints(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.userWaypoints) return false;
    const WindowCodes w = windowCodes(in.view);
    const int s = std::clamp(perSpan(3, spanOf(in)), 2, 10);
    auto file = navdb::NavFile::open(in.dataDir, navdb::kUserFile);
    if (!file) return false;
    navdb::UserRecord u;
    return forEachRecord(in, *file, [&](std::span<const uint8_t> rec) {
        if (!decodeInto(rec, navdb::decodeUserRecord, u)) return true;
        const GeoPosition pos = navdb::packedToGeo(u.position);
        if (!inside(w, pos)) return true;
        const ScreenPoint pt = toScreen(w, pos.lat_code, pos.lon_code);
        ui::setPenColour(kUserWaypointColour);
        ui::drawOval(0, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
        const int d = s + 2;
        drawLine(pt.x, pt.y - d, pt.x + d, pt.y, kUserWaypointColour);
        drawLine(pt.x + d, pt.y, pt.x, pt.y + d, kUserWaypointColour);
        drawLine(pt.x, pt.y + d, pt.x - d, pt.y, kUserWaypointColour);
        drawLine(pt.x - d, pt.y, pt.x, pt.y - d, kUserWaypointColour);
        const PixelBox box = markSymbol(*in.labels, pt, d);
        if (p.aptIdent) in.labels->add(LabelKind::UserWaypoint, u.ident, kLabelColour, pt.x - 10, pt.y + d + 2, box);
        return true;
    });
}

// --- Airports -----------------------------------------------------------------------

bool runwayDiagramsShown(const WindowCodes& w) { return w.top - w.bottom < 500; }

std::string airportLabel(const std::string& ident) {
    // The US "K" prefix is left out, as the pilot reads the identifier.
    if (!ident.empty() && ident[0] == 'K') return " " + ident.substr(1);
    return ident;
}

namespace {

// Runways of one airport: consecutive RUNWAY.DAT records from the airport's
// first one, read while they lie within reach of the airport.
constexpr int kMaxRunwaysPerAirport = 24;
constexpr int32_t kRunwayReachMicro = 60000;  // 0.06 degree, some 3.5 NM

std::string reciprocalDesignator(const std::string& d) {
    int n = std::atoi(d.c_str());
    if (n <= 0 || n > 36) return "";
    n = (n + 18 - 1) % 36 + 1;
    std::string suffix;
    if (!d.empty()) {
        const char last = d.back();
        if (last == 'L') suffix = "R";
        else if (last == 'R') suffix = "L";
        else if (last == 'C') suffix = "C";
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d%s", n, suffix.c_str());
    return buf;
}

// A runway end's designator centred on (x, y), or beside that point.
void designator(LabelPlacement& labels, const std::string& text, int x, int y) {
    labels.add(LabelKind::Runway, text, 0, x - 4, y - 4, {x, y, x, y});
}

double latMicroToCode(int32_t micro) { return micro / 1000.0 + 90000.0; }
double lonMicroToCode(int32_t micro_east) { return 180000.0 - micro_east / 1000.0; }

// Draws the airport's runways; returns the box they cover (empty for none).
PixelBox drawRunways(LabelPlacement& labels, const navdb::NavFile& runways, const WindowCodes& w,
                     const navdb::AptRecord& apt) {
    const int32_t aptLat = navdb::latCodeToMicro(apt.position.lat_code),
                  aptLon = navdb::lonCodeToMicroEast(apt.position.lon_code);
    // Pixels per foot north-south: a degree of latitude is some 364,567 ft.
    const double pxPerFootY = kChartHeight / ((w.top - w.bottom) / 1000.0) / 364567.0;
    const auto run = runways.viewRun(static_cast<uint32_t>(apt.runway_record - 1), kMaxRunwaysPerAirport);
    const size_t size = navdb::kRunwayFile.record_bytes;
    PixelBox covered;
    auto edge = [&](double x1, double y1, double x2, double y2) {
        clippedLine(x1, y1, x2, y2, 0);
        labels.markLine(x1, y1, x2, y2);
        const auto lo = [](double a, double b) { return static_cast<int>(std::floor(std::min(a, b))); };
        const auto hi = [](double a, double b) { return static_cast<int>(std::ceil(std::max(a, b))); };
        covered = unite(covered, {lo(x1, x2), lo(y1, y2), hi(x1, x2), hi(y1, y2)});
    };
    for (size_t off = 0; off + size <= run.size(); off += size) {
        navdb::RunwayRecord rw;
        if (!decodeInto(run.subspan(off, size), navdb::decodeRunwayRecord, rw)) break;
        if (std::abs(rw.end1_lat_micro - aptLat) > kRunwayReachMicro ||
            std::abs(rw.end1_lon_micro_east - aptLon) > kRunwayReachMicro * 2)
            break;
        const ScreenPointD a = toScreenD(w, latMicroToCode(rw.end1_lat_micro), lonMicroToCode(rw.end1_lon_micro_east));
        const ScreenPointD b = toScreenD(w, latMicroToCode(rw.end2_lat_micro), lonMicroToCode(rw.end2_lon_micro_east));
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len < 1) continue;
        // Half the runway's width across it, at least a pixel.
        const double half = std::max(1.0, rw.width_ft * pxPerFootY / 2);
        const double nx = -dy / len * half, ny = dx / len * half;
        edge(a.x + nx, a.y + ny, b.x + nx, b.y + ny);
        edge(b.x + nx, b.y + ny, b.x - nx, b.y - ny);
        edge(b.x - nx, b.y - ny, a.x - nx, a.y - ny);
        edge(a.x - nx, a.y - ny, a.x + nx, a.y + ny);
        // Each end's designator just beyond it.
        const double ux = dx / len, uy = dy / len;
        const std::string far = reciprocalDesignator(rw.designator);
        designator(labels, rw.designator, static_cast<int>(a.x - ux * 10), static_cast<int>(a.y - uy * 10));
        if (!far.empty()) designator(labels, far, static_cast<int>(b.x + ux * 10), static_cast<int>(b.y + uy * 10));
    }
    return covered;
}

}  // namespace

bool drawAirports(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.aptDisplay) return false;
    const WindowCodes w = windowCodes(in.view);
    // Like every other symbol the oval grows as the chart zooms in (taken
    // literally, span x 4 would cover a wide chart with 20-pixel ovals).
    const int s = airportHalfSize(spanOf(in));
    const bool diagrams = runwayDiagramsShown(w);
    const navdb::FileLayout& layout = p.aptMinRunway_100ft >= 100 ? navdb::kApt1File : navdb::kAptFile;
    const auto runways = diagrams ? navdb::NavFile::open(in.dataDir, navdb::kRunwayFile) : std::nullopt;
    auto& g = ui::kit();
    navdb::AptRecord a;
    return forEachInWindow(in, layout, w, [&](std::span<const uint8_t> rec, int32_t) {
        if (!decodeInto(rec, navdb::decodeAptRecord, a) || !inside(w, a.position)) return;
        if (a.longest_rwy_hundreds_ft < p.aptMinRunway_100ft) return;
        const ScreenPoint pt = toScreen(w, a.position.lat_code, a.position.lon_code);
        PixelBox box;
        if (runways && a.runway_record > 0) {
            box = drawRunways(*in.labels, *runways, w, a);
            if (box.empty()) box = {pt.x, pt.y, pt.x, pt.y};
        } else if (a.ifr_flag != 'N') {
            ui::setPenColour(1);
            ui::drawOval(3, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
            ui::drawOval(0, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
        } else {
            g.penColour(4);
            g.backColour(15);
            g.fillPattern(3);
            g.paintOval({pt.x - s, pt.y - s, pt.x + s, pt.y + s});
            g.fillPattern(1);
            ui::setPenColour(4);
            ui::drawOval(0, pt.x - s, pt.y - s, pt.x + s, pt.y + s);
        }
        if (box.empty()) box = markSymbol(*in.labels, pt, s);
        if (p.aptIdent && a.longest_rwy_hundreds_ft >= p.aptSecondRunway_100ft)
            in.labels->add(LabelKind::Airport, airportLabel(a.ident), kLabelColour, pt.x - 10, pt.y - s - 9, box);
    });
}

}  // namespace cw::chart
