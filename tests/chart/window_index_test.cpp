// The chart's window reads: the records handed on for a window are those
// the latitude band scan gave the layers to draw (points strictly inside,
// segments not wholly beyond an edge, in file order), wherever the window
// lies against the index's cells, for files out of order too and on the
// bundled database; a rewrite in place is seen; Esc is still polled.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chart/draw_util.h"
#include "chart/layer_band.h"
#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "temp_dir.h"

using namespace cw::chart;
using cw::navdb::AptRecord;
using cw::navdb::GeoPosition;

namespace {

AptRecord airport(int32_t lat, int32_t lon, int n) {
    AptRecord a;
    a.position = GeoPosition{lat, lon};
    // Four characters, as the file keeps them, each airport its own.
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 4; ++i, n /= 36) a.ident.insert(a.ident.begin(), digits[n % 36]);
    a.longest_rwy_hundreds_ft = 50;
    a.ifr_flag = 'Y';
    return a;
}

void writeAirports(const std::filesystem::path& dir, const std::vector<AptRecord>& recs) {
    const auto image = cw::navdb::fileImage(cw::navdb::kAptFile, 1, recs, cw::navdb::encodeAptRecord);
    std::ofstream(dir / "APT.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// Airports spread over most longitudes of 30-60 N, a dense patch around
// Seattle, and some on whole-degree codes (cell edges) and at the ends of
// the code ranges; sorted by latitude as the compiler writes them.
std::vector<AptRecord> spreadAirports() {
    std::mt19937 rng(7);
    std::vector<AptRecord> all;
    int n = 0;
    for (int i = 0; i < 3000; ++i)
        all.push_back(airport(120000 + static_cast<int32_t>(rng() % 30000), 40000 + static_cast<int32_t>(rng() % 300000), n++));
    for (int i = 0; i < 600; ++i)
        all.push_back(airport(136000 + static_cast<int32_t>(rng() % 3000), 300000 + static_cast<int32_t>(rng() % 5000), n++));
    for (int32_t lat : {135000, 136000, 137000, 138000})
        for (int32_t lon : {300000, 301000, 302000, 303000}) all.push_back(airport(lat, lon, n++));
    all.push_back(airport(137500, 0, n++));
    all.push_back(airport(137500, 360000, n++));
    all.push_back(airport(0, 301500, n++));
    std::stable_sort(all.begin(), all.end(),
                     [](const AptRecord& a, const AptRecord& b) { return a.position.lat_code < b.position.lat_code; });
    return all;
}

std::vector<std::string> insideOf(const std::vector<AptRecord>& recs, const WindowCodes& w) {
    std::vector<std::string> out;
    for (const auto& a : recs)
        if (w.contains(a.position.lat_code, a.position.lon_code)) out.push_back(a.ident);
    return out;
}

enum class Read { Window, WindowOfAFileOutOfOrder, Band };
// The airports fn is handed that lie inside `w`, in the order handed; what
// the window read hands on of a sorted file lies on the window's latitudes.
std::vector<std::string> readWindow(const LayerInput& in, const WindowCodes& w, Read how = Read::Window) {
    const bool band = how == Read::Band;
    std::vector<std::string> out;
    AptRecord a;
    auto keep = [&](std::span<const uint8_t> rec, int32_t lat) {
        if (how == Read::Window) {
            EXPECT_TRUE(lat >= w.bottom && lat < w.top) << lat;
        }
        if (decodeInto(rec, cw::navdb::decodeAptRecord, a) && w.contains(a.position.lat_code, a.position.lon_code))
            out.push_back(a.ident);
    };
    if (band) {
        forEachInBand(in, cw::navdb::kAptFile, w.bottom, w.top, keep);
    } else {
        forEachInWindow(in, cw::navdb::kAptFile, w, keep);
    }
    return out;
}

struct WindowCase {
    const char* what;
    WindowCodes w;  // top, bottom, left, right
};
const WindowCase kWindows[] = {
    {"half a degree around Seattle", {137700, 137200, 302600, 301750}},
    {"one degree on whole-degree edges", {138000, 137000, 302000, 301000}},
    {"two degrees", {138000, 136000, 303400, 300000}},
    {"five degrees", {140000, 135000, 308500, 300000}},
    {"ten degrees", {145000, 135000, 317000, 300000}},
    {"across the ends of the longitude codes", {139000, 136000, 360500, -500}},
    {"south of every airport but one", {1000, -1000, 302000, 301000}},
    {"north of every airport", {170000, 160000, 302000, 301000}},
    {"east of every airport", {140000, 130000, 30000, 20000}},
    {"one code high", {137001, 137000, 303001, 299999}},
};

struct WindowIndexTest : ::testing::Test {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::chart::ChartState chart;
    LayerInput input(std::function<bool()> interrupted = {}) const {
        return {ChartView{}, chart, dir.path(), std::move(interrupted)};
    }
};

TEST_F(WindowIndexTest, HandsOnWhatIsInsideInFileOrderForEveryWindow) {
    auto recs = spreadAirports();
    writeAirports(dir.path(), recs);
    for (const auto& c : kWindows) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readWindow(input(), c.w), insideOf(recs, c.w));
    }
    // Out of latitude order (two records swapped): read as the band scan
    // reads it.
    std::swap(recs[100], recs[2000]);
    writeAirports(dir.path(), recs);
    for (const auto& c : kWindows) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readWindow(input(), c.w, Read::WindowOfAFileOutOfOrder), readWindow(input(), c.w, Read::Band));
    }
}

