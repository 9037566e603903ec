// The Trimble Navigator upload file: a "WPT " line for each user waypoint
// of the route (the receiver does not know them), then the whole route as
// one "FPL " line. Plain text with LF line ends.
#pragma once

#include <string>

#include "route/route.h"

namespace cw::reports {

[[nodiscard]] std::string trimbleFileText(const route::Route& route);

}  // namespace cw::reports
