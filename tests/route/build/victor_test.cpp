// The victor-airway builder on small graphs written by the encoders (each
// result checked against a hand run of the search), and on the bundled
// database when the build tree has it.
#include <gtest/gtest.h>

#include <filesystem>

#include "compute_fixtures.h"
#include "geo/geometry.h"
#include "airway_fixture.h"
#include "navdb/search.h"
#include "route/victor.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kEq = 90000;  // the equator's latitude code

RouteWaypoint airport(const std::string& id, int32_t lat, int32_t lon) {
    return test::waypointAt(id, kAirport, lat, lon);
}

std::vector<std::string> idents(const Route& r) {
    std::vector<std::string> out;
    for (const auto& wp : r.waypoints) out.push_back(wp.ident);
    return out;
}

// S and G a hundred and twenty miles apart on the equator, with a detour
// north over A (62.65 + 62.65 NM) and one south over B (62.83 + 62.83 NM).
test::AirwayFixture diamond() {
    test::AirwayFixture f;
    f.vor("SSS", kEq, 200000);
    f.vor("GGG", kEq, 198000);
    f.fix("AAAAA", kEq + 300, 199000);
    f.fix("BBBBB", kEq - 310, 199000);
    f.link("SSS", "AAAAA");
    f.link("AAAAA", "GGG");
    f.link("SSS", "BBBBB");
    f.link("BBBBB", "GGG");
    return f;
}

class VictorTest : public ::testing::Test {
protected:
    test::TempDir dir;
    aircraft::Aircraft ac = test::roundAircraft();

    AirwayGraph graph() {
        std::string problem;
        auto g = loadAirwayGraph(dir.path(), problem);
        EXPECT_TRUE(g) << problem;
        return g ? *g : AirwayGraph{};
    }
    std::vector<std::string> pathIdents(const test::AirwayFixture& f, const AirwayPath& p) {
        auto num = f.numbers();
        std::vector<std::string> out;
        for (int n : p.points)
            for (const auto& [id, k] : num)
                if (k == n) out.push_back(id);
        return out;
    }
};

TEST_F(VictorTest, WholeMileTiesGoByTableOrder) {
    // Hand run at 10 NM: S's segments in file order reach B (point 1) and
    // then A (point 4), both at cost 62; B comes first in the table, gives
    // G 124; A then offers 124 too, which is no improvement. An exact-length
    // search would have flown over A.
    auto f = diamond();
    f.write(dir.path());
    const auto g = graph();
    const auto path = searchAirways(g, f.point("SSS").at, f.point("GGG").at, 10);
    ASSERT_EQ(path.result, AirwayPath::Result::Found);
    EXPECT_EQ(pathIdents(f, path), (std::vector<std::string>{"SSS", "BBBBB", "GGG"}));
    EXPECT_EQ(path.width_nm, 10);
    EXPECT_EQ(path.table_entries, 4);
}

TEST_F(VictorTest, ADeadEndWidensAndGoesOnFromTheEntry) {
    // At 2 NM neither detour fits (limit 122.6 NM); one widening to 12 NM
    // reopens the entry and finds the same path.
    auto f = diamond();
    f.write(dir.path());
    const auto path = searchAirways(graph(), f.point("SSS").at, f.point("GGG").at, 2);
    ASSERT_EQ(path.result, AirwayPath::Result::Found);
    EXPECT_EQ(path.width_nm, 12);
    EXPECT_EQ(pathIdents(f, path), (std::vector<std::string>{"SSS", "BBBBB", "GGG"}));
}

TEST_F(VictorTest, WidthZeroAdmitsHalfAPercent) {
    struct Case {
        int32_t offset;  // of the middle point north of the direct line, codes
        int width_found;
    };
    for (Case c : {Case{89, 0}, Case{110, 10}}) {  // 0.40 % and 0.60 % longer than direct
        test::AirwayFixture f;
        f.vor("SSS", kEq, 200000);
        f.vor("GGG", kEq, 198000);
        f.fix("MMMMM", kEq + c.offset, 199000);
        f.link("SSS", "MMMMM");
        f.link("MMMMM", "GGG");
        f.write(dir.path());
        const auto path = searchAirways(graph(), f.point("SSS").at, f.point("GGG").at, 0);
        ASSERT_EQ(path.result, AirwayPath::Result::Found) << c.offset;
        EXPECT_EQ(path.width_nm, c.width_found) << c.offset;
        EXPECT_EQ(path.points.size(), 3u);
    }
}

