/*
 * Builds navigation entries with each text cut to its fixed capacity, and gives the display word
 * for a kind.
 */
#include "navdb/nav_record.h"

namespace cw::navdb {

NavRecord makeNavRecord(GeoPosition position, uint16_t kind, std::string ident, std::string city,
                        std::string state, std::string country, std::string name) {
    NavRecord r;
    r.position = position;
    r.kind = kind;
    // Shorter texts pass unchanged without padding; a seven-character identifier loses its last
    // character.
    r.ident = ident.substr(0, kNavIdentChars);
    r.city = city.substr(0, kNavNameChars);
    r.state = state.substr(0, kNavStateChars);
    r.country = country.substr(0, kNavCountryChars);
    r.name = name.substr(0, kNavNameChars);
    return r;
}

const char* navKindWord(uint16_t kind) {
    // Only a single kind matches: a combined set such as 3 (airport and VOR) yields the empty
    // string, never null.
    switch (kind) {
        case kKindAirport: return "AIRPORT";
        case kKindVor: return "VOR";
        case kKindNdb: return "NDB";
        case kKindIntersection: return "INT";
        case kKindUser: return "USER";
        default: return "";
    }
}

}  // namespace cw::navdb
