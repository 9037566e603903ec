// The waypoint record layout, route files (whole, short, over-counted and
// foreign), the undo copy, new-waypoint defaults, the MEA table lookup,
// flipping and the preparation for computation.
#include <gtest/gtest.h>

#include "byte_at.h"
#include "compute_fixtures.h"
#include "aircraft/weight_balance.h"
#include "navdb/airway_records.h"
#include "platform/files.h"
#include "route/airway_altitudes.h"
#include "route/route.h"
#include "temp_dir.h"

namespace cw::route {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

RouteWaypoint fullWaypoint() {
    RouteWaypoint wp;
    wp.ident = "KSEA";
    wp.lat_code = 137450;
    wp.lon_code = 302310;
    wp.selected = 1;
    wp.elevation_ft = 433;
    wp.altitude_ft = 6500;
    wp.power1 = 2400;
    wp.power2 = 230;
    wp.winds.isa_dev_c = -8;
    for (int k = 0; k < kWindLevels; ++k) {
        wp.winds.speed_kt[k] = static_cast<int16_t>(10 + k);
        wp.winds.direction_deg[k] = static_cast<int16_t>(200 + k);
    }
    wp.airway = "V23";
    wp.mea_ft = 4000;
    wp.reserved = {1, 2, 3, 4};
    wp.landing = kLands;
    wp.kind = kAirport;
    wp.ref_lat_code = 111;
    wp.ref_lon_code = 222;
    wp.magvar_deg_west = -17;
    wp.frequency = 11880;
    wp.add_fuel_tenths = 150;
    wp.refuel = 1;
    wp.name = "Seattle-Tacoma Intl";
    wp.second_name = "Seattle";
    wp.short_code = "WA";
    wp.code = "USA";
    return wp;
}

using cw::test::i16At;
using cw::test::i32At;
using cw::test::textAt;

TEST(WaypointRecord, EveryFieldAtItsOffset) {
    ByteWriter w;
    writeWaypoint(w, fullWaypoint());
    const auto& b = w.data();
    ASSERT_EQ(b.size(), kWaypointBytes);
    EXPECT_EQ(textAt(b, 0), "KSEA");
    EXPECT_EQ(i32At(b, 6), 137450);
    EXPECT_EQ(i32At(b, 10), 302310);
    EXPECT_EQ(i16At(b, 14), 1);
    EXPECT_EQ(i16At(b, 16), 433);
    EXPECT_EQ(i32At(b, 18), 6500);
    EXPECT_EQ(i16At(b, 22), 2400);
    EXPECT_EQ(i16At(b, 24), 230);
    EXPECT_EQ(i16At(b, 26), -8);
    EXPECT_EQ(i16At(b, 28), 10);
    EXPECT_EQ(i16At(b, 48), 20);
    EXPECT_EQ(i16At(b, 50), 200);
    EXPECT_EQ(i16At(b, 70), 210);
    EXPECT_EQ(i32At(b, 72), 3000);
    EXPECT_EQ(i32At(b, 112), 53000);
    EXPECT_EQ(textAt(b, 116), "V23");
    EXPECT_EQ(i32At(b, 122), 4000);
    EXPECT_EQ(b[126], 1);
    EXPECT_EQ(b[129], 4);
    EXPECT_EQ(i16At(b, 130), 1);
    EXPECT_EQ(i16At(b, 132), 1);
    EXPECT_EQ(i32At(b, 134), 111);
    EXPECT_EQ(i32At(b, 138), 222);
    EXPECT_EQ(i16At(b, 142), -17);
    EXPECT_EQ(i16At(b, 144), 11880);
    EXPECT_EQ(i32At(b, 146), 150);
    EXPECT_EQ(i16At(b, 150), 1);
    EXPECT_EQ(textAt(b, 152), "Seattle-Tacoma Intl");
    EXPECT_EQ(textAt(b, 183), "Seattle");
    EXPECT_EQ(textAt(b, 214), "WA");
    EXPECT_EQ(textAt(b, 217), "USA");
    ByteReader r(b);
    EXPECT_EQ(readWaypoint(r), fullWaypoint());
    EXPECT_TRUE(r.ok());
}

TEST(WaypointRecord, OverlongTextsKeepTheirTerminator) {
    RouteWaypoint wp = fullWaypoint();
    wp.ident = "ABCDEFGH";
    wp.name = std::string(40, 'N');
    ByteWriter w;
    writeWaypoint(w, wp);
    EXPECT_EQ(w.data()[5], 0);
    EXPECT_EQ(w.data()[182], 0);
    ByteReader r(w.data());
    RouteWaypoint back = readWaypoint(r);
    EXPECT_EQ(back.ident, "ABCDE");
    EXPECT_EQ(back.name, std::string(30, 'N'));
    EXPECT_EQ(back.second_name, "Seattle");
}

TEST(WaypointRecord, TextsFilledToTheirWidthReadAsTheyWillBeSaved) {
    // Another program's record whose texts fill their fields, no terminators.
    ByteWriter w;
    writeWaypoint(w, fullWaypoint());
    auto bytes = w.data();
    struct Field {
        size_t offset, width;
    } fields[] = {{0, 6}, {116, 6}, {152, 31}, {183, 31}, {214, 3}, {217, 5}};
    for (const auto& f : fields)
        for (size_t i = 0; i < f.width; ++i) bytes[f.offset + i] = static_cast<uint8_t>('A' + i % 26);
    ByteReader r(bytes);
    RouteWaypoint once = readWaypoint(r);
    EXPECT_EQ(once.ident, "ABCDE");
    EXPECT_EQ(once.short_code, "AB");
    EXPECT_EQ(once.name.size(), 30u);
    // Written and read again: the same texts, not one character less each time.
    ByteWriter again;
    writeWaypoint(again, once);
    ByteReader r2(again.data());
    EXPECT_EQ(readWaypoint(r2), once);
}

RouteFile sampleFile(int n) {
    RouteFile f;
    f.chart = {142.0f, 115.0f, 307.5f, 243.5f};
    for (int i = 0; i < n; ++i) {
        RouteWaypoint wp = fullWaypoint();
        wp.ident = "W" + std::to_string(i);
        f.waypoints.push_back(wp);
    }
    f.reserved_word = 77;
    f.identity = {"Trainer", "T-1", "N100RT", "P1"};
    f.has_identity = true;
    return f;
}

TEST(RouteFileFormat, WholeFileWithLoadingBlock) {
    aircraft::FlightLoading loading = {{"Pilot", 370, 170}, {"Fuel", 480, 240}};
    RouteFile f = sampleFile(3);
    auto bytes = encodeRouteFile(f, &loading);
    ASSERT_EQ(bytes.size(), 16 + 2 + 3 * kWaypointBytes + 2 + aircraft::kIdentityBytes + 2 + 2 * 20);
    RouteFileDamage damage;
    RouteFile back = decodeRouteFile(bytes, damage);
    EXPECT_FALSE(damage.damaged) << damage.what;
    EXPECT_EQ(back.chart.left, 307.5f);
    EXPECT_EQ(back.waypoints, f.waypoints);
    EXPECT_EQ(back.reserved_word, 77);
    EXPECT_EQ(back.identity, f.identity);
    aircraft::FlightLoading taken = {{"x", 0, 0}, {"y", 0, 0}};
    ByteReader lr(back.loading_block);
    EXPECT_EQ(aircraft::readLoadingBlock(lr, taken), aircraft::LoadingBlockRead::Taken);
    EXPECT_EQ(taken, loading);
    // Without a loading block the file ends after the identity and is whole.
    auto bare = encodeRouteFile(f, nullptr);
    back = decodeRouteFile(bare, damage);
    EXPECT_FALSE(damage.damaged);
    EXPECT_TRUE(back.loading_block.empty());
}

TEST(RouteFileFormat, DamagedFilesKeepTheWholeWaypoints) {
    const auto whole = encodeRouteFile(sampleFile(4), nullptr);
    auto withCount = [&](int16_t count) {
        auto b = whole;
        b[16] = static_cast<uint8_t>(count & 0xff);
        b[17] = static_cast<uint8_t>((count >> 8) & 0xff);
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)); };
    std::string text = "This is a text file, not a route.\r\n";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t kept;
        bool damaged;
    } cases[] = {
        {"ends inside the third waypoint", cut(18 + 2 * kWaypointBytes + 100), 2, true},
        {"ends after the waypoints", cut(18 + 4 * kWaypointBytes), 4, true},
        {"ends inside the header", cut(10), 0, true},
        {"empty", {}, 0, true},
        {"counts more than it holds", withCount(60), 4, true},
        {"negative count", withCount(-3), 0, true},
        {"another program's text", std::vector<uint8_t>(text.begin(), text.end()), 0, true},
        {"whole", whole, 4, false},
    };
    for (const auto& c : cases) {
        RouteFileDamage damage;
        RouteFile f = decodeRouteFile(c.bytes, damage);
        EXPECT_EQ(f.waypoints.size(), c.kept) << c.what;
        EXPECT_EQ(damage.damaged, c.damaged) << c.what;
        EXPECT_EQ(f.has_identity, !c.damaged) << c.what;  // none of these damaged files reaches its identity
        if (c.damaged) {
            EXPECT_FALSE(damage.what.empty()) << c.what;
        }
    }
}

