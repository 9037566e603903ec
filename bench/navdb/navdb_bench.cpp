// Times the navigation database's three hot paths and counts the records
// each reads: an identifier search (the five kind searches for a three-letter
// text), an airport name search, and the airports of one chart window read
// through the latitude band seek.
//
//   bench_navdb [--data=DIR] [--ident=ID] [--name=NAME] [--queries=A,B,…] [benchmark options]
//
// Built with SQLite, each search runs beside its peer: the same records in
// an in-memory SQLite table with indices on identifier and name
// (sqlite_peer.h), asked the same question. --queries lists the texts of
// the five-kind identifier search (default: KSEA, SEA, BFK, DUKKY and an
// unknown identifier).
//
// Without --data (or CIRRO_NAVDB_DIR) a synthetic database is generated in a
// temporary directory: 20,000 airports with 40,000 name entries, 4,000 VORs,
// 8,000 NDBs and 60,000 intersections spread over the continental US.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <cstdio>

#include <unistd.h>

#include "navdb/reader.h"
#include "navdb/records.h"
#include "navdb/search.h"
#include "platform/mapped_file.h"
#ifdef CIRRO_BENCH_SQLITE
#include "sqlite_peer.h"
#endif

using namespace cw::navdb;
namespace platform = cw::platform;

