#include "reports/exports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <map>
#include <set>

#include "compute/geo/geometry.h"
#include "navdb/airport_info.h"
#include "navdb/cycle.h"
#include "navdb/identify.h"
#include "navdb/magvar.h"
#include "navdb/search.h"
#include "reports/text_format.h"
#include "route/plan_files.h"
#include "route/waypoint_source.h"

namespace cw::reports {

namespace {

constexpr double kFeetPerMetre = 3.28084;

double latitudeOf(const route::RouteWaypoint& wp) { return wp.lat_code * 0.001 - 90; }
double longitudeOf(const route::RouteWaypoint& wp) { return 180 - wp.lon_code * 0.001; }  // east positive

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

const char* garminType(int16_t kind) {
    switch (kind) {
        case route::kAirport: return "AIRPORT";
        case route::kVor: return "VOR";
        case route::kNdb: return "NDB";
        case route::kIntersection: return "INT";
        default: return "USER WAYPOINT";
    }
}

// Upper-case letters and digits of `text` (and blanks and '/' where
// `blanks`), at most `most` of them: what a device's fields take.
std::string deviceText(std::string_view text, size_t most, bool blanks) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (out.size() >= most) break;
        if (std::isalnum(u) && u < 0x80) out += static_cast<char>(std::toupper(u));
        else if (blanks && (c == ' ' || c == '/')) out += c;
    }
    return out;
}

// A fix the database does not hold is named by where it lies, as the ICAO
// plan gives it: an RNAV fix by its VOR, radial and distance ("SEA180020"),
// a position fix by its latitude and longitude ("4530N12245W"), so that
// two fixes of a route never share a name in a device's waypoint table.
std::string fixName(const route::RouteWaypoint& wp) {
    const double lat = latitudeOf(wp), lon = longitudeOf(wp);
    if (wp.baseKind() == route::kRnavFix && !wp.name.empty()) {
        const auto rd = geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code,
                                                wp.magvar_deg_west);
        return deviceText(wp.name, 3, false) + fmt("%03d%03d", rd.radial_deg_mag, rd.dist_nm);
    }
    const long lat_min = std::lround(std::fabs(lat) * 60), lon_min = std::lround(std::fabs(lon) * 60);
    return fmt("%02ld%02ld%c%03ld%02ld%c", lat_min / 60, lat_min % 60, lat < 0 ? 'S' : 'N', lon_min / 60,
               lon_min % 60, lon < 0 ? 'W' : 'E');
}

// Garmin identifiers are up to six upper-case letters and digits for the
// database's points, up to twelve for a fix named by its position.
std::string garminIdent(const route::RouteWaypoint& wp, size_t index) {
    const int16_t kind = wp.baseKind();
    if (kind == route::kRnavFix || kind == route::kPositionFix) return deviceText(fixName(wp), 12, false);
    const std::string id = deviceText(wp.ident, 6, false);
    return id.empty() ? fmt("WPT%02zu", index + 1) : id;
}

std::string description(const route::RouteWaypoint& wp) {
    if (wp.baseKind() == route::kAirport) return trimmed(wp.name);
    if (wp.baseKind() == route::kUserWaypoint) return trimmed(wp.second_name);
    return "";
}

std::string routeName(const route::Route& route) {
    if (route.waypoints.empty()) return "Route";
    return route.waypoints.front().ident + " - " + route.waypoints.back().ident;
}

}  // namespace

const std::vector<ExportFormatInfo>& exportFormats() {
    static const std::vector<ExportFormatInfo> formats = {
        {ExportFormat::Gpx, "gpx", ".gpx", "GPX 1.1 route"},
        {ExportFormat::Fpl, "fpl", ".fpl", "FPL for Garmin units"},
        {ExportFormat::Fms, "fms", ".fms", "X-Plane 11 flight plan"},
        {ExportFormat::Kml, "kml", ".kml", "KML for map viewers"},
    };
    return formats;
}

std::optional<ExportFormatInfo> exportFormatNamed(std::string_view word) {
    for (const auto& f : exportFormats())
        if (f.word == word) return f;
    return std::nullopt;
}