TEST_F(VictorTest, OnlyVictorSegmentsAreFlown) {
    auto f = diamond();
    f.links[2].bits = 4;  // S - B high altitude only
    f.links[3].bits = 4;
    f.write(dir.path());
    auto path = searchAirways(graph(), f.point("SSS").at, f.point("GGG").at, 10);
    ASSERT_EQ(path.result, AirwayPath::Result::Found);
    EXPECT_EQ(pathIdents(f, path), (std::vector<std::string>{"SSS", "AAAAA", "GGG"}));
    // With no victor segment at all the search widens to 1000 NM and gives up.
    for (auto& l : f.links) l.bits = 4;
    f.write(dir.path());
    path = searchAirways(graph(), f.point("SSS").at, f.point("GGG").at, 10);
    EXPECT_EQ(path.result, AirwayPath::Result::NoPath);
    EXPECT_EQ(path.width_nm, 1000);
}

// An airway east along the equator, EEE - FFF - GGG, and a spur PPP that
// joins it only far to the east, over HHH. KARR lies 6 NM from PPP (its
// nearest airway point) and 12 NM from GGG; KFAR lies 40 NM from GGG.
test::AirwayFixture spur() {
    test::AirwayFixture f;
    f.vor("EEE", kEq, 200000);
    f.fix("FFF", kEq, 199000);
    f.vor("GGG", kEq, 198000);
    f.fix("HHH", kEq + 300, 196500);
    f.vor("PPP", kEq + 300, 198000);
    f.link("EEE", "FFF");
    f.link("FFF", "GGG");
    f.link("GGG", "HHH");
    f.link("HHH", "PPP");
    return f;
}

TEST_F(VictorTest, TheEndsJoinTheNearbyAirwayPointsOfTheShortestTrip) {
    spur().write(dir.path());
    struct Case {
        const char* name;
        int32_t lat, lon;  // the destination
        EndChoice choice;
        std::vector<std::string> route;
    };
    const Case cases[] = {
        // 6 + 120 + 12 NM over GGG against 6 + 302 + 6 over the spur.
        {"KARR", kEq + 200, 198000, EndChoice::Best, {"KDEP", "EEE", "GGG", "KARR"}},
        {"KARR", kEq + 200, 198000, EndChoice::Nearest, {"KDEP", "EEE", "GGG", "HHH", "PPP", "KARR"}},
        // GGG is beyond the 30 NM of the candidates: the spur it is.
        {"KFAR", kEq + 300 + 333, 198000, EndChoice::Best, {"KDEP", "EEE", "GGG", "HHH", "PPP", "KFAR"}},
    };
    for (const Case& c : cases) {
        Route r;
        r.waypoints = {airport("KDEP", kEq, 200100), airport(c.name, c.lat, c.lon)};
        const auto b = buildVictorRoute(r, 2, false, dir.path(), ac, nullptr, c.choice);
        ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built) << c.name;
        EXPECT_EQ(idents(r), c.route) << c.name << (c.choice == EndChoice::Best ? " best" : " nearest");
    }
}

TEST_F(VictorTest, SnappingTakesTheNearestSegmentStart) {
    auto f = diamond();
    f.write(dir.path());
    const auto g = graph();
    EXPECT_EQ(nearestAirwayPoint(g, {kEq + 250, 199100}), f.point("AAAAA").at);
    EXPECT_EQ(nearestAirwayPoint(g, {kEq + 5, 200900}), f.point("SSS").at);  // beyond the first band
    EXPECT_EQ(nearestAirwayPoint(g, {kEq + 5000, 150000}), f.point("GGG").at);  // far away: bands double
    EXPECT_EQ(airwayPointNumber(g, f.point("GGG").at), f.numbers()["GGG"]);
    EXPECT_EQ(airwayPointNumber(g, {kEq, 198001}), -1);
}

struct LegOut {
    std::string ident, airway;
    int32_t mea;
    bool known;
    bool operator==(const LegOut&) const = default;
};
std::ostream& operator<<(std::ostream& o, const LegOut& l) {
    return o << l.ident << " " << l.airway << " " << l.mea << (l.known ? " known" : "");
}
std::vector<LegOut> legs(const Route& r) {
    std::vector<LegOut> out;
    for (const auto& wp : r.waypoints) out.push_back({wp.ident, wp.airway, wp.mea_ft, (wp.kind & kMeaKnown) != 0});
    return out;
}

