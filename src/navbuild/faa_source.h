// The FAA source kind: the 28-day NASR subscription's CSV tables and the
// CIFP found in one folder, zipped or unpacked, read into the compiler's
// model. Each kind of record comes from the subscription where it has it
// and from the CIFP otherwise; airspace and grid MORA come from the CIFP,
// and the CIFP fills airway minimum altitudes the subscription leaves out.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "navbuild/airspace.h"
#include "navbuild/diagnostics.h"
#include "navbuild/xplane.h"

namespace cw::navbuild {

struct FaaSources {
    AptData apt;
    NavData nav;
    FixData fix;
    AwyData awy;
    std::vector<OpenAirArea> airspaces;
    std::vector<MoraCell> mora;
};

// False when the folder holds neither source or a table is not in the
// published layout (reasons in diag).
bool loadFaaSources(const std::filesystem::path& dir, Diagnostics& diag, FaaSources& out,
                    const std::function<void(const std::string&)>& say);

}  // namespace cw::navbuild
