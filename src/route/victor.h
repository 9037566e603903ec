// The victor-airway route builder: the airway graph of NEW_W.DAT and
// NEW_PT.DAT, the snapping of a route waypoint to the nearest airway point,
// the corridor search, and the turning of a path into route waypoints named
// from NEW_NAME.DAT. Free of screen code: the dialogs and the chart drawing
// reach in through VictorObserver.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "aircraft/aircraft.h"
#include "geo/geometry.h"
#include "navdb/airway_records.h"
#include "navdb/nav_record.h"
#include "platform/mapped_file.h"
#include "route/route.h"

namespace cw::route {

// An array of zeros whose pages are touched only where written: calloc's
// fresh memory stays the kernel's zero page until then, so a cache over
// every segment costs only the entries a search works out.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ZeroedArray() = default;
    explicit ZeroedArray(size_t n) : n_(n), p_(n ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr) {
        if (n && !p_) throw std::bad_alloc();
    }
    ZeroedArray(const ZeroedArray& o) : ZeroedArray(o.n_) {
        if (n_) std::memcpy(p_.get(), o.p_.get(), n_ * sizeof(T));
    }
    ZeroedArray(ZeroedArray&&) noexcept = default;
    ZeroedArray& operator=(ZeroedArray&&) noexcept = default;
    ZeroedArray& operator=(const ZeroedArray& o) { return *this = ZeroedArray(o); }
    T& operator[](size_t i) { return p_.get()[i]; }
    const T& operator[](size_t i) const { return p_.get()[i]; }
    size_t size() const { return n_; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    size_t n_ = 0;
    std::unique_ptr<T, Free> p_;
};

// The airway graph, read whole. Segments keep the file's order (ascending
// start point, and thereby start latitude).
struct AirwayGraph {
    std::vector<navdb::AirwaySegment> segments;
    // greatCircleDistance(start -> end) of segment i, worked out the first
    // time a search asks for it: a build looks at a small part of them.
    // (The program has one thread; the cache is not shared across threads.)
    double length(size_t i) const {
        double& nm = length_nm[i];
        if (nm == 0) nm = geo::greatCircleDistance(segments[i].start.lat_code, segments[i].start.lon_code,
                                                   segments[i].end.lat_code, segments[i].end.lon_code);
        return nm;
    }
    mutable ZeroedArray<double> length_nm;  // 0 where not worked out yet (or of no length)
    // The unit vector of point n on the sphere of greatCircleDistance's
    // angles, worked out when a search first asks for it (all zero until then).
    const std::array<double, 3>& unitVector(int n) const;
    mutable ZeroedArray<std::array<double, 3>> unit_vectors;
    std::vector<uint32_t> first;         // first segment of point n (size points + 1)
    std::vector<navdb::GeoPosition> points;  // NEW_PT.DAT, by point number
    // Of each point, the lowest point number victor segments join it to
    // either way: points with different ones have no victor path between
    // them (empty: not worked out).
    std::vector<int> component;
    int pointCount() const { return static_cast<int>(points.size()); }
};

// The airway names of NEW_NAME.DAT, read in place from the file's mapping,
// ascending by the from identifier: in the file's own order when it is in
// that order (as the compiler writes it), else through an index.
class AirwayNames {
public:
    // The i-th record by from identifier, identifiers without trailing blanks.
    navdb::AirwayName at(size_t i) const;
    // The records whose from identifier is `from`: [first, last).
    std::pair<size_t, size_t> from(std::string_view from) const;
    size_t size() const { return count_; }

private:
    friend std::optional<AirwayNames> loadAirwayNames(const std::filesystem::path&, std::string&);
    std::shared_ptr<const platform::MappedFile> file_;
    size_t count_ = 0;
    std::vector<uint32_t> order_;  // record numbers by from identifier; empty: the file's order
    size_t record(size_t i) const { return order_.empty() ? i : order_[i]; }
};

// Reads NEW_W.DAT and NEW_PT.DAT (and NEW_NAME.DAT) under `data_dir`.
// nullopt with the reason for the pilot when a file is missing, truncated,
// out of order or names a point NEW_PT.DAT does not hold.
std::optional<AirwayGraph> loadAirwayGraph(const std::filesystem::path& data_dir, std::string& problem);
std::optional<AirwayNames> loadAirwayNames(const std::filesystem::path& data_dir, std::string& problem);

// The start position of the segment whose start lies nearest `p` (a planar
// measure in code units, searched in latitude bands that double from 0.2
// degrees); nullopt for an empty graph.
std::optional<navdb::GeoPosition> nearestAirwayPoint(const AirwayGraph& g, const navdb::GeoPosition& p);
// The start point number of the segment starting exactly at `p`, or -1.
int airwayPointNumber(const AirwayGraph& g, const navdb::GeoPosition& p);
// The distinct segment start positions within `radius_nm` (great circle) of
// `p`, nearest first.
std::vector<navdb::GeoPosition> airwayPointsNear(const AirwayGraph& g, const navdb::GeoPosition& p, double radius_nm);

// What the search shows and asks while it runs; every call is optional.
class VictorObserver {
public:
    virtual ~VictorObserver() = default;
    virtual bool interrupted() { return false; }                 // Esc pressed
    virtual void reached(const navdb::GeoPosition&) {}           // a point got a better cost
    virtual void expanded(const navdb::GeoPosition&) {}          // a point's segments were examined
    virtual void progress(int /*percent*/) {}                    // "Building Route: %02d%% Complete"
    virtual void internalError() {}                              // a path point with no waypoint
};

inline constexpr int kSearchTableCapacity = 8000;
inline constexpr int kMaxCorridorWidthNm = 1000;
inline constexpr int kCorridorWidenStepNm = 10;
inline constexpr int kDefaultCorridorWidthNm = 2;

struct AirwayPath {
    enum class Result { Found, SamePoint, Cancelled, NoPath, NoEntry };
    Result result = Result::NoPath;
    std::vector<int> points;  // airway point numbers, entry first, exit last
    int width_nm = 0;         // the corridor width the search ended with
    int table_entries = 0;
    bool table_full = false;  // some points did not fit the table and were not reached
};

// The corridor search from the airway point at `entry` to the one at
// `exit`: whole-NM costs, the cheapest open point chosen (the first in table
// order on ties), a dead end widening the corridor by 10 NM and reopening
// the last third of the closed points, up to 1000 NM.
AirwayPath searchAirways(const AirwayGraph& g, const navdb::GeoPosition& entry, const navdb::GeoPosition& exit,
                         int width_nm, VictorObserver* obs = nullptr);

// How the builder picks the airway points it joins the two ends to: the
// single nearest one at each end, or, of the few within
// kEndCandidateRadiusNm of each end, the pair whose direct legs and airway
// path are shortest together.
enum class EndChoice { Best, Nearest };
inline constexpr double kEndCandidateRadiusNm = 30;
inline constexpr int kEndCandidates = 4;  // per end, the nearest one among them
// Another pair replaces the nearest one only when the trip gets shorter by
// more than this: a mile or so is not worth leaving the nearest airway.
inline constexpr double kEndChoiceMarginNm = 2;

// The length of a path, summing its segments' great-circle lengths.
double pathLengthNm(const AirwayGraph& g, const AirwayPath& path);

struct EndsSearch {
    navdb::GeoPosition entry, exit;  // the chosen airway points
    AirwayPath path;                 // the search between them
    double total_nm = 0;             // from -> entry, the path, exit -> to
};
// Searches (searchAirways, each from width_nm) between the candidate airway
// points of `from` and of `to` (only those with a VOR or an intersection at
// their position) and keeps the shortest trip; the pair of the nearest
// points comes first and wins ties within kEndChoiceMarginNm. With
// EndChoice::Nearest only that pair is searched. The path's result is
// NoPath when no pair joins (the ends then the nearest points), Cancelled
// when the observer stopped a search; nullopt for an empty graph.
std::optional<EndsSearch> searchVictorEnds(const AirwayGraph& g, const navdb::GeoPosition& from,
                                           const navdb::GeoPosition& to, int width_nm, EndChoice choice,
                                           const std::filesystem::path& data_dir, VictorObserver* obs = nullptr);

// --- Turning a search into route waypoints ------------------------------------

// The database object exactly at a position, as a route waypoint source.
std::optional<WaypointSource> vorAt(const std::filesystem::path& data_dir, const navdb::GeoPosition& p);
std::optional<WaypointSource> intersectionAt(const std::filesystem::path& data_dir, const navdb::GeoPosition& p);

// Inserts a waypoint for `src` at `index` (0..count), the following ones
// moving down, with the defaults every adder gives (a VOR looks up both
// neighbouring legs in MEAS.TXT). Unlike newWaypointDefaults it works on a
// route of any length; callers cut the route to 50 as their screen says.
void insertWaypointAt(Route& route, int index, const WaypointSource& src, const aircraft::Aircraft& ac,
                      const std::filesystem::path& data_dir);

// The builders' pair: with exactly two waypoints both are marked; then the
// first marked waypoint k, when k + 1 is marked too. nullopt otherwise.
std::optional<int> markedPair(Route& route);

struct VictorEnds {
    std::string entry, exit;  // identifiers, for the dialog
    navdb::GeoPosition entry_pos, exit_pos;
};
// Steps 4 and 5 of the command: the entry and the exit snapped to the
// airway graph and made waypoints k + 1 and k + 2 (marked). nullopt, the
// route unchanged, when an end has no VOR or intersection at its point.
std::optional<VictorEnds> insertVictorEnds(Route& route, int k, const AirwayGraph& g,
                                           const std::filesystem::path& data_dir, const aircraft::Aircraft& ac);
// The same with the airway points given.
std::optional<VictorEnds> insertVictorEnds(Route& route, int k, const navdb::GeoPosition& entry,
                                           const navdb::GeoPosition& exit, const std::filesystem::path& data_dir,
                                           const aircraft::Aircraft& ac);

struct PathInsertion {
    int inserted = 0;      // waypoints put in before straightening
    int missing = 0;       // path points with neither an intersection nor a VOR
    int removed = 0;       // intersections the straightening took out
    int unnamed_legs = 0;  // legs NEW_NAME.DAT has no victor record for
};
// Puts the path's points between the entry (at entry_index) and the exit,
// names every leg from the entry to the exit, and, unless keep_all,
// removes the intersections on straight stretches, keeping on each merged
// leg the largest MEA it replaces (unknown when one of them was unknown).
PathInsertion insertAirwayPath(Route& route, int entry_index, const AirwayPath& path, const AirwayGraph& g,
                               const AirwayNames& names, const std::filesystem::path& data_dir,
                               const aircraft::Aircraft& ac, bool keep_all, VictorObserver* obs = nullptr);

// Of two neighbours with the same identifier one is removed: the inserted
// one when the other was there before (`original` flags, by index), else
// the later; the kept waypoint takes the leg out of the pair. Returns how
// many were removed.
int removeDuplicateNeighbours(Route& route, std::vector<bool> original);

// Steps after a successful search: the path inserted after the entry at
// k + 1 (insertAirwayPath), every mark cleared and the duplicates of the
// snapped ends removed.
PathInsertion completeVictorRoute(Route& route, int k, const AirwayPath& path, const AirwayGraph& g,
                                  const AirwayNames& names, const std::filesystem::path& data_dir,
                                  const aircraft::Aircraft& ac, bool keep_all, VictorObserver* obs = nullptr);

// The whole command without its dialog: snapping (as `choice` says),
// search (widening from width_nm), insertion and duplicate removal on the
// marked pair. On anything but Built the route is as it was.
struct VictorBuild {
    enum class Outcome { Built, NoPair, NoAirways, NoEnds, NoPath, Cancelled };
    Outcome outcome = Outcome::NoPath;
    std::string problem;  // NoAirways: which file and why
    VictorEnds ends;
    AirwayPath path;
    PathInsertion insertion;
};
VictorBuild buildVictorRoute(Route& route, int width_nm, bool keep_all, const std::filesystem::path& data_dir,
                             const aircraft::Aircraft& ac, VictorObserver* obs = nullptr,
                             EndChoice choice = EndChoice::Nearest);

}  // namespace cw::route
