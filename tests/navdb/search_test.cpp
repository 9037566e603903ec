// The five kind searches in their order, Locate, and the list limits, on the
// sample database and on generated ones.
#include <gtest/gtest.h>

#include "navdb_fixture.h"
#include "navdb/reader.h"
#include "navdb/search.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

std::string describe(const std::vector<NavRecord>& recs) {
    std::string s;
    for (const auto& r : recs) s += std::string(navKindWord(r.kind)) + " " + r.ident + "|";
    return s;
}

}  // namespace

TEST(Search, ThreeLettersFindEveryKindInOrder) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    // Lower case and trailing blanks make no difference.
    for (const char* text : {"SFO", "sfo  "}) {
        auto recs = searchWaypoints(dir.path(), text);
        EXPECT_EQ(describe(recs), "AIRPORT KSFO|VOR SFO|NDB SFO|INT SFOAA|INT SFOBB|USER U1|USER sfo2|") << text;
        ASSERT_EQ(recs.size(), 7u);
        const NavRecord& a = recs[0];
        EXPECT_EQ(a.position, (GeoPosition{127619, 302375}));
        EXPECT_EQ(a.name, "San Francisco Intl");
        EXPECT_EQ(a.city, "San Francisco");
        EXPECT_EQ(a.state, "CA");
        EXPECT_EQ(a.country, "USA");
        EXPECT_EQ(recs[1].name, "VOR Waypoint");
        EXPECT_EQ(recs[1].city, "");
        EXPECT_EQ(recs[1].state, "CA");
        EXPECT_EQ(recs[2].name, "NDB Waypoint");
        EXPECT_EQ(recs[3].name, "Intersection");
        EXPECT_EQ(recs[3].state, "");
        EXPECT_EQ(recs[3].country, "");
        EXPECT_EQ(recs[5].name, "SFO HOME PAD");
        EXPECT_EQ(recs[5].position, (GeoPosition{127508, 302333}));  // N 37 30.50, W 122 20.00
    }
}

TEST(Search, KindRules) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    struct Case {
        const char* text;
        const char* found;
    };
    const Case cases[] = {
        // One entry per airport of a city; the airport's own name entry after
        // the city entries points at KBOS again and is not repeated.
        {"BOSTON", "AIRPORT KBOS|AIRPORT KOWD|"},
        // VORs: consecutive index entries containing the key; the type-T OAK
        // is still listed by the search. NDBs by prefix: "SF" begins SF, SFO, SFX.
        {"SF", "AIRPORT KSFO|VOR SFO|NDB SF|NDB SFO|NDB SFX|INT SFOAA|INT SFOBB|USER U1|USER sfo2|"},
        {"OAK", "VOR OAK|"},
        {"BO", "AIRPORT KBOS|VOR BOS|VOR BOX|NDB BO|"},
        // A name beginning matches; an inner word does not, except for the
        // airport name index (substring within the entries read: "SF" is
        // in the entry after the last name below it).
        {"MY", "USER sfo2|"},
        {"SAN FRANCISCO", "AIRPORT KSFO|"},
        {"LOGAN", ""},
        {"ZZZ", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(searchWaypoints(dir.path(), c.text)), c.found) << c.text;
}

