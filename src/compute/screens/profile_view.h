// The vertical profile view (F4, Route/Profile, Quick Plan's Profile).
#pragma once

namespace cw::compute {

// Returns the main loop's result (1 redraw, 2 carry on).
int profileCommand();

}  // namespace cw::compute
