#include "navbuild/named_regions.h"

#include <algorithm>
#include <cctype>

namespace cw::navbuild {

// The cuts follow the data: every box holds all airports, navaids, airway
// points and named fixes of its part within the 16-bit caps (the region
// test builds each from the full sources and checks the build's counts),
// and together they reach every airport and navaid north of 60 S.
// Region codes: below 0x100 North America, 0x1xx whole-world windows,
// 0x200 Europe, 0x300 Australia.
const std::vector<NamedRegion>& namedRegions() {
    static const std::vector<NamedRegion> regions = {
        {"us", "the contiguous United States with southern Canada and northern Mexico", {24, 50, -125.5, -66}, 0x000},
        {"alaska", "Alaska, the Aleutians and the Yukon", {50, 72, 165, -128}, 0x100},
        {"canada", "Canada with the northern United States and Greenland", {41.5, 84, -141, -11}, 0x001},
        {"caribbean", "Mexico, Central America and the Caribbean", {5, 33, -118, -59}, 0x002},
        {"south-america", "South America", {-56, 13, -110, -28}, 0x101},
        {"europe", "Europe to the Urals, the Azores and Svalbard", {34, 82, -32, 60}, 0x200},
        {"africa", "Africa and the islands of the western Indian Ocean", {-36, 38, -26, 64}, 0x102},
        {"middle-east", "the Middle East and Central Asia", {10, 45, 25, 75}, 0x201},
        {"asia", "Asia and Russia east of the Urals", {-13, 82, 60, 180}, 0x103},
        {"pacific", "Australia, New Zealand, Hawaii and the Pacific islands", {-50, 30, 110, -120}, 0x300},
    };
    return regions;
}

const NamedRegion* findNamedRegion(std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const auto& r : namedRegions())
        if (same(r.name, name)) return &r;
    return nullptr;
}

std::string namedRegionList() {
    std::string out;
    for (const auto& r : namedRegions()) out += (out.empty() ? "" : ", ") + std::string(r.name);
    return out;
}

std::array<float, 4> bigPictureOf(const Region& box) {
    double west = box.lon_w, east = box.lon_e;
    if (west > east) {
        // One chart window cannot cross the 180th meridian: the wider side.
        if (180 - west >= east + 180) east = 180;
        else west = -180;
    }
    return {static_cast<float>(box.lat_n + 90), static_cast<float>(box.lat_s + 90), static_cast<float>(180 - west),
            static_cast<float>(180 - east)};
}

}  // namespace cw::navbuild
