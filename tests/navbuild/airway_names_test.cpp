// Every usable airway segment of the bundled database can be named by the
// victor builder: it resolves each end of a segment to an identifier (an
// inserted point: the intersection at exactly that position, else the VOR;
// the entry and exit: the VOR, else the intersection) and looks the leg up
// in NEW_NAME.DAT by those two identifiers, either way round, taking only
// victor-class records.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "navdb/airway_records.h"
#include "navdb/reader.h"

using namespace cw::navdb;

namespace {

const std::filesystem::path kDir = std::filesystem::path(CIRRO_BINARY_DIR) / "navdata";

template <class Record>
std::map<GeoPosition, std::string> firstIdentAt(const FileLayout& layout, Record (*decode)(ByteReader&)) {
    std::map<GeoPosition, std::string> at;
    auto f = NavFile::open(kDir, layout);
    if (f)
        while (auto r = decodeAs(f->nextView(), decode)) at.emplace(r->position, r->ident.substr(0, 5));
    return at;
}

}  // namespace

TEST(BundledAirwayNames, EveryUsableSegmentHasAVictorNameUnderTheBuildersIdentifiers) {
    if (!std::filesystem::exists(kDir / "NEW_W.DAT")) GTEST_SKIP() << "no bundled database in " << kDir;
    const auto ewp = firstIdentAt(kEwpFile, decodeEwpRecord);
    const auto vhf = firstIdentAt(kVhfFile, decodeVhfRecord);
    auto lookup = [](const std::map<GeoPosition, std::string>& m, GeoPosition p) {
        auto it = m.find(p);
        return it == m.end() ? std::string() : it->second;
    };
    // [0]: an inserted point's identifier, [1]: an entry's or exit's.
    auto resolve = [&](GeoPosition p, int rule) {
        auto s = lookup(rule == 0 ? ewp : vhf, p);
        return s.empty() ? lookup(rule == 0 ? vhf : ewp, p) : s;
    };

    std::set<std::pair<std::string, std::string>> victor;
    auto names = NavFile::open(kDir, kAirwayNameFile);
    ASSERT_TRUE(names);
    while (auto n = decodeAs(names->nextView(), decodeAirwayName))
        if (n->class_bits & kVictorClassBits) victor.emplace(n->from_ident, n->to_ident);

    auto segs = NavFile::open(kDir, kAirwaySegmentFile);
    ASSERT_TRUE(segs);
    std::set<std::pair<int16_t, int16_t>> pairs;
    size_t unnamed = 0;
    while (auto s = decodeAs(segs->nextView(), decodeAirwaySegment)) {
        if (!(s->class_bits & kVictorClassBits)) continue;
        if (!pairs.emplace(std::min(s->start_point, s->end_point), std::max(s->start_point, s->end_point)).second)
            continue;
        bool named = true;
        for (int from = 0; from < 2; ++from)
            for (int to = 0; to < 2; ++to) {
                std::string a = resolve(s->start, from), b = resolve(s->end, to);
                if (!victor.count({a, b}) && !victor.count({b, a})) {
                    if (named && unnamed < 10) ADD_FAILURE() << "no victor name for " << a << " - " << b;
                    named = false;
                }
            }
        unnamed += named ? 0 : 1;
    }
    EXPECT_GT(pairs.size(), 10000u);
    EXPECT_EQ(unnamed, 0u) << "of " << pairs.size() << " usable segments";
}
