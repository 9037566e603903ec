#include "navdb/screens/airport_info_screen.h"

namespace cw::navdb {

// Placeholders until airport information and user waypoints are in.
void showAirportInfo(const AptRecord&) {}
int newUserWaypointAt(double, double) { return 2; }
void checkNavDataAge() {}

}  // namespace cw::navdb