TEST(RouteFileFormat, EveryPrefixKeepsItsWholeWaypoints) {
    const auto whole = encodeRouteFile(sampleFile(3), nullptr);
    for (size_t n = 0; n <= whole.size(); ++n) {
        RouteFileDamage damage;
        RouteFile f = decodeRouteFile(std::span(whole.data(), n), damage);
        const size_t expect = n < 18 ? 0 : std::min<size_t>(3, (n - 18) / kWaypointBytes);
        ASSERT_EQ(f.waypoints.size(), expect) << n;
        ASSERT_EQ(damage.damaged, n != whole.size()) << n;
    }
}

TEST(RouteFileFormat, MoreThanFiftyRecordsKeepsFifty) {
    RouteFile f = sampleFile(50);
    auto b = encodeRouteFile(f, nullptr);
    // Claim and hold 55 records: the five beyond the limit are skipped.
    std::vector<uint8_t> extra(b.begin() + 18, b.begin() + 18 + 5 * static_cast<long>(kWaypointBytes));
    b.insert(b.begin() + 18 + 50 * static_cast<long>(kWaypointBytes), extra.begin(), extra.end());
    b[16] = 55;
    RouteFileDamage damage;
    RouteFile back = decodeRouteFile(b, damage);
    EXPECT_EQ(back.waypoints.size(), 50u);
    EXPECT_TRUE(damage.damaged);
    EXPECT_EQ(back.identity, f.identity);
}

