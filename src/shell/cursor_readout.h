// The latitude/longitude readout under the left panel: where the pointer
// is on the chart, redrawn only when its text changes.
#pragma once

#include <string>

#include "chart/chart_view.h"

namespace cw::shell {

struct CursorTexts {
    std::string latitude;   // "N47 26", "S12 05" or six blanks
    std::string longitude;  // "W122 18", "E005 30" or seven blanks
    bool operator==(const CursorTexts&) const = default;
};

// The two texts for a pointer at pixel (x, y) over the chart window.
CursorTexts cursorTexts(const chart::ChartView& view, int x, int y);

// What the readout shows now.
struct CursorReadout {
    CursorTexts shown;
    bool shownOnce = false;
};

// Draws the texts at (5, 405) and (5, 425) when they differ from the ones
// shown last (SYSTEM08, colour 1 on 15, pointer hidden while drawing).
void showCursorPosition(CursorReadout& readout, const chart::ChartView& view, int x, int y);

// Forgets what was shown, so the next call draws both texts (after the
// panel under them was redrawn).
void resetCursorPosition(CursorReadout& readout);

}  // namespace cw::shell
