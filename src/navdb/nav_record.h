// NavRecord: the one in-memory form of every database entry offered to the
// user (airport, VOR, NDB, intersection, user waypoint), whatever file it
// came from. Route waypoints are taken from it.
#pragma once

#include <cstdint>
#include <string>

#include "navdb/geo_position.h"

namespace cw::navdb {

// Kinds are bit values so that a set of kinds fits one word.
enum NavKind : uint16_t {
    kKindAirport = 1,
    kKindVor = 2,
    kKindNdb = 4,
    kKindIntersection = 8,
    kKindUser = 16,
};

// Text capacities of the stored form (route waypoints keep these widths);
// makeNavRecord cuts longer texts.
inline constexpr size_t kNavIdentChars = 6;
inline constexpr size_t kNavNameChars = 30;
inline constexpr size_t kNavStateChars = 2;
inline constexpr size_t kNavCountryChars = 3;

struct NavRecord {
    GeoPosition position;
    uint16_t kind = 0;
    std::string ident;
    std::string city;     // the airport's city; empty for other kinds
    std::string state;    // empty for intersections and user waypoints
    std::string country;  // likewise
    std::string name;     // airport name, "VOR Waypoint", ..., or the user's name
};

NavRecord makeNavRecord(GeoPosition position, uint16_t kind, std::string ident, std::string city,
                        std::string state, std::string country, std::string name);

// "AIRPORT", "VOR", "NDB", "INT", "USER" (empty for anything else).
const char* navKindWord(uint16_t kind);

}  // namespace cw::navdb