TEST(RouteFiles, SaveIsAtomicAndReadable) {
    test::TempDir dir;
    RouteFile f = sampleFile(2);
    ASSERT_TRUE(writeRouteFile(dir.path() / "A.RTE", f, nullptr));
    RouteFileDamage damage;
    auto back = readRouteFile(dir.path() / "A.RTE", damage);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->waypoints, f.waypoints);
    EXPECT_FALSE(readRouteFile(dir.path() / "MISSING.RTE", damage));
    // A directory in the way: the write fails and nothing is left behind.
    std::filesystem::create_directory(dir.path() / "D.RTE");
    EXPECT_FALSE(writeRouteFile(dir.path() / "D.RTE", f, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "D.RTE"));
}

TEST(RouteFiles, FailuresSayWhichFileAndWhy) {
    test::TempDir dir{test::TempDir::Cwd::Enter};  // the messages quote the bare name as given
    std::filesystem::create_directory("D.RTE");
    RouteFileDamage damage;
    struct Case {
        const char* name;
        std::string reason;
    };
    for (const Case& c : {Case{"MISSING.RTE", "MISSING.RTE does not exist"}, Case{"D.RTE", "D.RTE is not a file"}}) {
        auto read = readRouteFile(c.name, damage);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().kind, ErrorKind::RouteMissing) << c.name;
        EXPECT_EQ(read.error().reason, c.reason);
    }
    const Status written = writeRouteFile("D.RTE", sampleFile(2), nullptr);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, ErrorKind::Failed);
    EXPECT_EQ(written.error().reason, "The route could not be saved to D.RTE; the old file is unchanged.");
}

