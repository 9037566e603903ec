#include "chart/profile.h"

#include "navdb/chart_records.h"

namespace cw::chart {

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

int selectDisplayProfile(const ChartView& v, const PreferenceTable& table, ChartLook& look) {
    const double span = v.latSpan();
    const int level = profileLevelFor(span, table);
    look.profile = table[static_cast<size_t>(level)];
    look.colours = kDefaultLayerColours;
    look.world = &worldFileFor(span);
    return level;
}

}  // namespace cw::chart
