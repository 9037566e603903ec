// Times the chart redraw the pilot waits for at every pan and zoom: the
// whole redraw (layers, route, title) into the framebuffer, and each layer
// alone, at three windows: the default 27 degree window of the bundled
// database, 5 degrees and 1 degree around Seattle.
//
// And the airports of square windows of 0.5 to 10 degrees around 40 N 95 W
// (and a 1 degree one at 40 N 150 W, over the sea) as the airport layer
// reads them: counted (positions tested in place) and fetched (decoded),
// through the window index and through the latitude band scan it replaced;
// with SQLite, beside an R*Tree over the same airports answering the same
// question (count(*), and the rows joined).
//
//   bench_chart [--data=DIR] [benchmark options]
//
// Without --data (or CIRRO_NAVDB_DIR) the bundled database of the build is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_draw.h"
#include "chart/layer_band.h"
#include "chart/profile.h"
#include "chart/display_profile.h"
#include "ui/draw.h"
#include "navdb/reader.h"
#ifdef CIRRO_BENCH_SQLITE
#include "sqlite_peer.h"
#endif

using namespace cw::chart;

namespace {

std::filesystem::path g_dir = CIRRO_BUNDLED_NAVDATA;

struct Window {
    const char* name;
    ChartView view;
};
// Seattle-Tacoma: 47.45 N 122.31 W, offset 137.45 / 302.31; the windows
// have the chart's 1.7 proportion.
const Window kWindows[] = {
    {"default27", {142, 115, 307.5f, 243.5f}},
    {"seattle5", {139.95f, 134.95f, 306.56f, 298.06f}},
    {"seattle1", {137.95f, 136.95f, 303.16f, 301.46f}},
};

ChartState usePreferences(const ChartView& v) {
    static const cw::chart::PreferenceTable table = cw::chart::defaultPreferences();
    ChartState chart;
    selectDisplayProfile(v, table, chart);
    return chart;
}

void BM_Redraw(benchmark::State& state) {
    const Window& w = kWindows[state.range(0)];
    const ChartState chart = usePreferences(w.view);
    RedrawOptions o;
    o.dataDir = g_dir;
    o.status = false;
    for (auto _ : state) {
        renderChart(w.view, chart, o);
        benchmark::ClobberMemory();
    }
    state.SetLabel(w.name);
}
BENCHMARK(BM_Redraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Layer(benchmark::State& state) {
    const Window& w = kWindows[state.range(0)];
    const Layer layer = static_cast<Layer>(state.range(1));
    const ChartState chart = usePreferences(w.view);
    LayerInput in{w.view, chart, g_dir, {}};
    for (auto _ : state) {
        drawLayer(layer, in);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(w.name) + "/" + layerName(layer));
}
BENCHMARK(BM_Layer)
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(0, kLayerCount - 2, 1)})
    ->Unit(benchmark::kMicrosecond);

// --- Airports of a window --------------------------------------------------------

struct Square {
    const char* name;
    WindowCodes w;  // top, bottom, left, right
};
constexpr Square square(const char* name, int32_t lat, int32_t lon, int32_t side) {
    return {name, {lat + side / 2, lat - side / 2, lon + side / 2, lon - side / 2}};
}
// 40 N 95 W is lat code 130000, lon code 275000; 150 W is 330000.
const Square kSquares[] = {
    square("0.5deg", 130000, 275000, 500), square("1deg", 130000, 275000, 1000),
    square("2deg", 130000, 275000, 2000),  square("5deg", 130000, 275000, 5000),
    square("10deg", 130000, 275000, 10000), square("1deg-sea", 130000, 330000, 1000),
};

enum class Path { Index, Band };

