#include "sqlite_peer.h"

#include <sqlite3.h>

#include <stdexcept>

#include "navdb/nav_record.h"
#include "navdb/reader.h"
#include "navdb/records.h"

using namespace cw::navdb;

struct SqlitePeer::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* by_ident = nullptr;
    sqlite3_stmt* by_name = nullptr;
    sqlite3_stmt* by_name_exact = nullptr;
    sqlite3_stmt* band = nullptr;
    sqlite3_stmt* box_count = nullptr;
    sqlite3_stmt* box_rows = nullptr;

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        return s;
    }
    // Rows of a statement whose columns are kind, ident, name, city, state, country, lat, lon.
    std::vector<PeerRow> rows(sqlite3_stmt* s) {
        std::vector<PeerRow> out;
        rowsInto(s, out);
        return out;
    }
    void rowsInto(sqlite3_stmt* s, std::vector<PeerRow>& out) {
        out.clear();
        auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(s, 0), text(1), text(2), text(3), text(4), text(5),
                           sqlite3_column_int(s, 6), sqlite3_column_int(s, 7)});
        sqlite3_reset(s);
    }
};

namespace {

// The upper end of a prefix range: "SEA" -> "SEB".
std::string after(std::string key) {
    while (!key.empty() && static_cast<unsigned char>(key.back()) == 0xFF) key.pop_back();
    if (!key.empty()) key.back() = static_cast<char>(key.back() + 1);
    return key;
}

void bindRange(sqlite3_stmt* s, const std::string& key, std::string& hi) {
    hi = after(key);
    sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, hi.c_str(), static_cast<int>(hi.size()), SQLITE_STATIC);
}

void bindWindow(sqlite3_stmt* s, int32_t bottom, int32_t top, int32_t right, int32_t left) {
    sqlite3_bind_int(s, 1, bottom);
    sqlite3_bind_int(s, 2, top);
    sqlite3_bind_int(s, 3, right);
    sqlite3_bind_int(s, 4, left);
}

}  // namespace

