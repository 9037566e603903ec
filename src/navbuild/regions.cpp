/*
 * Translates country and state identifiers by scanning small fixed tables, and places a point in a
 * state by geometry. The lookups hold no state beyond constant tables, and a failed match is a
 * return value, not an error. StateLocator ties the halves together: its constructor turns each
 * outline's id or name into a postal code, expands the arcs to rings through ringPoints and keeps
 * a bounding box beside them. stateAt then tests the box first and runs pointInRings only on the
 * outlines whose box holds the point.
 */
#include "navbuild/regions.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace cw::navbuild {

namespace {

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation. Keys are upper case and matched exactly: "us" misses where "US" hits.
const std::map<std::string, std::string>& alpha3Table() {
    static const std::map<std::string, std::string> t = {
        {"US", "USA"}, {"CA", "CAN"}, {"MX", "MEX"}, {"BS", "BHS"}, {"CU", "CUB"}, {"BM", "BMU"}, {"GL", "GRL"},
        {"PM", "SPM"}, {"GT", "GTM"}, {"BZ", "BLZ"}, {"HN", "HND"}, {"SV", "SLV"}, {"NI", "NIC"}, {"CR", "CRI"},
        {"PA", "PAN"}, {"JM", "JAM"}, {"HT", "HTI"}, {"DO", "DOM"}, {"PR", "PRI"}, {"VI", "VIR"}, {"VG", "VGB"},
        {"KY", "CYM"}, {"TC", "TCA"}, {"AG", "ATG"}, {"KN", "KNA"}, {"LC", "LCA"}, {"VC", "VCT"}, {"GD", "GRD"},
        {"BB", "BRB"}, {"TT", "TTO"}, {"DM", "DMA"}, {"GP", "GLP"}, {"MQ", "MTQ"}, {"AW", "ABW"}, {"CW", "CUW"},
        {"BQ", "BES"}, {"SX", "SXM"}, {"MF", "MAF"}, {"BL", "BLM"}, {"AI", "AIA"}, {"MS", "MSR"}, {"VE", "VEN"},
        {"CO", "COL"}, {"EC", "ECU"}, {"PE", "PER"}, {"BR", "BRA"}, {"BO", "BOL"}, {"CL", "CHL"}, {"AR", "ARG"},
        {"UY", "URY"}, {"PY", "PRY"}, {"GY", "GUY"}, {"SR", "SUR"}, {"GF", "GUF"}, {"RU", "RUS"}, {"GB", "GBR"},
        {"IE", "IRL"}, {"IS", "ISL"}, {"FR", "FRA"}, {"DE", "DEU"}, {"ES", "ESP"}, {"PT", "PRT"}, {"IT", "ITA"},
        {"NL", "NLD"}, {"BE", "BEL"}, {"CH", "CHE"}, {"AT", "AUT"}, {"DK", "DNK"}, {"NO", "NOR"}, {"SE", "SWE"},
        {"FI", "FIN"}, {"PL", "POL"}, {"CZ", "CZE"}, {"GR", "GRC"}, {"TR", "TUR"}, {"JP", "JPN"}, {"CN", "CHN"},
        {"AU", "AUS"}, {"NZ", "NZL"}, {"IN", "IND"}, {"ZA", "ZAF"}, {"EG", "EGY"}, {"KR", "KOR"}, {"PH", "PHL"},
        {"ID", "IDN"}, {"GU", "GUM"}, {"AS", "ASM"}, {"MP", "MNP"}, {"FM", "FSM"}, {"MH", "MHL"}, {"PW", "PLW"},
    };
    return t;
}

// The number is kept as text with its leading zero and compared as text, so "6" does not match
// "06".
struct StateRow {
    const char* fips;
    const char* postal;
    const char* name;
};
const StateRow kStates[] = {
    {"01", "AL", "ALABAMA"}, {"02", "AK", "ALASKA"}, {"04", "AZ", "ARIZONA"}, {"05", "AR", "ARKANSAS"},
    {"06", "CA", "CALIFORNIA"}, {"08", "CO", "COLORADO"}, {"09", "CT", "CONNECTICUT"}, {"10", "DE", "DELAWARE"},
    {"11", "DC", "DISTRICT OF COLUMBIA"}, {"12", "FL", "FLORIDA"}, {"13", "GA", "GEORGIA"}, {"15", "HI", "HAWAII"},
    {"16", "ID", "IDAHO"}, {"17", "IL", "ILLINOIS"}, {"18", "IN", "INDIANA"}, {"19", "IA", "IOWA"},
    {"20", "KS", "KANSAS"}, {"21", "KY", "KENTUCKY"}, {"22", "LA", "LOUISIANA"}, {"23", "ME", "MAINE"},
    {"24", "MD", "MARYLAND"}, {"25", "MA", "MASSACHUSETTS"}, {"26", "MI", "MICHIGAN"}, {"27", "MN", "MINNESOTA"},
    {"28", "MS", "MISSISSIPPI"}, {"29", "MO", "MISSOURI"}, {"30", "MT", "MONTANA"}, {"31", "NE", "NEBRASKA"},
    {"32", "NV", "NEVADA"}, {"33", "NH", "NEW HAMPSHIRE"}, {"34", "NJ", "NEW JERSEY"}, {"35", "NM", "NEW MEXICO"},
    {"36", "NY", "NEW YORK"}, {"37", "NC", "NORTH CAROLINA"}, {"38", "ND", "NORTH DAKOTA"}, {"39", "OH", "OHIO"},
    {"40", "OK", "OKLAHOMA"}, {"41", "OR", "OREGON"}, {"42", "PA", "PENNSYLVANIA"}, {"44", "RI", "RHODE ISLAND"},
    {"45", "SC", "SOUTH CAROLINA"}, {"46", "SD", "SOUTH DAKOTA"}, {"47", "TN", "TENNESSEE"}, {"48", "TX", "TEXAS"},
    {"49", "UT", "UTAH"}, {"50", "VT", "VERMONT"}, {"51", "VA", "VIRGINIA"}, {"53", "WA", "WASHINGTON"},
    {"54", "WV", "WEST VIRGINIA"}, {"55", "WI", "WISCONSIN"}, {"56", "WY", "WYOMING"}, {"60", "AS", "AMERICAN SAMOA"},
    {"66", "GU", "GUAM"}, {"69", "MP", "NORTHERN MARIANA ISLANDS"}, {"72", "PR", "PUERTO RICO"},
    {"78", "VI", "VIRGIN ISLANDS"},
};
// Same layout as StateRow. No postal code here also occurs in kStates, so stateFromName can search
// both tables without one hiding the other.
struct ProvinceRow {
    const char* admin;
    const char* postal;
    const char* name;
};
const ProvinceRow kProvinces[] = {
    {"01", "AB", "ALBERTA"}, {"02", "BC", "BRITISH COLUMBIA"}, {"03", "MB", "MANITOBA"},
    {"04", "NB", "NEW BRUNSWICK"}, {"05", "NL", "NEWFOUNDLAND AND LABRADOR"}, {"07", "NS", "NOVA SCOTIA"},
    {"08", "ON", "ONTARIO"}, {"09", "PE", "PRINCE EDWARD ISLAND"}, {"10", "QC", "QUEBEC"},
    {"11", "SK", "SASKATCHEWAN"}, {"12", "YT", "YUKON"}, {"13", "NT", "NORTHWEST TERRITORIES"}, {"14", "NU", "NUNAVUT"},
};

// Works on its own copy. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a byte above 127 would be where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string countryAlpha3(const std::string& alpha2) {
    auto it = alpha3Table().find(alpha2);
    // The fallback hands back the input, so a result of two letters means the table had no entry.
    return it == alpha3Table().end() ? alpha2 : it->second;
}

