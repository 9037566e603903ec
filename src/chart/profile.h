// What the chart shows at the current window: the display profile chosen
// from the latitude span, the layer colours and the world-geography file.
// The profiles themselves are the preferences (display_profile.h); the
// program points the chart at its table and active profile at start-up.
#pragma once

#include <array>

#include "chart/chart_view.h"
#include "navdb/records.h"
#include "chart/display_profile.h"

namespace cw::chart {

// The table the profile is chosen from and the active profile it is copied
// into. Until this is called the chart keeps a table of its own (every
// level showing nothing), which callers replace.
void useProfiles(const PreferenceTable* table, DisplayProfile* active);
const PreferenceTable& profileTable();
DisplayProfile& activeChartProfile();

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
const LayerColours& layerColours();

// After every window change: copies the profile of the window's span into
// the active profile, resets the layer colours and chooses the geography
// file. Returns the level chosen.
int selectDisplayProfile(const ChartView& v);
const navdb::FileLayout& activeWorldFile();

}  // namespace cw::chart
