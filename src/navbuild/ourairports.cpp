#include "navbuild/ourairports.h"

#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "navbuild/text_source.h"
#include "navbuild/xplane.h"

namespace cw::navbuild {

namespace {

using Row = std::vector<std::string>;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The column positions of a header row, by name.
class Columns {
public:
    Columns(const Row& header, const std::string& file) : file_(file) {
        for (size_t i = 0; i < header.size(); ++i) index_[trim(header[i])] = i;
    }
    // Reports every missing required column; false when any is missing.
    bool require(std::initializer_list<const char*> names, Diagnostics& diag) const {
        bool ok = true;
        for (const char* n : names)
            if (!index_.count(n)) {
                diag.error(file_, 1, std::string("has no \"") + n + "\" column (is it an OurAirports file?)");
                ok = false;
            }
        return ok;
    }
    // The field, trimmed; empty when the column or the field is absent.
    std::string get(const Row& row, const char* name) const {
        auto it = index_.find(name);
        if (it == index_.end() || it->second >= row.size()) return {};
        return trim(row[it->second]);
    }

private:
    std::string file_;
    std::map<std::string, size_t> index_;
};

bool validPosition(double lat, double lon) { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }

// Runs fn(line, row) over the data rows after checking the header.
template <class Fn>
bool forEachRow(std::string_view text, const std::string& file, Diagnostics& diag,
                std::initializer_list<const char*> required, Fn fn) {
    std::optional<Columns> cols;
    bool ok = true;
    forEachCsvRecord(text, [&](long line, const Row& row) {
        if (!ok) return;
        if (!cols) {
            cols.emplace(row, file);
            ok = cols->require(required, diag);
            return;
        }
        fn(line, row, *cols);
    });
    if (!cols) {
        diag.error(file, 0, "is empty (no header row)");
        return false;
    }
    return ok;
}

// Runway surfaces as OurAirports writes them: codes and words, in any case,
// sometimes two joined ("ASPH-CONC", "Grass / gravel"). The first one named
// decides; what is not recognised is unknown.
Surface surfaceFromText(const std::string& text) {
    const std::string u = upper(text);
    static const std::pair<const char*, Surface> kWords[] = {
        {"WATER", Surface::Water}, {"WAT", Surface::Water},
        {"ASP", Surface::Paved},   {"CON", Surface::Paved},   {"BIT", Surface::Paved},  {"PEM", Surface::Paved},
        {"PAV", Surface::Paved},   {"TAR", Surface::Paved},   {"MAC", Surface::Paved},  {"CEM", Surface::Paved},
        {"TURF", Surface::Soft},   {"GRASS", Surface::Soft},  {"GRS", Surface::Soft},   {"GRE", Surface::Soft},
        {"GRV", Surface::Soft},    {"GRAV", Surface::Soft},   {"GVL", Surface::Soft},   {"DIRT", Surface::Soft},
        {"SAND", Surface::Soft},   {"CLAY", Surface::Soft},   {"SOIL", Surface::Soft},  {"EARTH", Surface::Soft},
        {"SNOW", Surface::Soft},   {"ICE", Surface::Soft},   {"COR", Surface::Soft},
        {"LAT", Surface::Soft},    {"MATS", Surface::Soft},   {"UNPAVED", Surface::Soft}, {"SILT", Surface::Soft},
    };
    // Words: letters only, split at anything else.
    size_t pos = 0;
    while (pos < u.size()) {
        while (pos < u.size() && !std::isalpha(static_cast<unsigned char>(u[pos]))) ++pos;
        size_t end = pos;
        while (end < u.size() && std::isalpha(static_cast<unsigned char>(u[end]))) ++end;
        if (end > pos) {
            const std::string word = u.substr(pos, end - pos);
            for (const auto& [prefix, surface] : kWords)
                if (word.rfind(prefix, 0) == 0) return surface;
        }
        pos = end;
    }
    return Surface::Unknown;
}

// The communication type abbreviation of an OurAirports frequency type;
// empty for one the program's table has no text for.
std::string commTypeOf(const std::string& type) {
    static const std::map<std::string, std::string> kTypes = {
        {"TWR", "TWR"},   {"TOWER", "TWR"}, {"GND", "GND"},  {"GROUND", "GND"}, {"ATIS", "ATI"},  {"D-ATIS", "ATI"},
        {"APP", "APP"},   {"A/D", "APP"},   {"APP/DEP", "APP"}, {"DEP", "DEP"},  {"CLD", "CLD"},  {"CLNC", "CLD"},
        {"DEL", "CLD"},   {"CD", "CLD"},    {"UNIC", "UNI"}, {"UNICOM", "UNI"}, {"CTAF", "UNI"}, {"MULT", "MUL"},
        {"MULTICOM", "MUL"}, {"AWOS", "AWO"}, {"ASOS", "AWO"}, {"AWIB", "AWO"}, {"FSS", "FSS"},  {"RCO", "RFS"},
        {"AFIS", "INF"},  {"INFO", "INF"},  {"RDO", "RDO"},  {"RADIO", "RDO"},  {"A/G", "RDO"},  {"AGR", "RDO"},
        {"OPS", "OPS"},   {"RMP", "RMP"},   {"RAMP", "RMP"}, {"EMR", "EMR"},    {"EMERG", "EMR"}, {"CNTR", "ACC"},
        {"CTR", "ACC"},   {"ACC", "ACC"},   {"RDR", "RDR"},  {"RADAR", "RDR"},  {"VOLMET", "VOL"}, {"HEL", "HEL"},
    };
    auto it = kTypes.find(upper(type));
    return it == kTypes.end() ? std::string() : it->second;
}

// The planner's identifiers hold four characters: the OurAirports ident
// when it fits (ICAO codes, most local codes), else the GPS or local code.
std::string plannerIdent(const std::string& ident, const std::string& gps, const std::string& local) {
    for (const std::string* s : {&ident, &gps, &local})
        if (!s->empty() && s->size() <= 4 && s->find('-') == std::string::npos) return upper(*s);
    return {};
}

// Index of the airport a runway or frequency row names (by id, else ident).
class AirportLookup {
public:
    explicit AirportLookup(const OurAirportsData& data) {
        for (size_t i = 0; i < data.airports.size(); ++i) {
            if (!data.airport_ids[i].empty()) by_id_.emplace(data.airport_ids[i], i);
            by_ident_.emplace(data.airport_source_idents[i], i);
        }
    }
    std::optional<size_t> find(const std::string& id, const std::string& ident) const {
        if (auto it = by_id_.find(id); !id.empty() && it != by_id_.end()) return it->second;
        if (auto it = by_ident_.find(ident); it != by_ident_.end()) return it->second;
        return std::nullopt;
    }

private:
    std::map<std::string, size_t> by_id_, by_ident_;
};

}  // namespace

void forEachCsvRecord(std::string_view text, const std::function<void(long, const std::vector<std::string>&)>& fn) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Row row;
    std::string field;
    long line = 1, start = 1;
    bool quoted = false, any = false;
    auto endRecord = [&] {
        row.push_back(std::move(field));
        field.clear();
        // A blank line is no record.
        if (any || row.size() > 1 || !row[0].empty()) fn(start, row);
        row.clear();
        any = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            endRecord();
            start = ++line;
        } else if (c != '\r') {
            field.push_back(c);
        }
    }
    if (!field.empty() || !row.empty() || any) endRecord();
}