std::string countryFromName(const std::string& name) {
    std::string u = upper(name);
    // Three letters are taken as a finished code without a lookup: "can" gives "CAN", and so would
    // an unknown code come back in capitals.
    if (u.size() == 3) return u;
    // Two letters go through the table above, so "ca" gives "CAN", while an unknown pair comes
    // back as the pair itself and not as an empty string.
    if (u.size() == 2) return countryAlpha3(u);
    static const std::map<std::string, std::string> names = {
        {"UNITED STATES", "USA"}, {"USA", "USA"}, {"UNITED STATES OF AMERICA", "USA"}, {"CANADA", "CAN"},
        {"MEXICO", "MEX"}, {"BAHAMAS", "BHS"}, {"CUBA", "CUB"}, {"BERMUDA", "BMU"}, {"GREENLAND", "GRL"},
    };
    auto it = names.find(u);
    // Only longer names, and those of fewer than two letters, can end here with an empty result.
    return it == names.end() ? std::string() : it->second;
}

std::string usStateFromFips(const std::string& fips) {
    for (const StateRow& s : kStates)
        if (fips == s.fips) return s.postal;
    return {};
}

std::string canadaProvince(const std::string& admin) {
    for (const ProvinceRow& p : kProvinces)
        if (admin == p.admin) return p.postal;
    return {};
}

