// Data cycle dates and day differences, across the turn of the century.
#include <gtest/gtest.h>

#include "navdb_fixture.h"
#include "navdb/cycle.h"
#include "temp_dir.h"

using namespace cw::navdb;

TEST(Cycle, OriginalTableThenEvery28Days) {
    EXPECT_EQ(navDataEffectiveDate(1), "01/01/91");
    EXPECT_EQ(navDataEffectiveDate(2), "01/01/91");
    EXPECT_EQ(navDataEffectiveDate(3), "02/06/91");
    EXPECT_EQ(navDataEffectiveDate(21), "06/25/92");
    EXPECT_EQ(navDataEffectiveDate(40), "12/09/93");
    EXPECT_EQ(navDataEffectiveDate(41), "01/06/94");
    EXPECT_EQ(navDataEffectiveDate(94), "01/29/98");   // the AIRAC reference date
    EXPECT_EQ(navDataEffectiveDate(459), "01/22/26");  // cycle 2601
    EXPECT_EQ(navDataEffectiveDate(0), std::nullopt);
    EXPECT_EQ(navDataEffectiveDate(-3), std::nullopt);
    const int last = lastNavDataCycle();
    ASSERT_TRUE(navDataCycleDate(last));
    EXPECT_EQ(navDataCycleDate(last)->year, 2089);
    EXPECT_EQ(navDataEffectiveDate(last + 1), std::nullopt);
    for (int n = 41; n <= last; ++n)
        EXPECT_EQ(daysBetween(*navDataEffectiveDate(n - 1), *navDataEffectiveDate(n)), 28) << n;
}

TEST(Cycle, DaysBetween) {
    struct Case {
        const char* from;
        const char* to;
        std::optional<int> days;
    };
    const Case cases[] = {
        {"03/05/92", "03/20/92", 15},
        {"03/20/92", "03/05/92", -15},
        {"01/31/92", "03/01/92", 30},   // 1992 is a leap year
        {"01/31/93", "03/01/93", 29},
        {"12/31/99", "01/01/00", 1},    // two-digit years across 2000
        {"01/01/00", "12/31/99", -1},
        {"02/28/00", "03/01/00", 2},    // 2000 is a leap year
        {"02/28/2100", "03/01/2100", 1},  // 2100 is not
        {"12/09/93", "12/22/2026", 12066},
        {"01/01/1991", "01/01/91", 0},
        {"13/01/91", "01/01/91", std::nullopt},
        {"02/30/91", "01/01/91", std::nullopt},
        {"1/1/91", "01/01/91", std::nullopt},
        {"01-01-91", "01/01/91", std::nullopt},
        {"", "01/01/91", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(daysBetween(c.from, c.to), c.days) << c.from << " -> " << c.to;
}

TEST(Cycle, CycleNumberFromTheAirportFileHeader) {
    cw::test::TempDir dir;
    EXPECT_EQ(navDataCycleNumber(dir.path()), std::nullopt);
    cw::navdb::test::writeSampleDatabase(dir.path());
    EXPECT_EQ(navDataCycleNumber(dir.path()), 41);
    cw::navdb::test::writeBytes(dir.path() / "APT.DAT", {7});
    EXPECT_EQ(navDataCycleNumber(dir.path()), std::nullopt);
}
