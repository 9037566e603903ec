// Times the victor-airway search (searchAirways, the graph already loaded)
// between the nearest airway points of seventeen airport pairs, each from
// the default corridor width of 2 NM, beside the Boost Graph Library over
// the same victor segments with the same whole-NM weights: Dijkstra over
// the whole graph, Dijkstra stopped at the goal, and A* with a great-circle
// heuristic stopped at the goal. It also times the default choice of ends
// (searchVictorEnds, the nearby pairs of airway points).
// Before timing it prints each trip's route, its final width, how many
// points the search table took, the trip's length through the nearest
// points and through the chosen ones, and whether the route is the one
// recorded below (the routes the search gave before its widening skipped
// fruitless steps).
//
//   bench_route [--data=DIR] [benchmark options]
//
// Without --data (or CIRRO_NAVDB_DIR) it reads the bundled database of the
// build tree.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geo/geometry.h"
#include "navdb/search.h"
#include "route/victor.h"

namespace {

namespace fs = std::filesystem;
using cw::navdb::GeoPosition;

struct Trip {
    const char* from_id;
    const char* to_id;
    const char* recorded;  // the route the search gave before, "-" for none
    GeoPosition from{}, to{};  // the airports
    GeoPosition entry{}, exit{};  // snapped to the nearest points
    int start = 0, goal = 0;
};

fs::path g_dir = fs::path(CIRRO_BINARY_DIR) / "navdata";
cw::route::AirwayGraph g_graph;
std::vector<Trip> g_trips = {
    {"KSEA", "KPDX", "SEA CIDUG ALDER TOUTL OKARE BTG MULES GLARA HARZL PDX"},
    {"KSEA", "KBOI", "SEA SESOY BLAKO HUMPP RADDY CHINS TITON GLEED YKM SUNED BRUKK AMPLE CORDO PDT PIANO LACED BKE HOVEL PAYET EMETT NICPE BOI"},
    {"KSEA", "KJFK", "SEA TAGOR NORMY CASHS EAT EPH WIPES GEG ROPES HIPRR HILIE MLP EDOBE CHARL SHIMY GTF LWT 11978 MLS UMWEL QATSA RUNYO DIK POCIG SOXOW ULLIN SAILM BIS STIEL TAPNN JMS CHAFE FAR WIRDE PANIC TILER AXN OKOMY TLBAT SODIE GEP WHISK STILS 24565 BOSEN EAU BELGO JUMPS STE LIMME OSH LEWKO FAH GAYLE MKG WALKS SARAN LAN BAMBY SVM YQG12 YQG WINGS BUYKK CAMRE AZTRO GILLS FAILS WONOP WEIDS ZITER YNG SHANT MERCY CIP TON RASHE MORTO RAV VAYRE OUTLT DUMMR FLOAT HIKES ARD RBV CASVI DIXIE MOVFA JFK"},
    {"KLAX", "KDFW", "LAX 15359 LAHAB PRADO WISUP PDZ EDITS SETER BANDS GARNE PSP CONES BLH JAROZ SODSE VICKO SADLL GBN POTER TFD TOTEC CROME DEPHE SSO KUNRE DMN AXARY SEMRE CRATT COSES MOLLY WATEX EWM SFL HOBAN FST OZMOS KEMPL JCT CORVY FLIES AMUSE CWK HOOKK ILEXY JAYJO BLUBL COUTH TNV JUDDY TIGGR BILEE HOOTZ GNL DARTZ TTT"},
    {"KBLI", "KPWM", "-"},
    {"KSFO", "KLAS", "SFO REBAS CROIT CCR PITTS OAKEY LODDI LIN 15061 DUCKE NIKOL OAL TEZUM LIDAT BTY HIDEN LUCKY HARLS LAS"},
    {"KDEN", "KORD", "DVV HOYTT AKO OGLIE ASHBY ATCAY HCT FIMER TOKKU POOLS ADRUM GRI GRASI ITBEW DWELL HUSKR YUTAN GRETT OVR EYNOR PSFIC LYMAN BRIDJ MIDLE DSM PROPS SINGR NASAL WELMA IOW MOSCO CVA MIHAL RFD GRIFT SMULA KRENA FARMM UMUZI YUSUP OBK THORR LAIRD"},
    {"KATL", "KMIA", "ATL BOWLN GRANT PRATZ WILMS AMAPO WIPPS BRONN PZD SALER HARKE GEF CTY ORATE NITTS DADES JUVAS PLUMY LAL CAVAR HALLR SIGNL THNDR GILBI NEWER HOLID FRRDY DHP"},
    {"KBOS", "KDCA", "BOS WHYBE BOSOX GRIPE GRAYM DVANY HFD YALER SORRY MERIT TRUDE ANNEI VAGUS OUTTE LGA DIALS PROUD 24824 APPLE RENUE NANCI EMPYR KOPPS ARD PROPP AWISA SPERY BUNTS TRAGG LRP 25046 DELRO SUEDE BINNS HYPER MULRR 13535 MAPEL MRB LUCKE RAYEE DCA"},
    {"KPHX", "KSLC", "PXR AVENT BANYO COYOT MAIER DRK IRODY KACEE NAVHO BISOP GCN DOZIT JALMA CAKVU KACIR BCE ENICE DETAN BICAN JULIK DTA RUBOY PUCIT REEKA FFU JAURN MASIE TCH"},
    {"KMSP", "KSTL", "ZASKY PRESS MANIE TROLL PEGGS ODI WELKA DOURS QUEST SWAGG DBQ LOTTE CVA NOWSO GENSO JPAUL PIA EVERY LOTTO GROWL SPI DUPON AUBUR LITCH GIFTS PRAYS TOY SETJU 25708"},
    {"KIAH", "KMSY", "IAH COSBI TRIOS BDDRO FALSE SHINA BPT WASPY LCH ARTEL CRISP MICRO LFT CLYNT HATCH GRICE WAGPO TBD OLEDD SAFES"},
    {"KLAX", "KSFO", "LAX SADDE GUYBE GINNA FIM PIRUE REYES DERBB AVE OKEEF ROM ZURET CANRI EBULE SNS MOVER SANTY SAPID OSI SFO"},
    {"KORD", "KDTW", "LAIRD THORR DEERE BRAIK MINCE MUSKY ELX AZO LEROY ECKDO JXN HARWL DEXER SVM DXO"},
    {"KJFK", "KBOS", "JFK DPK PAZTA CCC KEYED VIKKY CREAM FLIBB YODER KURTY SALEM ORW JEWIT FOSTY HEFTY WOONS MILIS BOS"},
    {"KSAN", "KPHX", "MZB HAILE RYAHH BARET CANNO PILLO KUMBA NICKK IPL ARGUS BZA WARTT MOHAK JUDTH GBN POTER PXR"},
    {"KMCI", "KDEN", "MCI TOP ULNAZ MOPPS ALMAS DRAMA CEKIS VASCO SLN WESAL 23848 HLC CUGGA PEPPO GLD EHVER FLAGG TXC HOYTT DVV"},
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
                        static_cast<int>(g_graph.length(i)), g_boost);
    }
}

