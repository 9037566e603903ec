/*
 * Turns TopoJSON text into point arcs and geometries that refer to them by number. parseTopology
 * decodes the arcs first, then flattens each object with collect, and last checks every collected
 * reference against the arcs. ringPoints relies on that check, as it indexes the arcs directly.
 * arcsOf and sharedArcs need only the references and return plain arc numbers without direction.
 */
#include "navbuild/topojson.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <set>

namespace cw::navbuild {

std::vector<LatLon> decodeArc(const Json& arc, const double* scale, const double* translate) {
    std::vector<LatLon> out;
    if (!arc.isArray()) return out;
    out.reserve(arc.array.size());
    // The sums start afresh with each arc, so its first position is absolute and the later ones
    // are steps from it.
    double x = 0, y = 0;
    for (const Json& p : arc.array) {
        if (!p.isArray() || p.array.size() < 2 || !p.array[0].isNumber() || !p.array[1].isNumber()) continue;
        if (scale) {
            x += p.array[0].number;
            y += p.array[1].number;
            // Positions come as x, y, which is longitude, latitude, while LatLon takes latitude
            // first. With scale 0.1 and translate -180, -90, the positions 100, 200 and 5, -3 give
            // longitudes -170 and -169.5, latitudes -70 and -70.3.
            out.push_back({y * scale[1] + translate[1], x * scale[0] + translate[0]});
        } else {
            out.push_back({p.array[1].number, p.array[0].number});
        }
    }
    return out;
}

namespace {

// The range test comes before the cast because converting a double that does not fit an int is
// undefined. INT_MAX then fails the reference check in parseTopology.
std::vector<int> refList(const Json& j) {
    std::vector<int> out;
    if (!j.isArray()) return out;
    // Arc references are small whole numbers; anything else names no arc
    // (and so refuses the topology, as a missing arc does).
    for (const Json& v : j.array)
        if (v.isNumber())
            out.push_back(v.number >= -1e9 && v.number <= 1e9 ? static_cast<int>(v.number) : INT_MAX);
    return out;
}

// Collections are flattened recursively into one list, whatever their nesting. A geometry without
// a type or without arcs, such as a point, adds nothing.
void collect(const Json& g, std::vector<TopoGeometry>& out) {
    const Json* type = g.get("type");
    if (!type) return;
    if (type->string == "GeometryCollection") {
        if (const Json* gs = g.get("geometries"))
            for (const Json& child : gs->array) collect(child, out);
        return;
    }
    TopoGeometry geo;
    if (const Json* id = g.get("id")) {
        // An id may be text or a number. The number 840 becomes "840"; leading zeros survive only
        // in text ids.
        if (id->type == Json::Type::String) geo.id = id->string;
        else if (id->isNumber() && std::abs(id->number) < 1e15)  // beyond, no whole number is exact: no id
            geo.id = std::to_string(static_cast<long>(id->number));
    }
    if (const Json* props = g.get("properties"))
        if (const Json* name = props->get("name")) geo.name = name->string;
    const Json* arcs = g.get("arcs");
    if (!arcs) return;
    if (type->string == "Polygon") {
        // A Polygon becomes one entry in polygons and a MultiPolygon one entry for each of its
        // parts, so later code treats both alike.
        std::vector<std::vector<int>> rings;
        for (const Json& r : arcs->array) rings.push_back(refList(r));
        geo.polygons.push_back(std::move(rings));
    } else if (type->string == "MultiPolygon") {
        for (const Json& p : arcs->array) {
            std::vector<std::vector<int>> rings;
            for (const Json& r : p.array) rings.push_back(refList(r));
            geo.polygons.push_back(std::move(rings));
        }
    } else if (type->string == "LineString") {
        geo.lines.push_back(refList(*arcs));
    } else if (type->string == "MultiLineString") {
        for (const Json& l : arcs->array) geo.lines.push_back(refList(l));
    }
    out.push_back(std::move(geo));
}

// The complement, unlike a minus sign, can also mark arc 0 as reversed: -1 stands for arc 0 and -3
// for arc 2.
int arcIndex(int ref) { return ref < 0 ? ~ref : ref; }

}  // namespace

std::optional<Topology> parseTopology(std::string_view text, std::string& error) {
    JsonError je;
    auto root = parseJson(text, je);
    if (!root) {
        error = "JSON error at byte " + std::to_string(je.offset) + ": " + je.message;
        return std::nullopt;
    }
    const Json* type = root->get("type");
    const Json* arcs = root->get("arcs");
    const Json* objects = root->get("objects");
    if (!type || type->string != "Topology" || !arcs || !arcs->isArray() || !objects) {
        error = "not a TopoJSON topology";
        return std::nullopt;
    }
    double scale[2], translate[2];
    bool quantised = false;
    if (const Json* t = root->get("transform")) {
        const Json* s = t->get("scale");
        const Json* tr = t->get("translate");
        // A transform that is present must be complete, since without it the delta-coded numbers
        // cannot be placed.
        if (!s || !tr || s->array.size() != 2 || tr->array.size() != 2) {
            error = "TopoJSON transform lacks scale or translate";
            return std::nullopt;
        }
        for (int i = 0; i < 2; ++i) {
            scale[i] = s->array[static_cast<size_t>(i)].number;
            translate[i] = tr->array[static_cast<size_t>(i)].number;
        }
        quantised = true;
    }
    Topology topo;
    topo.arcs.reserve(arcs->array.size());
    // The null scale tells decodeArc that positions are absolute; it then never reads translate,
    // which has no values in that case.
    for (const Json& a : arcs->array) topo.arcs.push_back(decodeArc(a, quantised ? scale : nullptr, translate));
    // The index creates the entry even if nothing is collected, so an empty object can still be
    // told from one that is absent.
    for (const auto& [name, obj] : objects->object) collect(obj, topo.objects[name]);
    // References must name existing arcs; a damaged file is refused whole.
    for (const auto& [name, geos] : topo.objects)
        for (const TopoGeometry& g : geos) {
            auto check = [&](const std::vector<int>& refs) {
                for (int r : refs)
                    if (arcIndex(r) < 0 || static_cast<size_t>(arcIndex(r)) >= topo.arcs.size()) return false;
                return true;
            };
            bool ok = true;
            for (const auto& p : g.polygons)
                for (const auto& r : p) ok = ok && check(r);
            for (const auto& l : g.lines) ok = ok && check(l);
            if (!ok) {
                error = "object \"" + name + "\" refers to an arc that does not exist";
                return std::nullopt;
            }
        }
    return topo;
}

std::vector<LatLon> ringPoints(const Topology& topo, const std::vector<int>& arc_refs) {
    std::vector<LatLon> out;
    for (int ref : arc_refs) {
        const auto& arc = topo.arcs[static_cast<size_t>(arcIndex(ref))];
        // Reversal works on a copy because the neighbour across a border uses the same arc in the
        // other direction.
        std::vector<LatLon> pts(arc);
        if (ref < 0) std::reverse(pts.begin(), pts.end());
        // With arc 0 as A B C and arc 1 as A D C, the references 0 and -2 give A B C, then C D A
        // without its first point: A B C D A. Testing out rather than the position in the list
        // keeps the first point if a leading arc is empty.
        size_t start = out.empty() ? 0 : 1;
        for (size_t i = start; i < pts.size(); ++i) out.push_back(pts[i]);
    }
    return out;
}

std::vector<int> arcsOf(const std::vector<TopoGeometry>& geometries) {
    // The set merges an arc with its reversed use and returns the numbers in ascending order.
    std::set<int> used;
    for (const TopoGeometry& g : geometries) {
        for (const auto& p : g.polygons)
            for (const auto& r : p)
                for (int ref : r) used.insert(arcIndex(ref));
        for (const auto& l : g.lines)
            for (int ref : l) used.insert(arcIndex(ref));
    }
    return {used.begin(), used.end()};
}

std::vector<int> sharedArcs(const std::vector<TopoGeometry>& geometries) {
    // Maps each arc to the geometries that use it. If geometry 0 has arc 7 and geometry 3 has -8,
    // both count for arc 7 and it is a border. An arc used twice within one geometry still has one
    // owner. Lines are not looked at.
    std::map<int, std::set<size_t>> owners;
    for (size_t gi = 0; gi < geometries.size(); ++gi)
        for (const auto& p : geometries[gi].polygons)
            for (const auto& r : p)
                for (int ref : r) owners[arcIndex(ref)].insert(gi);
    std::vector<int> out;
    for (const auto& [arc, who] : owners)
        if (who.size() >= 2) out.push_back(arc);
    return out;
}

}  // namespace cw::navbuild
