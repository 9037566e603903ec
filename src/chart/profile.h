// What the chart shows at the current window: the display profile chosen
// from the latitude span, the layer colours and the world-geography file.
// The profiles themselves are the preferences (display_profile.h); the
// caller owns the table and the ChartState the choice is written into.
#pragma once

#include <array>

#include "chart/chart_view.h"
#include "navdb/records.h"
#include "chart/display_profile.h"
#include "navdb/chart_records.h"

namespace cw::chart {

// The level for a latitude span: going from 6 down to 0, the last level whose
// span limit lies below the span; 6 when none does.
int profileLevelFor(double span_deg, const PreferenceTable& table);

// The world-geography file for a latitude span: above 20 degrees WORLD4.DAT,
// above 6 WORLD3.DAT, else WORLD1.DAT.
const navdb::FileLayout& worldFileFor(double span_deg);

// Layer colours, reset by every profile selection.
enum LayerColour : int {
    kColourControlledAirspace = 0,
    kColourSpecialUseAirspace,
    kColourLowAirway,
    kColourHighAirway,
    kColourIntersection,
    kColourCityMark,
    kColourNdb,
    kLayerColourCount
};
using LayerColours = std::array<int, kLayerColourCount>;
inline constexpr LayerColours kDefaultLayerColours = {4, 5, 1, 9, 2, 14, 6};

// What the layers draw with: the active profile (a copy of the table's
// entry for the window's span), the layer colours and the geography file.
struct ChartLook {
    DisplayProfile profile{};
    LayerColours colours = kDefaultLayerColours;
    const navdb::FileLayout* world = &navdb::kWorld4File;
};

// After every window change: copies the profile of the window's span from
// `table` into the look's profile, resets the layer colours and chooses the
// geography file. Returns the level chosen.
int selectDisplayProfile(const ChartView& v, const PreferenceTable& table, ChartLook& look);

}  // namespace cw::chart
