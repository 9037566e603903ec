#include "route/plan_files.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/files.h"

namespace cw::route {

namespace {

std::optional<double> number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string_view localName(std::string_view n) {
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

constexpr size_t kMaxPoints = 10000;

struct FplParser {
    XML_Parser xml = nullptr;
    std::string error, text;
    std::vector<std::string> stack;
    bool root_seen = false;
    struct Entry {
        std::optional<double> lat, lon, ele;
        std::string ident, type, comment;
    };
    std::map<std::string, Entry> table;  // identifier and type -> entry
    Entry entry;
    std::vector<std::pair<std::string, std::string>> route;  // identifier, type

    std::string atLine() const { return " at line " + std::to_string(XML_GetCurrentLineNumber(xml)); }
    void fail(std::string m) {
        if (error.empty()) error = std::move(m);
        XML_StopParser(xml, XML_FALSE);
    }
    void start(const XML_Char* name) {
        const std::string_view n = localName(name);
        if (!root_seen) {
            root_seen = true;
            if (n != "flight-plan") return fail("not a Garmin flight plan (its root element is <" + std::string(n) + ">)");
        }
        stack.emplace_back(n);
        text.clear();
        if (n == "waypoint" && stack.size() == 3) entry = {};
        if (n == "route-point") route.emplace_back();
    }
    void end() {
        if (stack.empty()) return;
        const std::string closing = stack.back();
        const std::string parent = stack.size() >= 2 ? stack[stack.size() - 2] : "";
        if (parent == "waypoint") {
            if (closing == "identifier") entry.ident = text;
            if (closing == "type") entry.type = text;
            if (closing == "comment") entry.comment = text;
            if (closing == "lat") entry.lat = number(text);
            if (closing == "lon") entry.lon = number(text);
            if (closing == "elevation") entry.ele = number(text);
        }
        if (parent == "route-point") {
            if (closing == "waypoint-identifier") route.back().first = text;
            if (closing == "waypoint-type") route.back().second = text;
        }
        if (closing == "waypoint" && parent == "waypoint-table") {
            if (!entry.lat || !entry.lon || std::fabs(*entry.lat) > 90 || std::fabs(*entry.lon) > 180)
                return fail("the waypoint '" + entry.ident + "' has no valid latitude and longitude" + atLine());
            if (table.size() >= kMaxPoints) return fail("the waypoint table holds too many waypoints");
            table[entry.ident + "|" + entry.type] = entry;
        }
        if (closing == "route-point" && route.size() > kMaxPoints) return fail("the route holds too many points");
        stack.pop_back();
        text.clear();
    }
};

}  // namespace

std::optional<std::vector<GpxPoint>> parseGarminFpl(std::string_view text, std::string& error) {
    FplParser p;
    p.xml = XML_ParserCreate(nullptr);
    if (!p.xml) {
        error = "out of memory";
        return std::nullopt;
    }
    XML_SetUserData(p.xml, &p);
    XML_SetElementHandler(
        p.xml, [](void* u, const XML_Char* name, const XML_Char**) { static_cast<FplParser*>(u)->start(name); },
        [](void* u, const XML_Char*) { static_cast<FplParser*>(u)->end(); });
    XML_SetCharacterDataHandler(p.xml, [](void* u, const XML_Char* s, int len) {
        auto* self = static_cast<FplParser*>(u);
        if (self->text.size() < 1024) self->text.append(s, static_cast<size_t>(len));
    });
    const bool ok = XML_Parse(p.xml, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    if (!ok && p.error.empty())
        p.error = std::string("not a Garmin flight plan: ") + XML_ErrorString(XML_GetErrorCode(p.xml)) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(p.xml));
    XML_ParserFree(p.xml);
    if (ok && !p.root_seen) p.error = "not a Garmin flight plan: it is empty";
    std::vector<GpxPoint> points;
    for (const auto& [ident, type] : p.route) {
        if (!p.error.empty()) break;
        auto it = p.table.find(ident + "|" + type);
        if (it == p.table.end()) {
            p.error = "the route point '" + ident + "' (" + type + ") is not in the waypoint table";
            break;
        }
        GpxPoint g;
        g.lat_deg = *it->second.lat;
        g.lon_deg = *it->second.lon;
        g.ele_m = it->second.ele;
        g.name = ident;
        g.desc = it->second.comment;
        points.push_back(std::move(g));
    }
    if (p.error.empty() && points.empty()) p.error = "the flight plan has no route points";
    if (!p.error.empty()) {
        error = p.error;
        return std::nullopt;
    }
    return points;
}

std::optional<std::vector<GpxPoint>> parseXplaneFms(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    std::vector<GpxPoint> points;
    int n = 0;
    bool version = false;
    std::optional<long> expected;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (n == 1 && (first == "I" || first == "A")) continue;
        std::string second;
        if ((first == "1100" || first == "3") && std::istringstream(line).ignore(16, ' ') >> second &&
            (second == "Version" || second == "version")) {
            version = true;
            continue;
        }
        if (first == "CYCLE" || first == "ADEP" || first == "ADES" || first == "DEP" || first == "DES" ||
            first == "DEPRWY" || first == "DESRWY" || first == "SID" || first == "STAR" || first == "APP")
            continue;
        if (first == "NUMENR") {
            long v = 0;
            if (!(words >> v) || v < 0 || v > static_cast<long>(kMaxPoints)) {
                error = "line " + std::to_string(n) + ": a bad waypoint count";
                return std::nullopt;
            }
            expected = v;
            continue;
        }
        // "TYPE IDENT VIA ALT LAT LON"
        std::string ident, via, alt, lat, lon;
        if (!(words >> ident >> via >> alt >> lat >> lon) || !number(first)) {
            error = "line " + std::to_string(n) + ": not a waypoint line (TYPE IDENT VIA ALT LAT LON)";
            return std::nullopt;
        }
        const auto la = number(lat), lo = number(lon), al = number(alt);
        if (!la || !lo || !al || std::fabs(*la) > 90 || std::fabs(*lo) > 180) {
            error = "line " + std::to_string(n) + ": the waypoint '" + ident + "' has no valid position";
            return std::nullopt;
        }
        if (points.size() >= kMaxPoints) {
            error = "the flight plan holds too many waypoints";
            return std::nullopt;
        }
        GpxPoint g;
        g.lat_deg = *la;
        g.lon_deg = *lo;
        g.name = ident;
        if (first == "1") g.ele_m = *al * 0.3048;  // an airport's altitude is its elevation in feet
        points.push_back(std::move(g));
    }
    if (!version) {
        error = "not an X-Plane flight plan (no version line)";
        return std::nullopt;
    }
    if (points.empty()) {
        error = "the flight plan has no waypoints";
        return std::nullopt;
    }
    if (expected && static_cast<size_t>(*expected) != points.size()) {
        error = "NUMENR says " + std::to_string(*expected) + " waypoints, the file has " + std::to_string(points.size());
        return std::nullopt;
    }
    return points;
}

std::optional<std::vector<GpxPoint>> readPlanFile(const std::filesystem::path& path, bool fms, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > (4u << 20)) {
        error = "the file is larger than 4 MB";
        return std::nullopt;
    }
    auto bytes = platform::readWholeFile(path);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return fms ? parseXplaneFms(text, error) : parseGarminFpl(text, error);
}

}  // namespace cw::route