TEST(RouteFiles, DefaultExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"TRIP", "TRIP.RTE"}, {"TRIP.RTE", "TRIP.RTE"}, {"trip.old", "trip.old"}, {"A.B.C", "A.B.C"}, {"", ".RTE"}};
    for (auto [in, out] : cases) EXPECT_EQ(withDefaultExtension(in), out) << in;
    EXPECT_EQ(withDefaultExtension("PLAN", ".LOG"), "PLAN.LOG");
}

TEST(RouteFiles, AppendStopsAtFifty) {
    Route r;
    r.waypoints = sampleFile(48).waypoints;
    EXPECT_EQ(appendWaypoints(r, sampleFile(5)), 3);
    EXPECT_EQ(r.count(), kMaxWaypoints);
    EXPECT_EQ(r.waypoints[48].ident, "W0");
}

TEST(UndoCopy, BackupAndRestore) {
    test::TempDir dir;
    Route r;
    r.waypoints = sampleFile(3).waypoints;
    ASSERT_TRUE(backupRoute(r, dir.path()));
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "old.rou"), 2 + 3 * kWaypointBytes);
    Route other;
    other.waypoints = sampleFile(1).waypoints;
    ASSERT_TRUE(restoreRoute(other, dir.path()));
    EXPECT_EQ(other.waypoints, r.waypoints);
    // A damaged copy changes nothing.
    dir.write("old.rou", std::string("\x05\x00garbage", 9));
    EXPECT_FALSE(restoreRoute(other, dir.path()));
    EXPECT_EQ(other.count(), 3);
}

WaypointSource source(std::string ident, uint16_t kind) {
    WaypointSource s;
    s.record = navdb::makeNavRecord(navdb::geoFromDegrees(47, -122), kind, std::move(ident), "Seattle", "WA", "USA",
                                    "Boeing Field");
    s.elevation_ft = 21;
    s.magvar_deg_west = -16;
    s.frequency = 11690;
    return s;
}