TEST_F(VictorTest, KeepAllNamesEveryLegAndKeepsEveryPoint) {
    test::straightAirway(28).write(dir.path());
    Route r;
    r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
    const auto b = buildVictorRoute(r, 2, true, dir.path(), ac);
    ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(b.ends.entry, "EEE");
    EXPECT_EQ(b.ends.exit, "XXX");
    // The first point after the entry is there: no point of the path is lost.
    EXPECT_EQ(legs(r), (std::vector<LegOut>{{"KDEP", "", 0, false},
                                            {"EEE", "V1", 5000, true},
                                            {"INTA", "V1", 7000, true},
                                            {"INTB", "V1", 6000, true},
                                            {"VVV", "V1", 4000, true},
                                            {"INTC", "V2", 3000, true},
                                            {"INTD", "", 0, true},
                                            {"XXX", "", 0, false},
                                            {"KARR", "", 0, false}}));
    EXPECT_EQ(b.insertion.unnamed_legs, 1);
    for (const auto& wp : r.waypoints) EXPECT_EQ(wp.selected, 0) << wp.ident;
}

TEST_F(VictorTest, NamesAreFoundWhateverTheOrderOfTheNameFile) {
    // As the compiler writes it (by from identifier), and reversed.
    for (bool reversed : {false, true}) {
        auto f = test::straightAirway(28);
        f.write(dir.path());
        if (reversed) {
            auto names = f.names;
            std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.from_ident < b.from_ident; });
            std::reverse(names.begin(), names.end());
            navdb::test::writeNav(dir.path(), navdb::kAirwayNameFile, names, navdb::encodeAirwayName);
        }
        Route r;
        r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
        const auto b = buildVictorRoute(r, 2, true, dir.path(), ac);
        ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
        // INTA - INTB has V1 and V7: V1 goes on from the leg before, in either order.
        std::vector<std::string> airways;
        for (const auto& wp : r.waypoints) airways.push_back(wp.airway);
        EXPECT_EQ(airways, (std::vector<std::string>{"", "V1", "V1", "V1", "V1", "V2", "", "", ""})) << reversed;
        EXPECT_EQ(b.insertion.unnamed_legs, 1) << reversed;
    }
}

TEST_F(VictorTest, StraighteningRemovesStraightIntersectionsAndKeepsTheLargestMea) {
    struct Case {
        int32_t bend;  // codes north at INTD, half a degree east of INTC
        bool intc_kept;
    };
    for (Case c : {Case{24, false}, Case{28, true}}) {  // 2.75 and 3.2 degrees
        test::straightAirway(c.bend).write(dir.path());
        Route r;
        r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
        const auto b = buildVictorRoute(r, 2, false, dir.path(), ac);
        ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
        std::vector<LegOut> want = {{"KDEP", "", 0, false}, {"EEE", "V1", 7000, true}, {"VVV", "V1", 4000, true}};
        if (c.intc_kept) want.push_back({"INTC", "V2", 3000, true});
        // INTD bends back onto the equator; its leg has no MEA.
        want.insert(want.end(), {{"INTD", "", 0, true}, {"XXX", "", 0, false}, {"KARR", "", 0, false}});
        EXPECT_EQ(legs(r), want) << c.bend;
    }
}

TEST_F(VictorTest, ABendAcrossNorthIsMeasuredTheShortWay) {
    // North over IMID, 300 NM legs: about 359.2 degrees in and 1.1 out, a
    // bend of 2 degrees (not 358).
    test::AirwayFixture f;
    f.vor("ENN", kEq, 200000);
    f.fix("IMID", kEq + 5000, 200025);
    f.vor("XNN", kEq + 10000, 199975);
    f.link("ENN", "IMID");
    f.link("IMID", "XNN");
    f.write(dir.path());
    Route r;
    r.waypoints = {airport("KSOU", kEq - 30, 200000), airport("KNOR", kEq + 10030, 199975)};
    ASSERT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(idents(r), (std::vector<std::string>{"KSOU", "ENN", "XNN", "KNOR"}));
}

TEST_F(VictorTest, AMergedLegWithAnUnknownPieceHasNoMea) {
    auto f = test::straightAirway(28);
    f.names.erase(f.names.begin() + 3);  // INTA - INTB V7
    f.names.erase(f.names.begin() + 2);  // INTA - INTB V1: that leg unnamed
    f.write(dir.path());
    Route r;
    r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
    ASSERT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(legs(r)[1], (LegOut{"EEE", "V1", 0, true}));
}