TEST(Search, ListKeeps380AndTheIndexedSearchesStopThere) {
    cw::test::TempDir dir;
    std::vector<NdbRecord> ndbs;
    std::vector<VhfRecord> vors;
    std::vector<IndexEntry> index;
    for (int i = 0; i < 26 * 26; ++i) {
        std::string id = {'N', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
        ndbs.push_back({id, 300, {100000 + i, 200000}, 0, "XX", "XXX"});
        vors.push_back(vor(100000 + i, 200000, id));
        index.push_back({id, static_cast<uint16_t>(i + 1)});
    }
    writeNav(dir.path(), kNdbFile, ndbs, encodeNdbRecord);
    writeNav(dir.path(), kVhfFile, vors, encodeVhfRecord);
    writeNav(dir.path(), kNameVhfFile, index, encodeIndexEntry);
    writeNav(dir.path(), kUserFile, std::vector<UserRecord>{{"N USER", {}, 0, 0, "N1", 0, 0, ""}}, encodeUserRecord);

    resetRecordsRead();
    auto recs = searchWaypoints(dir.path(), "N");
    ASSERT_EQ(recs.size(), kMaxSearchResults);
    EXPECT_EQ(recs.front().kind, kKindVor);
    EXPECT_EQ(recs.back().kind, kKindVor);
    EXPECT_EQ(recs.back().ident, index[379].ident);
    // The VOR search stopped at the 381st match: a dozen index probes, 381
    // entries and 380 VHF records; the later searches read nothing.
    EXPECT_LT(recordsRead(), 381u + 380u + 20u);

    SearchResults out;
    for (int i = 0; i < 400; ++i) out.append(makeNavRecord({}, kKindNdb, "X", "", "", "", ""));
    EXPECT_EQ(out.records().size(), 380u);
    EXPECT_TRUE(out.full());
}

// The identifier searches probe the index identifiers held in memory for
// each version of the file once it has been searched a few times: every
// search answers alike before and after, a rewritten index is read afresh,
// whether its length changed or not, and keys that cannot be held that way
// (longer than an identifier) are still answered.
TEST(Search, AnIdentifierIndexRewrittenBetweenSearchesIsReadAfresh) {
    cw::test::TempDir dir;
    auto write = [&](std::vector<std::string> ids) {
        std::vector<VhfRecord> vors;
        std::vector<IndexEntry> index;
        for (size_t i = 0; i < ids.size(); ++i) {
            vors.push_back(vor(100000 + static_cast<int32_t>(i), 200000, ids[i]));
            index.push_back({ids[i], static_cast<uint16_t>(i + 1)});
        }
        writeNav(dir.path(), kVhfFile, vors, encodeVhfRecord);
        writeNav(dir.path(), kNameVhfFile, index, encodeIndexEntry);
    };
    auto vors = [&](const char* text) {
        std::string first;
        for (int i = 0; i < 6; ++i) {
            SearchResults out;
            searchVorsByIdent(dir.path(), text, out);
            std::string s;
            for (const auto& r : out.records()) s += r.ident + "|";
            if (i == 0) first = s;
            EXPECT_EQ(s, first) << text << ", search " << i + 1;
        }
        return first;
    };
    write({"AAA", "BBB", "CCC", "DDD", "EEE"});
    EXPECT_EQ(vors("CCC"), "CCC|");
    EXPECT_EQ(vors("ZZZ"), "");
    EXPECT_EQ(vors("BBBBBB"), "");
    write({"AAA", "BBB", "CCD", "DDD", "ZZZ"});  // the same length
    EXPECT_EQ(vors("CCC"), "");
    EXPECT_EQ(vors("CC"), "CCD|");
    EXPECT_EQ(vors("ZZZ"), "ZZZ|");
    write({"ZZZ"});
    EXPECT_EQ(vors("AAA"), "");
    EXPECT_EQ(vors("ZZZ"), "ZZZ|");
}

TEST(Search, TextFieldsAreCutToTheStoredWidths) {
    auto r = makeNavRecord({}, kKindAirport, "ABCDEFGHI", std::string(40, 'c'), "CAX", "USAX", std::string(40, 'n'));
    EXPECT_EQ(r.ident, "ABCDEF");
    EXPECT_EQ(r.city.size(), 30u);
    EXPECT_EQ(r.state, "CA");
    EXPECT_EQ(r.country, "USA");
    EXPECT_EQ(r.name.size(), 30u);
}

TEST(Locate, NamesOncePerAirportAndThreeLetterVors) {
    cw::test::TempDir dir;
    writeSampleDatabase(dir.path());
    using P = std::vector<GeoPosition>;
    EXPECT_EQ(locateMatches(dir.path(), "boston"), (P{{132364, 251005}, {132190, 251190}}));
    // Three letters: the airport named SFO and the VOR SFO.
    EXPECT_EQ(locateMatches(dir.path(), "SFO"), (P{{127619, 302375}, {127624, 302373}}));
    EXPECT_EQ(locateMatches(dir.path(), "BOS"), (P{{132364, 251005}, {132357, 250990}}));
    EXPECT_EQ(locateMatches(dir.path(), "SAN FRANCISCO"), (P{{127619, 302375}}));
    EXPECT_EQ(locateMatches(dir.path(), "SF"), (P{{127619, 302375}}));  // via the entry SFO
    EXPECT_EQ(locateMatches(dir.path(), "  "), P{});
    // Only VORs are located: OAK is a type-T facility.
    EXPECT_EQ(locateMatches(dir.path(), "OAK"), P{});

    // Of two facilities sharing an identifier, the VOR.
    cw::test::TempDir shared;
    writeNav(shared.path(), kVhfFile,
             std::vector<VhfRecord>{vor(100000, 200000, "ABC", 'T'), vor(100100, 200000, "ABC")}, encodeVhfRecord);
    writeNav(shared.path(), kNameVhfFile, std::vector<IndexEntry>{{"ABC", 1}, {"ABC", 2}}, encodeIndexEntry);
    EXPECT_EQ(locateMatches(shared.path(), "ABC"), (P{{100100, 200000}}));
}

TEST(Locate, KeepsFortyNinePositions) {
    cw::test::TempDir dir;
    std::vector<AptRecord> apts;
    std::vector<NamesEntry> names;
    for (int i = 0; i < 60; ++i) {
        apts.push_back(apt(100000 + i, 200000, "A" + std::to_string(i)));
        names.push_back({"SPRINGFIELD", static_cast<uint16_t>(i + 1)});
    }
    writeNav(dir.path(), kAptFile, apts, encodeAptRecord);
    writeNav(dir.path(), kNamesFile, names, encodeNamesEntry);
    auto located = locateMatches(dir.path(), "SPRINGFIELD");
    ASSERT_EQ(located.size(), kMaxLocated);
    EXPECT_EQ(located.back(), (GeoPosition{100048, 200000}));
}