std::string xmlText(std::string_view in) {
    std::string s;
    if (!validUtf8(in)) {
        for (char c : in) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80) {
                s += c;
            } else {
                s += static_cast<char>(0xC0 | (u >> 6));
                s += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        in = s;
    }
    std::string out;
    for (char c : in) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

std::string gpxText(const route::Route& route, std::string_view created) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Cirrowend\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
    s += "  <metadata>\n    <name>" + xmlText(routeName(route)) + "</name>\n    <time>" + std::string(created) +
         "</time>\n  </metadata>\n";
    s += "  <rte>\n    <name>" + xmlText(routeName(route)) + "</name>\n";
    for (const auto& wp : route.waypoints) {
        s += fmt("    <rtept lat=\"%.6f\" lon=\"%.6f\">\n", latitudeOf(wp), longitudeOf(wp));
        const int16_t kind = wp.baseKind();
        if (kind == route::kAirport || (kind == route::kUserWaypoint && wp.elevation_ft != 0))
            s += fmt("      <ele>%.1f</ele>\n", wp.elevation_ft / kFeetPerMetre);
        s += "      <name>" + xmlText(wp.ident) + "</name>\n";
        // The radio frequency, to its third decimal on an 8.33 kHz channel.
        if (wp.frequency != 0 && (kind == route::kAirport || kind == route::kVor || kind == route::kRnavFix))
            s += "      <cmt>" + navdb::radioFrequencyText(wp.frequency) + " MHz</cmt>\n";
        if (const std::string d = description(wp); !d.empty()) s += "      <desc>" + xmlText(d) + "</desc>\n";
        s += "      <type>" + std::string(garminType(kind)) + "</type>\n";
        s += "    </rtept>\n";
    }
    s += "  </rte>\n</gpx>\n";
    return s;
}

std::string garminFplText(const route::Route& route, std::string_view created) {
    std::string table, points;
    std::map<std::string, std::pair<int32_t, int32_t>> listed;  // identifier and type -> position
    for (size_t i = 0; i < route.waypoints.size(); ++i) {
        const auto& wp = route.waypoints[i];
        std::string id = garminIdent(wp, i);
        const char* type = garminType(wp.baseKind());
        // Another point that came out with the same name gets a number: a
        // device would take both for one waypoint.
        for (int n = 2; listed.count(id + "|" + type) &&
                        listed[id + "|" + type] != std::pair{wp.lat_code, wp.lon_code};
             ++n) {
            const std::string tag = std::to_string(n);
            id = garminIdent(wp, i).substr(0, 12 - std::min<size_t>(12, tag.size())) + tag;
        }
        points += "      <route-point>\n        <waypoint-identifier>" + id +
                  "</waypoint-identifier>\n        <waypoint-type>" + type +
                  "</waypoint-type>\n        <waypoint-country-code></waypoint-country-code>\n      </route-point>\n";
        // The table holds each waypoint once, whatever the route's visits.
        if (!listed.emplace(id + "|" + type, std::pair{wp.lat_code, wp.lon_code}).second) continue;
        table += "    <waypoint>\n      <identifier>" + id + "</identifier>\n      <type>" + type +
                 "</type>\n      <country-code></country-code>\n";
        table += fmt("      <lat>%.6f</lat>\n      <lon>%.6f</lon>\n", latitudeOf(wp), longitudeOf(wp));
        // Comments are upper-case letters, digits, blanks and '/', 25 at most;
        // elevations are metres.
        table += "      <comment>" + deviceText(description(wp), 25, true) + "</comment>\n";
        if (wp.baseKind() == route::kAirport)
            table += fmt("      <elevation>%.1f</elevation>\n", wp.elevation_ft / kFeetPerMetre);
        table += "    </waypoint>\n";
    }
    // Route names are upper-case letters, digits and blanks.
    std::string name;
    for (size_t i = 0; i < route.waypoints.size(); i += std::max<size_t>(1, route.waypoints.size() - 1)) {
        if (!name.empty()) name += ' ';
        name += garminIdent(route.waypoints[i], i);
    }
    std::string s =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<flight-plan xmlns=\"http://www8.garmin.com/xmlschemas/FlightPlan/v1\">\n";
    s += "  <created>" + std::string(created) + "</created>\n";
    s += "  <waypoint-table>\n" + table + "  </waypoint-table>\n";
    s += "  <route>\n    <route-name>" + xmlText(name.substr(0, 25)) +
         "</route-name>\n    <flight-plan-index>1</flight-plan-index>\n" + points + "  </route>\n";
    s += "</flight-plan>\n";
    return s;
}