TEST(NewWaypoint, DefaultsPerKind) {
    test::TempDir dir;
    aircraft::Aircraft ac = test::roundAircraft();
    ac.basics.mode = aircraft::PerformanceMode::Altitude;
    Route r;
    ASSERT_TRUE(newWaypointDefaults(r, 0, source("KBFI", navdb::kKindAirport), ac, dir.path()));
    ASSERT_TRUE(newWaypointDefaults(r, 1, source("HIKER", navdb::kKindUser), ac, dir.path()));
    ASSERT_TRUE(newWaypointDefaults(r, 2, source("SEA", navdb::kKindVor), ac, dir.path()));
    const RouteWaypoint& apt = r.waypoints[0];
    EXPECT_EQ(apt.kind, kAirport);
    EXPECT_EQ(apt.elevation_ft, 21);
    EXPECT_EQ(apt.altitude_ft, 6500);
    EXPECT_EQ(apt.power1, 2400);
    EXPECT_EQ(apt.power2, 230);
    EXPECT_EQ(apt.landing, kLandingNotSet);
    EXPECT_EQ(apt.name, "Boeing Field");
    EXPECT_EQ(apt.second_name, "Seattle");
    EXPECT_EQ(apt.short_code, "WA");
    EXPECT_EQ(apt.code, "USA");
    EXPECT_EQ(apt.magvar_deg_west, -16);
    EXPECT_EQ(apt.winds, WindsAloft{});
    const RouteWaypoint& user = r.waypoints[1];
    EXPECT_EQ(user.power1, 2400);
    EXPECT_EQ(user.power2, 220);
    EXPECT_EQ(user.altitude_ft, 10500);  // 0.75 of 14000 ft
    EXPECT_EQ(user.elevation_ft, 21);
    EXPECT_EQ(user.second_name, "Boeing Field");
    EXPECT_TRUE(user.name.empty());
    const RouteWaypoint& vor = r.waypoints[2];
    EXPECT_EQ(vor.elevation_ft, 0);
    EXPECT_TRUE(vor.name.empty());
    EXPECT_EQ(vor.frequency, 11690);
    // Quick performance takes the default power.
    ac.basics.mode = aircraft::PerformanceMode::QuickPerformance;
    ASSERT_TRUE(newWaypointDefaults(r, 3, source("KPDX", navdb::kKindAirport), ac, dir.path()));
    EXPECT_EQ(r.waypoints[3].power1, 65);
    // Beyond the end or at index 50: nothing happens.
    EXPECT_FALSE(newWaypointDefaults(r, 9, source("X", navdb::kKindAirport), ac, dir.path()));
    r.waypoints.resize(kMaxWaypoints);
    EXPECT_FALSE(newWaypointDefaults(r, kMaxWaypoints, source("X", navdb::kKindAirport), ac, dir.path()));
    EXPECT_EQ(r.count(), kMaxWaypoints);
}

void writeMeas(const std::filesystem::path& folder, const std::vector<navdb::AirwaySegmentEntry>& entries) {
    ByteWriter w;
    for (const auto& e : entries) navdb::encodeAirwaySegmentEntry(w, e);
    ASSERT_TRUE(platform::writeFileAtomically(folder / "MEAS.TXT", w.data()));
}

TEST(SegmentAirway, FromTheTableWhenTheLegStartsAtAVor) {
    test::TempDir dir;
    std::vector<navdb::AirwaySegmentEntry> table;
    for (const char* from : {"AAA", "BTG", "CCC", "EUG", "OLM", "PDX", "SEA", "SEA", "SEA", "TCM", "YKM"})
        table.push_back({from, "ZZZ", "V1", 9000});
    table[6] = {"SEA", "BTG", "V23", 0};
    table[7] = {"SEA", "OLM", "V27", 4000};
    table[8] = {"SEA", "TCM", "V495", 3000};
    writeMeas(dir.path(), table);
    aircraft::Aircraft ac = test::roundAircraft();
    Route r;
    ASSERT_TRUE(newWaypointDefaults(r, 0, source("SEA", navdb::kKindVor), ac, dir.path()));
    ASSERT_TRUE(newWaypointDefaults(r, 1, source("OLM", navdb::kKindVor), ac, dir.path()));
    EXPECT_EQ(r.waypoints[0].airway, "V27");
    EXPECT_EQ(r.waypoints[0].mea_ft, 4000);
    EXPECT_TRUE(r.waypoints[0].kind & kMeaKnown);
    EXPECT_EQ(r.waypoints[0].baseKind(), kVor);
    // A VOR put between two waypoints looks up both of its legs.
    r.waypoints.push_back(test::waypoint("TCM", kIntersection, 47, -122));
    ASSERT_TRUE(newWaypointDefaults(r, 1, source("SEA", navdb::kKindVor), ac, dir.path()));
    EXPECT_EQ(r.waypoints[0].airway, "V27");  // SEA to SEA is not in the table: kept
    EXPECT_EQ(r.waypoints[1].airway, "V495");
    EXPECT_EQ(r.waypoints[1].mea_ft, 3000);
    // From an NDB or an intersection nothing is looked up.
    Route n;
    n.waypoints = {test::waypoint("SEA", kNdb, 47, -122), test::waypoint("OLM", kVor, 46, -122)};
    lookupSegmentAirway(n, 1, dir.path());
    EXPECT_TRUE(n.waypoints[0].airway.empty());
    EXPECT_FALSE(n.waypoints[0].kind & kMeaKnown);
    // An unknown segment keeps what was there; a missing table changes nothing.
    Route u;
    u.waypoints = {test::waypoint("SEA", kVor, 47, -122), test::waypoint("QQQ", kVor, 46, -122)};
    u.waypoints[0].airway = "V4";
    lookupSegmentAirway(u, 1, dir.path());
    EXPECT_EQ(u.waypoints[0].airway, "V4");
    std::filesystem::remove(dir.path() / "MEAS.TXT");
    lookupSegmentAirway(r, 1, dir.path());
    EXPECT_EQ(r.waypoints[0].airway, "V27");
}