double nm(const GeoPosition& a, const GeoPosition& b) {
    return cw::geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
}

std::string pointName(int n) {
    const GeoPosition p = g_graph.points[static_cast<size_t>(n)];
    if (auto s = cw::route::vorAt(g_dir, p)) return s->record.ident;
    if (auto s = cw::route::intersectionAt(g_dir, p)) return s->record.ident;
    return "#" + std::to_string(n);
}

std::string pathNames(const cw::route::AirwayPath& path) {
    std::string out;
    for (int n : path.points) out += (out.empty() ? "" : " ") + pointName(n);
    return out;
}

void BM_VictorSearch(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        auto path = cw::route::searchAirways(g_graph, t.entry, t.exit, cw::route::kDefaultCorridorWidthNm);
        benchmark::DoNotOptimize(path.points.data());
    }
    state.SetLabel(std::string(t.from_id) + "-" + t.to_id);
}

void BM_VictorBestEnds(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        auto ends = cw::route::searchVictorEnds(g_graph, t.from, t.to, cw::route::kDefaultCorridorWidthNm,
                                                cw::route::EndChoice::Best, g_dir);
        benchmark::DoNotOptimize(ends->path.points.data());
    }
    state.SetLabel(std::string(t.from_id) + "-" + t.to_id);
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
    state.SetLabel(std::string(t.from_id) + "-" + t.to_id);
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
    state.SetLabel(std::string(t.from_id) + "-" + t.to_id);
}

