// The file access methods: the latitude band seek, the sorted-index
// searches, the name table and packed positions, on files the tests write.
#include <gtest/gtest.h>

#include <algorithm>

#include "navdb_fixture.h"
#include "navdb/band_reader.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

void writeCities(const std::filesystem::path& dir, const std::vector<int32_t>& lats) {
    std::vector<CityRecord> recs;
    for (int32_t lat : lats) recs.push_back({"C" + std::to_string(lat), {lat, 200000}});
    writeNav(dir, kCityFile, recs, encodeCityRecord);
}

}  // namespace

TEST(BandSeek, NeverStartsPastTheBandAndReadsOnlyAFewRecords) {
    cw::test::TempDir dir;
    for (int count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 64, 100, 1000}) {
        std::vector<int32_t> lats;
        for (int i = 0; i < count; ++i) lats.push_back(1000 + 10 * i);
        writeCities(dir.path(), lats);
        for (int32_t key : {0, 1000, 1005, 1010, 1000 + 5 * count, 1000 + 10 * count - 10, 999999}) {
            SCOPED_TRACE("count " + std::to_string(count) + " key " + std::to_string(key));
            resetRecordsRead();
            auto f = openAtLatitude(dir.path(), kCityFile, key);
            ASSERT_TRUE(f);
            const uint32_t first_in_band =
                static_cast<uint32_t>(std::lower_bound(lats.begin(), lats.end(), key) - lats.begin());
            EXPECT_LE(f->position(), std::max<uint32_t>(first_in_band, 0));
            if (count < 4) EXPECT_EQ(f->position(), 0u);
            if (key == 0) EXPECT_EQ(f->position(), 0u);
            // A key above every record starts near the end.
            if (key == 999999 && count > 0) EXPECT_GE(f->position() + 3, static_cast<uint32_t>(count));
            EXPECT_LE(recordsRead(), 12u);  // a binary search, not a scan
        }
    }
}

// Runs of records sharing one latitude code, some longer than a chunk of the
// chunked reader: the seek at that code starts at or before the first of
// them, and a band from it hands on every one of them.
TEST(BandSeek, StartsBeforeEveryRecordOfTheSoughtLatitude) {
    cw::test::TempDir dir;
    const uint32_t per_chunk = static_cast<uint32_t>(NavFile::kChunkBytes / kCityFile.record_bytes);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, uint32_t>> runs;  // latitude code, records at it
    };
    const std::vector<Case> cases = {
        {"two runs", {{1000, 3}, {2000, 4}}},
        {"a long run in the middle", {{1000, 10}, {2000, 10}, {3000, 10}}},
        {"runs of one between long runs", {{1000, 50}, {1500, 1}, {2000, 50}, {2500, 1}, {3000, 50}}},
        {"a run across a chunk boundary", {{1000, per_chunk - 2}, {2000, 7}, {3000, per_chunk}}},
        {"a run longer than a chunk", {{1000, 5}, {2000, per_chunk + 3}, {3000, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> lats;
        for (const auto& [lat, n] : c.runs) lats.insert(lats.end(), n, lat);
        writeCities(dir.path(), lats);
        for (const auto& [key, n] : c.runs) {
            SCOPED_TRACE(std::string(c.name) + ", key " + std::to_string(key));
            auto f = openAtLatitude(dir.path(), kCityFile, key);
            ASSERT_TRUE(f);
            const auto first = static_cast<uint32_t>(std::lower_bound(lats.begin(), lats.end(), key) - lats.begin());
            EXPECT_LE(f->position(), first);
            uint32_t handed = 0;
            const bool interrupted = forEachInBand(
                dir.path(), kCityFile, key, key + 1, [] { return false; },
                [&](std::span<const uint8_t>, int32_t lat) { handed += lat == key; });
            EXPECT_FALSE(interrupted);
            EXPECT_EQ(handed, n);
        }
    }
}

TEST(BandSeek, ShortLastRecordAndMissingFile) {
    cw::test::TempDir dir;
    EXPECT_FALSE(openAtLatitude(dir.path(), kVhfFile, 100000));
    auto image = fileImage(kVhfFile, 0, std::vector<VhfRecord>{vor(1, 1, "AAA"), vor(2, 2, "BBB")}, encodeVhfRecord);
    image.resize(image.size() + 41, 0x55);  // a record one byte short
    writeBytes(dir.path() / "VHF.DAT", image);
    auto f = openAtLatitude(dir.path(), kVhfFile, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count(), 2u);
    int read = 0;
    while (f->next()) ++read;
    EXPECT_EQ(read, 2);
    EXPECT_FALSE(readRecord(*f, 3));
    EXPECT_FALSE(readRecord(*f, 0));
    auto second = decodeAs(readRecord(*f, 2), decodeVhfRecord);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ident, "BBB");
}

TEST(BandSeek, FilesShorterThanTheirHeaderHoldNoRecords) {
    cw::test::TempDir dir;
    for (size_t length : {0u, 1u}) {
        SCOPED_TRACE(length);
        writeBytes(dir.path() / "NDB.DAT", std::vector<uint8_t>(length, 0x41));
        auto f = NavFile::open(dir.path(), kNdbFile);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->count(), 0u);
        EXPECT_TRUE(f->allRecords().empty());
        EXPECT_TRUE(searchWaypoints(dir.path(), "ABC").empty());  // the NDB scan reads all records at once
    }
}

