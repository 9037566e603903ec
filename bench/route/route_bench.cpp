// Times the victor-airway search (searchAirways, the graph already loaded)
// for KSEA -> KPDX, KSEA -> KBOI and KSEA -> KJFK, each from the default
// corridor width of 2 NM, beside a plain Dijkstra of the Boost Graph
// Library over the same victor segments with the same whole-NM weights,
// run over the whole graph and stopped at the goal.
// Before timing it prints each trip's route, its final width and how many
// points the search table took.
//
//   bench_route [--data=DIR] [benchmark options]
//
// Without --data (or CIRRO_NAVDB_DIR) it reads the bundled database of the
// build tree.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/geo/geometry.h"
#include "route/victor.h"

namespace {

namespace fs = std::filesystem;
using cw::navdb::GeoPosition;

struct Trip {
    const char* name;
    GeoPosition from, to;  // the airports
    GeoPosition entry, exit;  // snapped
    int start = 0, goal = 0;
};

fs::path g_dir = fs::path(CIRRO_BINARY_DIR) / "navdata";
cw::route::AirwayGraph g_graph;
std::vector<Trip> g_trips = {
    {"KSEA-KPDX", {137447, 302312}, {135588, 302594}, {}, {}},
    {"KSEA-KBOI", {137447, 302312}, {133554, 296216}, {}, {}},
    {"KSEA-KJFK", {137447, 302312}, {130639, 253785}, {}, {}},
};

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, int>>;
BoostGraph g_boost;

void buildBoostGraph() {
    g_boost = BoostGraph(static_cast<size_t>(g_graph.pointCount()));
    for (size_t i = 0; i < g_graph.segments.size(); ++i) {
        const auto& s = g_graph.segments[i];
        if ((s.class_bits & cw::navdb::kVictorClassBits) == 0) continue;
        boost::add_edge(static_cast<size_t>(s.start_point), static_cast<size_t>(s.end_point),
                        static_cast<int>(g_graph.length_nm[i]), g_boost);
    }
}

std::string pointName(int n) {
    const GeoPosition p = g_graph.points[static_cast<size_t>(n)];
    if (auto s = cw::route::vorAt(g_dir, p)) return s->record.ident;
    if (auto s = cw::route::intersectionAt(g_dir, p)) return s->record.ident;
    return "#" + std::to_string(n);
}

void BM_VictorSearch(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        auto path = cw::route::searchAirways(g_graph, t.entry, t.exit, cw::route::kDefaultCorridorWidthNm);
        benchmark::DoNotOptimize(path.points.data());
    }
    state.SetLabel(t.name);
}

void BM_BoostDijkstra(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    std::vector<int> dist(boost::num_vertices(g_boost));
    std::vector<size_t> pred(boost::num_vertices(g_boost));
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(g_boost, static_cast<size_t>(t.start),
                                       boost::predecessor_map(pred.data()).distance_map(dist.data()));
        benchmark::DoNotOptimize(dist[static_cast<size_t>(t.goal)]);
    }
    state.SetLabel(t.name);
}

// The same Dijkstra stopped when the goal is settled, as our search stops:
// the fairer figure beside ours for a single trip.
struct GoalReached {};
struct StopAtGoal : boost::default_dijkstra_visitor {
    size_t goal;
    explicit StopAtGoal(size_t g) : goal(g) {}
    void examine_vertex(size_t v, const BoostGraph&) const {
        if (v == goal) throw GoalReached{};
    }
};

void BM_BoostDijkstraToGoal(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    std::vector<int> dist(boost::num_vertices(g_boost));
    std::vector<size_t> pred(boost::num_vertices(g_boost));
    for (auto _ : state) {
        try {
            boost::dijkstra_shortest_paths(g_boost, static_cast<size_t>(t.start),
                                           boost::predecessor_map(pred.data())
                                               .distance_map(dist.data())
                                               .visitor(StopAtGoal(static_cast<size_t>(t.goal))));
        } catch (const GoalReached&) {
        }
        benchmark::DoNotOptimize(dist[static_cast<size_t>(t.goal)]);
    }
    state.SetLabel(t.name);
}

BENCHMARK(BM_VictorSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostDijkstra)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostDijkstraToGoal)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void describeTrips() {
    for (Trip& t : g_trips) {
        t.entry = *cw::route::nearestAirwayPoint(g_graph, t.from);
        t.exit = *cw::route::nearestAirwayPoint(g_graph, t.to);
        t.start = cw::route::airwayPointNumber(g_graph, t.entry);
        t.goal = cw::route::airwayPointNumber(g_graph, t.exit);
        const auto path = cw::route::searchAirways(g_graph, t.entry, t.exit, cw::route::kDefaultCorridorWidthNm);
        int nm = 0;
        for (size_t i = 1; i < path.points.size(); ++i) {
            const GeoPosition a = g_graph.points[static_cast<size_t>(path.points[i - 1])];
            const GeoPosition b = g_graph.points[static_cast<size_t>(path.points[i])];
            nm += static_cast<int>(cw::geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code));
        }
        std::vector<int> dist(boost::num_vertices(g_boost));
        boost::dijkstra_shortest_paths(g_boost, static_cast<size_t>(t.start), boost::distance_map(dist.data()));
        std::printf("%s: width %d NM, %d table entries, %zu points, %d NM (unconstrained shortest %d NM):", t.name,
                    path.width_nm, path.table_entries, path.points.size(), nm, dist[static_cast<size_t>(t.goal)]);
        for (int n : path.points) std::printf(" %s", pointName(n).c_str());
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* env = std::getenv("CIRRO_NAVDB_DIR")) g_dir = env;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0) g_dir = argv[i] + 7;
        else rest.push_back(argv[i]);
    }
    std::string problem;
    auto g = cw::route::loadAirwayGraph(g_dir, problem);
    if (!g) {
        std::fprintf(stderr, "bench_route: %s (%s)\n", problem.c_str(), g_dir.c_str());
        return 1;
    }
    g_graph = std::move(*g);
    buildBoostGraph();
    std::printf("%zu segments, %d points\n", g_graph.segments.size(), g_graph.pointCount());
    describeTrips();
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
