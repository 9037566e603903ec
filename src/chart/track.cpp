#include "chart/track.h"

namespace cw::chart {

// Placeholder until tracks can be loaded.
void drawRecordedTrack(const ChartView&) {}

}  // namespace cw::chart
