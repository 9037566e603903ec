#include "navbuild/cifp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "navbuild/text_source.h"

namespace cw::navbuild {

namespace {

constexpr size_t kRecordLength = 132;

// Columns are given as in the published layouts: 1-based, inclusive.
std::string_view col(std::string_view rec, size_t first, size_t last) { return rec.substr(first - 1, last - first + 1); }

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::optional<double> dms(std::string_view f, size_t deg_digits, char pos, char neg, double limit) {
    if (f.size() != 1 + deg_digits + 6 || (f[0] != pos && f[0] != neg) || !digits(f.substr(1))) return std::nullopt;
    auto num = [&](size_t at, size_t n) { return std::stoi(std::string(f.substr(at, n))); };
    int d = num(1, deg_digits), m = num(1 + deg_digits, 2), s = num(3 + deg_digits, 2), h = num(5 + deg_digits, 2);
    if (m >= 60 || s >= 60) return std::nullopt;
    double v = d + m / 60.0 + (s + h / 100.0) / 3600.0;
    if (v > limit) return std::nullopt;
    return f[0] == neg ? -v : v;
}

// "E0150" / "W0130": tenths of a degree, east positive.
std::optional<double> variation(std::string_view f) {
    if (f.size() != 5 || (f[0] != 'E' && f[0] != 'W') || !digits(f.substr(1))) return std::nullopt;
    double v = std::stoi(std::string(f.substr(1))) / 10.0;
    return f[0] == 'W' ? -v : v;
}

std::optional<long> number(std::string_view f) {
    std::string t = trimmed(f);
    if (t.empty()) return std::nullopt;
    return toLong(t);
}

// Minimum and maximum altitudes of airway records: "05000", "FL180";
// nullopt for blank, "UNKNN" and "NESTB".
std::optional<int> altitudeFt(std::string_view f) {
    std::string t = trimmed(f);
    if (t.size() > 2 && t.rfind("FL", 0) == 0 && digits(t.substr(2))) return std::stoi(t.substr(2)) * 100;
    if (digits(t)) return std::stoi(t);
    return std::nullopt;
}

struct Reader {
    const std::string& file;
    Diagnostics& diag;
    long line = 0;

