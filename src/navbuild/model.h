// The navigation-data compiler's in-memory model: what the open sources say
// about airports, navaids, fixes, airways, places and outlines, in plain
// degrees and feet, before anything is encoded into the database files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cw::navbuild {

struct LatLon {
    double lat_deg = 0.0;  // north positive
    double lon_deg = 0.0;  // east positive
};

enum class Surface : uint8_t { Soft, Paved, Water, Unknown };  // Unknown: the source does not say

struct Runway {
    std::string ident1, ident2;  // "16L", "34R"
    LatLon end1, end2;
    double length_ft = 0.0;
    double width_ft = 0.0;
    Surface surface = Surface::Paved;
    bool ends_known = true;  // false: only the length is known (no outline can be drawn)
};

struct CommFrequency {
    std::string type;         // three-letter abbreviation of the COMM.DAT type table
    std::string description;  // as the source names it
    int freq_khz = 0;         // 118725 for 118.725 MHz
};

struct Airport {
    std::string ident;
    std::string name;
    std::string city, state, country;  // from the source when it has them
    LatLon position;
    bool has_position = false;
    bool datum_lat_given = false, datum_lon_given = false;  // 1302 rows seen
    int elevation_ft = 0;
    bool has_tower = false;
    bool seaplane_base = false;
    bool ifr = false;         // an instrument approach serves it
    bool public_use = true;
    std::string faa_code;     // 1302 faa_code, when given
    // Facts only some sources give; unset or empty means the source said
    // nothing, and the database must then say "unknown", never a default.
    std::optional<int> pattern_alt_ft;               // traffic pattern altitude, feet above the field
    std::optional<bool> landing_fee;
    std::optional<std::string> fuel_types;           // as listed ("100LL A"); "" when the source says none
    std::optional<bool> oxygen;
    std::optional<std::string> airframe_repair, powerplant_repair;  // "MAJOR", "MINOR", "NONE"
    std::vector<Runway> runways;
    std::vector<CommFrequency> comms;
    // Frequencies read from the 10 kHz rows are kept apart so that kHz rows of
    // the same airport replace them whatever the order in the file.
    std::vector<CommFrequency> comms_10khz;
    std::string source_file;
    long source_line = 0;
};

enum class NavaidKind : uint8_t { Ndb, Vor, Localizer, Glideslope, Marker, Dme };

struct Navaid {
    NavaidKind kind = NavaidKind::Vor;
    std::string ident;
    std::string name;
    LatLon position;
    int elevation_ft = 0;
    int freq = 0;             // VOR/localizer: 10 kHz units (11680); NDB: kHz
    int range_nm = 0;
    char vor_class = 'T';     // 'H', 'L' or 'T' (terminal)
    double variation_deg = 0.0;  // slaved variation, east positive
    std::string airport;      // localizer/glideslope: the airport it serves
    std::string region;       // ICAO region when the source gives it
    bool is_vor_dme_only = false;  // stand-alone DME/TACAN without a VOR
};

struct Fix {
    std::string ident;
    LatLon position;
    std::string region;
};

// Point types of the airway files: 11 fix, 2 NDB, 3 VHF navaid.
enum class AirwayPointType : uint8_t { Fix = 11, Ndb = 2, Vhf = 3 };

struct AirwayPoint {
    std::string ident;
    LatLon position;
    AirwayPointType type = AirwayPointType::Fix;
    bool type_known = false;
};

struct AirwaySegment {
    AirwayPoint from, to;
    bool high = false;         // class 2: high (jet) airway; class 1: low
    int base_hundreds_ft = 0;  // lower limit, hundreds of feet
    int top_hundreds_ft = 0;
    std::vector<std::string> names;  // "V2-V4" gives two names
    char direction = 'N';      // N both ways, F from->to only, B to->from only
    bool mea_given = false;    // the base is the segment's published minimum en-route altitude
};

// A one-degree cell of the grid minimum off-route altitudes, named by its
// south-west corner (east positive).
struct MoraCell {
    int lat_s = 0, lon_w = 0;
    int mora_ft = 0;
};

struct City {
    std::string name;
    std::string country;  // ISO two-letter code
    std::string admin;    // first-level subdivision code of the gazetteer
    long population = 0;
    LatLon position;
};

// One line of an outline: coastline (feature code below 6000) or border.
struct GeoSegment {
    int16_t feature = 0;
    LatLon a, b;
};

// Closed rings of one named area (US state), for point-in-polygon.
struct AreaOutline {
    std::string code;  // "WA"
    std::vector<std::vector<LatLon>> rings;
    double min_lat = 90, max_lat = -90, min_lon = 180, max_lon = -180;
};

// A latitude/longitude box; a west edge east of the east edge crosses the
// 180th meridian (Alaska's Aleutians, the Pacific).
struct Region {
    double lat_s = -90, lat_n = 90, lon_w = -180, lon_e = 180;
    bool contains(const LatLon& p) const {
        if (p.lat_deg < lat_s || p.lat_deg > lat_n) return false;
        return lon_w <= lon_e ? p.lon_deg >= lon_w && p.lon_deg <= lon_e : p.lon_deg >= lon_w || p.lon_deg <= lon_e;
    }
    LatLon middle() const {
        double lon = lon_w <= lon_e ? (lon_w + lon_e) / 2 : (lon_w + lon_e + 360) / 2;
        return {(lat_s + lat_n) / 2, lon > 180 ? lon - 360 : lon};
    }
};

}  // namespace cw::navbuild