TEST_F(WindowIndexTest, ARewriteInPlaceAtTheSameSizeAndTimeIsSeen) {
    auto recs = spreadAirports();
    writeAirports(dir.path(), recs);
    const WindowCodes w = kWindows[0].w;
    ASSERT_EQ(readWindow(input(), w), insideOf(recs, w));
    const auto path = dir.path() / "APT.DAT";
    const auto when = std::filesystem::last_write_time(path);
    // Every record moved 40 degrees west, in place: the window's own leave
    // it, others come in.
    auto moved = recs;
    for (auto& a : moved) a.position.lon_code = std::min(a.position.lon_code + 40000, 359000);
    const auto image = cw::navdb::fileImage(cw::navdb::kAptFile, 1, moved, cw::navdb::encodeAptRecord);
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::filesystem::last_write_time(path, when);
    EXPECT_EQ(readWindow(input(), w), insideOf(moved, w));
    EXPECT_NE(insideOf(moved, w), insideOf(recs, w));
}

TEST_F(WindowIndexTest, EscIsPolledAsTheWindowIsRead) {
    const auto recs = spreadAirports();
    writeAirports(dir.path(), recs);
    const WindowCodes w = kWindows[4].w;
    const size_t all = insideOf(recs, w).size();
    const size_t perChunk = cw::navdb::NavFile::kChunkBytes / cw::navdb::kAptFile.record_bytes;
    ASSERT_GT(all, perChunk);
    int polls = 0;
    // Esc at the first poll: the first chunk's worth is read, no more.
    std::vector<std::string> got;
    AptRecord a;
    EXPECT_TRUE(forEachInWindow(input([&] { return ++polls > 0; }), cw::navdb::kAptFile, w,
                                [&](std::span<const uint8_t> rec, int32_t) {
                                    if (decodeInto(rec, cw::navdb::decodeAptRecord, a)) got.push_back(a.ident);
                                }));
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(got.size(), perChunk);
    polls = 0;
    EXPECT_FALSE(forEachInWindow(input([&] { return ++polls < 0; }), cw::navdb::kAptFile, w,
                                 [](std::span<const uint8_t>, int32_t) {}));
    EXPECT_GE(static_cast<size_t>(polls), all / perChunk + 1);
}

// Airway segments (each end's position at 2 and 10) from all over the
// latitudes, short and long, some across the 180 degree meridian, some over
// more cells than the index keeps a segment in; sorted by the start.
std::vector<cw::navdb::AirwaySegment> spreadSegments() {
    std::mt19937 rng(11);
    std::vector<cw::navdb::AirwaySegment> all;
    auto add = [&](int32_t lat, int32_t lon, int32_t dLat, int32_t dLon) {
        cw::navdb::AirwaySegment s;
        s.start = {lat, lon};
        s.end = {lat + dLat, (lon + dLon + 360000) % 360000};
        s.class_bits = 2;
        all.push_back(s);
    };
    auto between = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo)); };
    for (int i = 0; i < 3000; ++i) add(between(120000, 150000), between(40000, 350000), between(-3000, 3000), between(-3000, 3000));
    for (int i = 0; i < 100; ++i) add(between(120000, 150000), between(40000, 350000), between(-15000, 15000), between(-20000, 20000));
    for (int i = 0; i < 20; ++i) add(between(130000, 145000), between(357000, 359999), between(-2000, 2000), between(2000, 6000));
    // Across it within one degree of latitude.
    for (int i = 0; i < 20; ++i) add(136000 + between(100, 900), between(358000, 359999), 0, between(1000, 3000));
    // ... and 150 degrees long the short way, over fewer cells than a long one.
    for (int i = 0; i < 5; ++i) add(136000 + between(100, 900), 90000, 0, 210000);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.start.lat_code < b.start.lat_code; });
    for (size_t i = 0; i < all.size(); ++i) all[i].start_point = static_cast<int16_t>(i);
    return all;
}

}  // namespace

