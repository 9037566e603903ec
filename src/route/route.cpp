#include "route/route.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "navdb/airway_records.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/numeric.h"

namespace cw::route {

using platform::ByteReader;
using platform::ByteWriter;

void writeWaypoint(ByteWriter& w, const RouteWaypoint& wp) {
    const size_t start = w.size();
    w.text(wp.ident, 6);
    w.i32(wp.lat_code);
    w.i32(wp.lon_code);
    w.i16(wp.selected);
    w.i16(wp.elevation_ft);
    w.i32(wp.altitude_ft);
    w.i16(wp.power1);
    w.i16(wp.power2);
    w.i16(wp.winds.isa_dev_c);
    for (int16_t s : wp.winds.speed_kt) w.i16(s);
    for (int16_t d : wp.winds.direction_deg) w.i16(d);
    for (int32_t l : wp.winds.level_ft) w.i32(l);
    w.text(wp.airway, 6);
    w.i32(wp.mea_ft);
    w.bytes(wp.reserved);
    w.i16(wp.landing);
    w.i16(wp.kind);
    w.i32(wp.ref_lat_code);
    w.i32(wp.ref_lon_code);
    w.i16(wp.magvar_deg_west);
    w.i16(wp.frequency);
    w.i32(wp.add_fuel_tenths);
    w.i16(wp.refuel);
    w.text(wp.name, 31);
    w.text(wp.second_name, 31);
    w.text(wp.short_code, 3);
    w.text(wp.code, 5);
    // Every text keeps its terminator: a text as long as its field is cut by one.
    auto& d = w.data();
    const size_t terminators[] = {5, 121, 182, 213, 216, 221};
    for (size_t off : terminators) d[start + off] = 0;
}

int limitWaypointValues(RouteWaypoint& wp) {
    int changed = 0;
    platform::limitField(wp.lat_code, 0, 180000, changed);
    platform::limitField(wp.lon_code, 0, 360000, changed);
    platform::limitField(wp.ref_lat_code, 0, 180000, changed);
    platform::limitField(wp.ref_lon_code, 0, 360000, changed);
    platform::limitField(wp.elevation_ft, kMinElevationFt, kMaxElevationFt, changed);
    platform::limitField(wp.altitude_ft, kMinElevationFt, kMaxAltitudeFt, changed);
    platform::limitField(wp.power1, 0, 10000, changed);
    platform::limitField(wp.power2, 0, 600, changed);
    platform::limitField(wp.winds.isa_dev_c, -60, 60, changed);
    for (auto& s : wp.winds.speed_kt) platform::limitField(s, 0, 500, changed);
    for (auto& d : wp.winds.direction_deg) platform::limitField(d, 0, 360, changed);
    for (auto& l : wp.winds.level_ft) platform::limitField(l, 0, kMaxAltitudeFt, changed);
    platform::limitField(wp.mea_ft, 0, kMaxAltitudeFt, changed);
    platform::limitField(wp.magvar_deg_west, -180, 180, changed);
    platform::limitField(wp.add_fuel_tenths, -1000000, 1000000, changed);
    return changed;
}

RouteWaypoint readWaypoint(ByteReader& r) {
    RouteWaypoint wp;
    wp.ident = r.cText(6);
    wp.lat_code = r.i32();
    wp.lon_code = r.i32();
    wp.selected = r.i16();
    wp.elevation_ft = r.i16();
    wp.altitude_ft = r.i32();
    wp.power1 = r.i16();
    wp.power2 = r.i16();
    wp.winds.isa_dev_c = r.i16();
    for (auto& s : wp.winds.speed_kt) s = r.i16();
    for (auto& d : wp.winds.direction_deg) d = r.i16();
    for (auto& l : wp.winds.level_ft) l = r.i32();
    wp.airway = r.cText(6);
    wp.mea_ft = r.i32();
    for (auto& b : wp.reserved) b = r.u8();
    wp.landing = r.i16();
    wp.kind = r.i16();
    wp.ref_lat_code = r.i32();
    wp.ref_lon_code = r.i32();
    wp.magvar_deg_west = r.i16();
    wp.frequency = r.i16();
    wp.add_fuel_tenths = r.i32();
    wp.refuel = r.i16();
    wp.name = r.cText(31);
    wp.second_name = r.cText(31);
    wp.short_code = r.cText(3);
    wp.code = r.cText(5);
    // Texts end at their field even when a foreign file left no terminator.
    auto cut = [](std::string& s, size_t n) {
        if (s.size() > n) s.resize(n);
    };
    cut(wp.ident, 5);
    cut(wp.airway, 5);
    cut(wp.name, 30);
    cut(wp.second_name, 30);
    cut(wp.short_code, 2);
    cut(wp.code, 4);
    return wp;
}

Route& currentRoute() {
    static Route route;
    return route;
}

void resetLegSettings(RouteWaypoint& wp, const aircraft::Aircraft& ac) {
    if (ac.basics.mode == aircraft::PerformanceMode::QuickPerformance) {
        wp.power1 = ac.defaults.power_pct;
    } else {
        wp.power1 = ac.defaults.rpm;
        wp.power2 = ac.defaults.mp_tenths;
    }
    wp.winds = WindsAloft{};
    wp.altitude_ft = ac.defaults.altitude_ft;
}

bool newWaypointDefaults(Route& route, int index, const WaypointSource& src, const aircraft::Aircraft& ac,
                         const std::filesystem::path& data_dir) {
    if (index < 0 || index >= kMaxWaypoints || index > route.count()) return false;
    if (index == route.count()) route.waypoints.emplace_back();
    RouteWaypoint& wp = route.waypoints[static_cast<size_t>(index)];
    wp = RouteWaypoint{};
    const navdb::NavRecord& rec = src.record;
    wp.ident = rec.ident.substr(0, 5);
    wp.lat_code = rec.position.lat_code;
    wp.lon_code = rec.position.lon_code;
    wp.kind = static_cast<int16_t>(rec.kind);
    wp.magvar_deg_west = src.magvar_deg_west;
    wp.frequency = src.frequency;
    resetLegSettings(wp, ac);
    if (wp.kind == kUserWaypoint) {
        wp.elevation_ft = src.elevation_ft;
        wp.power1 = 2400;
        wp.power2 = 220;
        wp.altitude_ft = static_cast<int32_t>(0.75 * ac.basics.max_altitude_ft);
        wp.second_name = rec.name.substr(0, 30);
    } else if (wp.kind == kAirport) {
        wp.elevation_ft = src.elevation_ft;
        wp.name = rec.name.substr(0, 30);
        wp.second_name = rec.city.substr(0, 30);
        wp.short_code = rec.state.substr(0, 2);
        wp.code = rec.country.substr(0, 4);
    } else if (wp.kind == kVor || wp.kind == kNdb) {
        wp.code = rec.country.substr(0, 4);  // which countries a route passes through
    }
    if (wp.kind == kVor) {
        lookupSegmentAirway(route, index, data_dir);
        if (index != route.count() - 1) lookupSegmentAirway(route, index + 1, data_dir);
    }
    return true;
}

namespace {

// The table compares identifiers over their first three characters, padded
// with blanks as the file pads them.
int compare3(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < 3; ++i) {
        unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

}  // namespace

void lookupSegmentAirway(Route& route, int index, const std::filesystem::path& data_dir) {
    if (index < 1 || index >= route.count()) return;
    RouteWaypoint& from = route.waypoints[static_cast<size_t>(index - 1)];
    const RouteWaypoint& to = route.waypoints[static_cast<size_t>(index)];
    if (!(from.kind & kVor)) return;
    // Mapped once and reused while unchanged: a victor route looks it up
    // for every VOR it puts in.
    auto file = platform::MappedFile::open(data_dir / std::string(navdb::kMeaTableFile.name));
    if (!file) return;
    const std::span<const uint8_t> bytes = file->bytes();
    const uint32_t n = static_cast<uint32_t>(bytes.size() / navdb::kMeaTableFile.record_bytes);
    if (n == 0) return;
    auto entryAt = [&](uint32_t p) -> std::optional<navdb::AirwaySegmentEntry> {
        if (p >= n) return std::nullopt;
        const size_t size = navdb::kMeaTableFile.record_bytes;
        ByteReader r(bytes.subspan(static_cast<size_t>(p) * size, size));
        auto e = navdb::decodeAirwaySegmentEntry(r);
        if (!r.ok()) return std::nullopt;
        return e;
    };
    // Binary search towards the first entry of the from identifier.
    uint32_t p = n / 2;
    uint32_t s = n / 2;
    while (s >= 2) {
        auto e = entryAt(std::min(p, n - 1));
        if (!e) return;
        s = (s + 1) / 2;
        if (compare3(e->from_ident, from.ident) < 0 && p < n) {
            p += s;
        } else {
            p = p >= s ? p - s : 0;
        }
    }
    p = std::min(p, n - 1);
    // The halving can stop one record past the first of its identifier (the
    // table's very first record when it holds 2^k or 2^k + 1): step back.
    while (p > 0) {
        auto before = entryAt(p - 1);
        if (!before || compare3(before->from_ident, from.ident) < 0) break;
        --p;
    }
    auto e = entryAt(p);
    while (e && compare3(e->from_ident, from.ident) < 0) e = entryAt(++p);
    while (e && compare3(e->from_ident, from.ident) == 0 && compare3(e->to_ident, to.ident) < 0) e = entryAt(++p);
    if (e && compare3(e->to_ident, to.ident) == 0 && compare3(e->from_ident, from.ident) == 0) {
        from.kind = static_cast<int16_t>(from.kind | kMeaKnown);
        from.airway = e->airway.substr(0, 5);
        from.mea_ft = e->mea_ft;
    }
}

std::string legName(const Route& route, size_t leg) {
    if (leg + 1 >= route.waypoints.size()) return {};
    return route.waypoints[leg].ident + "-" + route.waypoints[leg + 1].ident;
}

std::vector<std::string> routeCountries(const Route& route) {
    std::vector<std::string> out;
    for (const auto& wp : route.waypoints) {
        std::string c = wp.code;
        while (!c.empty() && c.back() == ' ') c.pop_back();
        if (!c.empty() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

std::string countriesText(const Route& route) {
    const auto countries = routeCountries(route);
    if (countries.size() < 2) return {};
    std::string s = "Countries:";
    for (size_t i = 0; i < countries.size(); ++i) s += (i ? ", " : " ") + countries[i];
    return s;
}

void flipRoute(Route& route, const aircraft::Aircraft& ac) {
    const int n = route.count();
    if (n == 0) return;
    std::reverse(route.waypoints.begin(), route.waypoints.end());
    for (int i = 1; i < n; ++i) {
        RouteWaypoint& prev = route.waypoints[static_cast<size_t>(i - 1)];
        RouteWaypoint& cur = route.waypoints[static_cast<size_t>(i)];
        // The MEA-known bit belongs to the leg as much as its airway and MEA:
        // left behind, the reversed legs would read as direct.
        prev.airway = cur.airway;
        prev.mea_ft = cur.mea_ft;
        prev.kind = static_cast<int16_t>((prev.kind & ~kMeaKnown) | (cur.kind & kMeaKnown));
        resetLegSettings(cur, ac);
    }
    RouteWaypoint& last = route.waypoints.back();
    last.airway.clear();
    last.mea_ft = 0;
    last.kind = last.baseKind();
}

void prepareRouteForComputation(Route& route) {
    if (route.waypoints.empty()) return;
    RouteWaypoint& first = route.waypoints.front();
    if (first.isAirportOrUser()) first.altitude_ft = first.elevation_ft;
    RouteWaypoint& last = route.waypoints.back();
    if (last.isAirportOrUser()) last.landing = kLands;
}

// --- Route files ----------------------------------------------------------

std::vector<uint8_t> encodeRouteFile(const RouteFile& file, const aircraft::FlightLoading* loading) {
    ByteWriter w;
    w.f32(file.chart.top);
    w.f32(file.chart.bottom);
    w.f32(file.chart.left);
    w.f32(file.chart.right);
    const size_t n = std::min<size_t>(file.waypoints.size(), kMaxWaypoints);
    w.i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) writeWaypoint(w, file.waypoints[i]);
    w.i16(file.reserved_word);
    aircraft::writeIdentity(w, file.identity);
    if (loading) {
        aircraft::writeLoadingBlock(w, *loading);
    } else {
        w.bytes(file.loading_block);  // carried as read
    }
    return std::move(w.data());
}

RouteFile decodeRouteFile(std::span<const uint8_t> bytes, RouteFileDamage& damage) {
    damage = RouteFileDamage{};
    RouteFile file;
    ByteReader r(bytes);
    file.chart.top = r.f32();
    file.chart.bottom = r.f32();
    file.chart.left = r.f32();
    file.chart.right = r.f32();
    const int16_t count = r.i16();
    if (!r.ok()) {
        damage.damaged = true;
        damage.what = "the file is too short to be a route";
        return file;
    }
    damage.claimed_count = count;
    if (count < 0) {
        // Nothing after a negative count can be trusted.
        damage.damaged = true;
        damage.what = "the file claims " + std::to_string(count) + " waypoints";
        return file;
    }
    const int wanted = std::clamp<int>(count, 0, kMaxWaypoints);
    int limited = 0;
    for (int i = 0; i < wanted; ++i) {
        if (r.remaining() < kWaypointBytes) break;
        file.waypoints.push_back(readWaypoint(r));
        limited += limitWaypointValues(file.waypoints.back());
    }
    if (limited > 0) {
        damage.damaged = true;
        damage.what = std::to_string(limited) + " values beyond what a flight can have were limited";
    }
    if (count > kMaxWaypoints) {
        damage.damaged = true;
        damage.what = "the file claims " + std::to_string(count) + " waypoints";
        // Skip the records that do not fit, if they are there at all.
        r.skip(std::min(r.remaining(), static_cast<size_t>(count - kMaxWaypoints) * kWaypointBytes));
    }
    if (static_cast<int>(file.waypoints.size()) < wanted) {
        damage.damaged = true;
        damage.what = "the file ends after " + std::to_string(file.waypoints.size()) + " of " +
                      std::to_string(count) + " waypoints";
        return file;
    }
    if (r.remaining() >= 2 + aircraft::kIdentityBytes) {
        file.reserved_word = r.i16();
        file.identity = aircraft::readIdentity(r);
        file.has_identity = r.ok();
    } else {
        damage.damaged = true;
        if (damage.what.empty()) damage.what = "the file ends before the aircraft identity";
        return file;
    }
    const size_t rest = r.remaining();
    if (rest > 0 && r.ok()) {
        auto bytes_left = r.bytes(rest);
        file.loading_block = std::move(bytes_left);
    }
    return file;
}

std::string withDefaultExtension(std::string_view name, std::string_view ext) {
    std::string s(name);
    if (s.find('.') == std::string::npos) s += ext;
    return s;
}

Result<RouteFile> readRouteFile(const std::filesystem::path& path, RouteFileDamage& damage) {
    std::string problem;
    auto bytes = platform::readWholeFile(path, platform::kMaxInputBytes, &problem);
    if (!bytes) return Error{ErrorKind::RouteMissing, problem.empty() ? path.string() + " does not exist" : problem};
    return decodeRouteFile(*bytes, damage);
}

Status writeRouteFile(const std::filesystem::path& path, const RouteFile& file, const aircraft::FlightLoading* loading) {
    // Never between the read and the write of another program changing it.
    const platform::UpdateLock lock(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    if (platform::writeFileAtomically(path, encodeRouteFile(file, loading))) return {};
    return Error{ErrorKind::Failed, "The route could not be saved to " + path.string() + "; the old file is unchanged."};
}

RouteFile routeFileFrom(const Route& route, ChartEdges chart, const aircraft::AircraftIdentity& id) {
    RouteFile f;
    f.chart = chart;
    f.waypoints = route.waypoints;
    f.reserved_word = route.reserved_word;
    f.identity = id;
    f.has_identity = true;
    return f;
}

int appendWaypoints(Route& route, const RouteFile& file) {
    int dropped = 0;
    for (const RouteWaypoint& wp : file.waypoints) {
        if (route.count() >= kMaxWaypoints) {
            ++dropped;
            continue;
        }
        route.waypoints.push_back(wp);
    }
    return dropped;
}

bool backupRoute(const Route& route, const std::filesystem::path& dir) {
    ByteWriter w;
    w.i16(static_cast<int16_t>(route.count()));
    for (const auto& wp : route.waypoints) writeWaypoint(w, wp);
    return platform::writeFileAtomically(dir / kUndoFileName, w.data());
}

bool restoreRoute(Route& route, const std::filesystem::path& dir) {
    auto bytes = platform::readWholeFile(dir / kUndoFileName);
    if (!bytes) return false;
    ByteReader r(*bytes);
    const int16_t n = r.i16();
    if (!r.ok() || n < 0 || n > kMaxWaypoints || r.remaining() < static_cast<size_t>(n) * kWaypointBytes)
        return false;
    std::vector<RouteWaypoint> wps;
    for (int i = 0; i < n; ++i) {
        wps.push_back(readWaypoint(r));
        (void)limitWaypointValues(wps.back());
    }
    route.waypoints = std::move(wps);
    return true;
}

}  // namespace cw::route