TEST_F(VictorTest, AnEndThatIsItselfTheAirwayPointStaysOnceWithTheAirway) {
    test::straightAirway(28).write(dir.path());
    Route r;
    r.waypoints = {test::waypointAt("EEE", kVor, kEq, 200000), airport("KARR", kEq - 20, 196700)};
    r.waypoints[0].altitude_ft = 8500;  // the pilot's own setting stays
    ASSERT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(legs(r).front(), (LegOut{"EEE", "V1", 7000, true}));
    EXPECT_EQ(r.waypoints.front().altitude_ft, 8500);
    EXPECT_EQ(r.waypoints[1].ident, "VVV");
}

TEST_F(VictorTest, BothEndsSnappingToOnePointKeepOnlyThatPoint) {
    test::straightAirway(28).write(dir.path());
    Route r;
    r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KOTH", kEq + 30, 200200)};
    const auto b = buildVictorRoute(r, 2, false, dir.path(), ac);
    ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(b.path.result, AirwayPath::Result::SamePoint);
    EXPECT_EQ(idents(r), (std::vector<std::string>{"KDEP", "EEE", "KOTH"}));
}

TEST_F(VictorTest, OnlyTheMarkedPairIsBuilt) {
    test::straightAirway(28).write(dir.path());
    Route r;
    r.waypoints = {airport("KFAR", kEq + 5000, 210000), airport("KDEP", kEq - 20, 200300),
                   airport("KARR", kEq - 20, 196700)};
    const Route before = r;
    EXPECT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::NoPair);
    EXPECT_EQ(r.waypoints, before.waypoints);
    r.waypoints[1].selected = 1;  // its successor unmarked: still no pair
    EXPECT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::NoPair);
    r.waypoints[2].selected = 1;
    ASSERT_EQ(buildVictorRoute(r, 2, false, dir.path(), ac).outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(idents(r).front(), "KFAR");
    EXPECT_EQ(idents(r)[2], "EEE");
    EXPECT_EQ(idents(r).back(), "KARR");
}

TEST_F(VictorTest, MissingOrDamagedAirwayFilesLeaveTheRouteAlone) {
    struct Case {
        const char* file;
        int cut;  // bytes cut off the end; -1 removes the file
    };
    for (Case c : {Case{"NEW_W.DAT", -1}, Case{"NEW_W.DAT", 1}, Case{"NEW_PT.DAT", -1}, Case{"NEW_PT.DAT", 8},
                   Case{"NEW_NAME.DAT", -1}, Case{"NEW_NAME.DAT", 5}}) {
        test::straightAirway(28).write(dir.path());
        const fs::path p = dir.path() / c.file;
        if (c.cut < 0) fs::remove(p);
        else fs::resize_file(p, fs::file_size(p) - static_cast<uintmax_t>(c.cut));
        Route r;
        r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
        Route before = r;
        const auto b = buildVictorRoute(r, 2, false, dir.path(), ac);
        EXPECT_EQ(b.outcome, VictorBuild::Outcome::NoAirways) << c.file << " " << c.cut;
        EXPECT_NE(b.problem.find(c.file), std::string::npos) << b.problem;
        before.waypoints[0].selected = before.waypoints[1].selected = 0;
        for (auto& wp : r.waypoints) wp.selected = 0;
        EXPECT_EQ(r.waypoints, before.waypoints) << c.file;
    }
}

class Interrupting : public VictorObserver {
public:
    int polls = 0, internal_errors = 0;
    int stop_at = -1;
    bool interrupted() override { return ++polls == stop_at; }
    void internalError() override { ++internal_errors; }
};

TEST_F(VictorTest, EscDuringTheSearchLeavesTheRouteAsItWas) {
    test::straightAirway(28).write(dir.path());
    Route r;
    r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
    const Route before = r;
    Interrupting esc;
    esc.stop_at = 3;
    const auto b = buildVictorRoute(r, 2, false, dir.path(), ac, &esc);
    EXPECT_EQ(b.outcome, VictorBuild::Outcome::Cancelled);
    EXPECT_EQ(r.waypoints, before.waypoints);
}

