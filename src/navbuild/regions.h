// Country and state codes: the three-letter country codes the database
// stores, the postal codes of US states (from census FIPS numbers) and
// Canadian provinces (from gazetteer subdivision numbers), and the state an
// airport lies in, found by point-in-polygon over the state outlines.
#pragma once

#include <string>
#include <vector>

#include "navbuild/model.h"
#include "navbuild/topojson.h"

namespace cw::navbuild {

// "US" → "USA"; a code the table lacks is returned unchanged.
std::string countryAlpha3(const std::string& alpha2);
// Full country names as apt.dat metadata writes them ("United States") → "USA".
std::string countryFromName(const std::string& name);
// "53" → "WA"; empty when unknown.
std::string usStateFromFips(const std::string& fips);
// GeoNames first-level codes of Canada ("02" → "BC"); empty when unknown.
std::string canadaProvince(const std::string& admin);
// "Washington" → "WA" for the states and provinces; empty when unknown.
std::string stateFromName(const std::string& name);

class StateLocator {
public:
    // Outlines from the "states" object of a us-atlas topology.
    explicit StateLocator(const Topology& states);
    StateLocator() = default;
    // Postal code of the state containing the point, empty when none does.
    std::string stateAt(const LatLon& p) const;
    size_t size() const { return areas_.size(); }

private:
    std::vector<AreaOutline> areas_;
};

bool pointInRings(const std::vector<std::vector<LatLon>>& rings, const LatLon& p);

}  // namespace cw::navbuild
