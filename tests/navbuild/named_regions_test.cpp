// Named regions: a region by name brings its region code (EWP.DAT's header)
// and its Big Picture window (BIG.DAT); a region across the 180th meridian
// keeps both sides; a name that does not exist lists the names; and what
// the 16-bit caps leave out is reported kind by kind. With the full sources
// (CIRRO_FULL_NAVSRC=DIR, a `cirro navdata fetch` folder) every named
// region is built and must leave nothing needed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/chart_view.h"
#include "navbuild/named_regions.h"
#include "navbuild/text_source.h"
#include "navbuild/xplane.h"
#include "navdb/database_folder.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace cw;

const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string airport(const char* ident, const char* name, double lat, double lon) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "1 100 0 0 %s %s\n100 30 1 0 0 0 0 0 09 %.4f %.4f 0 0 0 0 0 0 27 %.4f %.4f 0 0 0 0 0 0\n",
                  ident, name, lat, lon, lat, lon + 0.01);
    return buf;
}

// Airports around the world: Seattle, London, Sydney, Fiji (178 E) and
// Samoa (172 W) either side of the 180th meridian, Bangkok.
void writeSources(const fs::path& src, const std::string& fixes = "") {
    writeFile(src / "apt.dat", "I\n1000 Version\n" + airport("KSEA", "Seattle Tacoma", 47.45, -122.31) +
                                   airport("EGLL", "London Heathrow", 51.47, -0.46) +
                                   airport("YSSY", "Sydney Kingsford Smith", -33.95, 151.18) +
                                   airport("NFFN", "Nadi", -17.76, 177.44) + airport("NSFA", "Faleolo", -13.83, -172.0) +
                                   airport("VTBS", "Suvarnabhumi", 13.69, 100.75) + "99\n");
    writeFile(src / "nav.dat", "I\n810 Version\n99\n");
    if (!fixes.empty()) writeFile(src / "fix.dat", "I\n600 Version\n" + fixes + "99\n");
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src / "wmm-2025.json");
}

std::vector<std::string> airportIdents(const fs::path& db) {
    std::vector<std::string> ids;
    auto f = navdb::NavFile::open(db, navdb::kAptFile);
    if (f)
        while (auto a = navdb::decodeAs(f->nextView(), navdb::decodeAptRecord)) ids.push_back(a->ident);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<float> bigPicture(const fs::path& db) {
    std::ifstream in(db / "BIG.DAT", std::ios::binary);
    std::vector<float> v(4);
    in.read(reinterpret_cast<char*>(v.data()), 16);  // four little-endian floats on this machine too
    return in ? v : std::vector<float>{};
}

}  // namespace

TEST(NamedRegions, ANamedRegionWritesItsCodeAndBigPicture) {
    test::TempDir tmp;
    writeSources(tmp.path() / "src");
    struct Case {
        const char* name;
        uint16_t code;
        std::vector<std::string> airports;
        std::vector<float> big;  // top, bottom, left, right
    };
    const Case cases[] = {
        {"europe", 0x200, {"EGLL"}, {172, 124, 212, 120}},
        {"us", 0x000, {"KSEA"}, {140, 114, 305.5, 246}},
        // Across the 180th meridian: both Fiji and Samoa; the picture shows
        // the wider, western side (110 E to 180).
        {"pacific", 0x300, {"NFFN", "NSFA", "YSSY"}, {120, 40, 70, 0}},
        {"Asia", 0x103, {"VTBS"}, {172, 77, 120, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path db = tmp.path() / c.name;
        std::string out;
        ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                       quote(db) + " --region " + c.name + " 2>&1",
                                   &out, tmp.path()),
                  0)
            << out;
        EXPECT_NE(out.find("nothing left out"), std::string::npos) << out;
        EXPECT_EQ(airportIdents(db), c.airports);
        EXPECT_EQ(navdb::readFileHeader(db, navdb::kEwpFile), c.code);
        EXPECT_EQ(bigPicture(db), c.big);
    }
    // A custom cut keeps region code 0 and writes no Big Picture.
    std::string out;
    ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                   quote(tmp.path() / "cut") + " --region 40 55 -130 -110 2>&1",
                               &out, tmp.path()),
              0)
        << out;
    EXPECT_EQ(navdb::readFileHeader(tmp.path() / "cut", navdb::kEwpFile), 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "cut/BIG.DAT"));
}

