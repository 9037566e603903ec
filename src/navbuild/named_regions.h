// The named regions a database can be built for. One database cannot hold
// the world within its 16-bit record numbers, so the world is cut into
// regions that each hold every airport, navaid, airway point and named fix
// of their part (numbered terminal fixes off the airways may be left out
// where a region is dense), overlapping enough that a cross-country flight
// inside one needs no switch. Each carries the region code written to
// EWP.DAT's header and the Big Picture window written to BIG.DAT.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/model.h"

namespace cw::navbuild {

struct NamedRegion {
    std::string_view name;   // as typed after --region
    std::string_view title;  // what it covers
    Region box;              // lon_w > lon_e crosses the 180th meridian
    uint16_t code;           // EWP.DAT region code (selects the chart's default windows)
};

const std::vector<NamedRegion>& namedRegions();
// Case-insensitive; nullptr for a name not in the table.
const NamedRegion* findNamedRegion(std::string_view name);
// "us, alaska, canada, …" for messages.
std::string namedRegionList();

// BIG.DAT's window for a box: top, bottom, left, right in the chart's offset
// degrees (latitude + 90, west longitude + 180). Of a box across the 180th
// meridian, which one chart window cannot show, its wider side.
std::array<float, 4> bigPictureOf(const Region& box);

}  // namespace cw::navbuild
