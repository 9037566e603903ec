#include "route/victor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "geo/geometry.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "route/waypoint_source.h"

namespace cw::route {

namespace fs = std::filesystem;
using navdb::GeoPosition;

namespace {

double distanceNm(const GeoPosition& a, const GeoPosition& b) {
    return geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

// The records of a whole file image, or nullopt with the reason.
template <class Record>
std::optional<std::vector<Record>> readRecords(const fs::path& dir, const navdb::FileLayout& layout,
                                               void (*decode)(std::span<const uint8_t>, std::vector<Record>&),
                                               std::string& problem) {
    const std::string name(layout.name);
    // Decoded from the file's mapping: no copy of the whole file on the heap.
    auto file = platform::MappedFile::open(dir / name);
    if (!file) {
        problem = name + " is missing.";
        return std::nullopt;
    }
    const auto bytes = file->bytes();
    if (bytes.size() < layout.header_bytes || (bytes.size() - layout.header_bytes) % layout.record_bytes != 0) {
        problem = name + " is damaged (its length is not a whole number of records).";
        return std::nullopt;
    }
    std::vector<Record> out;
    decode(bytes.subspan(layout.header_bytes), out);
    return out;
}

// Identifiers are compared as their first 5 characters without trailing blanks.
std::string identKey(std::string_view s) {
    // "SEA" padded with blanks and plain "SEA" give the same key, and a text of blanks gives an
    // empty one. Names from the file and identifiers from the route must both pass through here to
    // match.
    std::string k(s.substr(0, 5));
    while (!k.empty() && (k.back() == ' ' || k.back() == '\0')) k.pop_back();
    return k;
}

}  // namespace

std::optional<AirwayGraph> loadAirwayGraph(const fs::path& data_dir, std::string& problem) {
    auto segs = readRecords(data_dir, navdb::kAirwaySegmentFile, navdb::decodeAirwaySegments, problem);
    if (!segs) return std::nullopt;
    auto pts = readRecords(data_dir, navdb::kAirwayPointFile, navdb::decodeAirwayPoints, problem);
    if (!pts) return std::nullopt;
    AirwayGraph g;
    g.points = std::move(*pts);
    g.segments = std::move(*segs);
    const int n = g.pointCount();
    for (size_t i = 0; i < g.segments.size(); ++i) {
        const auto& s = g.segments[i];
        if (s.start_point < 0 || s.end_point < 0 || s.start_point >= n || s.end_point >= n) {
            problem = "NEW_W.DAT names airway points that NEW_PT.DAT does not hold.";
            return std::nullopt;
        }
        // The expansion and the snapping both rely on this order.
        if (i > 0 && (s.start_point < g.segments[i - 1].start_point ||
                      s.start.lat_code < g.segments[i - 1].start.lat_code)) {
            problem = "NEW_W.DAT is not in the order of its start points.";
            return std::nullopt;
        }
    }
    g.length_nm = ZeroedArray<double>(g.segments.size());
    g.unit_vectors = ZeroedArray<std::array<double, 3>>(g.points.size());
    // The components of the victor segments, by union-find with the lower
    // number as the root.
    g.component.resize(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) g.component[static_cast<size_t>(p)] = p;
    auto root = [&](int p) {
        while (g.component[static_cast<size_t>(p)] != p)
            p = g.component[static_cast<size_t>(p)] = g.component[static_cast<size_t>(g.component[static_cast<size_t>(p)])];
        return p;
    };
    for (const auto& s : g.segments) {
        if ((s.class_bits & navdb::kVictorClassBits) == 0) continue;
        const int a = root(s.start_point), b = root(s.end_point);
        if (a != b) g.component[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
    for (int p = 0; p < n; ++p) g.component[static_cast<size_t>(p)] = root(p);
    g.first.assign(static_cast<size_t>(n) + 1, 0);
    size_t si = 0;
    for (int p = 0; p <= n; ++p) {
        while (si < g.segments.size() && g.segments[si].start_point < p) ++si;
        g.first[static_cast<size_t>(p)] = static_cast<uint32_t>(si);
    }
    return g;
}

namespace {

// The from identifier of a NEW_NAME.DAT record as the builder compares it
// (up to 5 characters, unscrambled, ending at a NUL, trailing blanks
// removed), as a number that orders as the text does: the characters from
// the most significant byte down, zeros after the end.
uint64_t fromKey(std::span<const uint8_t> file, size_t record) {
    const uint8_t* p = file.data() + record * navdb::kAirwayNameFile.record_bytes;
    uint8_t c[5];
    size_t n = 0;
    for (; n < 5; ++n) {
        c[n] = p[n] ^ navdb::kScrambleByte;
        if (c[n] == 0) break;
    }
    while (n > 0 && c[n - 1] == ' ') --n;
    uint64_t key = 0;
    for (size_t i = 0; i < 5; ++i) key = key << 8 | (i < n ? c[i] : 0);
    return key;
}

// The same of an identifier the builder looks up.
uint64_t fromKey(std::string_view ident) {
    uint64_t key = 0;
    for (size_t i = 0; i < 5; ++i) key = key << 8 | (i < ident.size() ? static_cast<uint8_t>(ident[i]) : 0);
    return key;
}

}  // namespace

std::optional<AirwayNames> loadAirwayNames(const fs::path& data_dir, std::string& problem) {
    const std::string name(navdb::kAirwayNameFile.name);
    auto file = platform::MappedFile::open(data_dir / name);
    if (!file) {
        problem = name + " is missing.";
        return std::nullopt;
    }
    const size_t record_bytes = navdb::kAirwayNameFile.record_bytes;
    if (file->size() % record_bytes != 0) {
        problem = name + " is damaged (its length is not a whole number of records).";
        return std::nullopt;
    }
    AirwayNames names;
    names.count_ = file->size() / record_bytes;
    const auto bytes = file->bytes();
    bool in_order = true;
    uint64_t previous = names.count_ ? fromKey(bytes, 0) : 0;
    for (size_t i = 1; i < names.count_ && in_order; ++i) {
        // Most records repeat the identifier before them byte for byte.
        if (std::memcmp(bytes.data() + i * record_bytes, bytes.data() + (i - 1) * record_bytes, 5) == 0) continue;
        const uint64_t key = fromKey(bytes, i);
        in_order = previous <= key;
        previous = key;
    }
    if (!in_order) {
        // Stable, so the file's order among records of one identifier stays.
        std::vector<uint64_t> keys(names.count_);
        for (size_t i = 0; i < names.count_; ++i) keys[i] = fromKey(bytes, i);
        names.order_.resize(names.count_);
        for (size_t i = 0; i < names.count_; ++i) names.order_[i] = static_cast<uint32_t>(i);
        std::stable_sort(names.order_.begin(), names.order_.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    }
    names.file_ = std::move(file);
    return names;
}

navdb::AirwayName AirwayNames::at(size_t i) const {
    const size_t record_bytes = navdb::kAirwayNameFile.record_bytes;
    navdb::ByteReader r(file_->bytes().subspan(record(i) * record_bytes, record_bytes));
    navdb::AirwayName n = navdb::decodeAirwayName(r);
    n.from_ident = identKey(n.from_ident);
    n.to_ident = identKey(n.to_ident);
    n.airway = identKey(n.airway);
    return n;
}

std::pair<size_t, size_t> AirwayNames::from(std::string_view ident) const {
    // Identifiers longer than the file's 5 characters match none.
    if (ident.size() > 5) return {0, 0};
    const uint64_t key = fromKey(ident);
    const auto bytes = file_ ? file_->bytes() : std::span<const uint8_t>();
    auto bound = [&](bool upper) {
        size_t lo = 0, hi = count_;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const uint64_t k = fromKey(bytes, record(mid));
            if (upper ? k <= key : k < key) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    return {bound(false), bound(true)};
}

// --- Snapping -------------------------------------------------------------------

namespace {

size_t firstAtOrAboveLatitude(const AirwayGraph& g, int32_t lat) {
    // A binary search, valid only because loadAirwayGraph refuses segments whose start latitudes
    // are out of order. It gives the segment count when every start lies below the latitude.
    auto it = std::lower_bound(g.segments.begin(), g.segments.end(), lat,
                               [](const navdb::AirwaySegment& s, int32_t v) { return s.start.lat_code < v; });
    return static_cast<size_t>(it - g.segments.begin());
}

}  // namespace

// Scans a latitude band around the position and doubles it until some start point falls inside;
// only an empty graph or a position with nothing in the widest band gives nullopt. The result is a
// segment's start position, copied exactly, so airwayPointNumber can find it again by equality.
std::optional<GeoPosition> nearestAirwayPoint(const AirwayGraph& g, const GeoPosition& p) {
    if (g.segments.empty()) return std::nullopt;
    // Doubling bands reach the whole globe (360000 code units) in a few steps.
    for (int64_t r = 200; r <= 1'000'000; r *= 2) {
        // The sum is done in 64 bits and clamped before narrowing, as a wide band may reach below
        // what 32 bits hold.
        size_t i = firstAtOrAboveLatitude(g, static_cast<int32_t>(std::max<int64_t>(p.lat_code - r, INT32_MIN)));
        // The scan starts up to five segments early, and those are not tested against the band's
        // lower edge, so a start slightly below it can be chosen too.
        i = i >= 5 ? i - 5 : 0;
        std::optional<size_t> best;
        int64_t best_d = 0;
        int prev_start = -1;
        for (; i < g.segments.size() && g.segments[i].start.lat_code <= p.lat_code + r; ++i) {
            const auto& s = g.segments[i];
            // Segments of one start point are neighbours in the file order, so comparing with the
            // previous number is enough to measure each point once.
            const bool fresh = s.start_point != prev_start;
            prev_start = s.start_point;
            if (!fresh) continue;
            if (s.start.lon_code < p.lon_code - 2 * r || s.start.lon_code > p.lon_code + 2 * r) continue;
            const double dlat = static_cast<double>(s.start.lat_code) - p.lat_code;
            const double dlon = static_cast<double>(s.start.lon_code) - p.lon_code;
            // The distance is flat, in code units cut to a whole number: offsets of 30 and 40 give
            // 50. On a tie the earlier segment stays.
            const auto d = static_cast<int64_t>(std::sqrt(dlat * dlat + dlon * dlon));
            if (!best || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        if (best) return g.segments[*best].start;
    }
    return std::nullopt;
}

int airwayPointNumber(const AirwayGraph& g, const GeoPosition& p) {
    // Several points may share a latitude, so the whole run of equal latitudes is compared. A
    // point where segments only end has no start here and gives -1.
    for (size_t i = firstAtOrAboveLatitude(g, p.lat_code);
         i < g.segments.size() && g.segments[i].start.lat_code == p.lat_code; ++i)
        if (g.segments[i].start == p) return g.segments[i].start_point;
    return -1;
}

std::vector<GeoPosition> airwayPointsNear(const AirwayGraph& g, const GeoPosition& p, double radius_nm) {
    // A degree of latitude is 60 NM; the band is a little wider for safety.
    const auto band = static_cast<int32_t>(radius_nm / 60.0 * 1000.0) + 2;
    std::vector<std::pair<double, GeoPosition>> found;
    int prev_start = -1;
    for (size_t i = firstAtOrAboveLatitude(g, p.lat_code - band);
         i < g.segments.size() && g.segments[i].start.lat_code <= p.lat_code + band; ++i) {
        const auto& s = g.segments[i];
        if (s.start_point == prev_start) continue;
        prev_start = s.start_point;
        const double d = distanceNm(p, s.start);
        if (d <= radius_nm) found.emplace_back(d, s.start);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GeoPosition> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

namespace {

// The angles exactly as greatCircleDistance forms them.
std::array<double, 3> unitVectorOf(const GeoPosition& p) {
    const double phi = geo::latCodeToDegrees(p.lat_code) * geo::kDegToRad;
    const double lambda = p.lon_code * 0.001 * geo::kDegToRad;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

}  // namespace

const std::array<double, 3>& AirwayGraph::unitVector(int n) const {
    std::array<double, 3>& u = unit_vectors[static_cast<size_t>(n)];
    if (u[0] == 0 && u[1] == 0 && u[2] == 0) u = unitVectorOf(points[static_cast<size_t>(n)]);
    return u;
}

// --- The search -------------------------------------------------------------------

namespace {

// Bounds on greatCircleDistance between two airway points from their unit
// vectors, without a trigonometric call: with h half the chord the angle
// is 2 asin h, which lies between 2h + h^3/3 and that plus 0.177 h^5 for
// h <= 0.5. greatCircleDistance's arccosine with its rounded quarter turn
// adds a fixed (kQuarterTurn - pi/2) x radius. False where the bounds are
// not good enough (very near, or a quarter of the globe away): the caller
// then works the distance out.
bool distanceBounds(const std::array<double, 3>& a, const std::array<double, 3>& b, double& lo, double& hi) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double h = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
    if (h < 1e-4 || h > 0.5) return false;
    constexpr double kOffset = (geo::kQuarterTurn - std::numbers::pi / 2) * geo::kEarthRadiusNm;
    constexpr double kSlack = 1e-5;  // NM, far above the rounding of either form
    const double h2 = h * h;
    const double angle = h * (2.0 + h2 / 3.0);
    lo = angle * geo::kEarthRadiusNm + kOffset - kSlack;
    hi = (angle + 0.177 * h2 * h2 * h) * geo::kEarthRadiusNm + kOffset + kSlack;
    return true;
}

// The cost of an entry that has been made but not reached. Only smaller costs are ever stored over
// it, so a path of 30000 or more is never recorded.
constexpr int kUnreached = 30000;

// The corridor bound on a path's estimated length: D x (W / D + 1.005).
// With the ends at one position (D = 0) that is W itself.
double corridorLimit(double direct_nm, int width_nm) {
    if (direct_nm <= 0) return width_nm;
    // For 200 NM direct and a width of 50 the ratio is 1.255 and the limit 251 NM: the direct
    // distance with half a percent added, plus the width.
    const double ratio = width_nm / direct_nm + 1.005;
    return direct_nm * ratio;
}

// The working storage of the search, kept between searches: the table and
// the heap, and per airway point its table entry and its distance to the
// goal, valid for the search whose generation they carry.
struct SearchStore {
    struct PointState {
        uint32_t generation = 0;
        int slot = -1;       // table entry, -1 none yet
        // The distance to the goal: bounds on it once asked for, equal
        // (and exact) once a comparison needed it exactly.
        double rest_lo = -1.0, rest_hi = -1.0;
        bool rest_exact = false;
    };
    std::vector<int> point, cost, parent;
    std::vector<char> closed;
    // Of each entry's last expansion: the shortest estimate the corridor
    // kept out (infinity: none), and whether a segment went to a closed
    // entry it would have made cheaper (that entry may be open next time).
    std::vector<double> kept_out;
    std::vector<char> blocked_by_closed;
    // Reopened entries whose expansion at their unchanged cost would change
    // nothing: they wait off the queue and are closed at the next dead end.
    std::vector<char> idle;
    std::vector<int> idle_list;
    std::vector<std::pair<int, int>> open, reopened;
    std::vector<PointState> points;
    uint32_t generation = 0;

    void begin(size_t point_count) {
        if (points.size() < point_count) points.resize(point_count);
        if (++generation == 0) {  // wrapped: every stored state is stale
            for (auto& p : points) p.generation = 0;
            generation = 1;
        }
        point.clear();
        cost.clear();
        parent.clear();
        closed.clear();
        kept_out.clear();
        blocked_by_closed.clear();
        idle.clear();
        idle_list.clear();
        open.clear();
        reopened.clear();
    }
    PointState& state(int p) {
        PointState& s = points[static_cast<size_t>(p)];
        if (s.generation != generation) s = {generation, -1, -1.0, -1.0, false};
        return s;
    }
};

// Whether victor segments may lead from point `from` to point `to`: false
// only when they certainly do not (the points lie in different components;
// within one, segments come in pairs, so a path almost always leads across).
bool victorReachable(const AirwayGraph& g, int from, int to) {
    return g.component.empty() || g.component[static_cast<size_t>(from)] == g.component[static_cast<size_t>(to)];
}

}  // namespace

AirwayPath searchAirways(const AirwayGraph& g, const GeoPosition& entry, const GeoPosition& exit, int width_nm,
                         VictorObserver* obs) {
    AirwayPath out;
    out.width_nm = width_nm;
    const int goal = airwayPointNumber(g, exit);
    const int start = airwayPointNumber(g, entry);
    if (goal < 0 || start < 0) {
        out.result = AirwayPath::Result::NoEntry;
        return out;
    }
    if (start == goal) {
        out.result = AirwayPath::Result::SamePoint;
        out.points = {start};
        return out;
    }
    const GeoPosition goal_pos = exit;
    const double direct = geo::greatCircleDistance(goal_pos.lat_code, goal_pos.lon_code, entry.lat_code, entry.lon_code);
    int width = width_nm;
    double limit = corridorLimit(direct, width);
    const std::array<double, 3> goal_unit = unitVectorOf(goal_pos);

    // The search table: point, cost (whole NM), parent entry (-1 none) and
    // whether the entry is closed; the point's state finds its entry. The
    // storage is kept from search to search, so a search allocates nothing
    // once the first has run.
    static thread_local SearchStore store;
    store.begin(static_cast<size_t>(g.pointCount()));
    auto& point = store.point;
    auto& cost = store.cost;
    auto& parent = store.parent;
    auto& closed = store.closed;
    auto add = [&](int p, int c, int par) {
        store.state(p).slot = static_cast<int>(point.size());
        point.push_back(p);
        cost.push_back(c);
        parent.push_back(par);
        closed.push_back(0);
        store.kept_out.push_back(std::numeric_limits<double>::infinity());
        store.blocked_by_closed.push_back(0);
        store.idle.push_back(0);
        return static_cast<int>(point.size()) - 1;
    };
    // The open entries by (cost, table index): the cheapest, first in table
    // order, comes out on top. Entries whose cost has since changed are stale.
    auto& open = store.open;
    auto push = [&](int c, int e) {
        open.emplace_back(c, e);
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    // The entries a widening reopened wait in a list sorted the same way,
    // beside the heap: cheaper than pushing them all through it.
    auto& reopened = store.reopened;
    size_t next_reopened = 0;
    auto choose = [&]() -> int {
        for (;;) {
            std::pair<int, int> item;
            const bool from_list = next_reopened < reopened.size() &&
                                   (open.empty() || reopened[next_reopened] < open.front());
            if (from_list) {
                item = reopened[next_reopened++];
            } else if (!open.empty()) {
                std::pop_heap(open.begin(), open.end(), std::greater<>());
                item = open.back();
                open.pop_back();
            } else {
                return -1;
            }
            auto [c, e] = item;
            if (!closed[static_cast<size_t>(e)] && cost[static_cast<size_t>(e)] == c && c < kUnreached) return e;
        }
    };
    auto noPath = [&](int w) {
        out.result = AirwayPath::Result::NoPath;
        out.width_nm = w;
        out.table_entries = static_cast<int>(point.size());
        return out;
    };
    // Since the last widening: whether any point got a better cost, and the
    // shortest estimated length of the paths only the corridor kept out.
    bool widening = false, improved = false, reachability_checked = false;
    double kept_out = std::numeric_limits<double>::infinity();
    // An idle entry stands for one that would be chosen, find nothing and
    // be closed. Until it would be chosen it is open; after, the costs
    // chosen are not below its own, so nothing could make it cheaper either
    // way: it needs no closing until the next dead end.
    auto& idle = store.idle;

    int current = add(start, 0, -1);
    while (point[static_cast<size_t>(current)] != goal) {
        if (obs && obs->interrupted()) {
            out.result = AirwayPath::Result::Cancelled;
            out.table_entries = static_cast<int>(point.size());
            return out;
        }
        const int cur_point = point[static_cast<size_t>(current)];
        const int g_cost = cost[static_cast<size_t>(current)];
        double entry_kept_out = std::numeric_limits<double>::infinity();
        bool entry_blocked_by_closed = false;
        for (uint32_t si = g.first[static_cast<size_t>(cur_point)]; si < g.first[static_cast<size_t>(cur_point) + 1];
             ++si) {
            const navdb::AirwaySegment& s = g.segments[si];
            // A point's entry is made the first time its cost is asked for.
            SearchStore::PointState& ps = store.state(s.end_point);
            int e = ps.slot;
            if (e < 0) {
                if (static_cast<int>(point.size()) >= kSearchTableCapacity) {
                    out.table_full = true;
                    continue;
                }
                e = add(s.end_point, kUnreached, -1);
            }
            if (closed[static_cast<size_t>(e)]) {
                if (cost[static_cast<size_t>(e)] > g_cost && (s.class_bits & navdb::kVictorClassBits) &&
                    g_cost + static_cast<int>(g.length(si)) < cost[static_cast<size_t>(e)])
                    entry_blocked_by_closed = true;
                continue;
            }
            const double len = g.length(si);
            const int new_cost = g_cost + static_cast<int>(len);
            if (new_cost >= cost[static_cast<size_t>(e)]) continue;
            if ((s.class_bits & navdb::kVictorClassBits) == 0) continue;
            // (A segment whose end is not where NEW_PT.DAT puts its point
            // is measured from the segment's own end, as always.)
            if (ps.rest_lo < 0 && !(s.end == g.points[static_cast<size_t>(s.end_point)] &&
                                    distanceBounds(g.unitVector(s.end_point), goal_unit, ps.rest_lo, ps.rest_hi))) {
                ps.rest_lo = ps.rest_hi = distanceNm(s.end, goal_pos);
                ps.rest_exact = true;
            }
            // The bounds settle most comparisons with the corridor; the
            // exact distance the rest, in the same arithmetic as always.
            if (!ps.rest_exact && ps.rest_lo + len + g_cost >= limit) {
                entry_kept_out = std::min(entry_kept_out, ps.rest_lo + len + g_cost);
                continue;
            }
            if (!ps.rest_exact && !(ps.rest_hi + len + g_cost < limit)) {
                ps.rest_lo = ps.rest_hi = distanceNm(s.end, goal_pos);
                ps.rest_exact = true;
            }
            if (ps.rest_exact) {
                const double estimate = ps.rest_lo + len + g_cost;
                if (!(estimate < limit)) {
                    entry_kept_out = std::min(entry_kept_out, estimate);
                    continue;
                }
            }
            improved = true;
            idle[static_cast<size_t>(e)] = 0;
            cost[static_cast<size_t>(e)] = new_cost;
            parent[static_cast<size_t>(e)] = current;
            push(new_cost, e);
            if (obs) obs->reached(s.end);
        }
        if (obs) obs->expanded(g.points[static_cast<size_t>(cur_point)]);
        closed[static_cast<size_t>(current)] = 1;
        kept_out = std::min(kept_out, entry_kept_out);
        store.kept_out[static_cast<size_t>(current)] = entry_kept_out;
        store.blocked_by_closed[static_cast<size_t>(current)] = entry_blocked_by_closed;

        int next = choose();
        if (next < 0) {
            // Every idle entry has been passed by now.
            for (const int e : store.idle_list)
                if (idle[static_cast<size_t>(e)]) {
                    idle[static_cast<size_t>(e)] = 0;
                    closed[static_cast<size_t>(e)] = 1;
                }
            store.idle_list.clear();
            // A dead end: widen the corridor, reopen the last third of the
            // closed entries and go on from the entry point.
            if (width > kMaxCorridorWidthNm - 1) return noPath(width);
            // A goal the airways do not join at all ends the search at once.
            if (!reachability_checked) {
                reachability_checked = true;
                if (!victorReachable(g, start, goal)) return noPath(std::max(width, kMaxCorridorWidthNm));
            }
            // A widening that let no new path in left everything as it was
            // but the width, and so would every next one until the width
            // admits the shortest path kept out: those steps are skipped.
            if (widening && !improved) {
                for (;;) {
                    const int w = std::min(width + kCorridorWidenStepNm, kMaxCorridorWidthNm);
                    if (kept_out < corridorLimit(direct, w)) break;
                    width = w;
                    if (width > kMaxCorridorWidthNm - 1) return noPath(width);
                }
            }
            width = std::min(width + kCorridorWidenStepNm, kMaxCorridorWidthNm);
            limit = corridorLimit(direct, width);
            kept_out = std::numeric_limits<double>::infinity();
            const int quota = static_cast<int>(point.size()) / 3;
            // The list was used up, as the heap was, to come to this dead end.
            reopened.clear();
            next_reopened = 0;
            for (int i = static_cast<int>(point.size()) - 1, n = 0; i >= 0 && n < quota; --i) {
                if (!closed[static_cast<size_t>(i)]) continue;
                closed[static_cast<size_t>(i)] = 0;
                ++n;
                // Expanded again at the same cost, an entry whose segments
                // all stay out of the wider corridor, and none of which led
                // to a closed entry it could make cheaper, changes nothing:
                // it stays idle, off the queue, unless made cheaper itself.
                if (i != 0 && !store.blocked_by_closed[static_cast<size_t>(i)] &&
                    !(store.kept_out[static_cast<size_t>(i)] < limit)) {
                    idle[static_cast<size_t>(i)] = 1;
                    store.idle_list.push_back(i);
                    kept_out = std::min(kept_out, store.kept_out[static_cast<size_t>(i)]);
                } else {
                    reopened.emplace_back(cost[static_cast<size_t>(i)], i);  // a closed entry has its cost
                }
            }
            std::sort(reopened.begin(), reopened.end());
            closed[0] = 0;
            next = 0;
            widening = true;
            improved = false;
        }
        current = next;
    }
    // The chain of parents from the goal back to the entry, every point kept.
    for (int e = current; e >= 0; e = parent[static_cast<size_t>(e)]) out.points.push_back(point[static_cast<size_t>(e)]);
    std::reverse(out.points.begin(), out.points.end());
    out.result = AirwayPath::Result::Found;
    out.width_nm = width;
    out.table_entries = static_cast<int>(point.size());
    return out;
}

double pathLengthNm(const AirwayGraph& g, const AirwayPath& path) {
    double nm = 0;
    for (size_t i = 1; i < path.points.size(); ++i)
        nm += distanceNm(g.points[static_cast<size_t>(path.points[i - 1])], g.points[static_cast<size_t>(path.points[i])]);
    return nm;
}

// --- Waypoints at airway points ----------------------------------------------------

namespace {

template <class Record>
std::optional<Record> firstAt(const fs::path& dir, const navdb::FileLayout& layout,
                              Record (*decode)(navdb::ByteReader&), const GeoPosition& p) {
    auto file = navdb::openAtLatitude(dir, layout, p.lat_code);
    if (!file) return std::nullopt;
    while (auto r = navdb::decodeAs(file->next(), decode)) {
        if (r->position.lat_code > p.lat_code) break;
        if (r->position == p) return r;
    }
    return std::nullopt;
}

}  // namespace

std::optional<WaypointSource> vorAt(const fs::path& data_dir, const GeoPosition& p) {
    auto v = firstAt(data_dir, navdb::kVhfFile, navdb::decodeVhfRecord, p);
    if (!v) return std::nullopt;
    return waypointSourceFor(data_dir, navdb::makeNavRecord(v->position, navdb::kKindVor, v->ident, "", v->state,
                                                            v->country, "VOR Waypoint"));
}

std::optional<WaypointSource> intersectionAt(const fs::path& data_dir, const GeoPosition& p) {
    auto e = firstAt(data_dir, navdb::kEwpFile, navdb::decodeEwpRecord, p);
    if (!e) return std::nullopt;
    return waypointSourceFor(data_dir,
                             navdb::makeNavRecord(e->position, navdb::kKindIntersection, e->ident, "", "", "", "Intersection"));
}

// An index outside the route is moved to its nearer end. For index 3 the small route holds
// waypoint 2, the new one and waypoint 3; all three are copied back, because the adder may change
// the neighbours as well.
void insertWaypointAt(Route& route, int index, const WaypointSource& src, const aircraft::Aircraft& ac,
                      const fs::path& data_dir) {
    index = std::clamp(index, 0, route.count());
    // The adder works on a small route of the neighbours, so its VOR lookups
    // see the same legs whatever the length of the real route.
    Route part;
    const bool has_prev = index > 0, has_next = index < route.count();
    if (has_prev) part.waypoints.push_back(route.waypoints[static_cast<size_t>(index - 1)]);
    const int at = part.count();
    part.waypoints.emplace_back();
    if (has_next) part.waypoints.push_back(route.waypoints[static_cast<size_t>(index)]);
    (void)newWaypointDefaults(part, at, src, ac, data_dir);
    if (has_prev) route.waypoints[static_cast<size_t>(index - 1)] = part.waypoints[0];
    // After the insertion the following neighbour stands one place later, which is why it is
    // written back at index + 1 and not before.
    route.waypoints.insert(route.waypoints.begin() + index, part.waypoints[static_cast<size_t>(at)]);
    if (has_next) route.waypoints[static_cast<size_t>(index + 1)] = part.waypoints[static_cast<size_t>(at + 1)];
}

// Only the first marked waypoint counts: marks on 1, 2 and 3 give 1, but marks on 1, 3 and 4 give
// nothing. A route of just two waypoints is marked here, which changes the caller's route.
std::optional<int> markedPair(Route& route) {
    if (route.count() == 2) route.waypoints[0].selected = route.waypoints[1].selected = 1;
    for (int k = 0; k < route.count(); ++k) {
        if (!route.waypoints[static_cast<size_t>(k)].selected) continue;
        if (k + 1 < route.count() && route.waypoints[static_cast<size_t>(k + 1)].selected) return k;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// The waypoint an airway end becomes: the VOR there, else the intersection.
std::optional<WaypointSource> endSource(const fs::path& data_dir, const GeoPosition& p) {
    auto s = vorAt(data_dir, p);
    return s ? s : intersectionAt(data_dir, p);
}

GeoPosition positionOf(const RouteWaypoint& wp) { return {wp.lat_code, wp.lon_code}; }

}  // namespace

std::optional<VictorEnds> insertVictorEnds(Route& route, int k, const GeoPosition& entry, const GeoPosition& exit,
                                           const fs::path& data_dir, const aircraft::Aircraft& ac) {
    if (k < 0 || k + 1 >= route.count()) return std::nullopt;
    auto entry_src = endSource(data_dir, entry), exit_src = endSource(data_dir, exit);
    if (!entry_src || !exit_src) return std::nullopt;
    insertWaypointAt(route, k + 1, *entry_src, ac, data_dir);
    insertWaypointAt(route, k + 2, *exit_src, ac, data_dir);
    route.waypoints[static_cast<size_t>(k + 1)].selected = 1;
    route.waypoints[static_cast<size_t>(k + 2)].selected = 1;
    return VictorEnds{route.waypoints[static_cast<size_t>(k + 1)].ident, route.waypoints[static_cast<size_t>(k + 2)].ident,
                      entry, exit};
}

std::optional<VictorEnds> insertVictorEnds(Route& route, int k, const AirwayGraph& g, const fs::path& data_dir,
                                           const aircraft::Aircraft& ac) {
    if (k < 0 || k + 1 >= route.count()) return std::nullopt;
    auto entry = nearestAirwayPoint(g, positionOf(route.waypoints[static_cast<size_t>(k)]));
    auto exit = nearestAirwayPoint(g, positionOf(route.waypoints[static_cast<size_t>(k + 1)]));
    if (!entry || !exit) return std::nullopt;
    return insertVictorEnds(route, k, *entry, *exit, data_dir, ac);
}

std::optional<EndsSearch> searchVictorEnds(const AirwayGraph& g, const GeoPosition& from, const GeoPosition& to,
                                           int width_nm, EndChoice choice, const fs::path& data_dir, VictorObserver* obs) {
    // One operation: the files the candidates are looked up in are checked
    // for changes once, not at every lookup.
    platform::ReadScope scope;
    EndsSearch best;
    auto nearest_entry = nearestAirwayPoint(g, from), nearest_exit = nearestAirwayPoint(g, to);
    if (!nearest_entry || !nearest_exit) return std::nullopt;
    best.entry = *nearest_entry;
    best.exit = *nearest_exit;
    // Each end's candidates: the nearest point, then the others within the
    // radius that a waypoint can be made of, nearest first.
    auto candidates = [&](const GeoPosition& end, const GeoPosition& nearest) {
        std::vector<GeoPosition> out{nearest};
        if (choice == EndChoice::Nearest) return out;
        for (const GeoPosition& p : airwayPointsNear(g, end, kEndCandidateRadiusNm)) {
            if (static_cast<int>(out.size()) >= kEndCandidates) break;
            if (p != nearest && endSource(data_dir, p)) out.push_back(p);
        }
        return out;
    };
    const auto entries = candidates(from, *nearest_entry), exits = candidates(to, *nearest_exit);
    // The pairs by the shortest trip they could give (direct legs and the
    // great circle between them), the nearest pair first whatever its bound.
    struct Pair {
        size_t e, x;
        double bound;
    };
    std::vector<Pair> pairs;
    for (size_t e = 0; e < entries.size(); ++e)
        for (size_t x = 0; x < exits.size(); ++x)
            pairs.push_back({e, x, distanceNm(from, entries[e]) + distanceNm(entries[e], exits[x]) + distanceNm(exits[x], to)});
    std::stable_sort(pairs.begin() + 1, pairs.end(), [](const Pair& a, const Pair& b) { return a.bound < b.bound; });
    bool found = false;
    for (const Pair& pair : pairs) {
        if (found && pair.bound >= best.total_nm - kEndChoiceMarginNm) break;
        AirwayPath path = searchAirways(g, entries[pair.e], exits[pair.x], width_nm, obs);
        if (path.result == AirwayPath::Result::Cancelled) {
            best.path = std::move(path);
            return best;
        }
        if (path.result != AirwayPath::Result::Found && path.result != AirwayPath::Result::SamePoint) {
            if (!found) best.path = std::move(path);
            continue;
        }
        const double total = distanceNm(from, entries[pair.e]) + pathLengthNm(g, path) + distanceNm(exits[pair.x], to);
        if (found && total >= best.total_nm - kEndChoiceMarginNm) continue;
        found = true;
        best = {entries[pair.e], exits[pair.x], std::move(path), total};
    }
    return best;
}

// --- Path insertion, naming, straightening -------------------------------------------

namespace {

std::optional<navdb::AirwayName> findName(const AirwayNames& names, const std::string& from, const std::string& to,
                                          const std::string& previous) {
    auto [lo, hi] = names.from(from);
    std::optional<navdb::AirwayName> last;
    for (size_t i = lo; i < hi; ++i) {
        navdb::AirwayName n = names.at(i);
        if (n.to_ident != to || (n.class_bits & navdb::kVictorClassBits) == 0) continue;
        if (!previous.empty() && n.airway == previous) return n;
        last = std::move(n);
    }
    return last;
}

// The difference of two courses in degrees, 0..180.
double courseChange(double in, double out) {
    // Courses of 350 and 10 degrees differ by 340, which the next line turns into the true bend of
    // 20.
    double d = std::fabs(out - in);
    return d > 180.0 ? 360.0 - d : d;
}

double courseBetween(const RouteWaypoint& a, const RouteWaypoint& b) {
    return geo::trueCourse(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

// An altitude of 0 stands for none, so the flag alone does not make the MEA known.
bool meaKnown(const RouteWaypoint& wp) { return (wp.kind & kMeaKnown) && wp.mea_ft > 0; }

}  // namespace

PathInsertion insertAirwayPath(Route& route, int entry_index, const AirwayPath& path, const AirwayGraph& g,
                               const AirwayNames& names, const fs::path& data_dir, const aircraft::Aircraft& ac,
                               bool keep_all, VictorObserver* obs) {
    PathInsertion res;
    if (path.points.size() < 2) return res;
    const int points = static_cast<int>(path.points.size()) - 2;  // between entry and exit
    const int denominator = 2 * points + 1;
    // From the goal side back to the entry, each put right after the entry,
    // so that the route ends up in flight order.
    int step = 0;
    for (int i = points; i >= 1; --i) {
        if (obs) obs->progress(100 * step / denominator);
        ++step;
        const GeoPosition p = g.points[static_cast<size_t>(path.points[static_cast<size_t>(i)])];
        auto src = intersectionAt(data_dir, p);
        if (!src) src = vorAt(data_dir, p);
        if (!src) {
            ++res.missing;
            if (obs) obs->internalError();
            continue;
        }
        insertWaypointAt(route, entry_index + 1, *src, ac, data_dir);
        auto& wp = route.waypoints[static_cast<size_t>(entry_index + 1)];
        wp.kind = static_cast<int16_t>(wp.kind | kMeaKnown);
        ++res.inserted;
    }
    const int last = entry_index + res.inserted;  // the last inserted; the exit follows it
    // Name every leg from the entry to the exit.
    std::string previous;
    for (int j = entry_index; j <= last && j + 1 < route.count(); ++j) {
        if (obs && points > 0) obs->progress(((j - entry_index) + points) * 100 / denominator);
        auto& wp = route.waypoints[static_cast<size_t>(j)];
        const auto& next = route.waypoints[static_cast<size_t>(j + 1)];
        auto rec = findName(names, identKey(wp.ident), identKey(next.ident), previous);
        if (!rec) rec = findName(names, identKey(next.ident), identKey(wp.ident), previous);
        if (!rec) {
            ++res.unnamed_legs;
            continue;
        }
        wp.airway = rec->airway;
        wp.mea_ft = rec->mea_hundreds_ft < 1000 ? rec->mea_hundreds_ft * 100 : 0;
        if (!wp.isAirportOrUser()) wp.kind = static_cast<int16_t>(wp.kind | kMeaKnown);
        previous = rec->airway;
    }
    if (keep_all || res.inserted == 0) return res;
    // Straightening: an intersection where the airway bends less than 3
    // degrees goes; VORs and real bends stay.
    std::vector<bool> remove(static_cast<size_t>(route.count()), false);
    for (int j = entry_index + 1; j <= last; ++j) {
        auto& wp = route.waypoints[static_cast<size_t>(j)];
        wp.selected = 0;
        if (wp.baseKind() != kIntersection) continue;
        const double in = courseBetween(route.waypoints[static_cast<size_t>(j - 1)], wp);
        const double out = courseBetween(wp, route.waypoints[static_cast<size_t>(j + 1)]);
        if (courseChange(in, out) < 3.0) remove[static_cast<size_t>(j)] = true;
    }
    // Each kept waypoint's leg out now stands for the legs up to the next
    // kept one: it carries the largest of their MEAs, or none when one of
    // them had none.
    for (int j = entry_index; j <= last;) {
        int next = j + 1;
        while (next <= last && remove[static_cast<size_t>(next)]) ++next;
        auto& wp = route.waypoints[static_cast<size_t>(j)];
        if (next > j + 1) {
            bool all_known = true;
            int32_t mea = 0;
            for (int m = j; m < next; ++m) {
                const auto& piece = route.waypoints[static_cast<size_t>(m)];
                all_known = all_known && meaKnown(piece);
                mea = std::max(mea, piece.mea_ft);
            }
            wp.mea_ft = all_known ? mea : 0;
        }
        j = next;
    }
    for (int j = last; j > entry_index; --j)
        if (remove[static_cast<size_t>(j)]) {
            route.waypoints.erase(route.waypoints.begin() + j);
            ++res.removed;
        }
    return res;
}

// Joins neighbours with equal identifiers. The flags tell which waypoints were in the route before
// the build; they are a copy, erased in step with the route, and missing ones count as new.
int removeDuplicateNeighbours(Route& route, std::vector<bool> original) {
    original.resize(static_cast<size_t>(route.count()), false);
    int removed = 0;
    for (int j = 1; j < route.count();) {
        auto& a = route.waypoints[static_cast<size_t>(j - 1)];
        auto& b = route.waypoints[static_cast<size_t>(j)];
        // The index moves on only when the two differ, so three equal waypoints in a row shrink to
        // one.
        if (a.ident != b.ident) {
            ++j;
            continue;
        }
        if (original[static_cast<size_t>(j)] && !original[static_cast<size_t>(j - 1)]) {
            // The waypoint that was there before stays, with its own leg settings.
            route.waypoints.erase(route.waypoints.begin() + (j - 1));
            original.erase(original.begin() + (j - 1));
        } else {
            // The earlier stays; the leg out of the pair is the later one's.
            a.airway = b.airway;
            a.mea_ft = b.mea_ft;
            if (!a.isAirportOrUser())
                a.kind = static_cast<int16_t>((a.kind & ~kMeaKnown) | (b.kind & kMeaKnown));
            route.waypoints.erase(route.waypoints.begin() + j);
            original.erase(original.begin() + j);
        }
        ++removed;
    }
    return removed;
}

PathInsertion completeVictorRoute(Route& route, int k, const AirwayPath& path, const AirwayGraph& g,
                                  const AirwayNames& names, const fs::path& data_dir, const aircraft::Aircraft& ac,
                                  bool keep_all, VictorObserver* obs) {
    platform::ReadScope scope;  // as in searchVictorEnds
    std::vector<bool> was_there(static_cast<size_t>(route.count()), true);
    was_there[static_cast<size_t>(k + 1)] = was_there[static_cast<size_t>(k + 2)] = false;
    const int count_before = route.count();
    PathInsertion res = insertAirwayPath(route, k + 1, path, g, names, data_dir, ac, keep_all, obs);
    was_there.insert(was_there.begin() + k + 2, static_cast<size_t>(route.count() - count_before), false);
    for (auto& wp : route.waypoints) wp.selected = 0;
    removeDuplicateNeighbours(route, was_there);
    return res;
}

VictorBuild buildVictorRoute(Route& route, int width_nm, bool keep_all, const fs::path& data_dir,
                             const aircraft::Aircraft& ac, VictorObserver* obs, EndChoice choice) {
    VictorBuild b;
    const Route before = route;
    auto k = markedPair(route);
    if (!k) {
        route = before;
        b.outcome = VictorBuild::Outcome::NoPair;
        return b;
    }
    auto graph = loadAirwayGraph(data_dir, b.problem);
    auto names = graph ? loadAirwayNames(data_dir, b.problem) : std::nullopt;
    if (!graph || !names) {
        route = before;
        b.outcome = VictorBuild::Outcome::NoAirways;
        return b;
    }
    auto chosen = searchVictorEnds(*graph, positionOf(route.waypoints[static_cast<size_t>(*k)]),
                                   positionOf(route.waypoints[static_cast<size_t>(*k + 1)]), width_nm, choice, data_dir, obs);
    auto ends = chosen ? insertVictorEnds(route, *k, chosen->entry, chosen->exit, data_dir, ac) : std::nullopt;
    if (!ends) {
        route = before;
        b.outcome = VictorBuild::Outcome::NoEnds;
        return b;
    }
    b.ends = *ends;
    b.path = std::move(chosen->path);
    switch (b.path.result) {
        case AirwayPath::Result::Cancelled: route = before; b.outcome = VictorBuild::Outcome::Cancelled; return b;
        case AirwayPath::Result::NoPath:
        case AirwayPath::Result::NoEntry: route = before; b.outcome = VictorBuild::Outcome::NoPath; return b;
        case AirwayPath::Result::SamePoint:
        case AirwayPath::Result::Found: break;
    }
    b.insertion = completeVictorRoute(route, *k, b.path, *graph, *names, data_dir, ac, keep_all, obs);
    b.outcome = VictorBuild::Outcome::Built;
    return b;
}

}  // namespace cw::route