    bool bad(const std::string& what) {
        diag.warn(file, line, what + "; record skipped");
        return false;
    }
    bool position(std::string_view rec, size_t at, LatLon& p, const char* what) {
        auto la = arincLatitude(col(rec, at, at + 8)), lo = arincLongitude(col(rec, at + 9, at + 18));
        if (!la || !lo)
            return bad(std::string(what) + " position \"" + std::string(col(rec, at, at + 18)) + "\" is not a latitude and longitude");
        p = {*la, *lo};
        return true;
    }
    // Primary records carry continuation number 0 or 1; the others hold
    // remarks and times the planner does not use.
    static bool primary(char c) { return c == '0' || c == '1'; }
};

struct RunwayEnd {
    std::string ident;  // "16L"
    LatLon at;
    double mag_bearing = 0, length_ft = 0, width_ft = 0;
};

// The runway end at the other end of `ident` ("16L" → "34R").
std::string reciprocal(const std::string& ident) {
    size_t n = 0;
    while (n < ident.size() && std::isdigit(static_cast<unsigned char>(ident[n]))) ++n;
    if (n == 0) return {};
    int num = std::stoi(ident.substr(0, n));
    int other = (num + 18 - 1) % 36 + 1;
    std::string side = ident.substr(n);
    if (side == "L") side = "R";
    else if (side == "R") side = "L";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", other);
    return buf + side;
}

LatLon pointAt(const LatLon& c, double nm, double bearing_deg) {
    constexpr double kRad = std::numbers::pi / 180.0;
    return {c.lat_deg + nm / 60.0 * std::cos(bearing_deg * kRad),
            c.lon_deg + nm / 60.0 * std::sin(bearing_deg * kRad) / std::max(0.01, std::cos(c.lat_deg * kRad))};
}

struct AreaPoint {
    char via = 'G';
    bool last = false;
    LatLon at, centre;
    double radius_nm = 0;
    bool has_at = false;
};

struct AreaBuild {
    std::string key;
    OpenAirArea area;
    std::vector<AreaPoint> points;
    bool skip = false;
    bool closed = false;
};

void extend(OpenAirArea& a, const LatLon& p) {
    a.min.lat_deg = std::min(a.min.lat_deg, p.lat_deg);
    a.min.lon_deg = std::min(a.min.lon_deg, p.lon_deg);
    a.max.lat_deg = std::max(a.max.lat_deg, p.lat_deg);
    a.max.lon_deg = std::max(a.max.lon_deg, p.lon_deg);
}

// The area's outline as the chart's segments: a vertex for each great
// circle or rhumb line, an arc from its start point about its centre, a
// circle about its centre.
void finishArea(AreaBuild& b, std::vector<OpenAirArea>& out) {
    if (b.skip || b.points.empty()) return;
    for (const AreaPoint& p : b.points) {
        if (p.via == 'C') {
            LatLon edge = pointAt(p.centre, p.radius_nm, 0);
            b.area.segments.push_back({'C', p.centre, edge});
            extend(b.area, pointAt(p.centre, p.radius_nm, 0));
            extend(b.area, pointAt(p.centre, p.radius_nm, 90));
            extend(b.area, pointAt(p.centre, p.radius_nm, 180));
            extend(b.area, pointAt(p.centre, p.radius_nm, 270));
            continue;
        }
        if (!p.has_at) continue;
        extend(b.area, p.at);
        if (p.via == 'R' || p.via == 'L') {
            b.area.segments.push_back({p.via == 'R' ? 'A' : 'B', p.at, p.centre});
            for (double brg : {0.0, 90.0, 180.0, 270.0}) extend(b.area, pointAt(p.centre, p.radius_nm, brg));
        } else {
            b.area.segments.push_back({'L', p.at, {}});
        }
    }
    if (!b.area.segments.empty()) out.push_back(std::move(b.area));
}

}  // namespace

std::optional<double> arincLatitude(std::string_view f) { return dms(f, 2, 'N', 'S', 90); }
std::optional<double> arincLongitude(std::string_view f) { return dms(f, 3, 'E', 'W', 180); }

void parseCifp(std::string_view text, const std::string& file, Diagnostics& diag, CifpData& out) {
    Reader r{file, diag};
    std::map<std::string, size_t> airport_index;
    std::map<std::string, std::vector<RunwayEnd>> runway_ends;
    std::map<std::string, char> airport_surface;
    std::map<std::string, double> airport_variation;  // east positive
    AreaBuild area;
    bool area_open = false;
    auto close_area = [&]() {
        if (area_open) finishArea(area, out.airspaces);
        area = AreaBuild{};
        area_open = false;
    };

    forEachLine(text, [&](long n, std::string_view rec) {
        r.line = n;
        if (rec.empty() || rec.rfind("HDR", 0) == 0) return;
        if (rec.size() < kRecordLength) {
            r.bad("record has " + std::to_string(rec.size()) + " of 132 columns");
            return;
        }
        if (rec[0] != 'S' && rec[0] != 'T') return;  // not a navigation data record
        const char section = rec[4];
        const char sub = section == 'P' ? rec[12] : rec[5];
        const std::string kind{section, sub};

        if (kind == "PA") {
            if (!Reader::primary(rec[21])) return;
            Airport a;
            a.ident = trimmed(col(rec, 7, 10));
            if (!r.position(rec, 33, a.position, "airport")) return;
            auto elev = number(col(rec, 57, 61));
            if (!elev) return void(r.bad("airport elevation \"" + std::string(col(rec, 57, 61)) + "\" is not a number"));
            a.has_position = true;
            a.elevation_ft = static_cast<int>(*elev);
            a.name = trimmed(col(rec, 94, 123));
            a.ifr = rec[30] == 'Y';
            a.public_use = rec[80] != 'P';
            a.source_file = file;
            a.source_line = n;
            airport_surface[a.ident] = rec[31];
            airport_variation[a.ident] = variation(col(rec, 52, 56)).value_or(0.0);
            airport_index[a.ident] = out.apt.airports.size();
            out.apt.airports.push_back(std::move(a));
        } else if (kind == "PG") {
            if (!Reader::primary(rec[21])) return;
            std::string id = trimmed(col(rec, 14, 18));
            if (id.rfind("RW", 0) != 0) return;
            RunwayEnd e;
            e.ident = id.substr(2);
            auto len = number(col(rec, 23, 27));
            auto brg = number(col(rec, 28, 31));
            if (!len || *len <= 0) return void(r.bad("runway length \"" + std::string(col(rec, 23, 27)) + "\" is not a number"));
            if (!r.position(rec, 33, e.at, "runway")) return;
            e.length_ft = static_cast<double>(*len);
            e.mag_bearing = brg ? *brg / 10.0 : 0;
            e.width_ft = static_cast<double>(number(col(rec, 78, 80)).value_or(0));
            runway_ends[trimmed(col(rec, 7, 10))].push_back(e);
        } else if (kind == "D " || kind == "DB") {
            if (!Reader::primary(rec[21])) return;
            Navaid v;
            v.ident = trimmed(col(rec, 14, 17));
            v.name = trimmed(col(rec, 94, 123));
            auto freq = number(col(rec, 23, 27));
            if (!freq) return void(r.bad("navaid frequency \"" + std::string(col(rec, 23, 27)) + "\" is not a number"));
            if (kind == "DB") {
                v.kind = NavaidKind::Ndb;
                v.freq = static_cast<int>(*freq / 10);  // tenths of a kHz
                if (v.freq < 190 || v.freq > 1750) return void(r.bad("NDB frequency " + std::to_string(v.freq) + " kHz is out of range"));
                if (!r.position(rec, 33, v.position, "NDB")) return;
            } else {
                const char cls = rec[27];
                if (cls == 'V') {
                    v.kind = NavaidKind::Vor;
                    if (*freq < 10800 || *freq > 11795) return void(r.bad("VOR frequency \"" + std::string(col(rec, 23, 27)) + "\" is out of range"));
                    v.freq = static_cast<int>(*freq);
                    if (!r.position(rec, 33, v.position, "VOR")) return;
                } else if (rec[28] == 'D' || rec[28] == 'T') {
                    v.kind = NavaidKind::Dme;
                    v.is_vor_dme_only = true;
                    if (!r.position(rec, 56, v.position, "DME")) return;
                } else {
                    return;  // ILS DMEs and the like
                }
                // The class's coverage at 30; where it is undefined, the figure
                // of merit at 85 (0 terminal, 1 low, 2 and 3 high) says it.
                char coverage = rec[29];
                if (coverage != 'H' && coverage != 'L' && coverage != 'T')
                    coverage = rec[84] == '1' ? 'L' : rec[84] == '2' || rec[84] == '3' ? 'H' : 'T';
                v.vor_class = coverage;
                v.range_nm = v.vor_class == 'H' ? 130 : v.vor_class == 'L' ? 40 : 25;
                v.elevation_ft = static_cast<int>(number(col(rec, 80, 84)).value_or(0));
            }
            if (auto var = variation(col(rec, 75, 79))) v.variation_deg = *var;
            v.region = trimmed(col(rec, 20, 21));
            out.nav.navaids.push_back(std::move(v));
        } else if (kind == "EA") {
            if (!Reader::primary(rec[21])) return;
            Fix f;
            f.ident = trimmed(col(rec, 14, 18));
            f.region = trimmed(col(rec, 20, 21));
            if (f.ident.empty() || !r.position(rec, 33, f.position, "waypoint")) return;
            out.fix.fixes.push_back(std::move(f));
        } else if (kind == "ER") {
            if (!Reader::primary(rec[38])) return;
            CifpAirwayRecord a;
            a.route = trimmed(col(rec, 14, 18));
            auto seq = number(col(rec, 26, 29));
            if (!seq) return void(r.bad("airway sequence \"" + std::string(col(rec, 26, 29)) + "\" is not a number"));
            a.seq = *seq;
            a.fix = trimmed(col(rec, 30, 34));
            a.section = std::string(col(rec, 37, 38));
            a.ends_airway = rec[40] == 'E';
            a.level = rec[45];
            a.direction = rec[46];
            // Two minimum altitudes may be given for the leg (one each way, or
            // a second figure for another kind of navigation); the planner
            // keeps the higher, as it does for the subscription's two MEAs.
            auto min1 = altitudeFt(col(rec, 84, 88)), min2 = altitudeFt(col(rec, 89, 93));
            a.min_ft = min1 && min2 ? std::max(*min1, *min2) : min1 ? min1 : min2;
            a.max_ft = altitudeFt(col(rec, 94, 98));
            a.line = n;
            if (a.route.empty() || a.fix.empty()) return void(r.bad("airway record names no route or fix"));
            out.airway_records.push_back(std::move(a));
        } else if (kind == "UC" || kind == "UR") {
            if (!Reader::primary(rec[24])) return;
            const bool controlled = kind == "UC";
            std::string key = controlled ? std::string(col(rec, 7, 16)) + rec[19] : std::string(col(rec, 7, 19)) + rec[19];
            if (!area_open || area.key != key || area.closed) {
                close_area();
                area_open = true;
                area.key = key;
                OpenAirArea& a = area.area;
                a.controlled = controlled;
                if (controlled) {
                    // The class at 17; where it is left blank, the US types at 9
                    // say it: 'T' class B, 'A' class C, 'Z' class D.
                    char cls = rec[16];
                    if (cls == ' ') cls = rec[8] == 'T' ? 'B' : rec[8] == 'A' ? 'C' : rec[8] == 'Z' ? 'D' : ' ';
                    // Class D is drawn in the controlled layer's smallest
                    // class, as the OpenAir reader does, rather than lost.
                    if (cls == 'B') a.type = 'T';
                    else if (cls == 'C' || cls == 'D') a.type = 'C', out.class_d += cls == 'D';
                    else {
                        area.skip = true;
                        out.other_controlled += 1;
                    }
                    a.label = trimmed(col(rec, 94, 123)).substr(0, 22);
                } else {
                    char t = rec[8];
                    std::string designation = trimmed(col(rec, 10, 19));
                    switch (t) {
                        case 'R': case 'P': case 'W': case 'A': case 'M': a.type = t; break;
                        case 'D': a.type = 'W'; break;  // danger areas are drawn like warning areas
                        default: area.skip = true; out.other_restrictive += 1;
                    }
                    std::string name = trimmed(col(rec, 94, 123));
                    a.label = (t == 'M' && !name.empty() ? name : std::string(1, t) + "-" + designation).substr(0, 22);
                }
                if (auto lo = encodeAltitudeLimit(trimmed(col(rec, 82, 86)))) a.lower = *lo;
                if (auto hi = encodeAltitudeLimit(trimmed(col(rec, 88, 92)))) a.upper = *hi;
            }
            AreaPoint p;
            p.via = rec[30];
            p.last = rec[31] == 'E';
            if (std::string("CGHLRA").find(p.via) == std::string::npos) {
                r.bad("boundary \"" + std::string(col(rec, 31, 32)) + "\" is no known way along an airspace edge");
                return;
            }
            if (p.via != 'C') {
                if (!r.position(rec, 33, p.at, "airspace")) return;
                p.has_at = true;
            }
            if (p.via == 'C' || p.via == 'R' || p.via == 'L') {
                auto la = arincLatitude(col(rec, 52, 60)), lo = arincLongitude(col(rec, 61, 70));
                auto dist = number(col(rec, 71, 74));
                if (!la || !lo || !dist || *dist <= 0) return void(r.bad("arc or circle needs a centre and a radius"));
                p.centre = {*la, *lo};
                p.radius_nm = *dist / 10.0;
            }
            area.points.push_back(p);
            if (p.last) area.closed = true;
        } else if (kind == "AS") {
            auto la = col(rec, 14, 16), lo = col(rec, 17, 20);
            if ((la[0] != 'N' && la[0] != 'S') || (lo[0] != 'E' && lo[0] != 'W') || !digits(la.substr(1)) || !digits(lo.substr(1)))
                return void(r.bad("grid MORA start \"" + std::string(col(rec, 14, 20)) + "\" is no latitude and longitude"));
            int lat = std::stoi(std::string(la.substr(1))) * (la[0] == 'S' ? -1 : 1);
            int lon = std::stoi(std::string(lo.substr(1))) * (lo[0] == 'W' ? -1 : 1);
            if (lat < -90 || lat >= 90 || lon < -180 || lon >= 180)
                return void(r.bad("grid MORA start \"" + std::string(col(rec, 14, 20)) + "\" is off the globe"));
            for (int k = 0; k < 30; ++k) {
                std::string_view v = col(rec, 31 + 3 * k, 33 + 3 * k);
                if (v == "UNK" || v == "   ") continue;
                if (!digits(v)) {
                    r.bad("grid MORA value \"" + std::string(v) + "\" is not a number");
                    return;
                }
                int w = lon + k;
                if (w >= 180) w -= 360;
                out.mora.push_back({lat, w, std::stoi(std::string(v)) * 100});
            }
        }
    });
    close_area();

    // Runways: each end paired with its reciprocal; a lone end gets its far
    // end from its length and course.
    for (auto& [ident, ends] : runway_ends) {
        auto it = airport_index.find(ident);
        if (it == airport_index.end()) continue;
        Airport& a = out.apt.airports[it->second];
        char surface = airport_surface[ident];
        std::vector<bool> used(ends.size(), false);
        for (size_t i = 0; i < ends.size(); ++i) {
            if (used[i]) continue;
            used[i] = true;
            Runway rw;
            rw.ident1 = ends[i].ident;
            rw.end1 = ends[i].at;
            rw.length_ft = ends[i].length_ft;
            rw.width_ft = ends[i].width_ft;
            rw.surface = surface == 'S' ? Surface::Soft : surface == 'W' ? Surface::Water : Surface::Paved;
            std::string other = reciprocal(ends[i].ident);
            bool paired = false;
            for (size_t j = i + 1; j < ends.size(); ++j)
                if (!used[j] && ends[j].ident == other) {
                    used[j] = true;
                    rw.ident2 = other;
                    rw.end2 = ends[j].at;
                    paired = true;
                    break;
                }
            if (!paired) {
                rw.ident2 = other;
                rw.end2 = pointAt(rw.end1, rw.length_ft / 6076.12, ends[i].mag_bearing + airport_variation[ident]);
            }
            a.runways.push_back(rw);
        }
    }

}

void resolveCifpAirways(const std::vector<CifpAirwayRecord>& records, const std::vector<Navaid>& navaid_list,
                        const std::vector<Fix>& fix_list, const std::string& file, Diagnostics& diag,
                        std::vector<AirwaySegment>& out) {
    // Airways: consecutive records of one route, up to a record that ends
    // the airway; the altitudes of a record are those of the leg it starts.
    std::multimap<std::string, const Navaid*> navaids;
    for (const Navaid& v : navaid_list) navaids.emplace(v.ident, &v);
    std::multimap<std::string, const Fix*> fixes;
    for (const Fix& f : fix_list) fixes.emplace(f.ident, &f);
    auto locate = [&](const CifpAirwayRecord& a, const std::optional<LatLon>& near, AirwayPoint& p) -> bool {
        p.ident = a.fix;
        p.type_known = true;
        std::optional<LatLon> best;
        double best_d = 1e18;
        auto consider = [&](const LatLon& at) {
            double d = near ? std::hypot(at.lat_deg - near->lat_deg, at.lon_deg - near->lon_deg) : 0;
            if (!best || d < best_d) best = at, best_d = d;
        };
        if (a.section[0] == 'D') {
            p.type = a.section[1] == 'B' ? AirwayPointType::Ndb : AirwayPointType::Vhf;
            auto range = navaids.equal_range(a.fix);
            for (auto it = range.first; it != range.second; ++it)
                if ((it->second->kind == NavaidKind::Ndb) == (a.section[1] == 'B')) consider(it->second->position);
        } else {
            p.type = AirwayPointType::Fix;
            auto range = fixes.equal_range(a.fix);
            for (auto it = range.first; it != range.second; ++it) consider(it->second->position);
        }
        if (best) p.position = *best;
        return best.has_value();
    };
    std::optional<LatLon> last;  // where the airway's previous segment ended
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        const CifpAirwayRecord& a = records[i];
        const CifpAirwayRecord& b = records[i + 1];
        std::optional<LatLon> prev = last;
        last.reset();
        if (a.ends_airway || a.route != b.route || b.seq <= a.seq) continue;
        AirwaySegment s;
        if (!locate(a, prev, s.from)) {
            diag.warn(file, a.line, "airway " + a.route + ": fix " + a.fix + " is no navaid or fix of the sources; segment skipped");
            continue;
        }
        if (!locate(b, s.from.position, s.to)) {
            diag.warn(file, b.line, "airway " + a.route + ": fix " + b.fix + " is no navaid or fix of the sources; segment skipped");
            continue;
        }
        last = s.to.position;
        s.names = {a.route};
        s.high = a.level == 'H';
        s.direction = a.direction == 'F' ? 'F' : a.direction == 'B' ? 'B' : 'N';
        int mea = a.min_ft.value_or(0);
        s.base_hundreds_ft = (mea + 99) / 100;
        s.mea_given = mea > 0;
        s.top_hundreds_ft = a.max_ft ? (*a.max_ft + 99) / 100 : s.high ? 450 : 179;
        out.push_back(std::move(s));
    }
}

}  // namespace cw::navbuild
