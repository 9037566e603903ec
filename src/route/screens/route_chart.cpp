#include "route/screens/route_chart.h"

#include <cmath>
#include <limits>

#include "chart/identify_at.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "route/screens/route_editor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::route {

namespace {

// How close (pixels) a press must come to a leg to take hold of it.
constexpr double kLegGrabPixels = 3.0;

struct Hit {
    const navdb::Identified* identified = nullptr;
    uint16_t kind = 0;
};

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

chart::ScreenPoint screenOf(const chart::ChartView& view, const RouteWaypoint& wp) {
    return chart::toScreen(chart::windowCodes(view), wp.lat_code, wp.lon_code);
}

// The leg nearest (x, y): its first waypoint's index and the distance in
// pixels; index -1 for a route without legs.
std::pair<int, double> nearestLeg(const Route& route, const chart::ChartView& view, int x, int y) {
    int best = -1;
    double best_d = std::numeric_limits<double>::infinity();
    for (int i = 0; i + 1 < route.count(); ++i) {
        const auto a = screenOf(view, route.waypoints[static_cast<size_t>(i)]);
        const auto b = screenOf(view, route.waypoints[static_cast<size_t>(i + 1)]);
        const double d = distanceToSegment(x, y, a.x, a.y, b.x, b.y);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return {best, best_d};
}

// The hit nearest the pixel among the five kinds, measured in unrounded
// pixels so that the point under the pointer wins over a neighbour drawn on
// the same pixel (airports first on an exact tie).
Hit nearestHit(const chart::ChartView& view, const chart::ChartHits& hits, int x, int y) {
    const std::pair<const navdb::Identified*, uint16_t> kinds[] = {
        {&hits.airport, navdb::kKindAirport}, {&hits.vor, navdb::kKindVor}, {&hits.ndb, navdb::kKindNdb},
        {&hits.intersection, navdb::kKindIntersection}, {&hits.user, navdb::kKindUser}};
    const chart::GeoOffset at = chart::fromScreen(view, x, y);
    const double px_per_lat = chart::kChartHeight / (static_cast<double>(view.top) - view.bottom);
    const double px_per_lon = chart::kChartWidth / (static_cast<double>(view.left) - view.right);
    Hit best;
    double best_d = std::numeric_limits<double>::infinity();
    for (const auto& [id, kind] : kinds) {
        if (id->text.empty()) continue;
        const double d = std::hypot((id->position.lat_code * 0.001 - at.lat) * px_per_lat,
                                    (id->position.lon_code * 0.001 - at.lon) * px_per_lon);
        if (d < best_d) {
            best_d = d;
            best = {id, kind};
        }
    }
    return best;
}

// The identifier a description names: the word after "KIND: ".
std::string identOf(const std::string& text) {
    const size_t colon = text.find(": ");
    if (colon == std::string::npos) return {};
    std::string rest = text.substr(colon + 2);
    const size_t end = rest.find_first_of(", ");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

// The search record of a chart hit, as the typed searches would give it.
std::optional<navdb::NavRecord> recordOf(const std::filesystem::path& dir, const Hit& hit) {
    const auto& id = *hit.identified;
    if (hit.kind == navdb::kKindAirport && id.apt) {
        const auto& a = *id.apt;
        return navdb::makeNavRecord(a.position, navdb::kKindAirport, a.ident, navdb::nameEntry(dir, a.city_entry),
                                    a.state, a.country, navdb::nameEntry(dir, a.name_entry));
    }
    if (hit.kind == navdb::kKindVor && id.vhf) {
        const auto& v = *id.vhf;
        return navdb::makeNavRecord(v.position, navdb::kKindVor, v.ident, "", v.state, v.country, "VOR Waypoint");
    }
    const std::string ident = hit.kind == navdb::kKindUser ? id.text.substr(std::min<size_t>(6, id.text.size()))
                                                           : identOf(id.text);
    if (ident.empty()) return std::nullopt;
    navdb::SearchResults found;
    const std::string key = navdb::indexKey(ident);
    if (hit.kind == navdb::kKindNdb) navdb::searchNdbsByIdent(dir, key, found);
    if (hit.kind == navdb::kKindIntersection) navdb::searchIntersectionsByIdent(dir, key, found);
    if (hit.kind == navdb::kKindUser) navdb::searchUserWaypoints(dir, key, found);
    for (const auto& rec : found.records())
        if (rec.position == id.position && rec.kind == hit.kind) return rec;
    return std::nullopt;
}

constexpr int kMsgNoWaypointThere = 27;  // "I was unable to determine which waypoint you wish to use."

// Inserts what lies at (x, y) as waypoint `index`; false when nothing does
// (said when `say_nothing`).
bool insertHitAt(session::Session& session, const chart::ChartView& view, int x, int y, int index, bool say_nothing) {
    const chart::ChartHits hits = chart::identifyAt(view, session.folder(), x, y);
    const Hit hit = nearestHit(view, hits, x, y);
    const auto rec = hit.identified ? recordOf(session.folder(), hit) : std::nullopt;
    if (!rec) {
        if (say_nothing) ui::showMessage(kMsgNoWaypointThere);
        return false;
    }
    const bool changed = addSearchResult(session, *rec, index, true);
    drawRouteList(session, index);
    return changed;
}

int insertClick(session::Session& session, const chart::ChartView& view, int x, int y) {
    const int legs = session.route().count() - 1;
    const int index = legs < 1 ? session.route().count() : nearestLeg(session.route(), view, x, y).first + 1;
    return insertHitAt(session, view, x, y, index, true) ? 1 : 2;
}

void showDescription(const std::string& text) {
    ui::Window w;
    w.left = 100;
    w.top = 300;
    w.right = 950;
    w.bottom = 560;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Waypoint Info";
    w.labels = {{84, 185, text, 0, 15, 0}};
    w.controls = {ui::pushButton(300, 225, "OK", 0, ui::kActionDone, ui::letterKeys('o')), ui::closeBox()};
    ui::openWindow(w);
    (void)ui::runDialog();
    ui::closeWindow(w);
}

int infoClick(session::Session& session, const chart::ChartView& view, int x, int y) {
    const chart::ChartHits hits = chart::identifyAt(view, session.folder(), x, y);
    const Hit hit = nearestHit(view, hits, x, y);
    if (!hit.identified) {
        ui::showMessage(kMsgNoWaypointThere);
        return 2;
    }
    if (hit.kind == navdb::kKindAirport && hit.identified->apt)
        showAirportInfoAt(session, hit.identified->apt->position, hit.identified->apt->ident);
    else
        showDescription(hit.identified->text);
    return 2;
}

// The rubber band of a dragged leg: both halves from the leg's ends to the
// pointer, drawn and erased in exclusive-or.
void drawBand(chart::ScreenPoint a, chart::ScreenPoint b, int x, int y) {
    auto& kit = ui::kit();
    const auto op = kit.rasterOpValue();
    kit.rasterOp(platform::RasterOp::Xor);
    ui::drawLine(a.x, a.y, x, y, 15);
    ui::drawLine(x, y, b.x, b.y, 15);
    kit.rasterOp(op);
}

constexpr int kNotADrag = -1;

// The leg pressed at (x, y) dragged to a point: 1 when one was inserted,
// 2 when not, kNotADrag when the button came up where it went down.
int dragLeg(session::Session& session, const chart::ChartView& view, int leg, int x, int y) {
    const Route& route = session.route();
    const auto a = screenOf(view, route.waypoints[static_cast<size_t>(leg)]);
    const auto b = screenOf(view, route.waypoints[static_cast<size_t>(leg + 1)]);
    int px = x, py = y;
    drawBand(a, b, px, py);
    int nx = x, ny = y;
    while (ui::stillHeld(nx, ny)) {
        nx = std::clamp(nx, chart::kChartLeft, chart::kChartLeft + chart::kChartWidth);
        ny = std::clamp(ny, 17, 439);
        if (nx != px || ny != py) {
            drawBand(a, b, px, py);
            px = nx;
            py = ny;
            drawBand(a, b, px, py);
        }
    }
    drawBand(a, b, px, py);
    // Released over the leg itself: a plain click, which the chart's own
    // press (identify) takes.
    if (std::hypot(nx - x, ny - y) < kLegGrabPixels) return kNotADrag;
    return insertHitAt(session, view, nx, ny, leg + 1, false) ? 1 : 2;
}

}  // namespace

std::optional<int> routeChartPress(session::Session& session, const chart::ChartView& view, int x, int y, int mods) {
    if (mods & (ui::kPressAlt | ui::kPressCtrl)) return std::nullopt;
    if (insertClickMode(session)) return insertClick(session, view, x, y);
    if (infoClickMode(session)) return infoClick(session, view, x, y);
    const auto [leg, d] = nearestLeg(session.route(), view, x, y);
    if (leg >= 0 && d <= kLegGrabPixels) {
        if (const int r = dragLeg(session, view, leg, x, y); r != kNotADrag) return r;
    }
    return std::nullopt;
}

}  // namespace cw::route
