// Truncated and garbled database files: every reader stops at the last whole
// record, ignores entries that name records outside their file, and never
// crashes or runs past the end.
#include <gtest/gtest.h>

#include <random>

#include "navdb_fixture.h"
#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/identify.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

const FileLayout* const kAllFiles[] = {&kAptFile,  &kApt1File, &kNamesFile, &kVhfFile,   &kNameVhfFile,
                                       &kNdbFile,  &kEwpFile,  &kNameIntFile, &kCityFile, &kRunwayFile,
                                       &kCommFile, &kUserFile, &kMagvarFile};

// Runs every lookup; the test passes when none of them crashes and the
// limits hold.
void exerciseAll(const std::filesystem::path& dir) {
    for (const char* text : {"A", "SFO", "BOSTON", "\xff\xfe", "N"}) {
        EXPECT_LE(searchWaypoints(dir, text).size(), kMaxSearchResults);
        EXPECT_LE(locateMatches(dir, text).size(), kMaxLocated);
    }
    const IdentifyWindow all{-1, 2000000000, -1, 2000000000};
    identifyVor(dir, all);
    identifyAirport(dir, all);
    identifyNdb(dir, all);
    identifyIntersection(dir, all);
    identifyUser(dir, all);
    magneticVariation(dir, 90000, 180000);
    for (int32_t lat : {-5, 0, 90000, 2000000000}) {
        for (const FileLayout* layout : {&kAptFile, &kVhfFile, &kNdbFile, &kEwpFile, &kCityFile}) {
            auto f = openAtLatitude(dir, *layout, lat);
            if (!f) continue;
            uint32_t n = 0;
            while (f->next()) ++n;
            EXPECT_LE(n, f->count());
        }
    }
}

}  // namespace

TEST(DamagedFiles, TruncatedSampleDatabase) {
    cw::test::TempDir dir;
    for (const FileLayout* layout : kAllFiles) {
        for (size_t cut : {0, 1, 2, 3, 9, 30, 75, 149}) {
            writeSampleDatabase(dir.path());
            auto path = dir.path() / std::string(layout->name);
            if (!std::filesystem::exists(path)) continue;
            std::filesystem::resize_file(path, std::min<uintmax_t>(cut, std::filesystem::file_size(path)));
            SCOPED_TRACE(std::string(layout->name) + " cut to " + std::to_string(cut));
            exerciseAll(dir.path());
        }
    }
}

TEST(DamagedFiles, GarbledBytesEverywhere) {
    cw::test::TempDir dir;
    std::mt19937 rng(1234);
    for (int round = 0; round < 30; ++round) {
        for (const FileLayout* layout : kAllFiles) {
            std::vector<uint8_t> junk(rng() % (layout->record_bytes * 40 + 3));
            for (auto& b : junk) b = static_cast<uint8_t>(rng());
            writeBytes(dir.path() / std::string(layout->name), junk);
        }
        SCOPED_TRACE(round);
        exerciseAll(dir.path());
    }
}

TEST(DamagedFiles, IndexEntriesNamingMissingRecordsAreSkipped) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    // NAMEVHF.DAT has AAA -> record 99 and SGD -> record 0; VHF.DAT has 4.
    EXPECT_TRUE(searchWaypoints(dir.path(), "AAA").empty());
    EXPECT_TRUE(searchWaypoints(dir.path(), "SGD").empty());
    // A name pointing past APT.DAT is not an airport.
    writeNav(dir.path(), kNamesFile, std::vector<NamesEntry>{{"GHOST", 77}, {"GHOST", 0}}, encodeNamesEntry);
    EXPECT_TRUE(searchWaypoints(dir.path(), "GHOST").empty());
    EXPECT_TRUE(locateMatches(dir.path(), "GHOST").empty());
}
