// The latitude/longitude readout: formats and where it goes blank.
#include <gtest/gtest.h>

#include "shell/cursor_readout.h"

using cw::chart::ChartView;
using cw::shell::cursorTexts;

namespace {
const std::string kLatBlank(6, ' ');
const std::string kLonBlank(7, ' ');
}  // namespace

TEST(CursorReadout, FormatsDegreesAndTruncatedMinutes) {
    // 52N..25N, 127.5W..63.5W: the default window.
    ChartView v{142, 115, 307.5f, 243.5f};
    auto t = cursorTexts(v, 76, 20);  // top row, first column that shows
    EXPECT_EQ(t.latitude, "N52 00");
    // 307.5 - 64/565 = 307.3867: W127, 23.2 minutes truncated to 23.
    EXPECT_EQ(t.longitude, "W127 23");
    // One row down: 27/420 degree = 3.857 minutes lower -> 51 56.
    EXPECT_EQ(cursorTexts(v, 76, 21).latitude, "N51 56");
}

TEST(CursorReadout, SouthAndEastHemispheres) {
    // 10S..20S, 10E..20E: offsets 80..70 and 170..160.
    ChartView v{80, 70, 170, 160};
    auto t = cursorTexts(v, 75 + 565 / 2, 20 + 210);
    EXPECT_EQ(t.latitude, "S15 00");
    // 170 - 10 * 282/565 = 165.009 -> 14.991 degrees east, 59.4 minutes.
    EXPECT_EQ(t.longitude, "E014 59");
}

TEST(CursorReadout, BlankOutsideTheChartAndTheWorld) {
    ChartView v{142, 115, 307.5f, 243.5f};
    struct Case {
        int x, y;
        bool latBlank, lonBlank;
    } cases[] = {
        {300, 17, true, true},   // above row 18: both blank
        {300, 18, false, false},
        {300, 440, false, false},
        {300, 441, true, true},  // below row 440
        {75, 200, true, true},   // left of column 76 blanks the latitude too
        {76, 200, false, false},
    };
    for (const auto& c : cases) {
        auto t = cursorTexts(v, c.x, c.y);
        EXPECT_EQ(t.latitude == kLatBlank, c.latBlank) << c.x << "," << c.y;
        EXPECT_EQ(t.longitude == kLonBlank, c.lonBlank) << c.x << "," << c.y;
    }
    // A window reaching past the pole and past 360: blank beyond the edges.
    ChartView wide{200, 100, 400, 300};
    EXPECT_EQ(cursorTexts(wide, 300, 25).latitude, kLatBlank);  // latitude above 180
    auto t = cursorTexts(wide, 80, 300);                          // longitude above 360
    EXPECT_EQ(t.longitude, kLonBlank);
    EXPECT_EQ(t.latitude, kLatBlank);
}