TEST(SegmentAirway, EveryEntryOfALongTableIsFound) {
    test::TempDir dir;
    std::vector<navdb::AirwaySegmentEntry> table;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; b += 5) table.push_back({std::string{a, b, 'X'}, "TOV", "V" + std::string{a}, 1000 + a});
    writeMeas(dir.path(), table);
    for (const auto& e : table) {
        Route r;
        r.waypoints = {test::waypoint(e.from_ident, kVor, 47, -122), test::waypoint("TOV", kVor, 46, -122)};
        lookupSegmentAirway(r, 1, dir.path());
        EXPECT_EQ(r.waypoints[0].airway, e.airway) << e.from_ident;
        EXPECT_EQ(r.waypoints[0].mea_ft, e.mea_ft) << e.from_ident;
    }
}

TEST(SegmentAirway, EveryEntryIsFoundWhateverTheTableSize) {
    // Tables of 2^k and 2^k + 1 segments once lost their first entry.
    test::TempDir dir;
    for (int n = 1; n <= 70; ++n) {
        std::vector<navdb::AirwaySegmentEntry> table;
        for (int i = 0; i < n; ++i)
            table.push_back({std::string{char('A' + i / 26), char('A' + i % 26), 'V'}, "TOV", "V" + std::to_string(i), 1000 + i});
        writeMeas(dir.path(), table);
        for (const auto& e : table) {
            Route r;
            r.waypoints = {test::waypoint(e.from_ident, kVor, 47, -122), test::waypoint("TOV", kVor, 46, -122)};
            lookupSegmentAirway(r, 1, dir.path());
            EXPECT_EQ(r.waypoints[0].airway, e.airway) << n << " " << e.from_ident;
        }
    }
}

