// What the compiler writes for the airport facts only some sources give
// (pattern altitude, landing fee, fuel, oxygen, repairs, runway surface):
// the source's value, or the database's "unknown" when it says nothing.
#pragma once

#include <cstdint>
#include <string>

#include "navbuild/model.h"
#include "navdb/records.h"

namespace cw::navbuild {

// Fuel bit set of a source's fuel list ("100LL A A+ MOGAS"); unknown grades
// count as "unspecified". An empty list is "none".
uint16_t fuelBits(const std::string& fuel_types);

// Fills the pattern height, fee flag, fuel, oxygen and repair sets of `r`.
void encodeAirportFacts(const Airport& a, navdb::AptRecord& r);

// The surface byte of the longest runway (kUnknownFlag when unknown).
char surfaceCode(Surface s);

}  // namespace cw::navbuild
