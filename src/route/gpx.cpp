#include "route/gpx.h"

#include <expat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/files.h"

namespace cw::route {

size_t GpxData::pointCount() const {
    size_t n = waypoints.size();
    for (const auto& r : routes) n += r.size();
    for (const auto& s : track_segments) n += s.size();
    return n;
}

namespace {

// The local part of an element name: GPX files carry their namespace as a
// default or as a prefix, and extensions may use others.
std::string_view localName(const XML_Char* name) {
    std::string_view n(name);
    if (auto colon = n.rfind(':'); colon != std::string_view::npos) n.remove_prefix(colon + 1);
    return n;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

enum class Where { Other, Route, RoutePoint, Track, Segment, TrackPoint, Waypoint };

struct Parser {
    XML_Parser xml = nullptr;
    const GpxLimits* limits = nullptr;
    GpxData data;
    std::string error;
    std::vector<std::string> stack;  // local names of the open elements
    GpxPoint* point = nullptr;       // the point being read, if any
    std::string text;                // character data of the current child of a point
    bool root_seen = false;

    void fail(std::string message) {
        if (error.empty()) error = std::move(message);
        XML_StopParser(xml, XML_FALSE);
    }
    std::string atLine() const { return " at line " + std::to_string(XML_GetCurrentLineNumber(xml)); }

    GpxPoint* newPoint(std::vector<GpxPoint>& list, const XML_Char** attrs) {
        if (data.pointCount() >= limits->max_points) {
            fail("the file holds more than " + std::to_string(limits->max_points) + " points");
            return nullptr;
        }
        std::optional<double> lat, lon;
        for (int i = 0; attrs[i]; i += 2) {
            std::string_view key = localName(attrs[i]);
            if (key == "lat") lat = parseNumber(attrs[i + 1]);
            if (key == "lon") lon = parseNumber(attrs[i + 1]);
        }
        if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) {
            fail("a point without a valid latitude and longitude" + atLine());
            return nullptr;
        }
        GpxPoint p;
        p.lat_deg = *lat;
        p.lon_deg = *lon;
        list.push_back(std::move(p));
        return &list.back();
    }

    bool inside(std::initializer_list<std::string_view> path) const {
        if (stack.size() != path.size()) return false;
        size_t i = 0;
        for (std::string_view p : path)
            if (stack[i++] != p) return false;
        return true;
    }

    void start(const XML_Char* name, const XML_Char** attrs) {
        std::string_view n = localName(name);
        if (!root_seen) {
            root_seen = true;
            if (n != "gpx") return fail("not a GPX file (its root element is <" + std::string(n) + ">)");
        }
        stack.emplace_back(n);
        text.clear();
        if (inside({"gpx", "rte"})) {
            data.routes.emplace_back();
        } else if (inside({"gpx", "trk", "trkseg"})) {
            data.track_segments.emplace_back();
        } else if (inside({"gpx", "rte", "rtept"})) {
            point = newPoint(data.routes.back(), attrs);
        } else if (inside({"gpx", "trk", "trkseg", "trkpt"})) {
            point = newPoint(data.track_segments.back(), attrs);
        } else if (inside({"gpx", "wpt"})) {
            point = newPoint(data.waypoints, attrs);
        }
    }

    void end() {
        if (stack.empty()) return;
        const size_t depth = stack.size();
        const std::string closing = stack.back();
        // A direct child of a point: its name, description or elevation.
        if (point && depth >= 2 && (stack[depth - 2] == "rtept" || stack[depth - 2] == "trkpt" ||
                                    stack[depth - 2] == "wpt")) {
            if (closing == "name") point->name = text;
            if (closing == "desc") point->desc = text;
            if (closing == "ele") point->ele_m = parseNumber(text);
        }
        if (closing == "rtept" || closing == "trkpt" || closing == "wpt") point = nullptr;
        stack.pop_back();
        text.clear();
    }
};

}  // namespace

std::optional<GpxData> parseGpx(std::string_view text, std::string& error, const GpxLimits& limits) {
    error.clear();
    if (text.size() > limits.max_bytes) {
        error = "the file is larger than " + std::to_string(limits.max_bytes >> 20) + " MB";
        return std::nullopt;
    }
    Parser p;
    p.limits = &limits;
    p.xml = XML_ParserCreate(nullptr);
    if (!p.xml) {
        error = "out of memory";
        return std::nullopt;
    }
    XML_SetUserData(p.xml, &p);
    XML_SetElementHandler(
        p.xml,
        [](void* u, const XML_Char* name, const XML_Char** attrs) { static_cast<Parser*>(u)->start(name, attrs); },
        [](void* u, const XML_Char*) { static_cast<Parser*>(u)->end(); });
    XML_SetCharacterDataHandler(p.xml, [](void* u, const XML_Char* s, int len) {
        auto* self = static_cast<Parser*>(u);
        // Only the short texts of a point are kept.
        if (self->point && self->text.size() < 4096) self->text.append(s, static_cast<size_t>(len));
    });
    const bool ok = XML_Parse(p.xml, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    if (!ok && p.error.empty())
        p.error = std::string("not a GPX file: ") + XML_ErrorString(XML_GetErrorCode(p.xml)) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(p.xml));
    if (ok && !p.root_seen) p.error = "not a GPX file: it is empty";
    XML_ParserFree(p.xml);
    if (!p.error.empty()) {
        error = p.error;
        return std::nullopt;
    }
    return std::move(p.data);
}

std::optional<GpxData> readGpx(const std::filesystem::path& path, std::string& error, const GpxLimits& limits) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot open " + path.filename().string();
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = path.filename().string() + " is not a file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > limits.max_bytes) {
        error = "the file is larger than " + std::to_string(limits.max_bytes >> 20) + " MB";
        return std::nullopt;
    }
    // Through the readers' own door: a FIFO put there since is never waited on.
    std::string problem;
    const auto text = platform::readTextFile(path, limits.max_bytes, &problem);
    if (!text) {
        error = problem.empty() ? "cannot open " + path.filename().string() : problem;
        return std::nullopt;
    }
    return parseGpx(*text, error, limits);
}

}  // namespace cw::route