std::string kmlText(const route::Route& route, const std::vector<route::GpxPoint>& track) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n  <Document>\n    <name>" +
        xmlText(routeName(route)) + "</name>\n";
    auto line = [&s](const std::string& name, const std::string& coordinates) {
        s += "    <Placemark>\n      <name>" + xmlText(name) + "</name>\n      <LineString>\n        <tessellate>1</tessellate>\n"
             "        <coordinates>" + coordinates + "</coordinates>\n      </LineString>\n    </Placemark>\n";
    };
    std::string coordinates;
    for (const auto& wp : route.waypoints)
        coordinates += fmt("%s%.6f,%.6f", coordinates.empty() ? "" : " ", longitudeOf(wp), latitudeOf(wp));
    if (!route.waypoints.empty()) line(routeName(route), coordinates);
    for (const auto& wp : route.waypoints) {
        s += "    <Placemark>\n      <name>" + xmlText(wp.ident) + "</name>\n";
        if (const std::string d = description(wp); !d.empty()) s += "      <description>" + xmlText(d) + "</description>\n";
        s += fmt("      <Point>\n        <coordinates>%.6f,%.6f</coordinates>\n      </Point>\n    </Placemark>\n",
                 longitudeOf(wp), latitudeOf(wp));
    }
    if (!track.empty()) {
        coordinates.clear();
        for (const auto& p : track) coordinates += fmt("%s%.6f,%.6f", coordinates.empty() ? "" : " ", p.lon_deg, p.lat_deg);
        line("Track", coordinates);
    }
    s += "  </Document>\n</kml>\n";
    return s;
}

std::string xplaneFmsText(const route::Route& route, std::string_view cycle) {
    const auto& w = route.waypoints;
    std::string s = "I\n1100 Version\nCYCLE " + std::string(cycle) + "\n";
    const bool dep_airport = !w.empty() && w.front().baseKind() == route::kAirport;
    const bool des_airport = !w.empty() && w.back().baseKind() == route::kAirport;
    s += (dep_airport ? "ADEP " : "DEP ") + (w.empty() ? std::string() : w.front().ident) + "\n";
    s += (des_airport ? "ADES " : "DES ") + (w.empty() ? std::string() : w.back().ident) + "\n";
    s += fmt("NUMENR %zu\n", w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        const auto& wp = w[i];
        int type = 28;  // a latitude/longitude point
        switch (wp.baseKind()) {
            case route::kAirport: type = 1; break;
            case route::kNdb: type = 2; break;
            case route::kVor: type = 3; break;
            case route::kIntersection: type = 11; break;
            default: break;
        }
        std::string via = "DRCT";
        if (i == 0 && dep_airport) via = "ADEP";
        else if (i + 1 == w.size() && des_airport) via = "ADES";
        else if (i > 0 && !w[i - 1].airway.empty()) via = w[i - 1].airway;
        // Airports stand at their elevation, the points en route at the
        // cruise altitude of the leg that reaches them.
        double alt = wp.altitude_ft;
        if (type == 1) alt = wp.elevation_ft;
        else if (i == 0) alt = w.size() > 1 ? w[1].altitude_ft : 0;
        std::string id = wp.ident;
        std::replace(id.begin(), id.end(), ' ', '_');
        if (id.empty()) id = fmt("WPT%02zu", i + 1);
        s += fmt("%d %s %s %.6f %.6f %.6f\n", type, id.c_str(), via.c_str(), alt, latitudeOf(wp), longitudeOf(wp));
    }
    return s;
}