std::string stateFromName(const std::string& name) {
    std::string u = upper(name);
    // Either spelling matches, so "Washington" and "wa" both give "WA". The whole text must match;
    // blanks around it are not trimmed.
    for (const StateRow& s : kStates)
        if (u == s.name || u == s.postal) return s.postal;
    for (const ProvinceRow& p : kProvinces)
        if (u == p.name || u == p.postal) return p.postal;
    return {};
}

bool pointInRings(const std::vector<std::vector<LatLon>>& rings, const LatLon& p) {
    // Even-odd rule over all rings, so holes (lakes, enclaves) count out.
    bool inside = false;
    // Counts the edges crossed by a ray from the point towards growing longitude, with degrees as
    // plane coordinates. In a square from 0 to 10 both ways, the point 5, 5 crosses only the edge
    // at 10 and is inside; a hole from 4 to 6 adds the crossing at 6 and puts it outside again.
    for (const auto& ring : rings) {
        size_t n = ring.size();
        // j trails i and starts at the last point, which closes the ring. If the ring already
        // repeats its first point, that edge has no length and crosses nothing. For an empty ring
        // n - 1 wraps round, but the n > 2 test stops the loop before j is used.
        for (size_t i = 0, j = n - 1; n > 2 && i < n; j = i++) {
            const LatLon& a = ring[i];
            const LatLon& b = ring[j];
            // One end must lie strictly above the point and the other not. A vertex at the point's
            // latitude is thus not counted twice, and a level edge never reaches the division
            // below.
            if ((a.lat_deg > p.lat_deg) != (b.lat_deg > p.lat_deg)) {
                double x = (b.lon_deg - a.lon_deg) * (p.lat_deg - a.lat_deg) / (b.lat_deg - a.lat_deg) + a.lon_deg;
                if (p.lon_deg < x) inside = !inside;
            }
        }
    }
    return inside;
}

StateLocator::StateLocator(const Topology& states) {
    auto it = states.objects.find("states");
    // Without a "states" object the locator stays empty: size() is 0 and stateAt finds nothing.
    if (it == states.objects.end()) return;
    for (const TopoGeometry& g : it->second) {
        std::string code = usStateFromFips(g.id);
        // The name is the second chance, for instance for an id given as the JSON number 6, which
        // arrives as "6" and misses "06". An outline that neither resolves is left out.
        if (code.empty()) code = stateFromName(g.name);
        if (code.empty()) continue;
        AreaOutline area;
        area.code = code;
        for (const auto& poly : g.polygons)
            for (const auto& ring : poly) {
                // ringPoints does not check arc numbers; it relies on parseTopology having refused
                // references to absent arcs.
                area.rings.push_back(ringPoints(states, ring));
                for (const LatLon& q : area.rings.back()) {
                    // One box spans all rings of all the state's polygons, so outlying islands
                    // widen it.
                    area.min_lat = std::min(area.min_lat, q.lat_deg);
                    area.max_lat = std::max(area.max_lat, q.lat_deg);
                    area.min_lon = std::min(area.min_lon, q.lon_deg);
                    area.max_lon = std::max(area.max_lon, q.lon_deg);
                }
            }
        areas_.push_back(std::move(area));
    }
}

std::string StateLocator::stateAt(const LatLon& p) const {
    for (const AreaOutline& a : areas_) {
        // Boxes of neighbouring states overlap, so a box can only rule a state out. Its edges
        // count as inside, leaving the decision to the rings; the first outline that holds the
        // point wins.
        if (p.lat_deg < a.min_lat || p.lat_deg > a.max_lat || p.lon_deg < a.min_lon || p.lon_deg > a.max_lon) continue;
        if (pointInRings(a.rings, p)) return a.code;
    }
    return {};
}

}  // namespace cw::navbuild
