// Times the recorded-track layer with the most points a track may have
// (a day of one-second logging wandering around Seattle), drawn on the
// off-screen kit: at the default 27-degree window, where most legs fall on
// the same pixel, and at a 1-degree window, where most lie outside.
//
//   bench_track [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "chart/track.h"

using namespace cw::chart;

namespace {

RecordedTrack longTrack() {
    RecordedTrack t;
    auto& seg = t.segments.emplace_back();
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 0.0004);
    double lat = 47.45, lon = -122.31, dlat = 0.0002, dlon = 0.0003;
    for (size_t i = 0; i < kMaxTrackPoints; ++i) {
        dlat = std::clamp(dlat + step(rng), -0.001, 0.001);
        dlon = std::clamp(dlon + step(rng), -0.0015, 0.0015);
        lat = std::clamp(lat + dlat, 44.0, 50.0);
        lon = std::clamp(lon + dlon, -126.0, -117.0);
        seg.push_back(trackPoint(lat, lon));
    }
    return t;
}

void drawAt(benchmark::State& state, ChartView view) {
    const RecordedTrack track = longTrack();
    for (auto _ : state) benchmark::DoNotOptimize(drawRecordedTrack(track, view));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMaxTrackPoints));
}

void BM_TrackDefaultWindow(benchmark::State& state) { drawAt(state, ChartView{}); }
void BM_TrackOneDegree(benchmark::State& state) {
    // 47-48 N, 122-123.5 W: the middle of the track.
    drawAt(state, ChartView{137.9f, 136.9f, 302.8f, 301.4f});
}
BENCHMARK(BM_TrackDefaultWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackOneDegree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
