// The chart's window reads of point files: the records handed on for a
// window are those the latitude band scan would draw (strictly inside, file
// order), wherever the window lies against the index's cells, for files out
// of order too; a rewrite in place is seen; Esc is still polled.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chart/layer_band.h"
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
    cw::test::TempDir dir;
    LayerInput input(std::function<bool()> interrupted = {}) const {
        return {ChartView{}, dir.path(), std::move(interrupted)};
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
    const size_t perChunk = LayerFile::kChunkBytes / cw::navdb::kAptFile.record_bytes;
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

}  // namespace