TEST_F(VictorTest, APathPointWithoutAWaypointIsReportedAndLeftOut) {
    auto f = test::straightAirway(28);
    f.write(dir.path());
    // EWP.DAT again without INTB.
    std::vector<navdb::EwpRecord> ewp;
    auto num = f.numbers();
    for (const auto& p : f.points)
        if (!p.vor && p.ident != "INTB") ewp.push_back({p.ident, p.at, 0, static_cast<uint16_t>(num[p.ident])});
    std::sort(ewp.begin(), ewp.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
    navdb::test::writeNav(dir.path(), navdb::kEwpFile, ewp, navdb::encodeEwpRecord);
    Route r;
    r.waypoints = {airport("KDEP", kEq - 20, 200300), airport("KARR", kEq - 20, 196700)};
    Interrupting obs;
    const auto b = buildVictorRoute(r, 2, true, dir.path(), ac, &obs);
    ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(b.insertion.missing, 1);
    EXPECT_EQ(obs.internal_errors, 1);
    EXPECT_EQ(idents(r), (std::vector<std::string>{"KDEP", "EEE", "INTA", "VVV", "INTC", "INTD", "XXX", "KARR"}));
}

TEST_F(VictorTest, AGraphLargerThanTheTableStopsCleanly) {
    // A chain of 8100 points north along one meridian: the goal beyond the
    // 8000 entries of the table is never reached, and the search ends.
    test::AirwayFixture f;
    for (int i = 0; i < 8100; ++i) f.fix("P" + std::to_string(i), 50000 + 10 * i, 200000);
    for (int i = 0; i + 1 < 8100; ++i) f.link("P" + std::to_string(i), "P" + std::to_string(i + 1));
    f.write(dir.path());
    const auto path = searchAirways(graph(), f.point("P0").at, f.point("P8099").at, 2);
    EXPECT_EQ(path.result, AirwayPath::Result::NoPath);
    EXPECT_TRUE(path.table_full);
    EXPECT_EQ(path.table_entries, kSearchTableCapacity);
    EXPECT_EQ(searchAirways(graph(), f.point("P0").at, f.point("P7000").at, 2).result, AirwayPath::Result::Found);
}

// --- The bundled database ------------------------------------------------------

const fs::path kBundled = fs::path(CIRRO_BINARY_DIR) / "navdata";

bool bundled() { return fs::exists(kBundled / "NEW_W.DAT"); }

Route twoAirports(const std::string& a, int32_t alat, int32_t alon, const std::string& b, int32_t blat, int32_t blon) {
    Route r;
    r.waypoints = {airport(a, alat, alon), airport(b, blat, blon)};
    return r;
}

TEST(VictorBundled, PortlandToMedfordFindsItsRouteByWidening) {
    if (!bundled()) GTEST_SKIP() << "no bundled database in " << kBundled;
    // KPDX and KMFR as the airport file has them.
    Route r = twoAirports("KPDX", 135588, 302593, "KMFR", 132374, 302873);
    const auto b = buildVictorRoute(r, 2, false, kBundled, test::roundAircraft());
    ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(b.path.width_nm, 42);
    ASSERT_GE(r.count(), 5);
    EXPECT_EQ(legs(r)[1].ident, "PDX");
    EXPECT_EQ(legs(r)[1].airway, "V595");
    EXPECT_EQ(legs(r)[2].ident, "DSD");
    EXPECT_EQ(legs(r)[2].airway, "V595");
    EXPECT_EQ(legs(r)[3].ident, "OED");
    EXPECT_EQ(legs(r)[3].airway, "V23");
    EXPECT_EQ(b.insertion.missing, 0);
    EXPECT_EQ(b.insertion.unnamed_legs, 0);
}

// The search as the table describes it, scanning for the cheapest open entry
// each time: the reference the priority-queue search must agree with.
AirwayPath tableScanSearch(const AirwayGraph& g, const navdb::GeoPosition& entry, const navdb::GeoPosition& exit,
                           int width) {
    AirwayPath out;
    const int goal = airwayPointNumber(g, exit), start = airwayPointNumber(g, entry);
    const double d = geo::greatCircleDistance(exit.lat_code, exit.lon_code, entry.lat_code, entry.lon_code);
    double limit = d * (width / d + 1.005);
    std::vector<int> point{start}, cost{0}, parent{-1};
    std::vector<bool> closed{false};
    auto entryOf = [&](int p) {
        for (size_t i = 0; i < point.size(); ++i)
            if (point[i] == p) return static_cast<int>(i);
        point.push_back(p);
        cost.push_back(30000);
        parent.push_back(-1);
        closed.push_back(false);
        return static_cast<int>(point.size()) - 1;
    };
    int cur = 0;
    while (point[static_cast<size_t>(cur)] != goal) {
        // The segments of the current point: a binary search on the start point.
        auto first = std::lower_bound(g.segments.begin(), g.segments.end(), point[static_cast<size_t>(cur)],
                                      [](const navdb::AirwaySegment& s, int p) { return s.start_point < p; });
        for (auto it = first; it != g.segments.end() && it->start_point == point[static_cast<size_t>(cur)]; ++it) {
            const auto& s = *it;
            const int e = entryOf(s.end_point);
            const double len = geo::greatCircleDistance(s.start.lat_code, s.start.lon_code, s.end.lat_code, s.end.lon_code);
            const double rest = geo::greatCircleDistance(s.end.lat_code, s.end.lon_code, exit.lat_code, exit.lon_code);
            const int c = cost[static_cast<size_t>(cur)] + static_cast<int>(len);
            if (!closed[static_cast<size_t>(e)] && c < cost[static_cast<size_t>(e)] && (s.class_bits & 10) &&
                rest + len + cost[static_cast<size_t>(cur)] < limit) {
                cost[static_cast<size_t>(e)] = c;
                parent[static_cast<size_t>(e)] = cur;
            }
        }
        closed[static_cast<size_t>(cur)] = true;
        int next = -1;
        for (size_t i = 0; i < point.size(); ++i)
            if (!closed[i] && cost[i] < 30000 && (next < 0 || cost[i] < cost[static_cast<size_t>(next)]))
                next = static_cast<int>(i);
        if (next < 0) {
            if (width > 999) {
                out.width_nm = width;
                return out;
            }
            width += 10;
            int quota = static_cast<int>(point.size()) / 3;
            for (int i = static_cast<int>(point.size()) - 1; i >= 0 && quota > 0; --i)
                if (closed[static_cast<size_t>(i)]) {
                    closed[static_cast<size_t>(i)] = false;
                    --quota;
                }
            width = std::min(width, 1000);
            limit = d * (width / d + 1.005);
            closed[0] = false;
            next = 0;
        }
        cur = next;
    }
    for (int e = cur; e >= 0; e = parent[static_cast<size_t>(e)]) out.points.insert(out.points.begin(), point[static_cast<size_t>(e)]);
    out.result = AirwayPath::Result::Found;
    out.width_nm = width;
    return out;
}

TEST(VictorBundled, ThePriorityQueueChoosesThePathOfTheTableScan) {
    if (!bundled()) GTEST_SKIP() << "no bundled database in " << kBundled;
    std::string problem;
    auto g = loadAirwayGraph(kBundled, problem);
    ASSERT_TRUE(g) << problem;
    // Pairs of airway points 60 to 400 NM apart, spread over the graph.
    int compared = 0;
    for (size_t i = 0; i < g->segments.size() && compared < 40; i += 499) {
        const auto a = g->segments[i].start;
        for (size_t j = (i * 7919) % g->segments.size(), tries = 0; tries < 200; j = (j + 131) % g->segments.size(), ++tries) {
            const auto b = g->segments[j].start;
            const double nm = geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
            if (nm < 60 || nm > 400) continue;
            const auto fast = searchAirways(*g, a, b, 2);
            if (fast.result != AirwayPath::Result::Found) continue;  // apart on the graph: a long, dull widening
            const auto ref = tableScanSearch(*g, a, b, 2);
            EXPECT_EQ(fast.points, ref.points) << i << " -> " << j;
            EXPECT_EQ(fast.width_nm, ref.width_nm) << i << " -> " << j;
            ++compared;
            break;
        }
    }
    EXPECT_GE(compared, 30);
}

// Trips that widen the corridor, many times or to no avail: the search must
// end as the step-by-step widening of the reference does, with the same
// path and width, and say "no path" where it says it.
TEST(VictorBundled, WideningEndsAsTheStepByStepWideningDoes) {
    if (!bundled()) GTEST_SKIP() << "no bundled database in " << kBundled;
    std::string problem;
    auto g = loadAirwayGraph(kBundled, problem);
    ASSERT_TRUE(g) << problem;
    int widened = 0, no_path = 0;
    for (size_t i = 0, tries = 0; i < g->segments.size() && tries < 2000 && widened < 30; i += 211, ++tries) {
        const auto a = g->segments[i].start;
        const auto b = g->segments[(i * 7919 + 4099) % g->segments.size()].start;
        const double nm = geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
        if (nm < 30 || nm > 900) continue;
        const auto fast = searchAirways(*g, a, b, 2);
        if (fast.width_nm == 2) continue;  // found at once: the other test's ground
        const auto ref = tableScanSearch(*g, a, b, 2);
        EXPECT_EQ(fast.result, ref.result) << i;
        EXPECT_EQ(fast.points, ref.points) << i;
        EXPECT_EQ(fast.width_nm, ref.width_nm) << i;
        ++widened;
    }
    // A point no victor segment reaches: no path, at once.
    for (size_t i = 0; i < g->segments.size() && no_path == 0; ++i) {
        const int p = g->segments[i].start_point;
        bool reached = false;
        for (const auto& s : g->segments)
            if (s.end_point == p && (s.class_bits & navdb::kVictorClassBits)) reached = true;
        if (reached) continue;
        const auto fast = searchAirways(*g, g->segments[0].start, g->segments[i].start, 2);
        const auto ref = tableScanSearch(*g, g->segments[0].start, g->segments[i].start, 2);
        EXPECT_EQ(fast.result, AirwayPath::Result::NoPath);
        EXPECT_EQ(ref.result, AirwayPath::Result::NoPath);
        EXPECT_EQ(fast.width_nm, ref.width_nm);
        ++no_path;
    }
    EXPECT_GE(widened, 10);
}

// Long widenings, where most of what a widening reopens finds nothing new
// and waits instead of being expanded again: the same path and width as the
// table scan, trip by trip between the nearest airway points of the airports.
TEST(VictorBundled, LongWideningsEndAsTheTableScanDoes) {
    if (!bundled()) GTEST_SKIP() << "no bundled database in " << kBundled;
    std::string problem;
    auto g = loadAirwayGraph(kBundled, problem);
    ASSERT_TRUE(g) << problem;
    auto airport = [&](const char* id) {
        for (const auto& r : navdb::searchWaypoints(kBundled, id))
            if (r.kind == navdb::kKindAirport && r.ident == id) return std::optional(r.position);
        return std::optional<navdb::GeoPosition>();
    };
    const std::pair<const char*, const char*> trips[] = {
        {"KLAX", "KDFW"}, {"KSEA", "KPDX"}, {"KSFO", "KLAS"}, {"KBOS", "KDCA"}, {"KSEA", "KJFK"}, {"KDFW", "KLAX"}};
    for (const auto& [from, to] : trips) {
        SCOPED_TRACE(std::string(from) + "-" + to);
        auto a = airport(from), b = airport(to);
        ASSERT_TRUE(a && b);
        const auto entry = *nearestAirwayPoint(*g, *a), exit = *nearestAirwayPoint(*g, *b);
        const auto fast = searchAirways(*g, entry, exit, 2);
        const auto ref = tableScanSearch(*g, entry, exit, 2);
        EXPECT_EQ(fast.result, ref.result);
        EXPECT_EQ(fast.points, ref.points);
        EXPECT_EQ(fast.width_nm, ref.width_nm);
        EXPECT_GT(fast.width_nm, 2);
    }
}

TEST(VictorBundled, SeattleToPortlandFliesNamedVictorAirways) {
    if (!bundled()) GTEST_SKIP() << "no bundled database in " << kBundled;
    Route r = twoAirports("KSEA", 137446, 302311, "KPDX", 135588, 302593);
    const auto b = buildVictorRoute(r, 2, false, kBundled, test::roundAircraft());
    ASSERT_EQ(b.outcome, VictorBuild::Outcome::Built);
    EXPECT_EQ(b.insertion.missing, 0);
    EXPECT_EQ(r.waypoints[1].ident, "SEA");
    EXPECT_EQ(r.waypoints[r.count() - 2].ident, "PDX");
    // Every leg between the entry and the exit is on a named victor airway.
    for (int i = 1; i + 2 < r.count(); ++i) {
        EXPECT_EQ(r.waypoints[static_cast<size_t>(i)].airway.substr(0, 1), "V") << r.waypoints[static_cast<size_t>(i)].ident;
        EXPECT_GT(r.waypoints[static_cast<size_t>(i)].mea_ft, 0) << r.waypoints[static_cast<size_t>(i)].ident;
    }
}

}  // namespace
}  // namespace cw::route
