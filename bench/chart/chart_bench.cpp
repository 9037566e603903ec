// Times the chart redraw the pilot waits for at every pan and zoom: the
// whole redraw (layers, route, title) into the framebuffer, and each layer
// alone, at three windows: the default 27 degree window of the bundled
// database, 5 degrees and 1 degree around Seattle.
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
#include "chart/profile.h"
#include "shell/settings.h"
#include "ui/draw.h"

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

void usePreferences(const ChartView& v) {
    static cw::shell::PreferenceTable table = cw::shell::defaultPreferences();
    static cw::shell::DisplayProfile active;
    useProfiles(&table, &active);
    selectDisplayProfile(v);
}

void BM_Redraw(benchmark::State& state) {
    const Window& w = kWindows[state.range(0)];
    usePreferences(w.view);
    RedrawOptions o;
    o.dataDir = g_dir;
    o.status = false;
    for (auto _ : state) {
        renderChart(w.view, o);
        benchmark::ClobberMemory();
    }
    state.SetLabel(w.name);
}
BENCHMARK(BM_Redraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Layer(benchmark::State& state) {
    const Window& w = kWindows[state.range(0)];
    const Layer layer = static_cast<Layer>(state.range(1));
    usePreferences(w.view);
    LayerInput in{w.view, g_dir, {}};
    for (auto _ : state) {
        drawLayer(layer, in);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(w.name) + "/" + layerName(layer));
}
BENCHMARK(BM_Layer)
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(0, kLayerCount - 2, 1)})
    ->Unit(benchmark::kMicrosecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
