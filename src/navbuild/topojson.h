// TopoJSON topologies (Natural Earth via world-atlas, US states via
// us-atlas): arcs decoded from their quantised, delta-coded integers, and the
// polygons of each object as rings of arc references.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/json.h"
#include "navbuild/model.h"

namespace cw::navbuild {

struct TopoGeometry {
    std::string id;
    std::string name;
    // polygons → rings → arc references (a negative reference ~i is arc i reversed)
    std::vector<std::vector<std::vector<int>>> polygons;
    std::vector<std::vector<int>> lines;  // LineString / MultiLineString parts
};

struct Topology {
    std::vector<std::vector<LatLon>> arcs;
    std::map<std::string, std::vector<TopoGeometry>> objects;
};

// Decodes one arc: with a transform, positions are running sums of the
// integer deltas, then scaled and translated; without one they stand as given.
std::vector<LatLon> decodeArc(const Json& arc, const double* scale, const double* translate);

std::optional<Topology> parseTopology(std::string_view text, std::string& error);

// The ring's points in order, following reversed arcs backwards and not
// repeating the point two consecutive arcs share.
std::vector<LatLon> ringPoints(const Topology& topo, const std::vector<int>& arc_refs);

// Every arc of the object once (coastlines from a land object).
std::vector<int> arcsOf(const std::vector<TopoGeometry>& geometries);
// Arcs shared by two different geometries of the object (borders between
// countries or states).
std::vector<int> sharedArcs(const std::vector<TopoGeometry>& geometries);

}  // namespace cw::navbuild
