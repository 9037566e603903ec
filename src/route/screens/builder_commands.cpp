#include "route/screens/builder_commands.h"

namespace cw::route {

// Placeholders until the builders are in.
int greatCircleCommand() { return 2; }
int lowAltitudeAirwaysCommand() { return 2; }
int pointToPointCommand() { return 2; }

}  // namespace cw::route