// A* over the same graph, the great-circle distance to the goal (whole NM)
// as its heuristic, stopped when the goal is examined.
struct GreatCircleToGoal : boost::astar_heuristic<BoostGraph, int> {
    GeoPosition goal;
    explicit GreatCircleToGoal(GeoPosition g) : goal(g) {}
    int operator()(size_t v) const { return static_cast<int>(nm(g_graph.points[v], goal)); }
};
struct AstarStopAtGoal : boost::default_astar_visitor {
    size_t goal;
    explicit AstarStopAtGoal(size_t g) : goal(g) {}
    void examine_vertex(size_t v, const BoostGraph&) const {
        if (v == goal) throw GoalReached{};
    }
};

void BM_BoostAstar(benchmark::State& state) {
    const Trip& t = g_trips[static_cast<size_t>(state.range(0))];
    const size_t n = boost::num_vertices(g_boost);
    std::vector<int> dist(n), rank(n);
    std::vector<size_t> pred(n);
    std::vector<boost::default_color_type> colour(n);
    for (auto _ : state) {
        try {
            boost::astar_search(g_boost, static_cast<size_t>(t.start), GreatCircleToGoal(t.exit),
                                boost::predecessor_map(pred.data())
                                    .distance_map(dist.data())
                                    .rank_map(rank.data())
                                    .color_map(colour.data())
                                    .visitor(AstarStopAtGoal(static_cast<size_t>(t.goal))));
        } catch (const GoalReached&) {
        }
        benchmark::DoNotOptimize(dist[static_cast<size_t>(t.goal)]);
    }
    state.SetLabel(std::string(t.from_id) + "-" + t.to_id);
}

constexpr int kTrips = 17;
BENCHMARK(BM_VictorSearch)->DenseRange(0, kTrips - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostAstar)->DenseRange(0, kTrips - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostDijkstraToGoal)->DenseRange(0, kTrips - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostDijkstra)->DenseRange(0, kTrips - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VictorBestEnds)->DenseRange(0, kTrips - 1)->Unit(benchmark::kMicrosecond);

std::optional<GeoPosition> airport(const char* id) {
    for (const auto& r : cw::navdb::searchWaypoints(g_dir, id))
        if (r.kind == cw::navdb::kKindAirport && r.ident == id) return r.position;
    return std::nullopt;
}

bool describeTrips() {
    bool same = true;
    for (Trip& t : g_trips) {
        auto from = airport(t.from_id), to = airport(t.to_id);
        if (!from || !to) {
            std::fprintf(stderr, "bench_route: %s or %s is not in %s\n", t.from_id, t.to_id, g_dir.c_str());
            return false;
        }
        t.from = *from;
        t.to = *to;
        t.entry = *cw::route::nearestAirwayPoint(g_graph, t.from);
        t.exit = *cw::route::nearestAirwayPoint(g_graph, t.to);
        t.start = cw::route::airwayPointNumber(g_graph, t.entry);
        t.goal = cw::route::airwayPointNumber(g_graph, t.exit);
        const auto path = cw::route::searchAirways(g_graph, t.entry, t.exit, cw::route::kDefaultCorridorWidthNm);
        std::vector<int> dist(boost::num_vertices(g_boost), 0);
        boost::dijkstra_shortest_paths(g_boost, static_cast<size_t>(t.start), boost::distance_map(dist.data()));
        const std::string names = pathNames(path);
        const double direct = nm(t.from, t.to);
        const bool found = path.result == cw::route::AirwayPath::Result::Found;
        const double nearest_total = nm(t.from, t.entry) + cw::route::pathLengthNm(g_graph, path) + nm(t.exit, t.to);
        auto best = cw::route::searchVictorEnds(g_graph, t.from, t.to, cw::route::kDefaultCorridorWidthNm,
                                                cw::route::EndChoice::Best, g_dir);
        std::printf("%s-%s: direct %.1f NM; width %d NM, %d table entries, %zu points", t.from_id, t.to_id, direct,
                    path.width_nm, path.table_entries, path.points.size());
        if (found)
            std::printf(", nearest ends %.1f NM (+%.0f %%), chosen ends %.1f NM (+%.0f %%), unconstrained shortest %d NM",
                        nearest_total, 100 * (nearest_total / direct - 1), best->total_nm,
                        100 * (best->total_nm / direct - 1), dist[static_cast<size_t>(t.goal)]);
        else
            std::printf(", no path");
        std::printf(": %s", names.c_str());
        const bool ok = names == (std::strcmp(t.recorded, "-") == 0 ? "" : t.recorded);
        same = same && ok;
        std::printf(" [%s]\n", ok ? "as recorded" : "DIFFERS from the recorded route");
    }
    return same;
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
    if (!describeTrips()) return 1;
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