TEST_F(WindowIndexTest, SegmentsThatCanShowAreHandedOnAsTheBandScanHandsThem) {
    const auto segs = spreadSegments();
    {
        const auto image = cw::navdb::fileImage(cw::navdb::kAirwaySegmentFile, 0, segs, cw::navdb::encodeAirwaySegment);
        std::ofstream(dir.path() / "NEW_W.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    // The numbers of the segments not wholly beyond one edge, in the order handed.
    auto shown = [&](const WindowCodes& w, bool band) {
        std::vector<int> out;
        cw::navdb::AirwaySegment s;
        auto keep = [&](std::span<const uint8_t> rec, int32_t) {
            if (decodeInto(rec, cw::navdb::decodeAirwaySegment, s) && !segmentBeyondOneEdge(w, s.start, s.end))
                out.push_back(s.start_point);
        };
        const int32_t from = w.bottom - 15000;
        if (band) {
            forEachInBand(input(), cw::navdb::kAirwaySegmentFile, from, w.top, keep);
        } else {
            forEachInWindow(input(), cw::navdb::kAirwaySegmentFile, 10, w, from, w.top, keep);
        }
        return out;
    };
    size_t seen = 0;
    for (const auto& c : kWindows) {
        SCOPED_TRACE(c.what);
        const auto band = shown(c.w, true);
        EXPECT_EQ(shown(c.w, false), band);
        seen += band.size();
    }
    // Near the 180 degree meridian, where the crossing segments show.
    const WindowCodes east{141000, 136000, 3000, 500};
    EXPECT_EQ(shown(east, false), shown(east, true));
    EXPECT_FALSE(shown(east, true).empty());
    EXPECT_GT(seen, 300u);
}

// On the bundled database, every file a layer reads through the index: what
// the layer keeps of the records handed on (points strictly inside, segments
// not wholly beyond an edge) is what it kept of the band scan, in order.
TEST(WindowIndexOnTheDatabase, LayersKeepWhatTheBandScanGaveThem) {
    const std::filesystem::path data = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";
    const cw::chart::ChartState chart;
    const LayerInput in{ChartView{}, chart, data, {}};
    const WindowCodes windows[] = {
        {138450, 136950, 303160, 301460},  // 1 degree around Seattle
        {139950, 134950, 306560, 298060},  // 5 degrees
        {142000, 115000, 307500, 243500},  // the default 27 degrees
        {145000, 140000, 360000, 345000},  // the Aleutians, to the 180 degree meridian
        {112000, 108000, 335000, 328000},  // Hawaii
    };
    const cw::navdb::FileLayout points[] = {cw::navdb::kAptFile, cw::navdb::kApt1File, cw::navdb::kVhfFile,
                                            cw::navdb::kNdbFile, cw::navdb::kEwpFile, cw::navdb::kCityFile};
    const cw::navdb::FileLayout segments[] = {cw::navdb::kAirwaySegmentFile, cw::navdb::kWorld1File,
                                              cw::navdb::kWorld3File, cw::navdb::kWorld4File};
    size_t kept = 0;
    for (const WindowCodes& w : windows) {
        for (const auto& layout : points) {
            SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(w.top));
            auto read = [&](bool band) {
                std::vector<std::vector<uint8_t>> out;
                auto keep = [&](std::span<const uint8_t> rec, int32_t) {
                    const auto p = cw::navdb::positionOf(layout, rec);
                    if (p && w.contains(p->lat_code, p->lon_code)) out.emplace_back(rec.begin(), rec.end());
                };
                if (band) {
                    forEachInBand(in, layout, w.bottom, w.top, keep);
                } else {
                    forEachInWindow(in, layout, w, keep);
                }
                return out;
            };
            const auto band = read(true);
            EXPECT_EQ(read(false), band);
            kept += band.size();
        }
        for (const auto& layout : segments) {
            SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(w.top));
            const int32_t from = w.bottom - largestNorthReach(data, layout, 10);
            cw::navdb::FileLayout second = layout;
            second.lat_code_offset = 10;
            auto read = [&](bool band) {
                std::vector<std::vector<uint8_t>> out;
                auto keep = [&](std::span<const uint8_t> rec, int32_t) {
                    const auto a = cw::navdb::positionOf(layout, rec), b = cw::navdb::positionOf(second, rec);
                    if (a && b && !segmentBeyondOneEdge(w, *a, *b)) out.emplace_back(rec.begin(), rec.end());
                };
                if (band) {
                    forEachInBand(in, layout, from, w.top + 1, keep);
                } else {
                    forEachInWindow(in, layout, 10, w, from, w.top + 1, keep);
                }
                return out;
            };
            const auto band = read(true);
            EXPECT_EQ(read(false), band);
            kept += band.size();
        }
    }
    EXPECT_GT(kept, 10000u);
}
