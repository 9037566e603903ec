#include "navbuild/airspace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

#include "navbuild/text_source.h"
#include "navdb/chart_records.h"

namespace cw::navbuild {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// "39:30:00 N 119:00:00 W" or "39:30.5N 119:00W".
std::optional<LatLon> parseCoordinate(std::string_view text) {
    std::string t = upper(text);
    double values[2];
    int found = 0;
    size_t i = 0;
    while (found < 2 && i < t.size()) {
        while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        double parts[3] = {0, 0, 0};
        int np = 0;
        while (i < t.size() && np < 3) {
            size_t j = i;
            while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.')) ++j;
            if (j == i) break;
            auto v = toDouble(std::string_view(t).substr(i, j - i));
            if (!v) return std::nullopt;
            parts[np++] = *v;
            i = j;
            if (i < t.size() && t[i] == ':') ++i;
            else break;
        }
        while (i < t.size() && t[i] == ' ') ++i;
        if (i >= t.size() || std::string_view("NSEW").find(t[i]) == std::string_view::npos) return std::nullopt;
        double deg = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
        if (t[i] == 'S' || t[i] == 'W') deg = -deg;
        if ((found == 0) != (t[i] == 'N' || t[i] == 'S')) return std::nullopt;
        values[found++] = deg;
        ++i;
    }
    if (found != 2 || std::fabs(values[0]) > 90 || std::fabs(values[1]) > 180) return std::nullopt;
    return LatLon{values[0], values[1]};
}

LatLon offsetNm(const LatLon& c, double radius_nm) {
    return {c.lat_deg + radius_nm / 60.0, c.lon_deg};
}

// The point radius_nm from c on a true bearing (flat-earth, as for circles).
LatLon pointAt(const LatLon& c, double radius_nm, double bearing_deg) {
    constexpr double kRad = std::numbers::pi / 180.0;
    double dlat = radius_nm / 60.0 * std::cos(bearing_deg * kRad);
    double dlon = radius_nm / 60.0 * std::sin(bearing_deg * kRad) / std::max(0.1, std::cos(c.lat_deg * kRad));
    return {c.lat_deg + dlat, c.lon_deg + dlon};
}

}  // namespace

std::optional<int16_t> encodeAltitudeLimit(std::string_view text) {
    std::string t = upper(trim(text));
    if (t == "SFC" || t == "GND" || t == "0" || t == "SURFACE") return navdb::kLimitGround;
    if (t.rfind("UNL", 0) == 0) return navdb::kLimitUnlimited;
    if (t == "MSL") return navdb::kLimitMsl;
    if (t.find("NOTAM") != std::string::npos) return navdb::kLimitByNotam;
    if (t.rfind("FL", 0) == 0) {
        auto v = toLong(trim(t.substr(2)));
        if (!v || *v < -20 || *v > 630) return std::nullopt;
        return static_cast<int16_t>(1000 + *v);
    }
    size_t j = 0;
    while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])))) ++j;
    if (j == 0) return std::nullopt;
    auto ft = toLong(t.substr(0, j));
    if (!ft) return std::nullopt;
    long hundreds = *ft / 100;
    if (hundreds < -20 || hundreds > 630) return std::nullopt;
    return static_cast<int16_t>(hundreds);
}