bool parseOurAirportsAirports(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out) {
    size_t no_ident = 0;
    const bool ok = forEachRow(text, file, diag, {"ident", "type", "name", "latitude_deg", "longitude_deg"},
                      [&](long n, const Row& row, const Columns& col) {
        const std::string type = col.get(row, "type");
        // Heliports, balloon ports and closed fields are left out: the planner
        // routes fixed-wing aircraft to fields that are open.
        if (type != "small_airport" && type != "medium_airport" && type != "large_airport" && type != "seaplane_base")
            return;
        const std::string source_ident = col.get(row, "ident");
        const std::string ident = plannerIdent(source_ident, col.get(row, "gps_code"), col.get(row, "local_code"));
        if (ident.empty()) {
            ++no_ident;
            return;
        }
        auto lat = toDouble(col.get(row, "latitude_deg")), lon = toDouble(col.get(row, "longitude_deg"));
        if (!lat || !lon || !validPosition(*lat, *lon))
            return diag.warn(file, n, "airport " + source_ident + " has no position on the globe; skipped");
        Airport a;
        a.ident = ident;
        a.name = col.get(row, "name");
        a.position = {*lat, *lon};
        a.has_position = true;
        const std::string elev = col.get(row, "elevation_ft");
        if (!elev.empty()) {
            auto e = toDouble(elev);
            if (!e || std::fabs(*e) > 30000)
                return diag.warn(file, n, "airport " + source_ident + " elevation \"" + elev + "\" is not an elevation in feet; skipped");
            a.elevation_ft = static_cast<int>(std::lround(*e));
        }
        a.city = col.get(row, "municipality");
        a.country = upper(col.get(row, "iso_country"));
        // "US-WA": the part after the country is the state's postal code in
        // the US and Canada, and a subdivision code elsewhere.
        const std::string region = col.get(row, "iso_region");
        if (size_t dash = region.find('-'); dash != std::string::npos && region.size() - dash - 1 == 2)
            a.state = upper(region.substr(dash + 1));
        a.seaplane_base = type == "seaplane_base";
        a.public_use = !privateOrMilitaryName(a.name);
        a.source_file = file;
        a.source_line = n;
        out.airports.push_back(std::move(a));
        out.airport_ids.push_back(col.get(row, "id"));
        out.airport_source_idents.push_back(source_ident);
    });
    if (ok && no_ident > 0)
        diag.warn(file, 0, std::to_string(no_ident) +
                               " airports left out: neither ident, gps_code nor local_code has four characters or fewer");
    return ok;
}

