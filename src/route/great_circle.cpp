#include "route/great_circle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "geo/geometry.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "route/victor.h"
#include "route/waypoint_source.h"

namespace cw::route {

namespace fs = std::filesystem;
using navdb::GeoPosition;

namespace {

constexpr int32_t kFullTurnCode = 360000;
constexpr int32_t kHalfTurnCode = 180000;

double distanceNm(const GeoPosition& a, const GeoPosition& b) {
    return geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

int32_t wrapLongitude(int64_t code) {
    code %= kFullTurnCode;
    if (code < 0) code += kFullTurnCode;
    return static_cast<int32_t>(code);
}

// --- Unit vectors on the sphere (east-positive longitude) ----------------------

using Vec = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

Vec unit(const GeoPosition& p) {
    const double lat = (p.lat_code * 0.001 - 90.0) * kRad;
    const double lon = -(p.lon_code * 0.001 - 180.0) * kRad;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec normalised(const Vec& v) {
    const double n = std::sqrt(dot(v, v));
    return n > 0 ? Vec{v[0] / n, v[1] / n, v[2] / n} : v;
}
Vec scaled(const Vec& v, double s) { return {v[0] * s, v[1] * s, v[2] * s}; }
Vec plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double angle(const Vec& a, const Vec& b) { return std::atan2(std::sqrt(dot(cross(a, b), cross(a, b))), dot(a, b)); }

GeoPosition position(const Vec& v) {
    const double lat = std::asin(std::clamp(v[2], -1.0, 1.0)) / kRad;
    const double lon_east = std::atan2(v[1], v[0]) / kRad;
    return {static_cast<int32_t>(std::lround((lat + 90.0) * 1000.0)),
            wrapLongitude(std::lround((-lon_east + 180.0) * 1000.0))};
}

// The direction of true bearing `deg` at v.
Vec bearing(const Vec& v, double deg) {
    const double lat = std::asin(std::clamp(v[2], -1.0, 1.0));
    const double lon = std::atan2(v[1], v[0]);
    const Vec north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const Vec east{-std::sin(lon), std::cos(lon), 0.0};
    return plus(scaled(north, std::cos(deg * kRad)), scaled(east, std::sin(deg * kRad)));
}

}  // namespace

int32_t latitudeOnGreatCircle(const GeoPosition& a, const GeoPosition& b, int32_t lon_code) {
    const double phi1 = (a.lat_code * 0.001 - 90.0) * kGcDegToRad;
    const double phi2 = (b.lat_code * 0.001 - 90.0) * kGcDegToRad;
    const double l1 = (a.lon_code * 0.001 - 180.0) * kGcDegToRad;
    const double l2 = (b.lon_code * 0.001 - 180.0) * kGcDegToRad;
    const double l = (lon_code * 0.001 - 180.0) * kGcDegToRad;
    const double den = std::sin(l1 - l2);
    if (den == 0.0) return a.lat_code;
    const double lat = std::atan((std::tan(phi1) * std::sin(l - l2) - std::tan(phi2) * std::sin(l - l1)) / den);
    return static_cast<int32_t>((lat / kGcDegToRad + 90.0) * 1000.0);
}

std::vector<GeoPosition> greatCirclePoints(const GeoPosition& a, const GeoPosition& b, double spacing_nm) {
    std::vector<GeoPosition> out;
    if (spacing_nm <= 0) return out;
    const int n = static_cast<int>(distanceNm(a, b) / spacing_nm);
    if (n <= 0) return out;
    int64_t diff = static_cast<int64_t>(b.lon_code) - a.lon_code;
    if (diff > kHalfTurnCode) diff -= kFullTurnCode;
    if (diff < -kHalfTurnCode) diff += kFullTurnCode;
    const double step = static_cast<double>(diff) / n;
    // Steps of a hundredth of a degree or less of longitude would truncate
    // onto the same few longitudes (and the formula has nothing to divide
    // by on a meridian): such a leg steps along its arc.
    const bool along_arc = std::fabs(step) < 10.0;
    const Vec ua = unit(a), ub = unit(b);
    const double total = angle(ua, ub);
    for (int i = 1; i <= n; ++i) {
        if (i == n) {
            out.push_back(b);
        } else if (along_arc) {
            const double f = static_cast<double>(i) / n;
            const double s = std::sin(total);
            Vec v = s > 0 ? plus(scaled(ua, std::sin((1 - f) * total) / s), scaled(ub, std::sin(f * total) / s)) : ua;
            out.push_back(position(normalised(v)));
        } else {
            const int32_t lon = wrapLongitude(a.lon_code + static_cast<int64_t>(step * i));
            out.push_back({latitudeOnGreatCircle(a, b, lon), lon});
        }
    }
    return out;
}

// --- Nearest navaid ------------------------------------------------------------------

namespace {

// The record of the box around p nearest p that `usable` accepts.
template <class Record, class Usable>
void scanBox(const fs::path& dir, const navdb::FileLayout& layout, Record (*decode)(navdb::ByteReader&),
             const GeoPosition& p, int32_t r_lat, int32_t r_lon, Usable usable, std::optional<Record>& best,
             double& best_nm) {
    auto file = navdb::openAtLatitude(dir, layout, p.lat_code - r_lat);
    if (!file) return;
    while (auto rec = navdb::decodeAs(file->next(), decode)) {
        const GeoPosition& at = rec->position;
        if (at.lat_code > p.lat_code + r_lat) break;
        if (at.lat_code < p.lat_code - r_lat) continue;
        int64_t dlon = static_cast<int64_t>(at.lon_code) - p.lon_code;
        if (dlon > kHalfTurnCode) dlon -= kFullTurnCode;
        if (dlon < -kHalfTurnCode) dlon += kFullTurnCode;
        if (dlon < -r_lon || dlon > r_lon || !usable(*rec)) continue;
        const double d = distanceNm(p, at);
        if (!best || d < best_nm) {
            best = *rec;
            best_nm = d;
        }
    }
}

// Boxes that double from half a degree: a hit within the box's half-height
// has no nearer rival outside it.
template <class Record, class Usable, class Make>
std::optional<NavaidHit> nearestIn(const fs::path& dir, const navdb::FileLayout& layout,
                                   Record (*decode)(navdb::ByteReader&), const GeoPosition& p, Usable usable,
                                   Make make) {
    const double coslat = std::max(0.05, std::cos((p.lat_code * 0.001 - 90.0) * kRad));
    std::optional<Record> best;
    double best_nm = 0;
    for (int32_t r = 500; r <= 32000; r *= 2) {
        best.reset();
        const auto r_lon = static_cast<int32_t>(std::min(r / coslat, static_cast<double>(kHalfTurnCode)));
        scanBox(dir, layout, decode, p, r, r_lon, usable, best, best_nm);
        if (best && best_nm <= r * 0.06) break;
    }
    if (!best) return std::nullopt;
    return NavaidHit{make(*best), best_nm};
}

}  // namespace

std::optional<NavaidHit> nearestNavaid(const fs::path& data_dir, const GeoPosition& p, uint16_t kind) {
    auto any = [](const auto&) { return true; };
    switch (kind) {
        case navdb::kKindVor:
            return nearestIn(
                data_dir, navdb::kVhfFile, navdb::decodeVhfRecord, p, [](const navdb::VhfRecord& v) { return v.facility == 'V'; },
                [](const navdb::VhfRecord& v) {
                    return navdb::makeNavRecord(v.position, navdb::kKindVor, v.ident, "", v.state, v.country, "VOR Waypoint");
                });
        case navdb::kKindNdb:
            return nearestIn(data_dir, navdb::kNdbFile, navdb::decodeNdbRecord, p, any, [](const navdb::NdbRecord& n) {
                return navdb::makeNavRecord(n.position, navdb::kKindNdb, n.ident, "", n.state, n.country, "NDB Waypoint");
            });
        case navdb::kKindAirport:
            return nearestIn(data_dir, navdb::kAptFile, navdb::decodeAptRecord, p, any, [&](const navdb::AptRecord& a) {
                return navdb::makeNavRecord(a.position, navdb::kKindAirport, a.ident, navdb::nameEntry(data_dir, a.city_entry),
                                            a.state, a.country, navdb::nameEntry(data_dir, a.name_entry));
            });
        default: return std::nullopt;
    }
}

// --- RNAV fixes ------------------------------------------------------------------------

GeoPosition rnavFixPosition(const GeoPosition& vor, int var_deg_west, const GeoPosition& a, const GeoPosition& b,
                            const GeoPosition& p, double spacing_nm) {
    const Vec uv = unit(vor), ua = unit(a), ub = unit(b), up = unit(p);
    const Vec n1 = normalised(cross(ua, ub));
    // Each radial's crossing with the great circle lies on it; what the log
    // prints for it (the radial from the truncated course, the distance
    // truncated) lands off it by up to a mile along the radial. Of the
    // crossings within half a spacing of p the one whose printed position
    // stays nearest the great circle wins, nearer p on a tie of a tenth of
    // a mile; with none that near, the crossing nearest p.
    struct Pick {
        GeoPosition at;
        double printed_off = 0, from_p = 0;
    };
    std::optional<Pick> best, nearest;
    for (int radial = 10; radial <= 360; radial += 10) {
        const Vec t = bearing(uv, radial - var_deg_west);
        const Vec n2 = normalised(cross(uv, t));
        Vec x = normalised(cross(n1, n2));
        if (dot(x, t) < 0) x = scaled(x, -1.0);
        const GeoPosition at = position(x);
        const auto rd = geo::rnavRadialDistance(vor.lat_code, vor.lon_code, at.lat_code, at.lon_code, var_deg_west);
        const double s = rd.dist_nm / geo::kEarthRadiusNm;
        const Vec tp = bearing(uv, rd.radial_deg_mag - var_deg_west);
        const Vec printed = plus(scaled(uv, std::cos(s)), scaled(tp, std::sin(s)));
        const Pick pick{at, std::fabs(std::asin(std::clamp(dot(printed, n1), -1.0, 1.0))) * geo::kEarthRadiusNm,
                        angle(x, up) * geo::kEarthRadiusNm};
        if (!nearest || pick.from_p < nearest->from_p) nearest = pick;
        if (pick.from_p > spacing_nm / 2) continue;
        if (!best || pick.printed_off < best->printed_off - 0.1 ||
            (pick.printed_off < best->printed_off + 0.1 && pick.from_p < best->from_p))
            best = pick;
    }
    if (best) return best->at;
    return nearest ? nearest->at : p;
}

// --- How much a split adds ------------------------------------------------------------

namespace {

// The distance of the marked leg, 0 when there is none.
double legDistanceNm(const Route& route, int k) {
    if (k < 0 || k + 1 >= route.count()) return 0;
    const auto& a = route.waypoints[static_cast<size_t>(k)];
    const auto& b = route.waypoints[static_cast<size_t>(k + 1)];
    return distanceNm({a.lat_code, a.lon_code}, {b.lat_code, b.lon_code});
}

// The smallest whole spacing, at least the minimum, at which the leg gives
// at most `steps` great-circle points (trunc(distance / spacing) of them).
int spacingForSteps(double distance_nm, int steps) {
    if (steps < 0) return 0;
    auto s = static_cast<long>(std::max<double>(kMinSpacingNm, std::floor(distance_nm / (steps + 1)) + 1));
    while (static_cast<long>(distance_nm / static_cast<double>(s)) > steps) ++s;
    return static_cast<int>(std::min<long>(s, 100000));
}

}  // namespace

SplitSize greatCircleSplitSize(const Route& route, int k, double spacing_nm) {
    SplitSize size;
    size.room = kMaxWaypoints - route.count();
    const double d = legDistanceNm(route, k);
    if (spacing_nm > 0) size.adds = std::max(0, static_cast<int>(d / spacing_nm) - 1);
    size.fitting_spacing_nm = spacingForSteps(d, size.room + 1);
    return size;
}

SplitSize pointToPointSplitSize(const Route& route, int k, int inserted) {
    SplitSize size;
    size.room = kMaxWaypoints - route.count();
    size.adds = inserted;
    size.fitting_spacing_nm = spacingForSteps(legDistanceNm(route, k), size.room);
    return size;
}

std::string splitRefusedText(const SplitSize& size, double spacing_nm) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "You can not have more than %d waypoints in your route. At %g NM the leg needs %d more "
                  "waypoints and the route has room for %d",
                  kMaxWaypoints, spacing_nm, size.adds, std::max(0, size.room));
    std::string text = buf;
    if (size.fitting_spacing_nm > 0)
        text += "; a spacing of " + std::to_string(size.fitting_spacing_nm) + " NM or more fits.";
    else
        text += ".";
    return text;
}

// --- The builders --------------------------------------------------------------------------

void numberPositionFixes(Route& route) {
    int n = 0;
    for (auto& wp : route.waypoints) {
        if (wp.baseKind() != kPositionFix) continue;
        char id[16];
        std::snprintf(id, sizeof id, "WPT%02d", ++n % 100);
        wp.ident = id;
    }
}

SplitResult buildGreatCircleRoute(Route& route, int k, double spacing_nm, FixStyle style, const fs::path& data_dir,
                                  const aircraft::Aircraft& ac, const WaypointDrawn& drawn) {
    SplitResult res;
    if (k < 0 || k + 1 >= route.count()) return res;
    const GeoPosition a{route.waypoints[static_cast<size_t>(k)].lat_code, route.waypoints[static_cast<size_t>(k)].lon_code};
    const GeoPosition b{route.waypoints[static_cast<size_t>(k + 1)].lat_code,
                        route.waypoints[static_cast<size_t>(k + 1)].lon_code};
    std::vector<GeoPosition> points = greatCirclePoints(a, b, spacing_nm);
    // The last point is the far end itself: a fix there would make a leg of
    // no length.
    if (!points.empty()) points.pop_back();
    for (const GeoPosition& p : points) {
        const int at = k + 1 + res.inserted;
        if (style == FixStyle::Position) {
            WaypointSource src;
            src.record = navdb::makeNavRecord(p, kPositionFix, "WPT", "", "", "", "");
            src.magvar_deg_west = navdb::magneticVariation(data_dir, p.lat_code, p.lon_code);
            insertWaypointAt(route, at, src, ac, data_dir);
        } else {
            auto vor = nearestNavaid(data_dir, p, navdb::kKindVor);
            if (!vor || vor->distance_nm > kRnavMaxVorDistanceNm) {
                res.no_vor = true;
                break;
            }
            // The VOR's identity, frequency and variation, made an RNAV fix
            // (no airway lookups: its legs are not the VOR's).
            WaypointSource src = waypointSourceFor(data_dir, vor->record);
            src.record.kind = kRnavFix;
            const GeoPosition fix = rnavFixPosition(vor->record.position, src.magvar_deg_west, a, b, p, spacing_nm);
            src.record.position = fix;
            insertWaypointAt(route, at, src, ac, data_dir);
            auto& wp = route.waypoints[static_cast<size_t>(at)];
            wp.ref_lat_code = vor->record.position.lat_code;
            wp.ref_lon_code = vor->record.position.lon_code;
            wp.name = vor->record.ident;
        }
        auto& wp = route.waypoints[static_cast<size_t>(at)];
        wp.selected = 1;
        ++res.inserted;
        if (drawn) drawn({wp.lat_code, wp.lon_code}, 4);
    }
    numberPositionFixes(route);
    return res;
}

SplitResult buildPointToPointRoute(Route& route, int k, double spacing_nm, const fs::path& data_dir,
                                   const aircraft::Aircraft& ac, const WaypointDrawn& drawn) {
    SplitResult res;
    if (k < 0 || k + 1 >= route.count()) return res;
    const auto& from = route.waypoints[static_cast<size_t>(k)];
    const auto& to = route.waypoints[static_cast<size_t>(k + 1)];
    const GeoPosition a{from.lat_code, from.lon_code}, b{to.lat_code, to.lon_code};
    const std::string end_ident = to.ident;
    const double reach = spacing_nm / 2;
    for (const GeoPosition& p : greatCirclePoints(a, b, spacing_nm)) {
        std::optional<NavaidHit> chosen;
        for (uint16_t kind : {navdb::kKindVor, navdb::kKindNdb, navdb::kKindAirport}) {
            auto hit = nearestNavaid(data_dir, p, kind);
            if (!hit) continue;
            if (drawn) drawn(hit->record.position, kind == navdb::kKindVor ? 4 : kind == navdb::kKindNdb ? 5 : 2);
            if (!chosen && hit->distance_nm <= reach) chosen = hit;
        }
        if (!chosen) continue;
        const int at = k + 1 + res.inserted;
        const auto& prev = route.waypoints[static_cast<size_t>(at - 1)];
        const auto& rec = chosen->record;
        // Each navaid once: not again after itself, nor as the leg's far end.
        if ((rec.ident == prev.ident && rec.position == GeoPosition{prev.lat_code, prev.lon_code}) ||
            (rec.ident == end_ident && rec.position == b) || rec.position == a)
            continue;
        insertWaypointAt(route, at, waypointSourceFor(data_dir, rec), ac, data_dir);
        ++res.inserted;
    }
    return res;
}

}  // namespace cw::route