std::string exportText(ExportFormat format, const route::Route& route, std::string_view created,
                       std::string_view cycle) {
    switch (format) {
        case ExportFormat::Gpx: return gpxText(route, created);
        case ExportFormat::Fpl: return garminFplText(route, created);
        case ExportFormat::Fms: return xplaneFmsText(route, cycle);
        case ExportFormat::Kml: return kmlText(route);
    }
    return {};
}

std::string airacCycle(int days) {
    const navdb::AiracCycle c = navdb::airacCycleOn(days);
    return fmt("%02d%02d", ((c.year % 100) + 100) % 100, c.number);
}

std::string utcNowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// --- GPX import -----------------------------------------------------------

namespace {

int32_t latCode(double lat) { return static_cast<int32_t>(std::lround((lat + 90) * 1000)); }
int32_t lonCode(double lon_east) { return static_cast<int32_t>(std::lround((180 - lon_east) * 1000)); }

// Distance of p from the chord a-b, in NM, on a local flat projection
// (tracks are thinned over short spans, where that is close enough).
double offChordNm(const route::GpxPoint& p, const route::GpxPoint& a, const route::GpxPoint& b) {
    const double k = std::cos(a.lat_deg * M_PI / 180);
    const double ax = a.lon_deg * k * 60, ay = a.lat_deg * 60;
    const double bx = b.lon_deg * k * 60 - ax, by = b.lat_deg * 60 - ay;
    const double px = p.lon_deg * k * 60 - ax, py = p.lat_deg * 60 - ay;
    const double len2 = bx * bx + by * by;
    double t = len2 > 0 ? (px * bx + py * by) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - t * bx, py - t * by);
}