namespace {

std::filesystem::path g_dir;
std::string g_ident = "SFO";
std::string g_name = "SPRINGFIELD";
std::vector<std::string> g_queries = {"KSEA", "SEA", "BFK", "DUKKY", "QXZQJ"};
#ifdef CIRRO_BENCH_SQLITE
std::unique_ptr<SqlitePeer> g_peer;
#endif

template <class R>
void write(const std::filesystem::path& dir, const FileLayout& layout, const std::vector<R>& recs,
           void (*encode)(ByteWriter&, const R&)) {
    auto image = fileImage(layout, 1, recs, encode);
    std::ofstream(dir / std::string(layout.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

std::string ident(std::mt19937& rng, size_t len) {
    std::string s;
    for (size_t i = 0; i < len; ++i) s.push_back(static_cast<char>('A' + rng() % 26));
    return s;
}

GeoPosition usPosition(std::mt19937& rng) {
    return {static_cast<int32_t>(115000 + rng() % 25000), static_cast<int32_t>(245000 + rng() % 60000)};
}

std::filesystem::path makeSyntheticDatabase() {
    auto dir = std::filesystem::temp_directory_path() / ("cirro-bench-navdb-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937 rng(42);

    const int kAirports = 20000;
    std::vector<AptRecord> apts(kAirports);
    for (auto& a : apts) {
        a.position = usPosition(rng);
        a.ident = "K" + ident(rng, 3);
        a.longest_rwy_hundreds_ft = static_cast<int16_t>(20 + rng() % 100);
    }
    std::sort(apts.begin(), apts.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
    // Each airport under its own name and its city's; one city name in 60
    // is SPRINGFIELD-like, shared by a handful of airports.
    std::vector<NamesEntry> names;
    for (int i = 0; i < kAirports; ++i) {
        names.push_back({ident(rng, 5 + rng() % 10) + " FIELD", static_cast<uint16_t>(i + 1)});
        names.push_back({i % 60 == 0 ? g_name : ident(rng, 4 + rng() % 12), static_cast<uint16_t>(i + 1)});
    }
    std::sort(names.begin(), names.end(), [](auto& x, auto& y) { return x.name < y.name; });
    for (uint32_t n = 0; n < names.size(); ++n) {
        auto& a = apts[names[n].apt_record - 1];
        (a.name_entry == 0 ? a.name_entry : a.city_entry) = static_cast<uint16_t>(n + 1);
    }
    write(dir, kAptFile, apts, encodeAptRecord);
    write(dir, kNamesFile, names, encodeNamesEntry);

    std::vector<VhfRecord> vors(4000);
    for (size_t i = 0; i < vors.size(); ++i)
        vors[i] = {usPosition(rng), i == 0 ? g_ident : ident(rng, 3), "11300", 'V', 'L', "E10", "XX", "USA"};
    std::sort(vors.begin(), vors.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
    std::vector<IndexEntry> vor_index;
    for (size_t i = 0; i < vors.size(); ++i) vor_index.push_back({vors[i].ident, static_cast<uint16_t>(i + 1)});
    std::sort(vor_index.begin(), vor_index.end(), [](auto& x, auto& y) { return x.ident < y.ident; });
    write(dir, kVhfFile, vors, encodeVhfRecord);
    write(dir, kNameVhfFile, vor_index, encodeIndexEntry);

    std::vector<NdbRecord> ndbs(8000);
    for (auto& n : ndbs) n = {ident(rng, 2 + rng() % 2), 300, usPosition(rng), 100, "XX", "USA"};
    std::sort(ndbs.begin(), ndbs.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
    write(dir, kNdbFile, ndbs, encodeNdbRecord);

    std::vector<EwpRecord> ewps(60000);
    for (auto& e : ewps) e = {ident(rng, 5), usPosition(rng), 100, 0};
    std::sort(ewps.begin(), ewps.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
    std::vector<IndexEntry> ewp_index;
    for (size_t i = 0; i < ewps.size(); ++i) ewp_index.push_back({ewps[i].ident, static_cast<uint16_t>(i + 1)});
    std::sort(ewp_index.begin(), ewp_index.end(), [](auto& x, auto& y) { return x.ident < y.ident; });
    write(dir, kEwpFile, ewps, encodeEwpRecord);
    write(dir, kNameIntFile, ewp_index, encodeIndexEntry);
    return dir;
}

// Times `search` (which returns how many records it found) and reports the
// records it read and found on its last run.
template <class Search>
void timeSearch(benchmark::State& state, Search&& search) {
    size_t found = 0;
    uint64_t reads = 0;
    for (auto _ : state) {
        resetRecordsRead();
        found = search();
        reads = recordsRead();
    }
    state.counters["records_read"] = static_cast<double>(reads);
    state.counters["found"] = static_cast<double>(found);
}

void BM_IdentifierSearch(benchmark::State& state) {
    timeSearch(state, [] { return searchWaypoints(g_dir, g_ident).size(); });
}

void BM_VorIdentifierIndexOnly(benchmark::State& state) {
    timeSearch(state, [] {
        SearchResults out;
        searchVorsByIdent(g_dir, g_ident, out);
        return out.records().size();
    });
}

void BM_AirportNameSearch(benchmark::State& state) {
    timeSearch(state, [] {
        SearchResults out;
        searchAirportsByName(g_dir, g_name, out);
        return out.records().size();
    });
}

// A 2-degree chart window around 40N 95W: band seek, then records until the
// window's top.
void BM_ChartWindowLatitudeBand(benchmark::State& state) {
    const int32_t bottom = 129000, top = 131000, right = 274000, left = 276000;
    size_t inside = 0;
    uint64_t reads = 0;
    for (auto _ : state) {
        resetRecordsRead();
        inside = 0;
        // As a chart layer reads: positions tested in place, only the
        // records inside the window decoded.
        platform::ReadScope scope;
        auto f = openAtLatitude(g_dir, kAptFile, bottom);
        if (f) {
            for (auto v = f->nextView(); !v.empty(); v = f->nextView()) {
                auto p = positionOf(kAptFile, v);
                if (!p || p->lat_code >= top) break;
                if (p->lat_code > bottom && p->lon_code > right && p->lon_code < left)
                    if (auto a = decodeAs(v, decodeAptRecord)) inside += a->ident.empty() ? 0 : 1;
            }
        }
        reads = recordsRead();
    }
    state.counters["records_read"] = static_cast<double>(reads);
    state.counters["inside"] = static_cast<double>(inside);
}

#ifdef CIRRO_BENCH_SQLITE
void BM_SqliteNameSearch(benchmark::State& state) {
    timeSearch(state, [] { return g_peer->nameSearch(g_name).size(); });
}

void BM_SqliteChartWindowLatitudeBand(benchmark::State& state) {
    size_t inside = 0;
    for (auto _ : state) inside = g_peer->airportsInBand(129000, 131000, 274000, 276000);
    state.counters["inside"] = static_cast<double>(inside);
}
BENCHMARK(BM_SqliteNameSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteChartWindowLatitudeBand)->Unit(benchmark::kMicrosecond);
#endif

#ifdef CIRRO_BENCH_SQLITE
// Whether the peer answers each query text as the five-kind search does (the
// same records: kind, identifier, position), so that the two are timed on
// one question.
bool peerAnswersAsWeDo() {
    bool same = true;
    for (const std::string& q : g_queries) {
        std::vector<std::tuple<int, std::string, int32_t, int32_t>> ours, theirs;
        for (const auto& r : searchWaypoints(g_dir, q)) ours.emplace_back(r.kind, r.ident, r.position.lat_code, r.position.lon_code);
        for (const auto& r : g_peer->identifierSearch(q)) theirs.emplace_back(r.kind, r.ident, r.lat, r.lon);
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        const bool ok = ours == theirs;
        std::printf("%s: %zu records, SQLite %zu: %s\n", q.c_str(), ours.size(), theirs.size(),
                    ok ? "the same answer" : "a DIFFERENT answer");
        same = same && ok;
    }
    return same;
}
#endif

// The five-kind search and its peer for each query text.
void registerQueries() {
    for (const std::string& q : g_queries) {
        benchmark::RegisterBenchmark(("BM_FiveKindSearch/" + q).c_str(), [q](benchmark::State& state) {
            timeSearch(state, [&] { return searchWaypoints(g_dir, q).size(); });
        })->Unit(benchmark::kMicrosecond);
#ifdef CIRRO_BENCH_SQLITE
        benchmark::RegisterBenchmark(("BM_SqliteIdentifierSearch/" + q).c_str(), [q](benchmark::State& state) {
            timeSearch(state, [&] { return g_peer->identifierSearch(q).size(); });
        })->Unit(benchmark::kMicrosecond);
#endif
    }
}

BENCHMARK(BM_IdentifierSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VorIdentifierIndexOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AirportNameSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartWindowLatitudeBand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    std::string data;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            data = argv[i] + 7;
        else if (std::strncmp(argv[i], "--ident=", 8) == 0)
            g_ident = argv[i] + 8;
        else if (std::strncmp(argv[i], "--name=", 7) == 0)
            g_name = argv[i] + 7;
        else if (std::strncmp(argv[i], "--queries=", 10) == 0) {
            g_queries.clear();
            std::string list = argv[i] + 10;
            for (size_t at = 0; at <= list.size();) {
                size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) g_queries.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        }
        else
            args.push_back(argv[i]);
    }
    if (data.empty())
        if (const char* env = std::getenv("CIRRO_NAVDB_DIR")) data = env;
    bool synthetic = data.empty();
    g_dir = synthetic ? makeSyntheticDatabase() : std::filesystem::path(data);
#ifdef CIRRO_BENCH_SQLITE
    g_peer = std::make_unique<SqlitePeer>(g_dir);
    if (!peerAnswersAsWeDo()) std::printf("the peer's figures answer another question\n");
#endif
    registerQueries();
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (synthetic) std::filesystem::remove_all(g_dir);
    return 0;
}
