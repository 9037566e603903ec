#include "compute/screens/profile_view.h"

namespace cw::compute {

// Placeholder until the profile view is in.
int profileCommand() { return 2; }

}  // namespace cw::compute
