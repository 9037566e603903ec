#include "chart/profile.h"

#include "navdb/chart_records.h"

namespace cw::chart {

namespace {

struct ProfileState {
    PreferenceTable ownTable{};
    DisplayProfile ownActive{};
    const PreferenceTable* table = &ownTable;
    DisplayProfile* active = &ownActive;
    LayerColours colours = kDefaultLayerColours;
    const navdb::FileLayout* world = &navdb::kWorld4File;
};

ProfileState& state() {
    static ProfileState s;
    return s;
}

}  // namespace

void useProfiles(const PreferenceTable* table, DisplayProfile* active) {
    ProfileState& s = state();
    s.table = table ? table : &s.ownTable;
    s.active = active ? active : &s.ownActive;
}

const PreferenceTable& profileTable() { return *state().table; }
DisplayProfile& activeChartProfile() { return *state().active; }

int profileLevelFor(double span_deg, const PreferenceTable& table) {
    int chosen = -1;
    for (int level = kProfileLevels - 1; level >= 0; --level)
        if (table[static_cast<size_t>(level)].threshold_deg < span_deg) chosen = level;
    return chosen < 0 ? kProfileLevels - 1 : chosen;
}

const navdb::FileLayout& worldFileFor(double span_deg) {
    if (span_deg > 20) return navdb::kWorld4File;
    if (span_deg > 6) return navdb::kWorld3File;
    return navdb::kWorld1File;
}

const LayerColours& layerColours() { return state().colours; }

int selectDisplayProfile(const ChartView& v) {
    ProfileState& s = state();
    const double span = v.latSpan();
    const int level = profileLevelFor(span, *s.table);
    *s.active = (*s.table)[static_cast<size_t>(level)];
    s.colours = kDefaultLayerColours;
    s.world = &worldFileFor(span);
    return level;
}

const navdb::FileLayout& activeWorldFile() { return *state().world; }

}  // namespace cw::chart