TEST(BandSeek, AirportFileFollowsTheRunwayFilter) {
    cw::test::TempDir dir;
    writeNav(dir.path(), kAptFile, std::vector<AptRecord>{apt(1, 1, "FULL")}, encodeAptRecord);
    writeNav(dir.path(), kApt1File, std::vector<AptRecord>{apt(1, 1, "BIG")}, encodeAptRecord);
    for (auto [filter, ident] : {std::pair{0, "FULL"}, {99, "FULL"}, {100, "BIG"}, {150, "BIG"}}) {
        auto f = openAirportsAtLatitude(dir.path(), 0, filter);
        ASSERT_TRUE(f);
        auto a = decodeAs(f->next(), decodeAptRecord);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->ident, ident) << filter;
    }
}

TEST(IndexSearch, NamesStartAtOrBeforeTheFirstEqualName) {
    cw::test::TempDir dir;
    for (int count : {1, 2, 3, 4, 5, 9, 50, 333}) {
        std::vector<NamesEntry> entries;
        for (int i = 0; i < count; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "N%04d", i * 2);
            entries.push_back({name, static_cast<uint16_t>(i + 1)});
        }
        writeNav(dir.path(), kNamesFile, entries, encodeNamesEntry);
        auto names = NavFile::open(dir.path(), kNamesFile);
        ASSERT_TRUE(names);
        for (int k : {-1, 0, 1, 2, count, 2 * count - 2, 2 * count + 5}) {
            char key[8];
            std::snprintf(key, sizeof key, k < 0 ? "A" : "N%04d", k);
            const std::string skey = k < 0 ? "A" : key;
            const auto first_not_below = static_cast<uint32_t>(
                std::find_if(entries.begin(), entries.end(), [&](const NamesEntry& e) { return !(e.name < skey); }) -
                entries.begin());
            for (auto probe : {NamesProbe::kSearch, NamesProbe::kLocate}) {
                uint32_t start = searchSortedIndex(*names, skey, probe);
                EXPECT_LE(start, std::max<uint32_t>(first_not_below, 0)) << count << " " << skey;
                EXPECT_LT(start, static_cast<uint32_t>(count));
            }
        }
    }
}

TEST(IndexSearch, NamesShareOneNameStartAtTheFirstOfThem) {
    cw::test::TempDir dir;
    for (int equal : {2, 3, 7, 60}) {
        std::vector<NamesEntry> entries = {{"AAA", 1}};
        for (int i = 0; i < equal; ++i) entries.push_back({"BOSTON", static_cast<uint16_t>(i + 2)});
        entries.push_back({"BOSTON LOGAN", 1});
        entries.push_back({"ZULU", 1});
        writeNav(dir.path(), kNamesFile, entries, encodeNamesEntry);
        auto names = NavFile::open(dir.path(), kNamesFile);
        ASSERT_TRUE(names);
        for (auto probe : {NamesProbe::kSearch, NamesProbe::kLocate})
            EXPECT_LE(searchSortedIndex(*names, "BOSTON", probe), 1u) << equal;
    }
}