bool parseOurAirportsRunways(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out) {
    const AirportLookup lookup(out);
    return forEachRow(text, file, diag, {"airport_ident", "length_ft", "surface"}, [&](long n, const Row& row, const Columns& col) {
        auto at = lookup.find(col.get(row, "airport_ref"), col.get(row, "airport_ident"));
        if (!at) return;  // an airport left out (heliport, closed field)
        if (col.get(row, "closed") == "1") return;
        Runway r;
        r.ident1 = col.get(row, "le_ident");
        r.ident2 = col.get(row, "he_ident");
        if (r.ident1.rfind('H', 0) == 0) return;  // helipads
        auto number = [&](const char* name) -> std::optional<double> {
            const std::string s = col.get(row, name);
            return s.empty() ? std::nullopt : toDouble(s);
        };
        auto la1 = number("le_latitude_deg"), lo1 = number("le_longitude_deg"), la2 = number("he_latitude_deg"),
             lo2 = number("he_longitude_deg");
        r.ends_known = la1 && lo1 && la2 && lo2 && validPosition(*la1, *lo1) && validPosition(*la2, *lo2);
        if (r.ends_known) {
            r.end1 = {*la1, *lo1};
            r.end2 = {*la2, *lo2};
        }
        const std::string length = col.get(row, "length_ft");
        if (!length.empty()) {
            auto len = toDouble(length);
            if (!len || *len < 0) return diag.warn(file, n, "runway length \"" + length + "\" is not a number; line skipped");
            r.length_ft = *len;
        } else if (r.ends_known) {
            r.length_ft = distanceFt(r.end1, r.end2);
        } else {
            return;  // neither length nor ends: nothing to keep
        }
        if (auto w = number("width_ft")) r.width_ft = *w;
        r.surface = surfaceFromText(col.get(row, "surface"));
        out.airports[*at].runways.push_back(std::move(r));
    });
}

