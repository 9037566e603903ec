/*
 * Turns a typed route line into a Route, or into a sentence saying why it can't. The text is split
 * into upper-case words, and each is tried in a fixed order: level group, DCT, airway, position,
 * radial and distance, and last a plain identifier. Points are appended one by one through a
 * builder that carries the current level and the 50-waypoint limit. Ambiguous identifiers resolve
 * to the entry nearest the last point added, so the same word can mean different places in
 * different routes. The first problem ends the parse, and the result then holds only the message,
 * not a partial route.
 */
#include "route/route_string.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <regex>
#include <set>

#include "geo/geometry.h"
#include "navdb/magvar.h"
#include "navdb/search.h"
#include "route/great_circle.h"
#include "route/victor.h"
#include "route/waypoint_source.h"

namespace cw::route {

namespace fs = std::filesystem;
using navdb::GeoPosition;

namespace {

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        // The cast to unsigned char is needed because isspace and toupper are undefined for
        // negative char values, which non-ASCII input can produce.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!w.empty()) words.push_back(std::move(w));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            w.clear();
        } else {
            w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// A speed and level group ("N0110A060", "K0200S1500", "M082F350", "N0110VFR"):
// nullopt when the word is none; else the level in feet (0: VFR, no level).
std::optional<int32_t> speedLevel(const std::string& w) {
    // Compiled once, on the first call. The pattern must cover the whole word, so an identifier
    // that merely starts like a speed isn't taken, and the digits it guarantees keep stod below
    // from throwing.
    static const std::regex re("^(N\\d{4}|K\\d{4}|M\\d{3})(A\\d{3}|F\\d{3}|S\\d{4}|M\\d{4}|VFR)$");
    std::smatch m;
    if (!std::regex_match(w, m, re)) return std::nullopt;
    const std::string level = m[2];
    if (level == "VFR") return 0;
    const double n = std::stod(level.substr(1));
    switch (level[0]) {
        case 'A':
        // Hundreds of feet: A060 gives 60 * 100 = 6000.
        case 'F': return static_cast<int32_t>(n * 100);
        // S and M levels: M0300 is 300 tens of metres, and 3000 / 0.3048 rounds to 9843 ft.
        default: return static_cast<int32_t>(std::lround(n * 10 / 0.3048));  // tens of metres
    }
}

// "4530N12245W", "46N122W", "N4530.5W12245.2".
std::optional<GeoPosition> positionWord(const std::string& w) {
    // Minutes are optional on each side separately, so "46N12245W" matches too. An absent group is
    // taken as 0 minutes below.
    static const std::regex compact("^(\\d{2})(\\d{2})?([NS])(\\d{3})(\\d{2})?([EW])$");
    static const std::regex decimal("^([NS])(\\d{2})(\\d{2}(?:\\.\\d+)?)([EW])(\\d{3})(\\d{2}(?:\\.\\d+)?)$");
    std::smatch m;
    double lat = 0, lon = 0, lat_min = 0, lon_min = 0;
    char ns = 0, ew = 0;
    if (std::regex_match(w, m, compact)) {
        lat = std::stod(m[1]), lon = std::stod(m[4]);
        lat_min = m[2].matched ? std::stod(m[2]) : 0, lon_min = m[5].matched ? std::stod(m[5]) : 0;
        ns = m.str(3)[0], ew = m.str(6)[0];
    } else if (std::regex_match(w, m, decimal)) {
        ns = m.str(1)[0], ew = m.str(4)[0];
        lat = std::stod(m[2]), lat_min = std::stod(m[3]);
        lon = std::stod(m[5]), lon_min = std::stod(m[6]);
    } else {
        return std::nullopt;
    }
    // Sixty or more minutes make the word no position at all; the caller then goes on to try it as
    // something else.
    if (lat_min >= 60 || lon_min >= 60) return std::nullopt;
    lat += lat_min / 60, lon += lon_min / 60;
    // Tested after the minutes are added, so 9000N passes but 9001N does not. "4530N12245W" ends
    // up as 45.5 and -122.75, south and west being negative.
    if (lat > 90 || lon > 180) return std::nullopt;
    return navdb::geoFromDegrees(ns == 'S' ? -lat : lat, ew == 'W' ? -lon : lon);
}

// The point `dist_nm` from `from` on the true course `course_deg`, on the
// sphere of 60 NM per degree the rest of the program measures on.
GeoPosition pointFrom(const GeoPosition& from, double course_deg, double dist_nm) {
    const double lat1 = geo::latCodeToDegrees(from.lat_code) * geo::kDegToRad;
    const double lon1 = -geo::lonCodeToDegreesWest(from.lon_code) * geo::kDegToRad;  // east positive
    // Distance becomes an angle at the earth's centre in radians, as the spherical formulas below
    // need.
    const double d = dist_nm / geo::kEarthRadiusNm, c = course_deg * geo::kDegToRad;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(c));
    double lon2 = lon1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
    // The sum can pass the date line: 170 east plus 15 degrees gives 185, which the loops bring
    // back to -175.
    double lon_deg = lon2 * geo::kRadToDeg;
    while (lon_deg > 180) lon_deg -= 360;
    while (lon_deg < -180) lon_deg += 360;
    return navdb::geoFromDegrees(lat2 * geo::kRadToDeg, lon_deg);
}

double distanceNm(const GeoPosition& a, const GeoPosition& b) {
    return geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

// The record with identifier `ident` among `kinds` (NavKind bits), nearest
// `near` when given, else the first of the kinds in their order (airports
// first).
std::optional<navdb::NavRecord> findIdent(const fs::path& data_dir, const std::string& ident, uint16_t kinds,
                                          const std::optional<GeoPosition>& near) {
    std::optional<navdb::NavRecord> best;
    double best_nm = 0;
    for (const auto& r : navdb::searchWaypoints(data_dir, ident)) {
        std::string id = r.ident;
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The search may give entries other than exact matches, so the identifier is compared
        // again. Only the database side is upper-cased here; `ident` must arrive in upper case.
        if (id != ident || !(r.kind & kinds)) continue;
        if (!best) {
            best = r;
            if (near) best_nm = distanceNm(*near, r.position);
            continue;
        }
        if (near) {
            const double nm = distanceNm(*near, r.position);
            // Strictly nearer, so of two entries at equal distance the first one found stays.
            if (nm < best_nm) best = r, best_nm = nm;
        } else if (r.kind < best->kind) {
            best = r;
        }
    }
    return best;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The airways of NEW_NAME.DAT by name: each an undirected graph of
// identifiers, with the MEA of each segment.
struct Airways {
    struct Edge {
        std::string to;
        int32_t mea_ft = 0;
    };
    // Airway name, then point, then the segments leaving that point.
    std::map<std::string, std::map<std::string, std::vector<Edge>>> byName;

    bool has(const std::string& name) const { return byName.count(name) != 0; }

    // The identifiers from `from` to `to` along the airway, both included;
    // empty when the airway does not join them.
    std::vector<std::pair<std::string, int32_t>> path(const std::string& name, const std::string& from,
                                                      const std::string& to) const {
        // Throws when the airway is unknown, so callers check has() first; the same holds for
        // onAirway().
        const auto& g = byName.at(name);
        // Also serves as the visited set, which keeps the search from circling on an airway that
        // loops.
        std::map<std::string, std::pair<std::string, int32_t>> came;  // point -> (previous, MEA of the leg)
        std::deque<std::string> open{from};
        came[from] = {"", 0};
        // Breadth first, so the path found has the fewest segments, which need not be the shortest
        // in miles.
        while (!open.empty() && !came.count(to)) {
            const std::string p = open.front();
            open.pop_front();
            auto it = g.find(p);
            if (it == g.end()) continue;
            for (const auto& e : it->second)
                if (!came.count(e.to)) came[e.to] = {p, e.mea_ft}, open.push_back(e.to);
        }
        std::vector<std::pair<std::string, int32_t>> out;  // point, MEA of the leg into it
        if (!came.count(to)) return out;
        // Walks back from `to` until the empty predecessor stored for `from`. When both are the
        // same point the result has one entry, which the caller rejects by its size.
        for (std::string p = to; !p.empty(); p = came[p].first) out.push_back({p, came[p].second});
        std::reverse(out.begin(), out.end());
        return out;
    }
    bool onAirway(const std::string& name, const std::string& ident) const {
        return byName.at(name).count(ident) != 0;
    }
};

Airways loadAirways(const fs::path& data_dir) {
    Airways a;
    std::string problem;
    auto names = loadAirwayNames(data_dir, problem);
    // Without the airway table the result is empty: no word then counts as an airway, and the rest
    // of the route syntax still works.
    if (!names) return a;
    for (size_t i = 0; i < names->size(); ++i) {
        const navdb::AirwayName r = names->at(i);
        const std::string name = trimmed(r.airway), from = trimmed(r.from_ident), to = trimmed(r.to_ident);
        if (name.empty() || from.empty() || to.empty()) continue;
        // A figure outside 1 to 999 is stored as 0; 45 becomes 4500 ft.
        const int32_t mea = r.mea_hundreds_ft > 0 && r.mea_hundreds_ft < 1000 ? r.mea_hundreds_ft * 100 : 0;
        // Each record is entered from both ends, so the airway can be flown in either direction.
        a.byName[name][from].push_back({to, mea});
        a.byName[name][to].push_back({from, mea});
    }
    return a;
}

class Builder {
public:
    // Only references are kept, so the directory and the aircraft must outlive the builder.
    Builder(const fs::path& data_dir, const aircraft::Aircraft& ac) : dir_(data_dir), ac_(ac) {}

    bool add(const WaypointSource& src) {
        if (route_.count() >= kMaxWaypoints) return false;
        (void)newWaypointDefaults(route_, route_.count(), src, ac_, dir_);
        // Must follow newWaypointDefaults, which sets the altitude to the aircraft's default and
        // would overwrite the level.
        if (level_) route_.waypoints.back().altitude_ft = *level_;
        return true;
    }
    std::optional<GeoPosition> last() const {
        if (route_.waypoints.empty()) return std::nullopt;
        const auto& w = route_.waypoints.back();
        return GeoPosition{w.lat_code, w.lon_code};
    }
    void setLevel(int32_t ft) {
        // A level of 0 (VFR) changes nothing: a level given earlier stays in force.
        if (ft > 0) level_ = ft;
    }
    Route& route() { return route_; }

private:
    const fs::path& dir_;
    const aircraft::Aircraft& ac_;
    Route route_;
    std::optional<int32_t> level_;
};

}  // namespace

RouteStringResult parseRouteString(std::string_view text, const fs::path& data_dir, const aircraft::Aircraft& ac) {
    RouteStringResult res;
    const auto words = wordsOf(text);
    if (words.empty()) {
        res.problem = "the route is empty";
        return res;
    }
    const Airways airways = loadAirways(data_dir);
    Builder b(data_dir, ac);
    const char* full = "the route has more than 50 waypoints";
    // Returns a copy of `res` whose route is still empty, since the built route is moved in only
    // at the very end.
    auto refuse = [&res](const std::string& why) {
        res.problem = why;
        return res;
    };
    std::string airway;  // the airway the previous word named, to be flown to the next point
    for (size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        // "SEA/N0120A080": a point where the speed or level changes.
        if (const size_t slash = w.find('/'); slash != std::string::npos) {
            auto level = speedLevel(w.substr(slash + 1));
            if (!level) return refuse("'" + words[i] + "' has no speed and level after the '/'");
            b.setLevel(*level);
            w.resize(slash);
        }
        if (auto level = speedLevel(w)) {
            b.setLevel(*level);
            continue;
        }
        if (w == "DCT") {
            if (!airway.empty()) return refuse("'" + airway + "' is followed by DCT, not by a point of it");
            continue;
        }
        // A word is an airway only with a point before it and a word after it. Otherwise it falls
        // through and is looked up like any identifier, as it would be as the first word of the
        // route.
        if (airway.empty() && airways.has(w) && b.last() && i + 1 < words.size()) {
            const std::string& from = b.route().waypoints.back().ident;
            if (!airways.onAirway(w, from)) return refuse("'" + from + "' is not on the airway " + w);
            airway = w;
            continue;
        }
        if (!airway.empty()) {
            // The next point of the airway, and every point before it.
            if (!airways.onAirway(airway, w)) return refuse("'" + w + "' is not on the airway " + airway);
            const auto path = airways.path(airway, b.route().waypoints.back().ident, w);
            if (path.size() < 2) return refuse("the airway " + airway + " does not lead to '" + w + "'");
            // Starts at 1 because path[0] is the point already at the end of the route.
            for (size_t k = 1; k < path.size(); ++k) {
                // b.last() advances with each point added, so every identifier is resolved nearest
                // its predecessor on the airway.
                auto rec = findIdent(data_dir, path[k].first, navdb::kKindVor | navdb::kKindIntersection, b.last());
                if (!rec) return refuse("the point '" + path[k].first + "' of " + airway + " is not in the database");
                if (!b.add(waypointSourceFor(data_dir, *rec))) return refuse(full);
                // The leg is the airway's, whatever the VOR's table said of it.
                auto& from = b.route().waypoints[static_cast<size_t>(b.route().count() - 2)];
                from.airway = airway;
                from.mea_ft = path[k].second;
                if (!from.isAirportOrUser()) from.kind = static_cast<int16_t>(from.kind | kMeaKnown);
            }
            airway.clear();
            continue;
        }
        if (auto p = positionWord(w)) {
            WaypointSource src;
            // Every position fix gets the same placeholder identifier here; they are numbered once
            // the route is complete.
            src.record = navdb::makeNavRecord(*p, kPositionFix, "WPT", "", "", "", "");
            src.magvar_deg_west = static_cast<int16_t>(navdb::magneticVariation(data_dir, p->lat_code, p->lon_code));
            if (!b.add(src)) return refuse(full);
            continue;
        }
        static const std::regex radialDistance("^([A-Z0-9]{2,3})(\\d{3})(\\d{3})$");
        std::smatch m;
        // "SEA090020" splits into SEA, radial 090 and 20 NM. The last six characters must be
        // digits, which leaves two or three for the VOR.
        if (std::regex_match(w, m, radialDistance)) {
            const int radial = std::stoi(m[2]), dist = std::stoi(m[3]);
            auto vor = findIdent(data_dir, m[1], navdb::kKindVor, b.last());
            if (!vor) return refuse("'" + w + "': there is no VOR '" + m.str(1) + "'");
            if (radial < 1 || radial > 360 || dist < 1) return refuse("'" + w + "': the radial is 001 to 360, the distance at least 001");
            // Starting from the VOR's own source lets the fix keep its variation, elevation and
            // frequency; only kind and position are replaced.
            WaypointSource src = waypointSourceFor(data_dir, *vor);
            src.record.kind = kRnavFix;
            // Radials are magnetic and pointFrom wants a true course. Variation counts west as
            // positive, so radial 090 with 19 degrees east (-19) gives 90 + 19 = 109 true.
            src.record.position = pointFrom(vor->position, radial - src.magvar_deg_west, dist);
            if (!b.add(src)) return refuse(full);
            auto& wp = b.route().waypoints.back();
            // The fix remembers its reference VOR by position and, in the name field, by
            // identifier.
            wp.ref_lat_code = vor->position.lat_code;
            wp.ref_lon_code = vor->position.lon_code;
            wp.name = vor->ident;
            continue;
        }
        const uint16_t any = navdb::kKindAirport | navdb::kKindVor | navdb::kKindNdb | navdb::kKindIntersection |
                             navdb::kKindUser;
        auto rec = findIdent(data_dir, w, any, b.last());
        if (!rec) return refuse("'" + words[i] + "' is not a known identifier, airway or position");
        if (!b.add(waypointSourceFor(data_dir, *rec))) return refuse(full);
    }
    // Reached when only level groups follow the airway, as in "SEA V23 N0110A060": the check for a
    // following word passes, but no point comes.
    if (!airway.empty()) return refuse("the airway " + airway + " ends the route without a point to leave it at");
    if (b.route().count() < 2) return refuse("the route needs two points at least");
    numberPositionFixes(b.route());
    res.route = std::move(b.route());
    return res;
}

}  // namespace cw::route
