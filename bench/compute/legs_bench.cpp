// The leg computation and the navigation log text of a full 50-waypoint
// route with winds at every level: the work behind each F10.
#include <benchmark/benchmark.h>

#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "aircraft/fixtures.h"
#include "compute_fixtures.h"
#include "reports/navlog.h"

namespace {

cw::route::Route fiftyWaypoints(int16_t power1 = 65) {
    cw::route::Route r;
    for (int i = 0; i < cw::route::kMaxWaypoints; ++i) {
        const bool end = i == 0 || i == cw::route::kMaxWaypoints - 1;
        auto wp = cw::test::waypoint("W" + std::to_string(i), end ? cw::route::kAirport : cw::route::kVor,
                                     30 + i * 0.35, -120 + (i % 7) * 0.3, 4500 + (i % 5) * 2000, end ? 400 : 0);
        for (int k = 0; k < cw::route::kWindLevels; ++k) {
            wp.winds.speed_kt[k] = static_cast<int16_t>(10 + 4 * k + i % 9);
            wp.winds.direction_deg[k] = static_cast<int16_t>((200 + 13 * k + 7 * i) % 360);
        }
        wp.power1 = power1;
        if (i % 10 == 5) wp.kind |= cw::route::kMeaKnown, wp.airway = "V23", wp.mea_ft = 5000;
        r.waypoints.push_back(wp);
    }
    return r;
}

void BM_ComputeLegs(benchmark::State& state) {
    const auto ac = cw::test::roundAircraft();
    const auto route = fiftyWaypoints();
    std::vector<cw::compute::RouteLeg> legs;
    for (auto _ : state) {
        cw::compute::computeLegs(route, ac, 400, legs);
        benchmark::DoNotOptimize(legs.data());
    }
}
BENCHMARK(BM_ComputeLegs)->Unit(benchmark::kMicrosecond);

// The fitted handbook model (ALTITUDE mode) is the dearer lookup.
void BM_LegsAndLog(benchmark::State& state) {
    const auto ac = cw::aircraft::test::sampleAircraft();
    const auto loading = cw::aircraft::buildLoading(ac);
    std::vector<cw::compute::RouteLeg> legs;
    for (auto _ : state) {
        auto route = fiftyWaypoints(2400);
        auto log = cw::reports::makeNavigationLog(route, ac, loading, legs);
        if (log.refusal || log.lines.empty()) state.SkipWithError("no log");
        benchmark::DoNotOptimize(log.lines.data());
    }
}
BENCHMARK(BM_LegsAndLog)->Unit(benchmark::kMicrosecond);

}  // namespace
