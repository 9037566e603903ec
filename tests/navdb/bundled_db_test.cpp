// The bundled database compiled into the build tree (skipped until it is
// there): its files are in the order the band seek and the index searches
// rely on, and well-known entries are found through the real paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "temp_dir.h"

using namespace cw::navdb;

namespace {

const std::filesystem::path kDir = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";

bool present() { return std::filesystem::exists(kDir / "APT.DAT"); }

}  // namespace

TEST(BundledDatabase, FilesAreSortedAsTheReadersExpect) {
    if (!present()) GTEST_SKIP() << "no bundled database in " << kDir;
    for (const FileLayout* layout : {&kAptFile, &kApt1File, &kVhfFile, &kNdbFile, &kEwpFile, &kCityFile}) {
        auto f = NavFile::open(kDir, *layout);
        ASSERT_TRUE(f) << layout->name;
        int32_t prev = INT32_MIN;
        while (auto bytes = f->next()) {
            auto lat = latitudeOf(*layout, *bytes);
            ASSERT_TRUE(lat);
            ASSERT_LE(prev, *lat) << layout->name << " record " << f->position();
            prev = *lat;
        }
    }
    for (const FileLayout* layout : {&kNamesFile, &kNameVhfFile, &kNameIntFile}) {
        auto f = NavFile::open(kDir, *layout);
        ASSERT_TRUE(f) << layout->name;
        std::string prev;
        for (uint32_t i = 0; i < f->count(); ++i) {
            auto bytes = f->at(i);
            ASSERT_TRUE(bytes);
            std::string key = layout == &kNamesFile ? decodeAs(bytes, decodeNamesEntry)->name
                                                    : decodeAs(bytes, decodeIndexEntry)->ident;
            ASSERT_LE(prev, key) << layout->name << " entry " << i;
            prev = key;
        }
    }
}

TEST(BundledDatabase, WellKnownEntries) {
    if (!present()) GTEST_SKIP() << "no bundled database in " << kDir;
    auto recs = searchWaypoints(kDir, "BOSTON");
    EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const NavRecord& r) { return r.ident == "KBOS"; }));
    recs = searchWaypoints(kDir, "SFO");
    EXPECT_TRUE(std::any_of(recs.begin(), recs.end(),
                            [](const NavRecord& r) { return r.kind == kKindVor && r.ident == "SFO"; }));
    // San Francisco lies near 13 degrees east, Maine near 15 west.
    int16_t sf = magneticVariation(kDir, 127600, 302400);
    EXPECT_LT(sf, -10);
    EXPECT_GT(sf, -17);
    int16_t maine = magneticVariation(kDir, 135000, 250000);
    EXPECT_GT(maine, 10);
    EXPECT_LT(maine, 20);
}

TEST(BundledDatabase, CirroSearchSeaListsSeattleTacomaAndTheVor) {
    if (!present()) GTEST_SKIP() << "no bundled database in " << kDir;
    std::string out;
    ASSERT_EQ(cw::test::runCommand(std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro search SEA --data " + kDir.string(),
                                   &out),
              0);
    EXPECT_NE(out.find("AIRPORT\tKSEA\tSeattle Tacoma Intl\tSeattle\tWA\tUSA\t"), std::string::npos) << out;
    EXPECT_NE(out.find("\nVOR\tSEA\tVOR Waypoint\t"), std::string::npos) << out;
}