SqlitePeer::SqlitePeer(const std::filesystem::path& dir) : impl_(std::make_unique<Impl>()) {
    if (sqlite3_open(":memory:", &impl_->db) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    impl_->exec(
        "CREATE TABLE wpt(id INTEGER PRIMARY KEY, kind INTEGER, ident TEXT, name TEXT, city TEXT, state TEXT, "
        "country TEXT, lat INTEGER, lon INTEGER);"
        "CREATE TABLE names(name TEXT, wpt INTEGER);");
    impl_->exec("BEGIN");
    sqlite3_stmt* ins = impl_->prepare("INSERT INTO wpt(kind, ident, name, city, state, country, lat, lon) "
                                       "VALUES(?,?,?,?,?,?,?,?)");
    sqlite3_stmt* ins_name = impl_->prepare("INSERT INTO names(name, wpt) VALUES(?,?)");
    auto add = [&](int kind, const std::string& ident, const std::string& name, const std::string& city,
                   const std::string& state, const std::string& country, GeoPosition p) {
        sqlite3_bind_int(ins, 1, kind);
        sqlite3_bind_text(ins, 2, ident.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, city.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, state.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, country.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 7, p.lat_code);
        sqlite3_bind_int(ins, 8, p.lon_code);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        ++rows_;
        return sqlite3_last_insert_rowid(impl_->db);
    };
    auto names = NavFile::open(dir, kNamesFile);
    if (auto apts = NavFile::open(dir, kAptFile)) {
        std::vector<int64_t> row_of(apts->count() + 1, 0);
        for (uint32_t i = 0; i < apts->count(); ++i)
            if (auto a = decodeAs(apts->viewAt(i), decodeAptRecord))
                row_of[i + 1] = add(kKindAirport, a->ident, names ? nameEntry(*names, a->name_entry) : "",
                                    names ? nameEntry(*names, a->city_entry) : "", a->state, a->country, a->position);
        // The name index: every NAMES.DAT entry (names, cities, identifiers).
        if (names)
            for (uint32_t i = 0; i < names->count(); ++i)
                if (auto e = decodeAs(names->viewAt(i), decodeNamesEntry); e && e->apt_record < row_of.size()) {
                    sqlite3_bind_text(ins_name, 1, e->name.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(ins_name, 2, row_of[e->apt_record]);
                    sqlite3_step(ins_name);
                    sqlite3_reset(ins_name);
                }
    }
    if (auto f = NavFile::open(dir, kVhfFile))
        while (auto v = decodeAs(f->nextView(), decodeVhfRecord))
            add(kKindVor, v->ident, "VOR Waypoint", "", v->state, v->country, v->position);
    if (auto f = NavFile::open(dir, kNdbFile))
        while (auto n = decodeAs(f->nextView(), decodeNdbRecord))
            add(kKindNdb, n->ident, "NDB Waypoint", "", n->state, n->country, n->position);
    if (auto f = NavFile::open(dir, kEwpFile))
        while (auto e = decodeAs(f->nextView(), decodeEwpRecord))
            add(kKindIntersection, e->ident, "Intersection", "", "", "", e->position);
    sqlite3_finalize(ins);
    sqlite3_finalize(ins_name);
    impl_->exec("COMMIT");
    impl_->exec("CREATE INDEX wpt_ident ON wpt(ident); CREATE INDEX names_name ON names(name);"
                "CREATE INDEX wpt_lat ON wpt(kind, lat); ANALYZE;");
    // The chart window's peer: an R*Tree of the airports' positions (each box
    // a single point), joined to their rows for a fetch.
    impl_->exec("CREATE VIRTUAL TABLE apt_box USING rtree_i32(id, lat0, lat1, lon0, lon1);"
                "INSERT INTO apt_box SELECT id, lat, lat, lon, lon FROM wpt WHERE kind = 1;");
    impl_->box_count = impl_->prepare(
        "SELECT count(*) FROM apt_box WHERE lat0 > ?1 AND lat1 < ?2 AND lon0 > ?3 AND lon1 < ?4");
    impl_->box_rows = impl_->prepare(
        "SELECT w.kind, w.ident, w.name, w.city, w.state, w.country, w.lat, w.lon FROM apt_box b "
        "JOIN wpt w ON w.id = b.id WHERE b.lat0 > ?1 AND b.lat1 < ?2 AND b.lon0 > ?3 AND b.lon1 < ?4");
    impl_->by_ident = impl_->prepare(
        "SELECT kind, ident, name, city, state, country, lat, lon FROM wpt WHERE ident >= ?1 AND ident < ?2 "
        "ORDER BY ident LIMIT 380");
    // The five-kind search's airports: the names equal to the key, and the
    // first name above it (in NAMES.DAT order) when it contains the key,
    // each airport once.
    impl_->by_name_exact = impl_->prepare(
        "SELECT DISTINCT w.kind, w.ident, w.name, w.city, w.state, w.country, w.lat, w.lon FROM names n "
        "JOIN wpt w ON w.id = n.wpt WHERE n.name = ?1 OR (n.rowid = (SELECT rowid FROM names WHERE name > ?1 "
        "ORDER BY name, rowid LIMIT 1) AND instr(n.name, ?1) > 0) LIMIT 380");
    impl_->by_name = impl_->prepare(
        "SELECT DISTINCT w.kind, w.ident, w.name, w.city, w.state, w.country, w.lat, w.lon FROM names n "
        "JOIN wpt w ON w.id = n.wpt WHERE n.name >= ?1 AND n.name < ?2 LIMIT 380");
    impl_->band = impl_->prepare(
        "SELECT count(*) FROM wpt WHERE kind = 1 AND lat > ?1 AND lat < ?2 AND lon > ?3 AND lon < ?4");
}

SqlitePeer::~SqlitePeer() {
    sqlite3_finalize(impl_->by_ident);
    sqlite3_finalize(impl_->by_name);
    sqlite3_finalize(impl_->by_name_exact);
    sqlite3_finalize(impl_->band);
    sqlite3_finalize(impl_->box_count);
    sqlite3_finalize(impl_->box_rows);
    sqlite3_close(impl_->db);
}

std::vector<PeerRow> SqlitePeer::identifierSearch(const std::string& key) {
    sqlite3_bind_text(impl_->by_name_exact, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::vector<PeerRow> out = impl_->rows(impl_->by_name_exact);
    std::string hi2;
    bindRange(impl_->by_ident, key, hi2);
    for (auto& r : impl_->rows(impl_->by_ident))
        if (r.kind != kKindAirport) out.push_back(std::move(r));  // airports came by the name index
    return out;
}

std::vector<PeerRow> SqlitePeer::nameSearch(const std::string& key) {
    std::string hi;
    bindRange(impl_->by_name, key, hi);
    return impl_->rows(impl_->by_name);
}

size_t SqlitePeer::airportsInBand(int32_t bottom, int32_t top, int32_t right, int32_t left) {
    bindWindow(impl_->band, bottom, top, right, left);
    size_t n = sqlite3_step(impl_->band) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int(impl_->band, 0)) : 0;
    sqlite3_reset(impl_->band);
    return n;
}

size_t SqlitePeer::airportsInWindowCount(int32_t bottom, int32_t top, int32_t right, int32_t left) {
    bindWindow(impl_->box_count, bottom, top, right, left);
    size_t n = sqlite3_step(impl_->box_count) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int(impl_->box_count, 0)) : 0;
    sqlite3_reset(impl_->box_count);
    return n;
}

void SqlitePeer::airportsInWindow(int32_t bottom, int32_t top, int32_t right, int32_t left, std::vector<PeerRow>& out) {
    bindWindow(impl_->box_rows, bottom, top, right, left);
    impl_->rowsInto(impl_->box_rows, out);
}
