/*
 * Turns a briefing text into winds on the route's legs and works out the wind at a given altitude.
 * importWinds reads the file, parseWindStations picks one of three layout parsers by the first
 * marker line, and applyWindStations gives each leg the winds of the station nearest its start.
 * The parsers share one LineReader with their caller, so they go on exactly where it stopped. A
 * leg's winds are stored on the waypoint it ends at, and lookups by index must use that waypoint.
 * The WindSource entries recorded on import let the later functions name a leg's station and warn
 * when it is far away.
 */
#include "compute/winds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geo/geometry.h"
#include "platform/files.h"

namespace cw::compute {

namespace {

struct Bracket {
    int lo = 0, hi = 0;
};

// Picks the two levels around h. lo equals hi when h is at or beyond the lowest or highest level,
// so winds are held there and not extrapolated.
Bracket findBracket(const route::WindsAloft& w, int32_t h) {
    const auto& L = w.level_ft;
    if (h <= L[0]) return {0, 0};
    if (h >= L[route::kWindLevels - 1]) return {route::kWindLevels - 1, route::kWindLevels - 1};
    for (int j = 0; j + 1 < route::kWindLevels; ++j)
        if (L[j] <= h && h < L[j + 1]) return {j, j + 1};
    // Levels out of order: take the nearest one as it stands.
    int best = 0;
    // The subtraction is done in 64 bits so extreme levels can't overflow, and the strict
    // comparison keeps the lower index on a tie.
    for (int j = 1; j < route::kWindLevels; ++j)
        if (std::llabs(static_cast<long long>(L[j]) - h) < std::llabs(static_cast<long long>(L[best]) - h)) best = j;
    return {best, best};
}

struct Vec {
    double x = 0, y = 0;
};

// Interpolates components rather than degrees, so that 350 and 010 at equal speed meet at north
// and not at 180.
Vec windVector(const route::WindsAloft& w, int32_t h) {
    const Bracket b = findBracket(w, h);
    auto comp = [&](int j) {
        const double a = w.direction_deg[j] * kWindDegToRad;
        return Vec{w.speed_kt[j] * std::sin(a), w.speed_kt[j] * std::cos(a)};
    };
    const Vec lo = comp(b.lo), hi = comp(b.hi);
    const double l_lo = w.level_ft[b.lo], l_hi = w.level_ft[b.hi];
    if (l_lo == l_hi) return lo;
    // t runs from 0 down to -1 and multiplies lo - hi, so the signs cancel: 4000 ft between 3000
    // and 6000 gives t = -1/3, which is two thirds of lo plus one third of hi.
    const double t = (h - l_lo) / (l_lo - l_hi);
    return Vec{lo.x + t * (lo.x - hi.x), lo.y + t * (lo.y - hi.y)};
}

}  // namespace

WindAt windAt(const route::WindsAloft& winds, int32_t alt_ft) {
    const Vec v = windVector(winds, alt_ft);
    const double r = std::sqrt(v.x * v.x + v.y * v.y);
    // asin covers only -90 to 90 degrees, so the signs of y and x place the angle: x = y = -7
    // gives -45, then 225. Calm air gives 0, and rounding can return 360 as well as 0 for north.
    double a = r == 0 ? 0.0 : std::asin(std::clamp(v.x / r, -1.0, 1.0)) * kWindRadToDeg;
    if (v.y < 0) {
        a = 180 - a;
    } else if (v.x < 0) {
        a = 360 + a;
    }
    return {static_cast<int32_t>(r + 0.5), static_cast<int32_t>(a + 0.5)};
}

int32_t windSpeedAt(const route::WindsAloft& winds, int32_t alt_ft) { return windAt(winds, alt_ft).speed_kt; }

int32_t windDirectionAt(const route::WindsAloft& winds, int32_t alt_ft) { return windAt(winds, alt_ft).direction_deg; }

int32_t windSpeedAt(const route::Route& route, int32_t alt_ft, int index) {
    if (index < 0 || index >= route.count()) return 0;
    return windSpeedAt(route.waypoints[static_cast<size_t>(index)].winds, alt_ft);
}

int32_t windDirectionAt(const route::Route& route, int32_t alt_ft, int index) {
    if (index < 0 || index >= route.count()) return 0;
    return windDirectionAt(route.waypoints[static_cast<size_t>(index)].winds, alt_ft);
}

// --- Reading the briefing --------------------------------------------------

namespace {

constexpr size_t kMaxLineChars = 250;

// Lines as the briefing reader delivers them: split at line feeds, the
// carriage return kept, cut at 250 characters, pager prompts dropped.
class LineReader {
public:
    // Keeps a view, not a copy: the text must outlive the reader and the lines it hands out.
    explicit LineReader(std::string_view text) : text_(text) {}
    std::optional<std::string_view> next() {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
            pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            if (line.size() > kMaxLineChars) line = line.substr(0, kMaxLineChars);
            // Left in, a prompt would be taken for a station line. Anything after it on the same
            // line goes too.
            if (line.starts_with("--More--")) continue;
            return line;
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

char charAt(std::string_view s, size_t i) { return i < s.size() ? s[i] : ' '; }

// Plain decimal conversion of a fixed field: leading blanks, an optional
// sign, then digits; anything else ends the number, no digits give 0.
int fieldNumber(std::string_view s, size_t from, size_t width) {
    std::string_view f = from < s.size() ? s.substr(from, width) : std::string_view{};
    size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    bool neg = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
    int v = 0;
    // A field of a briefing is a few digits; more would overflow.
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        // v is at most 999999999 after this, which fits an int; further digits are skipped.
        if (v < 100000000) v = v * 10 + (f[i] - '0');
        ++i;
    }
    return neg ? -v : v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Undoes two codings of the direction: 9900 becomes direction 0 at 0 kt, and 7545, a speed of 100
// kt or more, becomes 750 - 500 = 250 degrees at 45 + 100 = 145 kt.
void normaliseDirection(int& dir, int& speed) {
    if (dir == 990) {
        dir = 0;
    } else if (dir > 360) {
        dir -= 500;
        speed += 100;
    }
}

// Columns of the fixed-column layouts, with the line length each needs.
struct RawColumn {
    size_t col;
    size_t longer_than;
};
// Each limit is the column plus one, so a group is read only if both its direction digits are on
// the line.
constexpr RawColumn kRawColumns[] = {{4, 5},   {9, 10},  {17, 18}, {25, 26}, {33, 34},
                                     {41, 42}, {49, 50}, {56, 57}, {63, 64}};

WindStation rawStation(std::string_view line) {
    WindStation st;
    st.ident = std::string(line.substr(0, 3));
    std::array<std::optional<int>, 4> temps;
    for (size_t k = 0; k < std::size(kRawColumns); ++k) {
        if (line.size() <= kRawColumns[k].longer_than) continue;
        WindGroup g = decodeRawGroup(line, kRawColumns[k].col);
        st.direction_deg[k] = g.direction_deg;
        st.speed_kt[k] = g.speed_kt;
        if (k < temps.size()) temps[k] = g.temperature_c;
    }
    // Standard temperatures at 3000, 6000, 9000 and 12000 ft.
    constexpr int kStandard[] = {9, 3, -3, -9};
    for (size_t k = 0; k < temps.size(); ++k) {
        // The lowest level with a temperature decides: +8 at 6000 ft gives a deviation of 8 - 3 =
        // 5.
        if (temps[k]) {
            st.isa_dev_c = static_cast<int16_t>(*temps[k] - kStandard[k]);
            break;
        }
    }
    return st;
}

// Station lines of a fixed-column section, up to the first short line.
void takeRawStations(LineReader& lines, std::vector<WindStation>& out) {
    while (auto line = lines.next()) {
        if (line->size() < 3) break;
        // Lines over the limit are still read, so the reader ends up past the section.
        if (out.size() < kMaxWindStations) out.push_back(rawStation(*line));
    }
}

std::vector<WindStation> parseRaw(LineReader& lines) {
    std::vector<WindStation> out;
    auto first = lines.next();
    if (!first || first->starts_with("No")) return out;
    lines.next();  // validity
    lines.next();  // level header
    takeRawStations(lines, out);
    return out;
}

// Today's bulletin: "DATA BASED ON ..." then, a few lines on, the
// "FT  3000    6000 ..." header and the stations in the raw columns. A
// briefing may hold several; all are taken.
std::vector<WindStation> parseBulletins(LineReader& lines) {
    std::vector<WindStation> out;
    for (;;) {
        std::optional<std::string_view> line;
        int searched = 0;
        // Looks at no more than eight lines; without a header among them the bulletin is passed
        // over and the search for the next one goes on.
        while ((line = lines.next()) && !line->starts_with("FT ") && ++searched < 8) {
        }
        if (!line) break;
        if (line->starts_with("FT ")) takeRawStations(lines, out);
        while ((line = lines.next()) && !line->starts_with("DATA BASED ON")) {
        }
        if (!line) break;
    }
    return out;
}

// Widths by standard level, added up from column 3. Groups start one past each sum, at 4, 9, 17,
// 25 and so on, the same places as in kRawColumns.
constexpr int kFdWidths[] = {5, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7};

// First number of a level header line after two characters and blanks.
int32_t firstLevel(std::string_view line) {
    size_t i = 2;
    while (i < line.size() && line[i] == ' ') ++i;
    return fieldNumber(line, i, 12);
}

WindStation plainStation(std::string_view line, int32_t first_level, bool gf) {
    WindStation st;
    st.ident = std::string(line.substr(0, 3));
    // Nothing of the line is read past its end or its carriage return.
    size_t end = line.find('\r');
    if (end == std::string_view::npos) end = line.size();
    std::string_view text = line.substr(0, end);
    // Levels below the header's first one are skipped, so the first group on the line lands in
    // that level's slot.
    int k = 0;
    while (k < route::kWindLevels && route::kStandardWindLevels[k] < first_level) ++k;
    size_t pos = 3;
    for (; k < route::kWindLevels && pos < text.size(); ++k) {
        const size_t width = gf ? 8 : static_cast<size_t>(kFdWidths[k]);
        size_t p = pos + 1 + ((gf && route::kStandardWindLevels[k] >= 30000) ? 1 : 0);
        // Moved on before the blank test, so an empty group doesn't shift the ones after it.
        pos += width;
        if (charAt(text, p) == ' ' || p >= text.size()) continue;
        int dir = fieldNumber(text, p, 2) * 10;
        int speed = fieldNumber(text, p + 2, 2);
        normaliseDirection(dir, speed);
        st.direction_deg[k] = static_cast<int16_t>(dir);
        st.speed_kt[k] = static_cast<int16_t>(speed);
        // The temperature that follows is not kept by this layout.
    }
    return st;
}

std::vector<WindStation> parsePlain(LineReader& lines) {
    std::vector<WindStation> out;
    auto line = lines.next();
    while (line && !line->starts_with("======")) {
        bool gf = line->starts_with("GF WINDS");
        bool fd = line->starts_with("FD WINDS");
        if (!gf && !fd) {
            line = lines.next();
            continue;
        }
        std::optional<std::string_view> header;
        if (gf) {
            lines.next();
            header = lines.next();
        } else {
            auto l1 = lines.next();
            if (l1 && l1->starts_with("CURRENT")) {
                line = lines.next();
                continue;
            }
            header = lines.next();
        }
        if (!header) break;
        const int32_t l0 = firstLevel(*header);
        line = lines.next();
        while (line && line->size() >= 3) {
            if (out.size() < kMaxWindStations) out.push_back(plainStation(*line, l0, gf));
            line = lines.next();
        }
        // Steps over the short line that ended the station block, so the search for the next
        // heading starts after it.
        if (line) line = lines.next();
    }
    return out;
}

}  // namespace

// Reads four digits of wind and an optional temperature. A sign is part of the number, so 2508+05
// is 250 degrees, 8 kt, +5; bare digits are below zero, so 754558 is 250 degrees, 145 kt, -58.
WindGroup decodeRawGroup(std::string_view line, size_t col) {
    WindGroup g;
    int dir = fieldNumber(line, col, 2) * 10;
    int speed = fieldNumber(line, col + 2, 2);
    normaliseDirection(dir, speed);
    g.direction_deg = static_cast<int16_t>(dir);
    g.speed_kt = static_cast<int16_t>(speed);
    const char t = charAt(line, col + 4);
    if (t == '+' || t == '-') {
        g.temperature_c = fieldNumber(line, col + 4, 3);
    } else if (isDigit(t)) {
        g.temperature_c = -fieldNumber(line, col + 4, 2);
    }
    return g;
}

// The marker line itself is consumed here, so the parsers begin on the line after it. Text without
// a marker gives an empty list.
std::vector<WindStation> parseWindStations(std::string_view text) {
    LineReader lines(text);
    while (auto line = lines.next()) {
        if (line->starts_with("********  FD")) return parseRaw(lines);
        if (line->starts_with("WINDS AND TEMPERATURES")) return parsePlain(lines);
        if (line->starts_with("DATA BASED ON")) return parseBulletins(lines);
    }
    return {};
}

WindsImport applyWindStations(route::Route& route, std::vector<WindStation> stations, const StationLocator& locate,
                              std::vector<WindSource>* sources) {
    std::vector<WindStation> placed;
    for (auto& st : stations) {
        auto pos = locate ? locate(st.ident) : std::nullopt;
        if (!pos) continue;
        st.position = *pos;
        placed.push_back(std::move(st));
    }
    // Returns before anything is changed, so the route and sources keep their old contents. An
    // empty locator ends here too.
    if (placed.empty()) return WindsImport::NoWinds;
    if (sources) sources->clear();
    for (int i = 0; i + 1 < route.count(); ++i) {
        const auto& from = route.waypoints[static_cast<size_t>(i)];
        double best = 1e9;
        // Points into placed, which no longer grows; it isn't null after the loop, since placed
        // holds at least one station.
        const WindStation* nearest = nullptr;
        for (const auto& st : placed) {
            double d = geo::greatCircleDistance(from.lat_code, from.lon_code, st.position.lat_code, st.position.lon_code);
            if (!nearest || d < best) {  // the first of equally near stations wins
                best = d;
                nearest = &st;
            }
        }
        const auto& to = route.waypoints[static_cast<size_t>(i + 1)];
        if (sources)
            sources->push_back({nearest->ident, best, from.lat_code, from.lon_code, to.lat_code, to.lon_code});
        // Chosen by the leg's start but stored at its end. The station's values replace the old
        // ones whole, including levels its line left blank.
        auto& w = route.waypoints[static_cast<size_t>(i + 1)].winds;
        w.speed_kt = nearest->speed_kt;
        w.direction_deg = nearest->direction_deg;
        w.isa_dev_c = nearest->isa_dev_c;
    }
    return WindsImport::Imported;
}

WindsImport importWinds(const std::filesystem::path& path, route::Route& route, const StationLocator& locate,
                        std::vector<WindSource>* sources) {
    auto bytes = platform::readWholeFile(path);
    if (!bytes) return WindsImport::NoFile;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto stations = parseWindStations(text);
    if (stations.empty()) return WindsImport::NoWinds;
    return applyWindStations(route, std::move(stations), locate, sources);
}

// Matches the coordinates of both ends exactly, so an entry no longer applies once either waypoint
// moves. The result points into sources and is good only until that vector changes.
const WindSource* windSourceOf(const std::vector<WindSource>& sources, const route::RouteWaypoint& from,
                               const route::RouteWaypoint& to) {
    for (const auto& s : sources)
        if (s.from_lat_code == from.lat_code && s.from_lon_code == from.lon_code && s.to_lat_code == to.lat_code &&
            s.to_lon_code == to.lon_code)
            return &s;
    return nullptr;
}

std::string windSourceText(const WindSource& s, int limit_nm) {
    std::string text = s.station + " " + std::to_string(static_cast<long>(std::lround(s.distance_nm))) + " NM";
    // Compared before rounding: 150.3 NM with a limit of 150 reads "150 NM - FAR".
    if (s.distance_nm > limit_nm) text += " - FAR";
    return text;
}

std::string farWindStationsWarning(const route::Route& route, const std::vector<WindSource>& sources, int limit_nm) {
    std::string text;
    for (size_t i = 0; i + 1 < route.waypoints.size(); ++i) {
        const WindSource* s = windSourceOf(sources, route.waypoints[i], route.waypoints[i + 1]);
        // Legs with no recorded source are left out, so an empty result doesn't prove that the
        // winds are from nearby.
        if (!s || s->distance_nm <= limit_nm) continue;
        text += text.empty() ? "WARNING: " : "; ";
        text += "the winds of " + route::legName(route, i) + " come from " +
                s->station + ", " + std::to_string(static_cast<long>(std::lround(s->distance_nm))) + " NM away";
    }
    if (!text.empty()) text += " (more than " + std::to_string(limit_nm) + " NM).";
    return text;
}

}  // namespace cw::compute
