// Adding a found entry at a place in the route (append, replace, insert, the
// 50-waypoint limit), deleting the marked waypoints with the airway of the
// changed leg looked up again, and the marks.
#include <gtest/gtest.h>

#include "compute_fixtures.h"
#include "navdb/airway_records.h"
#include "platform/files.h"
#include "route/route_edit.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

WaypointSource vor(std::string ident, double lat = 47) {
    WaypointSource s;
    s.record = navdb::makeNavRecord(navdb::geoFromDegrees(lat, -122), navdb::kKindVor, std::move(ident), "", "WA",
                                    "USA", "VOR Waypoint");
    return s;
}

WaypointSource ndb(std::string ident) {
    WaypointSource s = vor(std::move(ident));
    s.record.kind = navdb::kKindNdb;
    return s;
}

void writeMeas(const std::vector<navdb::AirwaySegmentEntry>& entries) {
    platform::ByteWriter w;
    for (const auto& e : entries) navdb::encodeAirwaySegmentEntry(w, e);
    ASSERT_TRUE(platform::writeFileAtomically("MEAS.TXT", w.data()));
}

std::string idents(const Route& r) {
    std::string s;
    for (const auto& wp : r.waypoints) s += (s.empty() ? "" : " ") + wp.ident;
    return s;
}

class RouteEdit : public ::testing::Test {
protected:
    RouteEdit() {
        writeMeas({{"AAA", "BBB", "V1", 5000}, {"AAA", "CCC", "V2", 4000}, {"BBB", "CCC", "V3", 0}});
    }
    AddResult add(const WaypointSource& s, int index, bool insert) { return addWaypointAt(r, index, insert, s, ac, "."); }
    test::TempDir dir{test::TempDir::Cwd::Enter};
    aircraft::Aircraft ac = test::roundAircraft();
    Route r;
};

TEST_F(RouteEdit, AppendReplaceAndInsert) {
    struct Case {
        const char* what;
        int index;
        bool insert;
        AddResult result;
        const char* route;
    } cases[] = {
        {"the empty row appends", 3, false, AddResult::Added, "AAA BBB CCC NEW"},
        {"an index past the end appends", 9, false, AddResult::Added, "AAA BBB CCC NEW"},
        {"an existing row is replaced", 1, false, AddResult::Added, "AAA NEW CCC"},
        {"insert mode moves the rest down", 1, true, AddResult::Inserted, "AAA NEW BBB CCC"},
        {"insert mode on the empty row appends", 3, true, AddResult::Added, "AAA BBB CCC NEW"},
        {"insert before the departure", 0, true, AddResult::Inserted, "NEW AAA BBB CCC"},
    };
    for (const auto& c : cases) {
        r = Route{};
        for (const char* id : {"AAA", "BBB", "CCC"}) ASSERT_EQ(add(vor(id), r.count(), false), AddResult::Added);
        EXPECT_EQ(add(ndb("NEW"), c.index, c.insert), c.result) << c.what;
        EXPECT_EQ(idents(r), c.route) << c.what;
    }
}

TEST_F(RouteEdit, TheLegIntoANewWaypointLosesTheOldAirway) {
    for (const char* id : {"AAA", "BBB", "CCC"}) add(vor(id), r.count(), false);
    ASSERT_EQ(r.waypoints[0].airway, "V1");
    ASSERT_TRUE(r.waypoints[1].kind & kMeaKnown);  // BBB-CCC is listed with MEA 0
    // An NDB between AAA and BBB: AAA's leg now ends at the NDB, not on V1.
    add(ndb("NDB"), 1, true);
    EXPECT_EQ(idents(r), "AAA NDB BBB CCC");
    EXPECT_TRUE(r.waypoints[0].airway.empty());
    EXPECT_FALSE(r.waypoints[0].kind & kMeaKnown);
    EXPECT_EQ(r.waypoints[0].mea_ft, 0);
    EXPECT_EQ(r.waypoints[2].airway, "V3");  // legs elsewhere untouched
    // A VOR put back looks its legs up again.
    add(vor("BBB"), 1, false);
    EXPECT_EQ(r.waypoints[0].airway, "V1");
    EXPECT_EQ(r.waypoints[0].mea_ft, 5000);
}

