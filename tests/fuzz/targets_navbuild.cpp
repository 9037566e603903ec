// The navigation data compiler's source readers.
#include <string>

#include "navbuild/airspace.h"
#include "navbuild/diagnostics.h"
#include "navbuild/gazetteer.h"
#include "navbuild/json.h"
#include "navbuild/ourairports.h"
#include "navbuild/regions.h"
#include "navbuild/topojson.h"
#include "navbuild/xplane.h"
#include "targets.h"

namespace cw::fuzz {
namespace {

std::string_view textOf(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A few points the version 1100 airway lines of the seeds name.
const std::vector<navbuild::Navaid>& knownNavaids() {
    static const std::vector<navbuild::Navaid> navaids = [] {
        std::vector<navbuild::Navaid> v(2);
        v[0].ident = "SEA";
        v[0].region = "K1";
        v[0].position = {47.435, -122.309};
        v[1].kind = navbuild::NavaidKind::Ndb;
        v[1].ident = "BF";
        v[1].region = "K1";
        v[1].position = {47.55, -122.31};
        return v;
    }();
    return navaids;
}
const std::vector<navbuild::Fix>& knownFixes() {
    static const std::vector<navbuild::Fix> fixes = {{"ALKIS", {47.58, -122.41}, "K1"},
                                                     {"PAE", {47.9, -122.28}, "K1"}};
    return fixes;
}

}  // namespace

int fuzzXplaneApt(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    navbuild::AptData out;
    (void)navbuild::parseAptDat(textOf(data, size), "apt.dat", diag, out);
    for (const auto& d : diag.all()) (void)navbuild::Diagnostics::format(d);
    return 0;
}

int fuzzXplaneNav(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    navbuild::NavData out;
    (void)navbuild::parseNavDat(textOf(data, size), "nav.dat", diag, out);
    return 0;
}

int fuzzXplaneFix(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    navbuild::FixData out;
    (void)navbuild::parseFixDat(textOf(data, size), "fix.dat", diag, out);
    return 0;
}

int fuzzXplaneAwy(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    navbuild::AwyData out;
    (void)navbuild::parseAwyDat(textOf(data, size), "awy.dat", diag, knownNavaids(), knownFixes(), out);
    return 0;
}

int fuzzOpenAir(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    std::vector<navbuild::OpenAirArea> areas;
    navbuild::parseOpenAir(textOf(data, size), "airspace.txt", diag, areas);
    (void)navbuild::encodeAirspaces(areas);
    return 0;
}

// One text through all four OurAirports readers in the build's order (the
// seeds carry every file's columns in one header).
int fuzzOurAirports(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    navbuild::OurAirportsData out;
    const std::string_view text = textOf(data, size);
    (void)navbuild::parseOurAirportsAirports(text, "airports.csv", diag, out);
    (void)navbuild::parseOurAirportsRunways(text, "runways.csv", diag, out);
    (void)navbuild::parseOurAirportsFrequencies(text, "airport-frequencies.csv", diag, out);
    (void)navbuild::parseOurAirportsNavaids(text, "navaids.csv", diag, out);
    return 0;
}

int fuzzTopoJson(const uint8_t* data, size_t size) {
    std::string error;
    auto topo = navbuild::parseTopology(textOf(data, size), error);
    if (!topo) return 0;
    // What the build does with each object: rings and lines, coastlines,
    // borders, and the state outlines with a lookup.
    for (const auto& [name, geometries] : topo->objects) {
        for (const auto& g : geometries) {
            for (const auto& polygon : g.polygons)
                for (const auto& ring : polygon) (void)navbuild::ringPoints(*topo, ring);
            for (const auto& line : g.lines) (void)navbuild::ringPoints(*topo, line);
        }
        (void)navbuild::arcsOf(geometries);
        (void)navbuild::sharedArcs(geometries);
    }
    topo->objects.try_emplace("states");
    navbuild::StateLocator states(*topo);
    (void)states.stateAt({40.5, -98.5});
    return 0;
}

int fuzzJson(const uint8_t* data, size_t size) {
    navbuild::JsonError error;
    (void)navbuild::parseJson(textOf(data, size), error);
    return 0;
}

namespace {
void queryCities(const std::vector<navbuild::City>& cities) {
    if (cities.empty()) return;  // the index is large to set up: only worth it with places
    navbuild::CityIndex index(cities);
    for (navbuild::LatLon p : {navbuild::LatLon{47.45, -122.3}, {0, 0}, {89.9, 179.9}, {-90, -180}}) {
        (void)index.nearest(p, 25);
        (void)index.servedBy(p, "Seattle Tacoma Intl", 25, "US");
    }
}
}  // namespace

int fuzzCitiesTsv(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    std::vector<navbuild::City> cities;
    if (navbuild::parseCitiesTsv(textOf(data, size), "cities.tsv", diag, cities)) {
        queryCities(cities);
        (void)navbuild::citiesToTsv(cities);
    }
    return 0;
}

int fuzzCitiesPbf(const uint8_t* data, size_t size) {
    navbuild::Diagnostics diag;
    std::vector<navbuild::City> cities;
    if (navbuild::parseCitiesPbf(textOf(data, size), "cities.pbf", diag, cities)) queryCities(cities);
    return 0;
}

}  // namespace cw::fuzz