TEST(Flip, OneTwoAndThreeWaypoints) {
    aircraft::Aircraft ac = test::roundAircraft();
    Route r;
    r.waypoints = {test::waypoint("A", kVor, 45, -122, 9500)};
    r.waypoints[0].airway = "V1";
    flipRoute(r, ac);
    EXPECT_EQ(r.waypoints[0].ident, "A");
    EXPECT_EQ(r.waypoints[0].altitude_ft, 9500);
    EXPECT_TRUE(r.waypoints[0].airway.empty());

    r.waypoints = {test::waypoint("A", kVor, 45, -122, 9500), test::waypoint("B", kVor, 46, -122, 7500)};
    r.waypoints[0].airway = "V1";
    r.waypoints[0].mea_ft = 5000;
    r.waypoints[0].kind |= kMeaKnown;
    r.waypoints[1].winds.speed_kt[3] = 40;
    r.waypoints[0].winds.speed_kt[3] = 30;
    flipRoute(r, ac);
    EXPECT_EQ(r.waypoints[0].ident, "B");
    EXPECT_EQ(r.waypoints[1].ident, "A");
    EXPECT_EQ(r.waypoints[1].altitude_ft, 6500);  // the leg in is reset
    EXPECT_EQ(r.waypoints[1].winds, WindsAloft{});
    EXPECT_EQ(r.waypoints[1].power1, 65);  // the quick-performance default power
    EXPECT_EQ(r.waypoints[0].altitude_ft, 7500);  // the departure keeps its own
    EXPECT_EQ(r.waypoints[0].airway, "V1");       // the leg's airway moves with it
    EXPECT_EQ(r.waypoints[0].mea_ft, 5000);
    EXPECT_TRUE(r.waypoints[0].kind & kMeaKnown);  // and so does its MEA-known flag
    EXPECT_TRUE(r.waypoints[1].airway.empty());
    EXPECT_FALSE(r.waypoints[1].kind & kMeaKnown);
    EXPECT_EQ(r.waypoints[1].mea_ft, 0);

    r.waypoints = {test::waypoint("A", kVor, 45, -122), test::waypoint("B", kVor, 46, -122),
                   test::waypoint("C", kVor, 47, -122)};
    r.waypoints[0].airway = "V1";
    r.waypoints[1].airway = "V2";
    flipRoute(r, ac);
    EXPECT_EQ(r.waypoints[0].ident, "C");
    EXPECT_EQ(r.waypoints[0].airway, "V2");
    EXPECT_EQ(r.waypoints[1].airway, "V1");
    EXPECT_TRUE(r.waypoints[2].airway.empty());
}

TEST(Flip, AlongTheAirwaysAndBackRestoresEveryAirwayAndMea) {
    aircraft::Aircraft ac = test::roundAircraft();
    Route r;
    r.waypoints = {test::waypoint("KSEA", kAirport, 47.449, -122.309), test::waypoint("SEA", kVor, 47.435, -122.309),
                   test::waypoint("OLM", kVor, 46.972, -122.902), test::waypoint("BTG", kVor, 45.747, -122.592),
                   test::waypoint("KPDX", kAirport, 45.589, -122.597)};
    const struct {
        const char* airway;
        int32_t mea;
    } legs[] = {{"", 0}, {"V23", 4000}, {"V495", 9000}, {"", 0}};
    for (size_t i = 0; i < 4; ++i) {
        r.waypoints[i].airway = legs[i].airway;
        r.waypoints[i].mea_ft = legs[i].mea;
        if (legs[i].mea) r.waypoints[i].kind |= kMeaKnown;
    }
    const Route before = r;
    flipRoute(r, ac);
    // KPDX BTG OLM SEA KSEA: BTG - OLM on V495, OLM - SEA on V23.
    ASSERT_EQ(r.waypoints[1].ident, "BTG");
    for (size_t i = 0; i < 4; ++i) {
        const size_t orig = 3 - i;
        EXPECT_EQ(r.waypoints[i].airway, before.waypoints[orig].airway) << i;
        EXPECT_EQ(r.waypoints[i].mea_ft, before.waypoints[orig].mea_ft) << i;
        EXPECT_EQ(r.waypoints[i].kind & kMeaKnown, before.waypoints[orig].kind & kMeaKnown) << i;
    }
    EXPECT_FALSE(r.waypoints[4].kind & kMeaKnown);
    flipRoute(r, ac);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.waypoints[i].ident, before.waypoints[i].ident);
        EXPECT_EQ(r.waypoints[i].airway, before.waypoints[i].airway) << i;
        EXPECT_EQ(r.waypoints[i].mea_ft, before.waypoints[i].mea_ft) << i;
        EXPECT_EQ(r.waypoints[i].kind, before.waypoints[i].kind) << i;
    }
}

TEST(AirwayAltitudes, DirectionOfFlightAtOrAboveTheMea) {
    struct Case {
        int32_t mea;
        double mc;
        int32_t alt;
    } cases[] = {
        {10000, 123, 11000}, {5000, 123, 5000}, {9000, 300, 10000}, {9000, 180, 10000}, {4000, 179.9, 5000},
        {0, 90, 1000},       {12000, 359, 12000}, {12100, 10, 13000}, {7400, -5, 8000}, {7400, 365, 9000},
    };
    for (const auto& c : cases) EXPECT_EQ(directionOfFlightAltitude(c.mea, c.mc), c.alt) << c.mea << " " << c.mc;
}

