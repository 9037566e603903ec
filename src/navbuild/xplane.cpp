#include "navbuild/xplane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

#include "navbuild/text_source.h"

namespace cw::navbuild {

namespace {

using Fields = std::vector<std::string_view>;

bool validPosition(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool containsWord(const std::string& text, const std::string& word) {
    size_t pos = 0;
    while ((pos = text.find(word, pos)) != std::string::npos) {
        bool left = pos == 0 || !std::isalnum(static_cast<unsigned char>(text[pos - 1]));
        size_t end = pos + word.size();
        bool right = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (left && right) return true;
        pos = end;
    }
    return false;
}

// Finds the "I"/"A" line and the version line; returns the line number after
// the version line, or 0 when the file does not start like these files.
long readHeader(std::string_view text, const std::string& file, const std::vector<int>& known,
                const char* what, Diagnostics& diag, SourceHeader& header) {
    long version_line = 0;
    bool seen_origin = false;
    bool done = false;
    forEachLine(text, [&](long n, std::string_view line) {
        if (done) return;
        Fields f = splitFields(line);
        if (f.empty()) return;
        if (!seen_origin) {
            if (f[0] == "I" || f[0] == "A") {
                seen_origin = true;
                return;
            }
            // Some distributions drop the origin line and start with the
            // version line itself.
            if (f.size() < 2 || f[1] != "Version") {
                done = true;
                return;
            }
            seen_origin = true;
        }
        done = true;
        auto v = toLong(f[0]);
        if (!v) return;
        header.version = static_cast<int>(*v);
        version_line = n;
        std::string lower(line);
        size_t c = lower.find("cycle ");
        if (c != std::string::npos) {
            std::string_view rest = std::string_view(lower).substr(c + 6);
            std::string digits;
            for (char ch : rest) {
                if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') digits.push_back(ch);
                else break;
            }
            size_t dot = digits.find('.');
            if (dot != std::string::npos) {
                header.cycle_year = std::atoi(digits.substr(0, dot).c_str());
                header.cycle_number = std::atoi(digits.substr(dot + 1).c_str());
            } else if (digits.size() == 4) {
                header.cycle_year = 2000 + std::atoi(digits.substr(0, 2).c_str());
                header.cycle_number = std::atoi(digits.substr(2).c_str());
            }
            if (header.cycle_number < 1 || header.cycle_number > 14) header.cycle_year = header.cycle_number = 0;
        }
    });
    if (!seen_origin || version_line == 0) {
        diag.error(file, 0, std::string("not an X-Plane ") + what + " file (no \"I\" or \"A\" line followed by a version number)");
        return 0;
    }
    if (std::find(known.begin(), known.end(), header.version) == known.end()) {
        diag.error(file, version_line, std::string("unsupported ") + what + " version " + std::to_string(header.version));
        return 0;
    }
    return version_line + 1;
}

Surface surfaceFromCode(long code) {
    switch (code) {
        case 3: case 4: case 5: case 12: case 14: return Surface::Soft;
        case 13: return Surface::Water;
        default: return Surface::Paved;
    }
}

// Type abbreviation for the rows 50-56 / 1050-1056 (offset 0-6).
std::string commType(int offset, const std::string& description) {
    std::string d = upper(description);
    switch (offset) {
        case 0:
            if (containsWord(d, "AWOS") || containsWord(d, "ASOS")) return "AWO";
            return "ATI";
        case 1:
            if (containsWord(d, "MULTICOM")) return "MUL";
            return "UNI";
        case 2: return "CLD";
        case 3: return "GND";
        case 4: return "TWR";
        case 5:
            if (containsWord(d, "DEP") && !containsWord(d, "APP")) return "DEP";
            return "APP";
        default: return "DEP";
    }
}

bool isMilitaryName(const std::string& upper_name) {
    static const char* const words[] = {"AFB", "NAS", "AAF", "ANGB", "ARB", "MCAS", "NAF", "AHP", "AIR FORCE BASE",
                                        "NAVAL AIR STATION", "ARMY AIRFIELD", "ARMY AIR FIELD", "MILITARY"};
    for (const char* w : words)
        if (containsWord(upper_name, w)) return true;
    return false;
}

}  // namespace

bool privateOrMilitaryName(const std::string& name) {
    std::string u = upper(name);
    return containsWord(u, "PVT") || containsWord(u, "PRIVATE") || isMilitaryName(u);
}

namespace {

void finishAirport(Airport& a) {
    // The 10 kHz rows count only where no kHz row gave a frequency.
    if (a.comms.empty()) a.comms = std::move(a.comms_10khz);
    a.comms_10khz.clear();
    if (!a.has_position && !a.runways.empty()) {
        double min_lat = 90, max_lat = -90, min_lon = 180, max_lon = -180;
        for (const Runway& r : a.runways)
            for (const LatLon& p : {r.end1, r.end2}) {
                min_lat = std::min(min_lat, p.lat_deg);
                max_lat = std::max(max_lat, p.lat_deg);
                min_lon = std::min(min_lon, p.lon_deg);
                max_lon = std::max(max_lon, p.lon_deg);
            }
        a.position = {(min_lat + max_lat) / 2, (min_lon + max_lon) / 2};
        a.has_position = true;
    }
    bool has_digit = std::any_of(a.ident.begin(), a.ident.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (privateOrMilitaryName(a.name)) a.public_use = false;
    else if (has_digit && a.comms.empty() && !a.has_tower) a.public_use = false;
}

}  // namespace

double distanceFt(const LatLon& a, const LatLon& b) {
    constexpr double kRad = std::numbers::pi / 180.0;
    constexpr double kEarthFt = 6371008.8 / 0.3048;
    double dlat = (b.lat_deg - a.lat_deg) * kRad, dlon = (b.lon_deg - a.lon_deg) * kRad;
    double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(a.lat_deg * kRad) * std::cos(b.lat_deg * kRad) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * kEarthFt * std::asin(std::min(1.0, std::sqrt(h)));
}

bool parseAptDat(std::string_view text, const std::string& file, Diagnostics& diag, AptData& out) {
    long first = readHeader(text, file, {1000, 1050, 1100, 1200}, "apt.dat", diag, out.header);
    if (first == 0) return false;
    std::optional<Airport> cur;
    bool skipping = false;  // inside a block we do not keep
    auto flush = [&] {
        if (cur) {
            finishAirport(*cur);
            if (cur->has_position) out.airports.push_back(std::move(*cur));
            else diag.warn(file, cur->source_line, "airport " + cur->ident + " has no runway or position; skipped");
        }
        cur.reset();
    };
    auto bad = [&](long n, const std::string& why) { diag.warn(file, n, why + "; line skipped"); };
    forEachLine(text, [&](long n, std::string_view line) {
        if (n < first) return;
        Fields f = splitFields(line);
        if (f.empty()) return;
        auto code = toLong(f[0]);
        if (!code) {
            bad(n, "row code \"" + std::string(f[0]) + "\" is not a number");
            return;
        }
        if (*code == 99) {
            flush();
            skipping = true;
            return;
        }
        if (*code == 1 || *code == 16 || *code == 17) {
            flush();
            skipping = true;
            // Heliports are left out: the planner routes fixed-wing aircraft.
            if (*code == 17) return;
            if (f.size() < 6) {
                diag.warn(file, n, "airport header needs elevation, tower flag, identifier and name; airport skipped");
                return;
            }
            auto elev = toLong(f[1]);
            if (!elev) {
                diag.warn(file, n, "airport elevation \"" + std::string(f[1]) + "\" is not a number; airport skipped");
                return;
            }
            std::string name = restFrom(line, 5);
            // "[X]" marks a closed field, "[H]" a heliport.
            if (name.rfind("[X]", 0) == 0 || name.rfind("[H]", 0) == 0) return;
            if (f[4].size() > 4) return;  // the planner's identifiers hold 4 characters
            // Other tags ("[S]" seaplane base, "[G]" glider field) are not part of the name.
            if (name.size() > 4 && name[0] == '[' && name[2] == ']' && name[3] == ' ') name = restFrom(name, 1);
            cur.emplace();
            cur->ident = upper(f[4]);
            cur->name = name;
            cur->elevation_ft = static_cast<int>(*elev);
            cur->has_tower = f[2] == "1";
            cur->seaplane_base = *code == 16;
            cur->source_file = file;
            cur->source_line = n;
            skipping = false;
            return;
        }
        if (skipping || !cur) return;
        const long c = *code;
        if (c == 100) {
            if (f.size() < 20) return bad(n, "land runway needs 20 fields");
            auto s = toLong(f[2]);
            auto w = toDouble(f[1]), la1 = toDouble(f[9]), lo1 = toDouble(f[10]), la2 = toDouble(f[18]),
                 lo2 = toDouble(f[19]);
            if (!w || !s || !la1 || !lo1 || !la2 || !lo2 || !validPosition(*la1, *lo1) || !validPosition(*la2, *lo2))
                return bad(n, "land runway has a bad number or position");
            Runway r;
            r.ident1 = std::string(f[8]);
            r.ident2 = std::string(f[17]);
            r.end1 = {*la1, *lo1};
            r.end2 = {*la2, *lo2};
            r.length_ft = distanceFt(r.end1, r.end2);
            r.width_ft = *w / 0.3048;
            r.surface = surfaceFromCode(*s);
            cur->runways.push_back(r);
        } else if (c == 101) {
            if (f.size() < 9) return bad(n, "water runway needs 9 fields");
            auto w = toDouble(f[1]), la1 = toDouble(f[4]), lo1 = toDouble(f[5]), la2 = toDouble(f[7]), lo2 = toDouble(f[8]);
            if (!w || !la1 || !lo1 || !la2 || !lo2 || !validPosition(*la1, *lo1) || !validPosition(*la2, *lo2))
                return bad(n, "water runway has a bad number or position");
            Runway r;
            r.ident1 = std::string(f[3]);
            r.ident2 = std::string(f[6]);
            r.end1 = {*la1, *lo1};
            r.end2 = {*la2, *lo2};
            r.length_ft = distanceFt(r.end1, r.end2);
            r.width_ft = *w / 0.3048;
            r.surface = Surface::Water;
            cur->runways.push_back(r);
        } else if (c == 10) {
            // Older runway/taxiway row: centre, heading and length in feet.
            if (f.size() < 11) return bad(n, "runway/taxiway row needs 11 fields");
            if (f[3] == "xxx" || (!f[3].empty() && f[3][0] == 'H')) return;  // taxiway or helipad
            auto la = toDouble(f[1]), lo = toDouble(f[2]), hdg = toDouble(f[4]), len = toDouble(f[5]),
                 w = toDouble(f[8]);
            auto s = toLong(f[10]);
            if (!la || !lo || !hdg || !len || !w || !s || !validPosition(*la, *lo))
                return bad(n, "runway row has a bad number or position");
            constexpr double kRad = std::numbers::pi / 180.0;
            double half_deg = *len / 2 * 0.3048 / 111195.0;
            double dlat = half_deg * std::cos(*hdg * kRad);
            double dlon = half_deg * std::sin(*hdg * kRad) / std::max(0.01, std::cos(*la * kRad));
            Runway r;
            std::string num(f[3]);
            while (!num.empty() && num.back() == 'x') num.pop_back();
            r.ident1 = num;
            r.end1 = {*la - dlat, *lo - dlon};
            r.end2 = {*la + dlat, *lo + dlon};
            r.length_ft = *len;
            r.width_ft = *w;
            r.surface = surfaceFromCode(*s);
            cur->runways.push_back(r);
        } else if ((c >= 50 && c <= 56) || (c >= 1050 && c <= 1056)) {
            if (f.size() < 2) return bad(n, "frequency row needs a frequency");
            auto v = toLong(f[1]);
            if (!v || *v <= 0) return bad(n, "frequency \"" + std::string(f[1]) + "\" is not a number");
            if (*v > 9999999) return bad(n, "frequency out of range");  // before it is scaled
            bool khz = c >= 1050;
            CommFrequency cf;
            cf.description = restFrom(line, 2);
            cf.type = commType(static_cast<int>(c % 50 == 0 ? 0 : (c % 1000) - 50), cf.description);
            cf.freq_khz = static_cast<int>(khz ? *v : *v * 10);
            if (cf.freq_khz < 100000 || cf.freq_khz > 999999) return bad(n, "frequency out of range");
            (khz ? cur->comms : cur->comms_10khz).push_back(cf);
        } else if (c == 1302) {
            if (f.size() < 2) return bad(n, "metadata row needs a key");
            std::string key(f[1]);
            std::string value = f.size() >= 3 ? restFrom(line, 2) : std::string();
            if (key == "city") cur->city = value;
            else if (key == "state") cur->state = value;
            else if (key == "country") cur->country = value;
            else if (key == "faa_code") cur->faa_code = value;
            else if (key == "datum_lat" || key == "datum_lon") {
                auto v = toDouble(value);
                if (!v) return bad(n, key + " is not a number");
                if (key == "datum_lat") cur->position.lat_deg = *v, cur->datum_lat_given = true;
                else cur->position.lon_deg = *v, cur->datum_lon_given = true;
                // Both halves are needed (one alone leaves the runways' middle);
                // a datum of 0/0 is the sources' "unknown".
                cur->has_position = cur->datum_lat_given && cur->datum_lon_given &&
                                    validPosition(cur->position.lat_deg, cur->position.lon_deg) &&
                                    (cur->position.lat_deg != 0 || cur->position.lon_deg != 0);
            }
        }
    });
    flush();
    return true;
}

bool parseNavDat(std::string_view text, const std::string& file, Diagnostics& diag, NavData& out) {
    long first = readHeader(text, file, {810, 1100, 1150, 1200}, "nav.dat", diag, out.header);
    if (first == 0) return false;
    const bool modern = out.header.version >= 1100;
    forEachLine(text, [&](long n, std::string_view line) {
        if (n < first) return;
        Fields f = splitFields(line);
        if (f.empty()) return;
        auto code = toLong(f[0]);
        if (!code) return diag.warn(file, n, "row code \"" + std::string(f[0]) + "\" is not a number; line skipped");
        if (*code == 99) return;
        long c = *code;
        if (c < 2 || c > 13 || c == 10 || c == 11) return;  // FPAP, GLS and the like: no use here
        size_t need = modern ? 10 : 8;
        if (c >= 4 && c <= 9) need += 1;
        if (f.size() < need) return diag.warn(file, n, "navaid row has too few fields; line skipped");
        auto lat = toDouble(f[1]), lon = toDouble(f[2]), var = toDouble(f[6]);
        auto elev = toLong(f[3]), freq = toLong(f[4]), range = toLong(f[5]);
        if (!lat || !lon || !elev || !freq || !range || !var || !validPosition(*lat, *lon))
            return diag.warn(file, n, "navaid row has a bad number or position; line skipped");
        Navaid v;
        v.position = {*lat, *lon};
        v.elevation_ft = static_cast<int>(*elev);
        v.freq = static_cast<int>(*freq);
        v.range_nm = static_cast<int>(*range);
        v.ident = upper(f[7]);
        size_t name_at = 8;
        if (c >= 4 && c <= 9) {
            v.airport = upper(f[8]);
            if (modern) v.region = std::string(f[9]);
            name_at = modern ? 11 : 10;
        } else if (modern) {
            v.region = std::string(f[9]);
            name_at = 10;
        }
        v.name = restFrom(line, name_at);
        switch (c) {
            case 2: v.kind = NavaidKind::Ndb; break;
            case 3:
                v.kind = NavaidKind::Vor;
                v.variation_deg = *var;
                // Range or class column: 130/125 high, 40 low, 25 terminal.
                v.vor_class = v.range_nm >= 100 ? 'H' : v.range_nm >= 40 ? 'L' : 'T';
                break;
            case 4: case 5: v.kind = NavaidKind::Localizer; break;
            case 6: v.kind = NavaidKind::Glideslope; break;
            case 7: case 8: case 9: v.kind = NavaidKind::Marker; break;
            default: v.kind = NavaidKind::Dme; break;
        }
        out.navaids.push_back(std::move(v));
    });
    return true;
}

bool parseFixDat(std::string_view text, const std::string& file, Diagnostics& diag, FixData& out) {
    long first = readHeader(text, file, {600, 1100, 1101, 1200}, "fix.dat", diag, out.header);
    if (first == 0) return false;
    const bool modern = out.header.version >= 1100;
    forEachLine(text, [&](long n, std::string_view line) {
        if (n < first) return;
        Fields f = splitFields(line);
        if (f.empty() || (f.size() == 1 && f[0] == "99")) return;
        if (f.size() < (modern ? 5u : 3u)) return diag.warn(file, n, "fix row has too few fields; line skipped");
        auto lat = toDouble(f[0]), lon = toDouble(f[1]);
        if (!lat || !lon || !validPosition(*lat, *lon))
            return diag.warn(file, n, "fix row has a bad position; line skipped");
        Fix x;
        x.ident = upper(f[2]);
        x.position = {*lat, *lon};
        if (modern) x.region = std::string(f[4]);
        out.fixes.push_back(std::move(x));
    });
    return true;
}

namespace {

std::vector<std::string> splitNames(std::string_view joined) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos <= joined.size()) {
        size_t dash = joined.find('-', pos);
        if (dash == std::string_view::npos) dash = joined.size();
        if (dash > pos) names.push_back(upper(joined.substr(pos, dash - pos)));
        pos = dash + 1;
    }
    return names;
}

}  // namespace

bool parseAwyDat(std::string_view text, const std::string& file, Diagnostics& diag,
                 const std::vector<Navaid>& navaids, const std::vector<Fix>& fixes, AwyData& out) {
    long first = readHeader(text, file, {640, 1100}, "awy.dat", diag, out.header);
    if (first == 0) return false;
    const bool modern = out.header.version >= 1100;
    // Identifier, region and type name a point in version 1100.
    std::map<std::tuple<std::string, std::string, int>, LatLon> points;
    if (modern) {
        for (const Fix& x : fixes) points.emplace(std::tuple{x.ident, x.region, 11}, x.position);
        for (const Navaid& v : navaids) {
            if (v.kind == NavaidKind::Ndb) points.emplace(std::tuple{v.ident, v.region, 2}, v.position);
            else if (v.kind == NavaidKind::Vor || v.kind == NavaidKind::Dme)
                points.emplace(std::tuple{v.ident, v.region, 3}, v.position);
        }
    }
    forEachLine(text, [&](long n, std::string_view line) {
        if (n < first) return;
        Fields f = splitFields(line);
        if (f.empty() || (f.size() == 1 && f[0] == "99")) return;
        AirwaySegment s;
        if (!modern) {
            if (f.size() < 10) return diag.warn(file, n, "airway row needs 10 fields; line skipped");
            auto la1 = toDouble(f[1]), lo1 = toDouble(f[2]), la2 = toDouble(f[4]), lo2 = toDouble(f[5]);
            auto cls = toLong(f[6]), base = toLong(f[7]), top = toLong(f[8]);
            if (!la1 || !lo1 || !la2 || !lo2 || !cls || !base || !top || !validPosition(*la1, *lo1) ||
                !validPosition(*la2, *lo2) || (*cls != 1 && *cls != 2))
                return diag.warn(file, n, "airway row has a bad number, position or class; line skipped");
            s.from = {upper(f[0]), {*la1, *lo1}, AirwayPointType::Fix, false};
            s.to = {upper(f[3]), {*la2, *lo2}, AirwayPointType::Fix, false};
            s.high = *cls == 2;
            s.base_hundreds_ft = static_cast<int>(*base);
            s.top_hundreds_ft = static_cast<int>(*top);
            s.names = splitNames(f[9]);
        } else {
            if (f.size() < 11) return diag.warn(file, n, "airway row needs 11 fields; line skipped");
            auto t1 = toLong(f[2]), t2 = toLong(f[5]), cls = toLong(f[7]), base = toLong(f[8]), top = toLong(f[9]);
            if (!t1 || !t2 || !cls || !base || !top || (*cls != 1 && *cls != 2) || f[6].size() != 1 ||
                std::string_view("NFB").find(f[6][0]) == std::string_view::npos)
                return diag.warn(file, n, "airway row has a bad type, direction, class or altitude; line skipped");
            auto p1 = points.find({upper(f[0]), std::string(f[1]), static_cast<int>(*t1)});
            auto p2 = points.find({upper(f[3]), std::string(f[4]), static_cast<int>(*t2)});
            if (p1 == points.end() || p2 == points.end())
                return diag.warn(file, n, "airway point " + std::string(p1 == points.end() ? f[0] : f[3]) +
                                              " is in neither the fixes nor the navaids; line skipped");
            auto type = [](long t) {
                return t == 2 ? AirwayPointType::Ndb : t == 3 ? AirwayPointType::Vhf : AirwayPointType::Fix;
            };
            s.from = {upper(f[0]), p1->second, type(*t1), true};
            s.to = {upper(f[3]), p2->second, type(*t2), true};
            s.direction = f[6][0];
            s.high = *cls == 2;
            s.base_hundreds_ft = static_cast<int>(*base);
            s.top_hundreds_ft = static_cast<int>(*top);
            s.names = splitNames(f[10]);
        }
        if (s.names.empty()) return diag.warn(file, n, "airway row has no airway name; line skipped");
        out.segments.push_back(std::move(s));
    });
    return true;
}

}  // namespace cw::navbuild