// Airports strictly inside `w` as the layer reads them: counted, or decoded
// into `rows`.
template <bool Fetch>
size_t ourWindow(const WindowCodes& w, Path path, std::vector<cw::navdb::AptRecord>& rows) {
    static const ChartState chart;
    const LayerInput in{ChartView{}, chart, g_dir, {}};
    size_t n = 0;
    rows.clear();
    cw::navdb::AptRecord a;
    auto take = [&](std::span<const uint8_t> rec, int32_t) {
        if constexpr (Fetch) {
            if (decodeInto(rec, cw::navdb::decodeAptRecord, a) && w.contains(a.position.lat_code, a.position.lon_code))
                rows.push_back(a);
        } else {
            const auto p = cw::navdb::positionOf(cw::navdb::kAptFile, rec);
            n += p && w.contains(p->lat_code, p->lon_code);
        }
    };
    if (path == Path::Index)
        forEachInWindow(in, cw::navdb::kAptFile, w, take);
    else
        forEachInBand(in, cw::navdb::kAptFile, w.bottom, w.top, take);
    return Fetch ? rows.size() : n;
}

template <bool Fetch>
void BM_Window(benchmark::State& state, const Square& s, Path path) {
    std::vector<cw::navdb::AptRecord> rows;
    size_t n = 0;
    for (auto _ : state) {
        n = ourWindow<Fetch>(s.w, path, rows);
        benchmark::DoNotOptimize(n);
    }
    state.counters["airports"] = static_cast<double>(n);
}

#ifdef CIRRO_BENCH_SQLITE
SqlitePeer* g_peer = nullptr;

template <bool Fetch>
void BM_RTree(benchmark::State& state, const Square& s) {
    std::vector<PeerRow> rows;
    size_t n = 0;
    for (auto _ : state) {
        if constexpr (Fetch) {
            g_peer->airportsInWindow(s.w.bottom, s.w.top, s.w.right, s.w.left, rows);
            n = rows.size();
        } else {
            n = g_peer->airportsInWindowCount(s.w.bottom, s.w.top, s.w.right, s.w.left);
        }
        benchmark::DoNotOptimize(n);
    }
    state.counters["airports"] = static_cast<double>(n);
}
#endif

void registerWindows() {
    for (const Square& s : kSquares) {
        const std::string at = std::string("/") + s.name;
        benchmark::RegisterBenchmark(("BM_WindowCount/index" + at).c_str(), BM_Window<false>, s, Path::Index);
        benchmark::RegisterBenchmark(("BM_WindowCount/band" + at).c_str(), BM_Window<false>, s, Path::Band);
        benchmark::RegisterBenchmark(("BM_WindowFetch/index" + at).c_str(), BM_Window<true>, s, Path::Index);
        benchmark::RegisterBenchmark(("BM_WindowFetch/band" + at).c_str(), BM_Window<true>, s, Path::Band);
#ifdef CIRRO_BENCH_SQLITE
        benchmark::RegisterBenchmark(("BM_WindowCount/rtree" + at).c_str(), BM_RTree<false>, s);
        benchmark::RegisterBenchmark(("BM_WindowFetch/rtree" + at).c_str(), BM_RTree<true>, s);
#endif
    }
}

// Before timing: the three answer each window alike.
bool sameAirports() {
    bool same = true;
    std::vector<cw::navdb::AptRecord> rows;
    for (const Square& s : kSquares) {
        const size_t index = ourWindow<false>(s.w, Path::Index, rows), band = ourWindow<false>(s.w, Path::Band, rows);
        size_t peer = index;
#ifdef CIRRO_BENCH_SQLITE
        peer = g_peer->airportsInWindowCount(s.w.bottom, s.w.top, s.w.right, s.w.left);
#endif
        std::printf("%s: index %zu airports, band %zu, R*Tree %zu\n", s.name, index, band, peer);
        same = same && index == band && band == peer;
    }
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* env = std::getenv("CIRRO_NAVDB_DIR")) g_dir = env;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            g_dir = argv[i] + 7;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
#ifdef CIRRO_BENCH_SQLITE
    SqlitePeer peer(g_dir);
    g_peer = &peer;
#endif
    if (!sameAirports()) {
        std::fprintf(stderr, "bench_chart: the window reads disagree\n");
        return 1;
    }
    registerWindows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