// Keeps the ends and adds, one at a time, the point farthest from the line
// kept so far, until every point lies within the tolerance or the route is full.
std::vector<route::GpxPoint> thinTrack(const std::vector<route::GpxPoint>& pts) {
    if (pts.size() <= 2) return pts;
    std::vector<size_t> kept = {0, pts.size() - 1};
    while (kept.size() < static_cast<size_t>(route::kMaxWaypoints)) {
        double worst = 0;
        size_t worst_i = 0, slot = 0;
        for (size_t k = 0; k + 1 < kept.size(); ++k)
            for (size_t i = kept[k] + 1; i < kept[k + 1]; ++i) {
                const double d = offChordNm(pts[i], pts[kept[k]], pts[kept[k + 1]]);
                if (d > worst) {
                    worst = d;
                    worst_i = i;
                    slot = k + 1;
                }
            }
        if (worst <= kTrackToleranceNm) break;
        kept.insert(kept.begin() + static_cast<long>(slot), worst_i);
    }
    std::vector<route::GpxPoint> out;
    for (size_t i : kept) out.push_back(pts[i]);
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

PointMatcher databaseMatcher(const std::filesystem::path& data_dir) {
    return [data_dir](const route::GpxPoint& p, bool end) -> std::optional<route::WaypointSource> {
        const int32_t lat = latCode(p.lat_deg), lon = lonCode(p.lon_deg);
        auto nearest = [&](const std::string& ident, uint16_t kinds) {
            std::optional<navdb::NavRecord> best;
            double best_nm = kMatchDistanceNm;
            for (const auto& rec : navdb::searchWaypoints(data_dir, ident)) {
                if (upper(rec.ident) != ident || !(rec.kind & kinds)) continue;
                const double d = geo::greatCircleDistance(lat, lon, rec.position.lat_code, rec.position.lon_code);
                if (d <= best_nm) {
                    best_nm = d;
                    best = rec;
                }
            }
            return best;
        };
        const std::string name = upper(trimmed(p.name));
        std::optional<navdb::NavRecord> found;
        if (!name.empty() && name.size() <= 5) found = nearest(name, 0xffff);
        if (!found && end) {
            // The window reaches the match distance (a minute of latitude is a mile).
            const int32_t dlat = static_cast<int32_t>(kMatchDistanceNm / 60 * 1000) + 1;
            const int32_t dlon = static_cast<int32_t>(dlat / std::max(0.1, std::cos(p.lat_deg * M_PI / 180))) + 1;
            const auto hit = navdb::identifyAirport(data_dir, {lat - dlat, lat + dlat, lon - dlon, lon + dlon});
            if (hit.apt) found = nearest(upper(hit.apt->ident), navdb::kKindAirport);
        }
        if (!found) return std::nullopt;
        return route::waypointSourceFor(data_dir, *found);
    };
}

std::vector<route::GpxPoint> gpxRoutePoints(const route::GpxData& data, std::string& error) {
    // A route too long for the program is thinned as a track is.
    for (const auto& r : data.routes) {
        if (r.empty()) continue;
        return r.size() > static_cast<size_t>(route::kMaxWaypoints) ? thinTrack(r) : r;
    }
    for (const auto& seg : data.track_segments)
        if (!seg.empty()) return thinTrack(seg);
    // Waypoints alone, as some programs save a plan: in their order (one
    // waypoint is no route).
    if (data.waypoints.size() >= 2)
        return data.waypoints.size() > static_cast<size_t>(route::kMaxWaypoints) ? thinTrack(data.waypoints)
                                                                                 : data.waypoints;
    error = std::string(kGpxNoRouteMessage);
    return {};
}

route::Route routeFromGpxPoints(const std::vector<route::GpxPoint>& points, const PointMatcher& match,
                                const aircraft::Aircraft& ac, const std::filesystem::path& data_dir) {
    route::Route r;
    int fix_number = 0;
    for (size_t i = 0; i < points.size() && r.count() < route::kMaxWaypoints; ++i) {
        const auto& p = points[i];
        const bool end = i == 0 || i + 1 == points.size();
        if (auto src = match ? match(p, end) : std::nullopt) {
            (void)route::newWaypointDefaults(r, r.count(), *src, ac, data_dir);
            continue;
        }
        route::WaypointSource src;
        src.record.position = {latCode(p.lat_deg), lonCode(p.lon_deg)};
        src.record.kind = navdb::kKindUser;
        src.record.name = trimmed(p.desc.empty() ? p.name : p.desc).substr(0, 30);
        src.magvar_deg_west = navdb::magneticVariation(data_dir, src.record.position.lat_code, src.record.position.lon_code);
        if (p.ele_m) src.elevation_ft = static_cast<int16_t>(std::clamp(*p.ele_m * kFeetPerMetre, -1500.0, 30000.0));
        ++fix_number;
        std::string id = upper(trimmed(p.name));
        id.erase(std::remove_if(id.begin(), id.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                 id.end());
        src.record.ident = id.empty() || id.size() > 5 ? fmt("WPT%02d", fix_number) : id;
        (void)route::newWaypointDefaults(r, r.count(), src, ac, data_dir);
        if (!end) {  // a point on the way: a plain position fix with the leg defaults
            auto& wp = r.waypoints.back();
            wp.kind = route::kPositionFix;
            route::resetLegSettings(wp, ac);
            wp.elevation_ft = 0;
            wp.second_name.clear();
        }
    }
    return r;
}

Result<std::vector<route::GpxPoint>> readImportedPoints(const std::filesystem::path& path, std::string_view format) {
    std::string error;
    std::vector<route::GpxPoint> points;
    if (format == "gpx") {
        if (auto data = route::readGpx(path, error)) points = gpxRoutePoints(*data, error);
    } else if (auto read = route::readPlanFile(path, format == "fms", error)) {
        if (read->size() > static_cast<size_t>(route::kMaxWaypoints)) error = route::kTooManyWaypointsMessage;
        else points = std::move(*read);
    }
    if (points.empty()) return Error{ErrorKind::Failed, error};
    return points;
}

std::string importFormatOf(const std::filesystem::path& path) {
    const std::string ext = upper(path.extension().string());
    return ext == ".GPX" ? "gpx" : ext == ".FPL" ? "fpl" : ext == ".FMS" ? "fms" : "";
}

}  // namespace cw::reports