void parseOpenAir(std::string_view text, const std::string& file, Diagnostics& diag, std::vector<OpenAirArea>& out,
                  std::map<std::string, size_t>* passed_over) {
    // The area being read; `open` says whether there is one (an optional
    // here trips a false uninitialised warning of GCC 12).
    OpenAirArea cur;
    bool open = false;
    bool keep = false;
    LatLon centre{};
    bool have_centre = false;
    bool clockwise = true;
    auto flush = [&] {
        if (open && keep && !cur.segments.empty()) out.push_back(std::move(cur));
        cur = OpenAirArea{};
        open = false;
    };
    auto extend = [&](const LatLon& p) {
        cur.min.lat_deg = std::min(cur.min.lat_deg, p.lat_deg);
        cur.min.lon_deg = std::min(cur.min.lon_deg, p.lon_deg);
        cur.max.lat_deg = std::max(cur.max.lat_deg, p.lat_deg);
        cur.max.lon_deg = std::max(cur.max.lon_deg, p.lon_deg);
    };
    forEachLine(text, [&](long n, std::string_view raw) {
        std::string line = trim(raw.substr(0, raw.find('*')));
        if (line.size() < 2) return;
        std::string rec = upper(line.substr(0, 2));
        std::string arg = trim(std::string_view(line).substr(2));
        if (rec == "AC") {
            flush();
            cur = OpenAirArea{};
            open = true;
            clockwise = true;
            have_centre = false;
            std::string cls = upper(arg);
            keep = true;
            if (cls == "R") cur.type = 'R';
            else if (cls == "P") cur.type = 'P';
            else if (cls == "Q") cur.type = 'W';
            else if (cls == "W") cur.type = 'W';
            else if (cls == "A") cur.type = 'A';
            else if (cls == "MOA" || cls == "M") cur.type = 'M';
            else if (cls == "B") cur.type = 'T', cur.controlled = true;
            else if (cls == "C" || cls == "D" || cls == "CTR") cur.type = 'C', cur.controlled = true;
            else {
                keep = false;
                if (passed_over) ++(*passed_over)[cls.empty() ? std::string("(none)") : cls];
            }
            return;
        }
        if (!open) return;
        if (rec == "AN") cur.label = arg.substr(0, 22);
        else if (rec == "AL" || rec == "AH") {
            auto v = encodeAltitudeLimit(arg);
            if (!v) return diag.warn(file, n, "altitude \"" + arg + "\" not understood; limit left unspecified");
            (rec == "AL" ? cur.lower : cur.upper) = *v;
        } else if (rec == "DP") {
            auto p = parseCoordinate(arg);
            if (!p) return diag.warn(file, n, "point \"" + arg + "\" not understood; line skipped");
            cur.segments.push_back({'L', *p, {}});
            extend(*p);
        } else if (line[0] == 'V' || line[0] == 'v') {
            std::string a = upper(arg);
            if (a.rfind("X=", 0) == 0) {
                auto p = parseCoordinate(a.substr(2));
                if (!p) return diag.warn(file, n, "centre \"" + arg + "\" not understood; line skipped");
                centre = *p;
                have_centre = true;
            } else if (a.rfind("D=", 0) == 0) {
                clockwise = a.find('-') == std::string::npos;
            }
        } else if (rec == "DC") {
            auto r = toDouble(arg);
            if (!r || *r <= 0 || !have_centre) return diag.warn(file, n, "circle needs a centre (V X=) and a radius; line skipped");
            LatLon edge = offsetNm(centre, *r);
            cur.segments.push_back({'C', centre, edge});
            extend({centre.lat_deg - *r / 60, centre.lon_deg - *r / 60 / std::max(0.1, std::cos(centre.lat_deg * std::numbers::pi / 180))});
            extend({centre.lat_deg + *r / 60, centre.lon_deg + *r / 60 / std::max(0.1, std::cos(centre.lat_deg * std::numbers::pi / 180))});
        } else if (rec == "DA") {
            // "DA radius, start bearing, end bearing": an arc about the centre.
            std::vector<double> v;
            std::string_view rest = arg;
            while (!rest.empty()) {
                size_t comma = rest.find(',');
                auto d = toDouble(trim(rest.substr(0, comma)));
                if (!d) break;
                v.push_back(*d);
                rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            }
            if (v.size() != 3 || !rest.empty() || v[0] <= 0 || !have_centre)
                return diag.warn(file, n, "arc needs a centre (V X=), a radius and two bearings; line skipped");
            LatLon p1 = pointAt(centre, v[0], v[1]), p2 = pointAt(centre, v[0], v[2]);
            cur.segments.push_back({clockwise ? 'A' : 'B', p1, centre});
            cur.segments.push_back({'L', p2, {}});
            extend(p1);
            extend(p2);
        } else if (rec == "DB") {
            size_t comma = arg.find(',');
            auto p1 = comma == std::string::npos ? std::nullopt : parseCoordinate(arg.substr(0, comma));
            auto p2 = comma == std::string::npos ? std::nullopt : parseCoordinate(arg.substr(comma + 1));
            if (!p1 || !p2 || !have_centre) return diag.warn(file, n, "arc needs a centre (V X=) and two points; line skipped");
            cur.segments.push_back({clockwise ? 'A' : 'B', *p1, centre});
            cur.segments.push_back({'L', *p2, {}});
            extend(*p1);
            extend(*p2);
        }
    });
    flush();
}

AirspaceFiles encodeAirspaces(const std::vector<OpenAirArea>& areas_in) {
    AirspaceFiles f;
    std::vector<const OpenAirArea*> areas;
    for (const OpenAirArea& a : areas_in) areas.push_back(&a);
    std::stable_sort(areas.begin(), areas.end(), [](const OpenAirArea* a, const OpenAirArea* b) {
        return std::tie(a->min.lat_deg, a->min.lon_deg, a->label) < std::tie(b->min.lat_deg, b->min.lon_deg, b->label);
    });
    navdb::encodeFileHeader(f.sua_header, navdb::kSuaHeaderFile, 0);
    navdb::encodeFileHeader(f.sua_segments, navdb::kSuaSegmentFile, 0);
    navdb::encodeFileHeader(f.ctl_header, navdb::kControlledHeaderFile, 0);
    navdb::encodeFileHeader(f.ctl_segments, navdb::kControlledSegmentFile, 0);
    int32_t sua_next = 1, ctl_next = 1;
    for (const OpenAirArea* a : areas) {
        if (a->segments.size() > 32767) continue;
        navdb::AirspaceHeader h;
        navdb::GeoPosition sw = navdb::geoFromDegrees(a->min.lat_deg, a->min.lon_deg);
        navdb::GeoPosition ne = navdb::geoFromDegrees(a->max.lat_deg, a->max.lon_deg);
        h.south_lat_code = sw.lat_code;
        h.north_lat_code = ne.lat_code;
        h.east_lon_code = ne.lon_code;
        h.west_lon_code = sw.lon_code;
        h.lower_limit = a->lower;
        h.upper_limit = a->upper;
        h.segment_count = static_cast<int16_t>(a->segments.size());
        h.type = a->type;
        h.label = a->label;
        int32_t& next = a->controlled ? ctl_next : sua_next;
        h.first_segment = next;
        next += static_cast<int32_t>(a->segments.size());
        navdb::encodeAirspaceHeader(a->controlled ? f.ctl_header : f.sua_header, h);
        for (const OpenAirSegment& s : a->segments) {
            navdb::AirspaceSegment seg;
            seg.type = s.type;
            seg.point = navdb::geoFromDegrees(s.point.lat_deg, s.point.lon_deg);
            if (s.type != 'L') seg.other = navdb::geoFromDegrees(s.other.lat_deg, s.other.lon_deg);
            navdb::encodeAirspaceSegment(a->controlled ? f.ctl_segments : f.sua_segments, seg);
        }
        (a->controlled ? f.controlled_count : f.special_count) += 1;
    }
    return f;
}

}  // namespace cw::navbuild
