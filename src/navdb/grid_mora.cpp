#include "navdb/grid_mora.h"

namespace cw::navdb {

// No source gives MORA cells yet.
std::optional<int> gridMoraFt(const std::filesystem::path&, double, double) { return std::nullopt; }

}  // namespace cw::navdb
