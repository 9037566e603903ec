// Every search over a few hundred keys on the bundled database (plus a
// USER.DAT of our own) gives exactly the results, in exactly the order, that
// the reader gave before its reads were reworked: the digests in
// data/search_digests.txt were recorded from that reader. Keys come from the
// files themselves (identifier and name prefixes, inner pieces of names) and
// from a fixed random stream, so hits, misses, full result lists and the
// index edges are all exercised.
//
// CIRRO_RECORD_SEARCH_DIGESTS=FILE writes the digests instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "navdb/reader.h"
#include "navdb/search.h"
#include "temp_dir.h"

using namespace cw::navdb;

namespace {

const std::filesystem::path kBundled = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
const std::filesystem::path kDigests = std::filesystem::path(CIRRO_TEST_DATA_DIR) / "navdb/data/search_digests.txt";

uint64_t fnv(uint64_t h, std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xff) * 1099511628211ull;  // field separator
}

std::string digest(const std::vector<NavRecord>& recs, const std::vector<GeoPosition>& located) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& r : recs) {
        for (const std::string& f : {std::to_string(r.kind), r.ident, r.city, r.state, r.country, r.name,
                                     std::to_string(r.position.lat_code), std::to_string(r.position.lon_code)})
            h = fnv(h, f);
    }
    h = fnv(h, "|");
    for (const auto& p : located) h = fnv(fnv(h, std::to_string(p.lat_code)), std::to_string(p.lon_code));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%zu %zu %016llx", recs.size(), located.size(), static_cast<unsigned long long>(h));
    return buf;
}

// A database folder of links to the bundled files and a USER.DAT of 60
// waypoints whose names and identifiers overlap the keys.
void makeDatabase(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(kBundled))
        std::filesystem::create_symlink(e.path(), dir / e.path().filename());
    std::vector<UserRecord> users;
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        UserRecord u;
        u.name = (i % 3 == 0 ? "Sea farm " : i % 3 == 1 ? "ORCHARD " : "bfk strip ") + std::to_string(i);
        // Drawn one statement at a time: the order of a single expression's
        // draws is the compiler's choice. (These digests were recorded with
        // the second letter drawn first.)
        const char second = static_cast<char>('A' + rng() % 26);
        const char first = static_cast<char>('A' + rng() % 26);
        u.ident = std::string{first, second} + std::to_string(i % 10);
        u.position.lat_deg = static_cast<uint8_t>(30 + rng() % 20);
        u.position.lon_deg = static_cast<uint8_t>(80 + rng() % 40);
        u.position.lat_min = static_cast<int8_t>(rng() % 60);
        users.push_back(u);
    }
    auto image = fileImage(kUserFile, 0, users, encodeUserRecord);
    std::ofstream(dir / "USER.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

std::vector<std::string> keys() {
    std::vector<std::string> out = {"KSEA", "SEA", "BFK", "ORD", "SEATTLE", "SAN", "S", "K", "A", "Z", "ZZZZZ",
                                    "0", "SEA FARM", "ORCHARD 1", "LONDON", "SPRINGFIELD", "DUKKY", "ZLS"};
    std::mt19937 rng(20240601);
    auto take = [&](const FileLayout& layout, int n, auto keyOf) {
        auto f = NavFile::open(kBundled, layout);
        if (!f || f->count() == 0) return;
        for (int i = 0; i < n; ++i) {
            std::string k = keyOf(f->at(static_cast<uint32_t>(rng() % f->count())));
            if (k.empty()) continue;
            size_t from = rng() % 4 == 0 ? rng() % k.size() : 0;
            out.push_back(k.substr(from, 1 + rng() % (k.size() - from)));
        }
    };
    auto ident = [](auto bytes) { return decodeAs(bytes, decodeIndexEntry).value_or(IndexEntry{}).ident; };
    take(kNameVhfFile, 70, ident);
    take(kNameIntFile, 90, ident);
    take(kNdbFile, 40, [](auto bytes) { return decodeAs(bytes, decodeNdbRecord).value_or(NdbRecord{}).ident; });
    take(kNamesFile, 100, [](auto bytes) { return decodeAs(bytes, decodeNamesEntry).value_or(NamesEntry{}).name; });
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    for (int i = 0; i < 60; ++i) {
        std::string k;
        for (size_t n = 1 + rng() % 5; n > 0; --n) k.push_back(alphabet[rng() % (alphabet.size() - (k.empty()))]);
        out.push_back(k);
    }
    return out;
}

}  // namespace

TEST(SearchGolden, EverySearchGivesTheRecordedResults) {
    if (!std::filesystem::exists(kBundled / "APT.DAT")) GTEST_SKIP() << "no bundled database in " << kBundled;
    cw::test::TempDir tmp;
    makeDatabase(tmp.path());
    std::map<std::string, std::string> now;
    for (const auto& k : keys()) now[k] = digest(searchWaypoints(tmp.path(), k), locateMatches(tmp.path(), k));
    ASSERT_GE(now.size(), 300u);

    if (const char* record = std::getenv("CIRRO_RECORD_SEARCH_DIGESTS")) {
        std::ofstream out(record);
        for (const auto& [k, d] : now) out << k << '\t' << d << '\n';
        GTEST_SKIP() << "recorded " << now.size() << " digests in " << record;
    }
    std::ifstream in(kDigests);
    ASSERT_TRUE(in) << kDigests;
    std::map<std::string, std::string> recorded;
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) recorded[line.substr(0, tab)] = line.substr(tab + 1);
    }
    ASSERT_EQ(recorded.size(), now.size());
    for (const auto& [k, d] : now) EXPECT_EQ(recorded[k], d) << "key \"" << k << "\"";
}
