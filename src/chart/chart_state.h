// The chart's state for one run, owned by the caller (the program's session,
// `cirro chart`, a test): what the layers draw with at the current window,
// the recorded track and the Locate markers. The chart's code keeps none of
// it itself.
#pragma once

#include "chart/locate_markers.h"
#include "chart/profile.h"
#include "chart/track.h"

namespace cw::chart {

struct ChartState : ChartLook {
    RecordedTrack track;
    LocateMarkers markers;
};

}  // namespace cw::chart