TEST_F(RouteEdit, FiftyWaypointsRefuseMore) {
    for (int i = 0; i < kMaxWaypoints - 1; ++i) ASSERT_EQ(add(ndb("N" + std::to_string(i)), i, false), AddResult::Added);
    EXPECT_EQ(add(ndb("LAST"), r.count(), false), AddResult::Added);  // index 49: the fiftieth
    ASSERT_EQ(r.count(), kMaxWaypoints);
    const Route full = r;
    EXPECT_EQ(add(ndb("MORE"), r.count(), false), AddResult::TooMany);
    EXPECT_EQ(add(ndb("MORE"), 10, true), AddResult::TooMany);
    EXPECT_EQ(r.waypoints, full.waypoints);
    // Replacing inside a full route still works.
    EXPECT_EQ(add(ndb("SWAP"), 10, false), AddResult::Added);
    EXPECT_EQ(r.waypoints[10].ident, "SWAP");
    EXPECT_EQ(r.count(), kMaxWaypoints);
}

TEST_F(RouteEdit, DeletingLooksUpTheLegBeforeAgain) {
    for (const char* id : {"AAA", "BBB", "CCC"}) add(vor(id), r.count(), false);
    // AAA-BBB was V1 5000; with BBB gone AAA-CCC is V2 4000.
    r.waypoints[1].selected = 1;
    EXPECT_EQ(deleteMarkedWaypoints(r, "."), 1);
    EXPECT_EQ(idents(r), "AAA CCC");
    EXPECT_EQ(r.waypoints[0].airway, "V2");
    EXPECT_EQ(r.waypoints[0].mea_ft, 4000);
    // A leg the table does not list keeps nothing of the old airway.
    add(vor("DDD"), 1, true);
    add(vor("BBB"), 1, true);  // AAA BBB DDD CCC: AAA-BBB is V1 again
    ASSERT_EQ(r.waypoints[0].airway, "V1");
    r.waypoints[1].selected = 1;
    deleteMarkedWaypoints(r, ".");
    EXPECT_EQ(idents(r), "AAA DDD CCC");
    EXPECT_TRUE(r.waypoints[0].airway.empty());
    EXPECT_FALSE(r.waypoints[0].kind & kMeaKnown);
    EXPECT_EQ(r.waypoints[0].baseKind(), kVor);
}

TEST_F(RouteEdit, DeleteRunsOfMarksAndTheEnds) {
    for (const char* id : {"AAA", "BBB", "CCC", "DDD", "EEE"}) add(ndb(id), r.count(), false);
    for (int i : {0, 2, 3}) r.waypoints[static_cast<size_t>(i)].selected = 1;
    EXPECT_EQ(deleteMarkedWaypoints(r, "."), 3);
    EXPECT_EQ(idents(r), "BBB EEE");
    // Deleting the destination leaves the new last waypoint without a leg out.
    r.waypoints[0].airway = "V9";
    r.waypoints[1].selected = 1;
    deleteMarkedWaypoints(r, ".");
    EXPECT_EQ(idents(r), "BBB");
    EXPECT_TRUE(r.waypoints[0].airway.empty());
    // Nothing marked: nothing happens.
    EXPECT_EQ(deleteMarkedWaypoints(r, "."), 0);
    EXPECT_EQ(r.count(), 1);
}

TEST_F(RouteEdit, Marks) {
    for (const char* id : {"AAA", "BBB", "CCC", "DDD", "EEE"}) add(ndb(id), r.count(), false);
    markRange(r, 3, 1);
    EXPECT_EQ(markedCount(r), 3);
    EXPECT_FALSE(r.waypoints[0].selected);
    EXPECT_TRUE(r.waypoints[1].selected && r.waypoints[3].selected);
    markRange(r, 4, 99);  // clipped to the route
    EXPECT_EQ(markedCount(r), 4);
    clearMarks(r);
    EXPECT_EQ(markedCount(r), 0);
}

TEST_F(RouteEdit, CutForOutputs) {
    r.waypoints.resize(60);
    EXPECT_TRUE(cutToLimit(r));
    EXPECT_EQ(r.count(), kMaxWaypoints);
    EXPECT_FALSE(cutToLimit(r));
    EXPECT_EQ(r.count(), kMaxWaypoints);
}

}  // namespace
}  // namespace cw::route