TEST(NamedRegions, ChosenAsTheDatabaseFolderTheChartOpensOnTheRegion) {
    test::TempDir tmp;
    writeSources(tmp.path() / "src");
    std::string out;
    ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                   quote(tmp.path() / "europe") + " --region europe 2>&1",
                               &out, tmp.path()),
              0)
        << out;
    const fs::path work = tmp.path() / "work";
    fs::create_directories(work);
    ASSERT_TRUE(navdb::writeDatabaseSetting(work, tmp.path() / "europe"));
    ASSERT_TRUE(navdb::useDatabaseSetting(work).usable());
    // Big Picture and Expand Chart read the linked BIG.DAT and region code.
    const chart::ChartView v = chart::bigPictureWindow(work);
    EXPECT_EQ(std::vector<float>({v.top, v.bottom, v.left, v.right}), (std::vector<float>{172, 124, 212, 120}));
    EXPECT_EQ(chart::readRegionCode(work), 0x200);
    // A Big Picture the pilot saved himself stays his.
    fs::remove(work / "BIG.DAT");
    std::ofstream(work / "BIG.DAT", std::ios::binary).write("\0\0\x30\x43\0\0\x20\x43\0\0\x98\x43\0\0\x70\x43", 16);
    ASSERT_TRUE(navdb::useDatabaseSetting(work).usable());
    EXPECT_EQ(chart::bigPictureWindow(work).top, 176.0f);
}

TEST(NamedRegions, AnUnknownNameListsTheRegions) {
    std::string out;
    EXPECT_EQ(test::runCommand(kCirro + " navdata build --region atlantis 2>&1", &out), 2);
    EXPECT_NE(out.find("there is no region \"atlantis\""), std::string::npos) << out;
    EXPECT_NE(out.find(navbuild::namedRegionList()), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(test::runCommand(kCirro + " navdata regions 2>&1", &out), 0);
    for (const auto& r : navbuild::namedRegions()) EXPECT_NE(out.find(std::string(r.name) + " "), std::string::npos) << r.name;
}

TEST(NamedRegions, WhatTheCapsLeaveOutIsCountedKindByKind) {
    // 65 000 named fixes and 1 000 numbered ones near Seattle: 465 numbered
    // fixes cannot be held, and they go before any named one.
    std::ostringstream fixes;
    auto name = [](int i, bool numbered) {
        std::string s;
        for (int k = 0; k < (numbered ? 2 : 5); ++k, i /= 26) s.insert(s.begin(), static_cast<char>('A' + i % 26));
        return s;
    };
    char line[64];
    for (int i = 0; i < 65000; ++i) {
        std::snprintf(line, sizeof line, " %.6f %.6f %s\n", 40.0 + i * 1e-4, -120.0, name(i, false).c_str());
        fixes << line;
    }
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(line, sizeof line, " %.6f %.6f %s%03d\n", 45.0 + i * 1e-3, -115.0, name(i, true).c_str(), i);
        fixes << line;
    }
    test::TempDir tmp;
    writeSources(tmp.path() / "src", fixes.str());
    std::string out;
    ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                                   quote(tmp.path() / "db") + " --region 30 55 -130 -100 2>&1",
                               &out, tmp.path()),
              0)
        << out;
    EXPECT_NE(out.find("465 of 66000 intersections left out (record numbers are 16-bit): 465 numbered terminal fixes "
                       "off the airways first, then 0 named fixes off the airways, then 0 on airways"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("; left out: 465 numbered terminal fixes off the airways"), std::string::npos) << out;
}

TEST(NamedRegions, EveryRegionHoldsEverythingAPilotNeedsFromTheFullSources) {
    const char* src = std::getenv("CIRRO_FULL_NAVSRC");
    if (!src || !*src) GTEST_SKIP() << "set CIRRO_FULL_NAVSRC to a `cirro navdata fetch` folder to build every region";
    test::TempDir tmp;
    for (const auto& r : navbuild::namedRegions()) {
        SCOPED_TRACE(r.name);
        const fs::path db = tmp.path() / std::string(r.name);
        std::string out;
        ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(src) + " --out " + quote(db) +
                                       " --region " + std::string(r.name) + " --date 2026-07-01 2>&1",
                                   &out, tmp.path()),
                  0)
            << out;
        // Numbered terminal fixes off the airways are all a dense region may give up.
        auto tail = out.substr(out.rfind("NavData cycle"));
        EXPECT_TRUE(tail.find("nothing left out") != std::string::npos ||
                    tail.find("; left out: ") != std::string::npos &&
                        tail.find(",", tail.find("; left out: ")) == std::string::npos &&
                        tail.find("numbered terminal fixes off the airways") != std::string::npos)
            << tail;
        struct Want {
            const char* region;
            const char* key;
            const char* ident;
        };
        for (const Want& w : {Want{"us", "KSEA", "KSEA"}, Want{"us", "ORD", "KORD"}, Want{"us", "SEATTLE", "KSEA"},
                              Want{"europe", "EGLL", "EGLL"}, Want{"europe", "LONDON", "EGLL"},
                              Want{"pacific", "YSSY", "YSSY"}}) {
            if (r.name != w.region) continue;
            std::string hits;
            ASSERT_EQ(test::runCommand(kCirro + " search " + w.key + " --data " + quote(db), &hits, tmp.path()), 0);
            EXPECT_NE(hits.find(std::string("AIRPORT\t") + w.ident + "\t"), std::string::npos) << w.key << "\n" << hits;
        }
    }
}