bool parseOurAirportsFrequencies(std::string_view text, const std::string& file, Diagnostics& diag,
                                 OurAirportsData& out) {
    const AirportLookup lookup(out);
    return forEachRow(text, file, diag, {"airport_ident", "type", "frequency_mhz"}, [&](long n, const Row& row, const Columns& col) {
        auto at = lookup.find(col.get(row, "airport_ref"), col.get(row, "airport_ident"));
        if (!at) return;
        const std::string mhz = col.get(row, "frequency_mhz");
        auto f = toDouble(mhz);
        // kHz exactly: 118.805 stays an 8.33 kHz channel.
        const long khz = f ? std::lround(*f * 1000.0) : 0;
        if (!f || khz < 100000 || khz > 999999)
            return diag.warn(file, n, "frequency \"" + mhz + "\" is not a frequency in MHz; line skipped");
        CommFrequency c;
        const std::string type = col.get(row, "type");
        c.type = commTypeOf(type);
        c.description = col.get(row, "description");
        // A type the program has no text for keeps its own name in the description.
        if (c.type.empty() && !type.empty() && upper(c.description).find(upper(type)) == std::string::npos)
            c.description = c.description.empty() ? type : c.description + " " + type;
        c.freq_khz = static_cast<int>(khz);
        out.airports[*at].comms.push_back(std::move(c));
    });
}

bool parseOurAirportsNavaids(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out) {
    return forEachRow(text, file, diag, {"ident", "type", "frequency_khz", "latitude_deg", "longitude_deg"},
                      [&](long n, const Row& row, const Columns& col) {
        const std::string type = upper(col.get(row, "type"));
        Navaid v;
        if (type == "VOR" || type == "VOR-DME" || type == "VORTAC") v.kind = NavaidKind::Vor;
        else if (type == "NDB" || type == "NDB-DME") v.kind = NavaidKind::Ndb;
        else return;  // DME and TACAN alone: no use here
        auto lat = toDouble(col.get(row, "latitude_deg")), lon = toDouble(col.get(row, "longitude_deg"));
        const std::string freq = col.get(row, "frequency_khz");
        auto khz = toDouble(freq);
        if (!lat || !lon || !validPosition(*lat, *lon) || !khz || *khz <= 0)
            return diag.warn(file, n, "navaid " + col.get(row, "ident") + " has a bad frequency or position; line skipped");
        v.ident = upper(col.get(row, "ident"));
        v.name = col.get(row, "name");
        v.position = {*lat, *lon};
        if (auto e = toDouble(col.get(row, "elevation_ft"))) v.elevation_ft = static_cast<int>(std::lround(*e));
        // VORs in 10 kHz steps (11345 for 113.45 MHz), NDBs in kHz.
        v.freq = static_cast<int>(std::lround(v.kind == NavaidKind::Vor ? *khz / 10.0 : *khz));
        if (v.kind == NavaidKind::Vor) {
            const std::string use = upper(col.get(row, "usageType")), power = upper(col.get(row, "power"));
            v.vor_class = use == "HI" || use == "BOTH" ? 'H' : use == "LO" ? 'L' : use == "TERMINAL" ? 'T'
                          : power == "HIGH" ? 'H' : power == "LOW" ? 'T' : 'L';
            // The variation the radials are aligned to, east positive.
            std::string var = col.get(row, "slaved_variation_deg");
            if (var.empty()) var = col.get(row, "magnetic_variation_deg");
            if (auto d = toDouble(var)) v.variation_deg = *d;
        }
        v.region = upper(col.get(row, "iso_country"));
        out.navaids.push_back(std::move(v));
    });
}

}  // namespace cw::navbuild