TEST(AirwayAltitudes, OnlyLegsBelowTheirMeaAreRaisedAndNeverAboveTheCeiling) {
    aircraft::Aircraft ac = test::roundAircraft();  // ceiling 14000
    Route r;
    // East along 45N: magnetic course about 90 with no variation.
    r.waypoints = {test::waypoint("A", kVor, 45, -122, 6500), test::waypoint("B", kVor, 45, -121, 6500),
                   test::waypoint("C", kVor, 45, -120, 6500), test::waypoint("D", kVor, 45, -119, 6500),
                   test::waypoint("E", kVor, 45, -118, 6500)};
    const int32_t mea[] = {10000, 5000, 14500, 0};
    for (size_t i = 0; i < 4; ++i) {
        r.waypoints[i].kind |= kMeaKnown;
        r.waypoints[i].mea_ft = mea[i];
    }
    EXPECT_EQ(raiseLegsToTheirMea(r, ac), 1);
    EXPECT_EQ(r.waypoints[1].altitude_ft, 11000);  // MEA 10000 eastbound
    EXPECT_EQ(r.waypoints[2].altitude_ft, 6500);   // already above its MEA
    EXPECT_EQ(r.waypoints[3].altitude_ft, 6500);   // 15000 lies above the ceiling
    EXPECT_EQ(r.waypoints[4].altitude_ft, 6500);   // no MEA known
}

TEST(Countries, EachOnceInTheOrderFlownAndSaidOnlyForMoreThanOne) {
    Route r;
    const struct {
        const char* ident;
        const char* code;
    } wps[] = {{"KSEA", "USA"}, {"BTG", ""}, {"YVR", "CAN "}, {"CYVR", "CAN"}, {"KBLI", "USA"}};
    for (const auto& w : wps) {
        r.waypoints.push_back(test::waypoint(w.ident, kAirport, 48, -122));
        r.waypoints.back().code = w.code;
    }
    EXPECT_EQ(routeCountries(r), (std::vector<std::string>{"USA", "CAN"}));
    EXPECT_EQ(countriesText(r), "Countries: USA, CAN");
    r.waypoints.erase(r.waypoints.begin() + 2, r.waypoints.begin() + 4);
    EXPECT_EQ(routeCountries(r), std::vector<std::string>{"USA"});
    EXPECT_EQ(countriesText(r), "");
    EXPECT_EQ(countriesText(Route{}), "");
}

TEST(Prepare, EndPoints) {
    struct Case {
        int16_t first, last;
        int32_t start_alt;
        int16_t landing;
    } cases[] = {
        {kAirport, kAirport, 433, kLands},
        {kUserWaypoint, kUserWaypoint, 433, kLands},
        {kVor, kIntersection, 5500, kLandingNotSet},  // a VOR start keeps its altitude
        {kAirport, kVor, 433, kLandingNotSet},
        // Ends whose leg carries an airway's MEA mark are airports all the same.
        {static_cast<int16_t>(kAirport | kMeaKnown), static_cast<int16_t>(kAirport | kMeaKnown), 433, kLands},
    };
    for (const auto& c : cases) {
        Route r;
        r.waypoints = {test::waypoint("A", c.first, 45, -122, 5500, 433), test::waypoint("B", c.last, 46, -122)};
        prepareRouteForComputation(r);
        EXPECT_EQ(r.waypoints[0].altitude_ft, c.start_alt);
        EXPECT_EQ(r.waypoints[1].landing, c.landing);
    }
    Route empty;
    prepareRouteForComputation(empty);
}

}  // namespace
}  // namespace cw::route