TEST(NamedRegions, EveryAirportAndNavaidOfTheFullSourcesLiesInSomeRegion) {
    const char* src = std::getenv("CIRRO_FULL_NAVSRC");
    if (!src || !*src) GTEST_SKIP() << "set CIRRO_FULL_NAVSRC to a `cirro navdata fetch` folder";
    auto text = [&](const char* name) {
        for (const char* ext : {"", ".gz"})
            if (auto t = navbuild::readSourceText(fs::path(src) / (std::string(name) + ext))) return *t;
        ADD_FAILURE() << "no " << name << " in " << src;
        return std::string();
    };
    navbuild::Diagnostics diag;
    navbuild::AptData apts;
    navbuild::NavData navs;
    ASSERT_TRUE(navbuild::parseAptDat(text("Airports/apt.dat"), "apt.dat", diag, apts));
    ASSERT_TRUE(navbuild::parseNavDat(text("Navaids/nav.dat"), "nav.dat", diag, navs));
    // Antarctica is left to custom cuts.
    auto covered = [](const navbuild::LatLon& p) {
        return p.lat_deg < -60 || std::any_of(navbuild::namedRegions().begin(), navbuild::namedRegions().end(),
                                               [&](const navbuild::NamedRegion& r) { return r.box.contains(p); });
    };
    size_t outside = 0;
    for (const auto& a : apts.airports)
        if (!covered(a.position) && ++outside <= 10)
            ADD_FAILURE() << "airport " << a.ident << " at " << a.position.lat_deg << " " << a.position.lon_deg;
    for (const auto& n : navs.navaids)
        if (!covered(n.position) && ++outside <= 10)
            ADD_FAILURE() << "navaid " << n.ident << " at " << n.position.lat_deg << " " << n.position.lon_deg;
    EXPECT_GT(apts.airports.size(), 25000u);
    EXPECT_EQ(outside, 0u);
}

TEST(NamedRegions, AnAiracSetOfYourOwnGivesTheXPlaneFiles) {
    test::TempDir tmp;
    writeSources(tmp.path() / "airac");
    // The fetch's other sources elsewhere; the set's own apt.dat wins over one there.
    fs::create_directories(tmp.path() / "src");
    fs::rename(tmp.path() / "airac/wmm-2025.json", tmp.path() / "src/wmm-2025.json");
    writeFile(tmp.path() / "src/apt.dat", "I\n1000 Version\n" + airport("KOLD", "Old Field", 47.0, -122.0) + "99\n");
    std::string out;
    ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --airac " +
                                   quote(tmp.path() / "airac") + " --out " + quote(tmp.path() / "db") +
                                   " --region pacific 2>&1",
                               &out, tmp.path()),
              0)
        << out;
    EXPECT_EQ(airportIdents(tmp.path() / "db"), (std::vector<std::string>{"NFFN", "NSFA", "YSSY"}));
    out.clear();
    EXPECT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --airac " +
                                   quote(tmp.path() / "nowhere") + " --out " + quote(tmp.path() / "db2") + " 2>&1",
                               &out, tmp.path()),
              1);
    EXPECT_NE(out.find("nowhere: error: data set directory not found"), std::string::npos) << out;
}

// Read once for all regions, the sources give each region what a build of
// that region alone gives: no region takes from another what it keeps.
TEST(NamedRegions, RegionsFromSourcesReadOnceCountWhatEachBuildAloneCounts) {
    const std::string src = std::string(CIRRO_SOURCE_DATA_DIR) + "/navsrc";
    std::string all;
    // The extract holds nothing of some regions, whose builds stop: the status is 1.
    test::runCommand(kCirro + " navdata regions --src " + quote(src) + " --date 2024-01-01 2>/dev/null", &all);
    test::TempDir tmp;
    // Overlapping regions of the extract: the United States, Canada and Mexico share airports.
    for (const char* name : {"us", "canada", "caribbean"}) {
        SCOPED_TRACE(name);
        std::string alone;
        ASSERT_EQ(test::runCommand(kCirro + " navdata build --quiet --src " + quote(src) + " --out " +
                                       quote(tmp.path() / name) + " --region " + name + " --date 2024-01-01 2>/dev/null",
                                   &alone, tmp.path()),
                  0)
            << alone;
        const size_t at = all.find(std::string(name) + " ");
        ASSERT_NE(at, std::string::npos) << all;
        const size_t line = all.find('\n', at) + 1;
        EXPECT_EQ(all.substr(line, all.find('\n', line) + 1 - line), alone);
        EXPECT_NE(alone.find(" airports"), std::string::npos) << alone;
    }
}
