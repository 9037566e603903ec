#include "navdb/search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>

#include "navdb/reader.h"
#include "navdb/records.h"
#include "platform/mapped_file.h"

namespace cw::navdb {

bool SearchResults::append(NavRecord rec) {
    if (records_.size() >= kMaxSearchResults) {
        full_ = true;
        return false;
    }
    records_.push_back(std::move(rec));
    return true;
}

namespace {

bool contains(const std::string& text, std::string_view key) { return text.find(key) != std::string::npos; }

// The text field at `offset`, `width` bytes cut at the first NUL, as the
// decoders read it, unscrambled with `mask`, upper-cased when `fold`, and
// with trailing blanks dropped when `trim`; decoded into `buf` in place.
std::string_view fieldText(std::span<const uint8_t> rec, size_t offset, size_t width, uint8_t mask, bool fold,
                           bool trim, char* buf) {
    size_t n = 0;
    while (n < width) {
        char c = static_cast<char>(rec[offset + n] ^ mask);
        if (c == '\0') break;
        buf[n++] = fold ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    while (trim && n > 0 && buf[n - 1] == ' ') --n;
    return {buf, n};
}

bool beginsWith(std::string_view text, std::string_view key) {
    return text.size() >= key.size() && text.compare(0, key.size(), key) == 0;
}

}  // namespace

void searchAirportsByName(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out) {
    platform::ReadScope scope;
    if (key.empty() || out.full()) return;
    auto names = NavFile::open(data_dir, kNamesFile);
    auto apts = NavFile::open(data_dir, kAptFile);
    if (!names || !apts) return;
    names->seek(searchSortedIndex(*names, key));
    while (auto entry = decodeAs(names->nextView(), decodeNamesEntry)) {
        // The first entry sorting above the key is the last one tested.
        const bool last = key < std::string_view(entry->name);
        if (contains(entry->name, key)) {
            auto apt = decodeAs(recordView(*apts, entry->apt_record), decodeAptRecord);
            const auto& list = out.records();
            bool seen = apt && std::any_of(list.begin(), list.end(), [&](const NavRecord& r) {
                            return r.kind == kKindAirport && r.position == apt->position;
                        });
            if (apt && !seen) {
                std::string city = nameEntry(*names, apt->city_entry);
                std::string name = nameEntry(*names, apt->name_entry);
                if (!out.append(makeNavRecord(apt->position, kKindAirport, apt->ident, city, apt->state,
                                              apt->country, name)))
                    return;
            }
        }
        if (last) break;
    }
}

namespace {

// VORs and intersections: consecutive index entries from the first one not
// below the key, while the identifier contains the key.
template <class Record>
void searchByIdent(const std::filesystem::path& data_dir, std::string_view key, const FileLayout& index_layout,
                   const FileLayout& data_layout, Record (*decode)(ByteReader&),
                   NavRecord (*convert)(const Record&), SearchResults& out) {
    platform::ReadScope scope;
    if (key.empty() || out.full()) return;
    auto index = NavFile::open(data_dir, index_layout);
    auto data = NavFile::open(data_dir, data_layout);
    if (!index || !data) return;
    index->seek(searchSortedIndex(*index, key));
    while (auto entry = decodeAs(index->nextView(), decodeIndexEntry)) {
        if (!contains(entry->ident, key)) break;
        auto rec = decodeAs(recordView(*data, entry->record), decode);
        if (!rec) continue;  // an index entry naming no record
        if (!out.append(convert(*rec))) return;
    }
}

NavRecord fromVhf(const VhfRecord& v) {
    return makeNavRecord(v.position, kKindVor, v.ident, "", v.state, v.country, "VOR Waypoint");
}
NavRecord fromEwp(const EwpRecord& e) {
    return makeNavRecord(e.position, kKindIntersection, e.ident, "", "", "", "Intersection");
}

}  // namespace

void searchVorsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out) {
    searchByIdent(data_dir, key, kNameVhfFile, kVhfFile, decodeVhfRecord, fromVhf, out);
}

void searchIntersectionsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out) {
    searchByIdent(data_dir, key, kNameIntFile, kEwpFile, decodeEwpRecord, fromEwp, out);
}

namespace {

// NDB.DAT has no identifier index: one is made in memory for each version
// of the file (a change on disk maps a new view, or raises the view's
// generation), so that a search is a binary search instead of a scan of
// every record. Entries are in identifier order, file order among equals.
struct NdbIdentIndex {
    struct Entry {
        std::array<char, kNdbIdentBytes> ident;  // unscrambled, NULs kept
        uint32_t record;
    };
    std::shared_ptr<const platform::MappedFile> mapping;  // held, so that no other view can take its address
    uint64_t generation = 0;
    std::vector<Entry> entries;
};

std::mutex g_ndb_index_mutex;
NdbIdentIndex g_ndb_index;

const NdbIdentIndex& ndbIdentIndex(const NavFile& ndbs) {
    if (g_ndb_index.mapping == ndbs.mapping() && g_ndb_index.generation == ndbs.mapping()->generation())
        return g_ndb_index;
    g_ndb_index.mapping = ndbs.mapping();
    g_ndb_index.generation = ndbs.mapping()->generation();
    g_ndb_index.entries.clear();
    const auto all = ndbs.allRecords();
    const size_t size = kNdbFile.record_bytes;
    g_ndb_index.entries.reserve(all.size() / size);
    for (size_t at = 0; at + size <= all.size(); at += size) {
        NdbIdentIndex::Entry e;
        for (size_t k = 0; k < kNdbIdentBytes; ++k) e.ident[k] = static_cast<char>(all[at + k] ^ kScrambleByte);
        e.record = static_cast<uint32_t>(at / size);
        g_ndb_index.entries.push_back(e);
    }
    std::stable_sort(g_ndb_index.entries.begin(), g_ndb_index.entries.end(),
                     [](const auto& a, const auto& b) { return a.ident < b.ident; });
    return g_ndb_index;
}

}  // namespace

void searchNdbsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out) {
    platform::ReadScope scope;
    if (key.empty() || out.full()) return;
    auto ndbs = NavFile::open(data_dir, kNdbFile);
    if (!ndbs) return;
    // The identifier (up to 4 characters, cut at a NUL) begins with the key;
    // a longer key matches none. Matches are decoded in file order.
    if (key.size() > kNdbIdentBytes) return;
    std::vector<uint32_t> matches;
    {
        std::lock_guard lock(g_ndb_index_mutex);
        const auto& entries = ndbIdentIndex(*ndbs).entries;
        const size_t n = key.size();
        auto first = std::lower_bound(entries.begin(), entries.end(), key, [n](const auto& e, std::string_view k) {
            return std::memcmp(e.ident.data(), k.data(), n) < 0;
        });
        for (auto it = first; it != entries.end() && std::memcmp(it->ident.data(), key.data(), n) == 0; ++it)
            matches.push_back(it->record);
    }
    std::sort(matches.begin(), matches.end());
    for (uint32_t record : matches) {
        auto n = decodeAs(ndbs->viewAt(record), decodeNdbRecord);
        if (!n) return;
        // Later matches could only land in the overwritten slot.
        if (!out.append(makeNavRecord(n->position, kKindNdb, n->ident, "", n->state, n->country, "NDB Waypoint")))
            return;
    }
}

void searchUserWaypoints(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out) {
    platform::ReadScope scope;
    if (key.empty() || out.full()) return;
    auto users = NavFile::open(data_dir, kUserFile);
    if (!users) return;
    // Name and identifier are tested in place, in index-key form; only
    // matches are decoded.
    char name_buf[kUserNameChars], ident_buf[kUserIdentChars];
    for (auto bytes = users->nextView(); !bytes.empty(); bytes = users->nextView()) {
        auto name = fieldText(bytes, kUserNameOffset, kUserNameChars, 0, true, true, name_buf);
        auto ident = fieldText(bytes, kUserIdentOffset, kUserIdentChars, 0, true, true, ident_buf);
        if (!beginsWith(name, key) && !beginsWith(ident, key)) continue;
        auto u = decodeAs(bytes, decodeUserRecord);
        if (!u) return;
        if (!out.append(makeNavRecord(packedToGeo(u->position), kKindUser, u->ident, "", "", "", u->name))) return;
    }
}

std::vector<NavRecord> searchWaypoints(const std::filesystem::path& data_dir, std::string_view text) {
    // One operation: the files are checked for changes once, not per kind.
    platform::ReadScope scope;
    const std::string key = indexKey(text);
    if (key.empty()) return {};
    SearchResults out;
    searchAirportsByName(data_dir, key, out);
    searchVorsByIdent(data_dir, key, out);
    searchNdbsByIdent(data_dir, key, out);
    searchIntersectionsByIdent(data_dir, key, out);
    searchUserWaypoints(data_dir, key, out);
    return std::move(out.records());
}

std::vector<GeoPosition> locateMatches(const std::filesystem::path& data_dir, std::string_view text) {
    platform::ReadScope scope;
    const std::string key = indexKey(text.substr(0, 30));
    std::vector<GeoPosition> located;
    if (key.empty()) return located;
    auto keep = [&](GeoPosition p) {
        if (located.size() < kMaxLocated) located.push_back(p);
    };

    auto names = NavFile::open(data_dir, kNamesFile);
    auto apts = NavFile::open(data_dir, kAptFile);
    if (names && apts) {
        std::set<uint16_t> seen;  // APT.DAT records already located
        names->seek(searchSortedIndex(*names, key, NamesProbe::kLocate));
        while (auto entry = decodeAs(names->nextView(), decodeNamesEntry)) {
            if (contains(entry->name, key) && seen.insert(entry->apt_record).second) {
                if (auto apt = decodeAs(recordView(*apts, entry->apt_record), decodeAptRecord)) keep(apt->position);
            }
            if (key < std::string_view(entry->name)) break;
        }
    }
    if (key.size() == 3) {
        auto index = NavFile::open(data_dir, kNameVhfFile);
        auto vhf = NavFile::open(data_dir, kVhfFile);
        if (index && vhf) {
            // Only VORs are located; another facility may share the identifier.
            index->seek(searchSortedIndex(*index, key));
            while (auto entry = decodeAs(index->nextView(), decodeIndexEntry)) {
                if (entry->ident != key) break;
                auto v = decodeAs(recordView(*vhf, entry->record), decodeVhfRecord);
                if (v && v->facility == 'V') {
                    keep(v->position);
                    break;
                }
            }
        }
    }
    return located;
}

}  // namespace cw::navdb