TEST(IndexSearch, IdentifierIndexStartsAtFirstEntryNotBelowTheKeyForEverySize) {
    cw::test::TempDir dir;
    for (int count = 0; count <= 40; ++count) {
        std::vector<IndexEntry> entries;
        for (int i = 0; i < count; ++i) {
            std::string id = {static_cast<char>('B' + i / 20), static_cast<char>('A' + i % 20)};
            entries.push_back({id, static_cast<uint16_t>(i + 1)});
        }
        writeNav(dir.path(), kNameVhfFile, entries, encodeIndexEntry);
        auto index = NavFile::open(dir.path(), kNameVhfFile);
        ASSERT_TRUE(index);
        std::vector<std::string> keys = {"A", "BA", "BAA", "ZZ"};
        for (const auto& e : entries) keys.push_back(e.ident);
        for (const auto& key : keys) {
            auto expected = static_cast<uint32_t>(
                std::find_if(entries.begin(), entries.end(), [&](const IndexEntry& e) { return !(e.ident < key); }) -
                entries.begin());
            EXPECT_EQ(searchSortedIndex(*index, key), expected) << count << " " << key;
        }
    }
}

TEST(IndexSearch, PaddedIdentifiersAndTwentyCharacterNames) {
    cw::test::TempDir dir;
    // Identifiers are stored as five characters padded with blanks.
    writeNav(dir.path(), kNameVhfFile, std::vector<IndexEntry>{{"SF", 1}, {"SFO", 2}, {"SFOXY", 3}}, encodeIndexEntry);
    auto index = NavFile::open(dir.path(), kNameVhfFile);
    ASSERT_TRUE(index);
    index->seek(searchSortedIndex(*index, "SFO"));
    auto e = decodeAs(index->next(), decodeIndexEntry);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ident, "SFO");
    EXPECT_EQ(e->record, 2);

    // A name filling all 20 characters has no terminator: the index sees 20,
    // the name table 19.
    writeNav(dir.path(), kNamesFile,
             std::vector<NamesEntry>{{"ABCDEFGHIJKLMNOPQRST", 1}, {"SAN FRANCISCO INTL", 2}, {"O'HARE 2ND-FIELD", 3}},
             encodeNamesEntry);
    auto names = NavFile::open(dir.path(), kNamesFile);
    ASSERT_TRUE(names);
    EXPECT_EQ(decodeAs(readRecord(*names, 1), decodeNamesEntry)->name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(nameEntry(*names, 1), "Abcdefghijklmnopqrs");
    EXPECT_EQ(nameEntry(*names, 2), "San Francisco Intl");
    EXPECT_EQ(nameEntry(dir.path(), 3), "O'Hare 2Nd-Field");  // only letters after letters drop
    EXPECT_EQ(nameEntry(*names, 4), "");
    EXPECT_EQ(nameEntry(*names, 0), "");
}

TEST(Positions, CodesPackedPositionsAndPrintedParts) {
    EXPECT_EQ(geoFromDegrees(0, -122), (GeoPosition{90000, 302000}));  // 122 W
    EXPECT_EQ(geoFromDegrees(0, 10), (GeoPosition{90000, 170000}));    // 10 E
    EXPECT_EQ(geoFromDegrees(37.619, -122.375), (GeoPosition{127619, 302375}));
    EXPECT_EQ(geoFromDegrees(-33.946, 151.177), (GeoPosition{56054, 28823}));

    struct Case {
        PackedPosition packed;
        GeoPosition geo;
    };
    const Case cases[] = {
        {{1, 0, 43, 10, 128, 30, 21, 45}, {133351, 308755}},  // N 43 21.10, W 128 45.30
        {{0, 1, 33, 60, 151, 62, 56, 10}, {56056, 28823}},    // S 33 56.60, E 151 10.62
        {{5, 7, 0, 0, 0, 0, 0, 0}, {90000, 180000}},          // any non-zero flag is north / east
        {{1, 0, 90, 0, 180, 0, 0, 0}, {180000, 360000}},
    };
    for (const auto& c : cases) EXPECT_EQ(packedToGeo(c.packed), c.geo);

    auto lat = latitudeParts(133351);
    EXPECT_EQ(lat.hemisphere, 'N');
    EXPECT_EQ(lat.degrees, 43);
    EXPECT_NEAR(lat.minutes, 21.06, 1e-9);
    auto south = latitudeParts(56054);
    EXPECT_EQ(south.hemisphere, 'S');
    EXPECT_EQ(south.degrees, 33);
    EXPECT_NEAR(south.minutes, 56.76, 1e-6);
    EXPECT_EQ(longitudeParts(302000).hemisphere, 'W');
    EXPECT_EQ(longitudeParts(302000).degrees, 122);
    EXPECT_EQ(longitudeParts(170000).hemisphere, 'E');
    EXPECT_EQ(longitudeParts(170000).degrees, 10);
}
