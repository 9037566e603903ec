#include "navbuild/faa_nasr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "navbuild/text_source.h"
#include "navdb/cycle.h"

namespace cw::navbuild {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// A table's columns by name; a required one missing is reported once.
struct Columns {
    const CsvTable& table;
    bool ok = true;
    int get(const char* name, Diagnostics& diag, bool required) {
        int c = table.column(name);
        if (c < 0 && required) {
            diag.error(table.file(), 1, std::string("no ") + name + " column: not the published layout");
            ok = false;
        }
        return c;
    }
};

const std::string kEmpty;
const std::string& field(const std::vector<std::string>& f, int c) { return c < 0 ? kEmpty : f[static_cast<size_t>(c)]; }

// Latitude and longitude of a row; reported when they are no position.
std::optional<LatLon> position(const std::vector<std::string>& f, int lat_c, int lon_c, const std::string& file, long line,
                               Diagnostics& diag, const std::string& what) {
    auto lat = toDouble(field(f, lat_c)), lon = toDouble(field(f, lon_c));
    if (!lat || !lon) {
        diag.warn(file, line, what + ": position \"" + field(f, lat_c) + "\", \"" + field(f, lon_c) + "\" is not a number; skipped");
        return std::nullopt;
    }
    if (std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
        diag.warn(file, line, what + ": position " + field(f, lat_c) + ", " + field(f, lon_c) + " is off the globe; skipped");
        return std::nullopt;
    }
    return LatLon{*lat, *lon};
}

// The point `nm` nautical miles from p on the true course `deg` (runway ends).
LatLon offset(const LatLon& p, double deg, double nm) {
    double r = deg * kPi / 180.0;
    double dlat = nm * std::cos(r) / 60.0;
    double dlon = nm * std::sin(r) / (60.0 * std::max(0.01, std::cos(p.lat_deg * kPi / 180.0)));
    return {p.lat_deg + dlat, p.lon_deg + dlon};
}

Surface surfaceOf(const std::string& code) {
    std::string c = upper(code);
    if (has(c, "WATER")) return Surface::Water;
    for (const char* paved : {"ASPH", "CONC", "BITU", "PEM", "TRTD"})
        if (has(c, paved)) return Surface::Paved;
    return Surface::Soft;
}

// The COMM.DAT type of an FRQ.csv use ("LCL/P", "APCH/P DEP/P", "CTAF");
// empty for uses the planner lists no type for.
std::string commTypeOf(const std::string& use) {
    std::string u = upper(use);
    if (has(u, "ATIS")) return "ATI";
    if (has(u, "AWOS") || has(u, "ASOS")) return "AWO";
    if (has(u, "LCL")) return "TWR";
    if (has(u, "GND")) return "GND";
    if (has(u, "CD") || has(u, "CLNC")) return "CLD";
    if (has(u, "APCH")) return "APP";
    if (has(u, "DEP")) return "DEP";
    if (has(u, "MULTICOM")) return "MUL";
    if (has(u, "CTAF") || has(u, "UNICOM")) return "UNI";
    return {};
}

void readAirports(const CsvTable& t, Diagnostics& diag, NasrData& out, std::map<std::string, size_t>& by_site,
                  std::map<std::string, size_t>& by_lid) {
    Columns c{t};
    const int site = c.get("SITE_NO", diag, false), type = c.get("SITE_TYPE_CODE", diag, false),
              lid = c.get("ARPT_ID", diag, true), icao = c.get("ICAO_ID", diag, false),
              name = c.get("ARPT_NAME", diag, true), city = c.get("CITY", diag, false),
              state = c.get("STATE_CODE", diag, false), lat = c.get("LAT_DECIMAL", diag, true),
              lon = c.get("LONG_DECIMAL", diag, true), elev = c.get("ELEV", diag, true), tpa = c.get("TPA", diag, false),
              use = c.get("FACILITY_USE_CODE", diag, false), tower = c.get("TWR_TYPE_CODE", diag, false),
              status = c.get("ARPT_STATUS", diag, false), fuel = c.get("FUEL_TYPES", diag, false),
              airframe = c.get("AIRFRAME_REPAIR_SER_CODE", diag, false), engine = c.get("PWR_PLANT_REPAIR_SER", diag, false),
              bottled = c.get("BOTTLED_OXY_TYPE", diag, false), bulk = c.get("BULK_OXY_TYPE", diag, false),
              fee = c.get("LNDG_FEE_FLAG", diag, false), eff = c.get("EFF_DATE", diag, false);
    if (!c.ok) return;
    out.has_airports = true;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        // Heliports and balloon ports are left out: the planner routes fixed-wing aircraft.
        const std::string& kind = field(f, type);
        if (kind == "H" || kind == "B") return;
        if (upper(field(f, status)).rfind("C", 0) == 0) return;  // closed, indefinitely or for good
        std::string ident = upper(field(f, icao).size() == 4 ? field(f, icao) : field(f, lid));
        if (ident.empty() || ident.size() > 4) {
            diag.warn(t.file(), line, "airport identifier \"" + ident + "\" is empty or longer than 4 characters; skipped");
            return;
        }
        auto at = position(f, lat, lon, t.file(), line, diag, "airport " + ident);
        if (!at) return;
        auto e = toDouble(field(f, elev));
        if (!e || std::fabs(*e) > 30000) {
            diag.warn(t.file(), line, "airport " + ident + ": elevation \"" + field(f, elev) + "\" is not a number of feet; skipped");
            return;
        }
        if (out.apt.header.cycle_year == 0 && eff >= 0)
            airacCycleOf(field(f, eff), out.apt.header.cycle_year, out.apt.header.cycle_number);
        Airport a;
        a.ident = ident;
        a.faa_code = upper(field(f, lid));
        a.name = field(f, name);
        a.city = field(f, city);
        a.state = field(f, state);
        a.position = *at;
        a.has_position = true;
        a.elevation_ft = static_cast<int>(std::lround(*e));
        a.seaplane_base = kind == "C";
        a.public_use = field(f, use) != "PR";
        a.has_tower = upper(field(f, tower)).rfind("ATCT", 0) == 0;
        if (auto p = toLong(field(f, tpa)); p && *p > 0 && *p < 10000) a.pattern_alt_ft = static_cast<int>(*p);
        if (fee >= 0 && (field(f, fee) == "Y" || field(f, fee) == "N")) a.landing_fee = field(f, fee) == "Y";
        if (fuel >= 0) {
            std::string list = field(f, fuel);
            std::replace(list.begin(), list.end(), ',', ' ');
            a.fuel_types = list;
        }
        auto repair = [&](int col) -> std::optional<std::string> {
            std::string v = upper(field(f, col));
            if (v == "MAJOR" || v == "MINOR" || v == "NONE") return v;
            return std::nullopt;
        };
        a.airframe_repair = repair(airframe);
        a.powerplant_repair = repair(engine);
        std::string oxy = upper(field(f, bottled) + " " + field(f, bulk));
        if (has(oxy, "HIGH") || has(oxy, "LOW")) a.oxygen = true;
        else if (has(oxy, "NONE")) a.oxygen = false;
        a.source_file = t.file();
        a.source_line = line;
        if (site >= 0 && !field(f, site).empty()) by_site.emplace(field(f, site), out.apt.airports.size());
        by_lid.emplace(a.faa_code, out.apt.airports.size());
        out.apt.airports.push_back(std::move(a));
    });
}

// The airport a runway or frequency row belongs to: by site number where
// both tables give one, else by the FAA identifier.
std::optional<size_t> airportOf(const std::vector<std::string>& f, int site, int lid, const std::map<std::string, size_t>& by_site,
                                const std::map<std::string, size_t>& by_lid) {
    if (site >= 0)
        if (auto it = by_site.find(field(f, site)); it != by_site.end()) return it->second;
    if (auto it = by_lid.find(upper(field(f, lid))); it != by_lid.end()) return it->second;
    return std::nullopt;
}

void readRunways(const CsvTable& rwy, const CsvTable* ends, Diagnostics& diag, NasrData& out,
                 const std::map<std::string, size_t>& by_site, const std::map<std::string, size_t>& by_lid) {
    Columns c{rwy};
    const int site = c.get("SITE_NO", diag, false), lid = c.get("ARPT_ID", diag, true), id = c.get("RWY_ID", diag, true),
              len = c.get("RWY_LEN", diag, true), width = c.get("RWY_WIDTH", diag, false),
              surface = c.get("SURFACE_TYPE_CODE", diag, false);
    if (!c.ok) return;
    struct Ends {
        std::optional<LatLon> at[2];
        std::optional<double> true_course[2];
    };
    std::map<std::pair<size_t, std::string>, Ends> end_of;
    rwy.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        auto apt = airportOf(f, site, lid, by_site, by_lid);
        if (!apt) return;  // a heliport's or closed field's runway
        const std::string& rid = field(f, id);
        if (rid.size() >= 2 && rid[0] == 'H' && std::isdigit(static_cast<unsigned char>(rid[1]))) return;  // helipad
        auto l = toDouble(field(f, len));
        if (!l || *l < 0 || *l > 50000) {
            diag.warn(rwy.file(), line, "runway " + rid + ": length \"" + field(f, len) + "\" is not a number of feet; skipped");
            return;
        }
        Runway r;
        size_t slash = rid.find('/');
        r.ident1 = rid.substr(0, slash);
        r.ident2 = slash == std::string::npos ? std::string() : rid.substr(slash + 1);
        r.length_ft = *l;
        r.width_ft = toDouble(field(f, width)).value_or(0.0);
        r.surface = surfaceOf(field(f, surface));
        out.apt.airports[*apt].runways.push_back(r);
        end_of[{*apt, rid}];
    });
    if (ends) {
        Columns e{*ends};
        const int esite = e.get("SITE_NO", diag, false), elid = e.get("ARPT_ID", diag, true), eid = e.get("RWY_ID", diag, true),
                  end_id = e.get("RWY_END_ID", diag, true), lat = e.get("LAT_DECIMAL", diag, false),
                  lon = e.get("LONG_DECIMAL", diag, false), align = e.get("TRUE_ALIGNMENT", diag, false);
        if (e.ok)
            ends->forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
                auto apt = airportOf(f, esite, elid, by_site, by_lid);
                if (!apt) return;
                auto it = end_of.find({*apt, field(f, eid)});
                if (it == end_of.end()) return;
                const std::string& rid = field(f, eid);
                int which = rid.substr(0, rid.find('/')) == field(f, end_id) ? 0 : 1;
                if (!field(f, lat).empty() || !field(f, lon).empty()) {
                    auto at = position(f, lat, lon, ends->file(), line, diag, "runway end " + field(f, end_id));
                    if (at) it->second.at[which] = *at;
                }
                if (auto a = toDouble(field(f, align)); a && *a >= 0 && *a <= 360) it->second.true_course[which] = *a;
            });
    }
    // Ends the source does not place lie half the length either side of the
    // airport's reference point, along the runway's true course when known.
    for (auto& [key, e] : end_of) {
        Airport& a = out.apt.airports[key.first];
        for (Runway& r : a.runways) {
            std::string rid = r.ident2.empty() ? r.ident1 : r.ident1 + "/" + r.ident2;
            if (rid != key.second) continue;
            std::optional<double> course = e.true_course[0];
            if (!course && e.true_course[1]) course = std::fmod(*e.true_course[1] + 180.0, 360.0);
            double half_nm = r.length_ft / 2 / 6076.12;
            r.end1 = e.at[0] ? *e.at[0] : course ? offset(a.position, *course + 180.0, half_nm) : a.position;
            r.end2 = e.at[1] ? *e.at[1] : course ? offset(a.position, *course, half_nm) : a.position;
        }
    }
}

void readFrequencies(const CsvTable& t, Diagnostics& diag, NasrData& out, const std::map<std::string, size_t>& by_lid) {
    Columns c{t};
    const int fac = c.get("SERVICED_FACILITY", diag, true), freq = c.get("FREQ", diag, true),
              use = c.get("FREQ_USE", diag, true), call = c.get("TOWER_OR_COMM_CALL", diag, false);
    if (!c.ok) return;
    std::set<std::tuple<size_t, std::string, int>> seen;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        auto it = by_lid.find(upper(field(f, fac)));
        if (it == by_lid.end()) return;
        std::string type = commTypeOf(field(f, use));
        if (type.empty()) return;
        auto mhz = toDouble(field(f, freq));
        if (!mhz) {
            diag.warn(t.file(), line, "frequency \"" + field(f, freq) + "\" is not a number; skipped");
            return;
        }
        int khz = static_cast<int>(std::lround(*mhz * 1000));
        if (khz < 118000 || khz > 136975) return;  // UHF and HF channels: not for the planner's radios
        if (!seen.emplace(it->second, type, khz).second) return;  // one sector or hour split listed twice
        CommFrequency cf;
        cf.type = type;
        cf.description = field(f, call);
        cf.freq_khz = khz;
        out.apt.airports[it->second].comms.push_back(cf);
    });
}

void readNavaids(const CsvTable& t, Diagnostics& diag, NasrData& out) {
    Columns c{t};
    const int id = c.get("NAV_ID", diag, true), type = c.get("NAV_TYPE", diag, true), name = c.get("NAME", diag, false),
              lat = c.get("LAT_DECIMAL", diag, true), lon = c.get("LONG_DECIMAL", diag, true), elev = c.get("ELEV", diag, false),
              freq = c.get("FREQ", diag, true), var = c.get("MAG_VARN", diag, false), hemis = c.get("MAG_VARN_HEMIS", diag, false),
              alt = c.get("ALT_CODE", diag, false), status = c.get("NAV_STATUS", diag, false);
    if (!c.ok) return;
    out.has_navaids = true;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        std::string kind = upper(field(f, type));
        std::string st = upper(field(f, status));
        if (has(st, "SHUTDOWN") || has(st, "DECOMMISSIONED")) return;
        Navaid v;
        if (kind == "VOR" || kind == "VORTAC" || kind == "VOR/DME") v.kind = NavaidKind::Vor;
        else if (has(kind, "NDB")) v.kind = NavaidKind::Ndb;
        else if (kind == "TACAN" || kind == "DME") v.kind = NavaidKind::Dme, v.is_vor_dme_only = true;
        else return;  // VOT, fan markers
        v.ident = upper(field(f, id));
        auto at = position(f, lat, lon, t.file(), line, diag, "navaid " + v.ident);
        if (!at) return;
        v.position = *at;
        v.name = field(f, name);
        v.elevation_ft = static_cast<int>(std::lround(toDouble(field(f, elev)).value_or(0.0)));
        if (v.kind != NavaidKind::Dme) {
            auto fr = toDouble(field(f, freq));
            bool vor = v.kind == NavaidKind::Vor;
            if (!fr || (vor && (*fr < 108 || *fr > 117.95)) || (!vor && (*fr < 190 || *fr > 1750))) {
                diag.warn(t.file(), line, "navaid " + v.ident + ": frequency \"" + field(f, freq) + "\" is out of range; skipped");
                return;
            }
            v.freq = static_cast<int>(std::lround(vor ? *fr * 100 : *fr));
        }
        std::string a = upper(field(f, alt));
        v.vor_class = !a.empty() && (a.back() == 'H' || a.back() == 'L' || a.back() == 'T') ? a.back() : 'T';
        v.range_nm = v.vor_class == 'H' ? 130 : v.vor_class == 'L' ? 40 : 25;
        if (auto d = toDouble(field(f, var))) v.variation_deg = upper(field(f, hemis)) == "W" ? -*d : *d;
        out.nav.navaids.push_back(std::move(v));
    });
}

void readFixes(const CsvTable& t, Diagnostics& diag, NasrData& out) {
    Columns c{t};
    const int id = c.get("FIX_ID", diag, true), lat = c.get("LAT_DECIMAL", diag, true), lon = c.get("LONG_DECIMAL", diag, true),
              region = c.get("ICAO_REGION_CODE", diag, false);
    if (!c.ok) return;
    out.has_fixes = true;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        Fix x;
        x.ident = upper(field(f, id));
        auto at = position(f, lat, lon, t.file(), line, diag, "fix " + x.ident);
        if (!at || x.ident.empty()) return;
        x.position = *at;
        x.region = field(f, region);
        out.fix.fixes.push_back(std::move(x));
    });
}

// Hundreds of feet, rounded up, of an altitude column ("5000", "05000");
// 0 when the row gives none.
int hundredsUp(const std::string& s) {
    auto v = toLong(s);
    return v && *v > 0 && *v < 100000 ? static_cast<int>((*v + 99) / 100) : 0;
}

void readAirways(const CsvTable& t, Diagnostics& diag, NasrData& out) {
    Columns c{t};
    // An airway is known by its designation, its location (contiguous
    // states, Alaska, Hawaii) and whether it is regulatory.
    const int id = c.get("AWY_ID", diag, true), loc = c.get("AWY_LOCATION", diag, false),
              regulatory = c.get("REGULATORY", diag, false), seq = c.get("POINT_SEQ", diag, true),
              from = c.get("FROM_POINT", diag, true), from_type = c.get("FROM_PT_TYPE", diag, false),
              to = c.get("TO_POINT", diag, false), mea = c.get("MIN_ENROUTE_ALT", diag, false),
              mea_back = c.get("MIN_ENROUTE_ALT_OPPOSITE", diag, false), top = c.get("MAX_AUTH_ALT", diag, false),
              gap = c.get("AWY_SEG_GAP_FLAG", diag, false);
    if (!c.ok) return;
    out.has_airways = true;
    struct Row {
        std::string airway, location, regulatory;
        long seq = 0;
        std::string from, from_type, to;
        int mea = 0, top = 0;
        bool gap = false;
        std::string file;
        long line = 0;
    };
    std::vector<Row> rows;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) {
        auto s = toLong(field(f, seq));
        if (!s) {
            diag.warn(t.file(), line, "airway point sequence \"" + field(f, seq) + "\" is not a number; skipped");
            return;
        }
        Row r{upper(field(f, id)), field(f, loc), upper(field(f, regulatory)), *s, upper(field(f, from)),
              upper(field(f, from_type)), upper(field(f, to)),
              std::max(hundredsUp(field(f, mea)), hundredsUp(field(f, mea_back))), hundredsUp(field(f, top)),
              field(f, gap) == "Y", t.file(), line};
        if (r.airway.empty() || r.from.empty()) return;
        rows.push_back(std::move(r));
    });
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.location, a.airway, a.regulatory, a.seq) < std::tie(b.location, b.airway, b.regulatory, b.seq);
    });
    // Points by identifier: VORs and NDBs, then fixes.
    std::multimap<std::string, const Navaid*> navaids;
    for (const Navaid& v : out.nav.navaids)
        if (v.kind == NavaidKind::Vor || v.kind == NavaidKind::Ndb) navaids.emplace(v.ident, &v);
    std::multimap<std::string, const Fix*> fixes;
    for (const Fix& x : out.fix.fixes) fixes.emplace(x.ident, &x);
    auto nearest = [](auto range, const std::optional<LatLon>& near, auto pos) -> std::optional<LatLon> {
        std::optional<LatLon> best;
        double best_d = 1e18;
        for (auto it = range.first; it != range.second; ++it) {
            LatLon p = pos(it->second);
            double d = near ? std::hypot(p.lat_deg - near->lat_deg, p.lon_deg - near->lon_deg) : 0;
            if (!best || d < best_d) best = p, best_d = d;
        }
        return best;
    };
    auto resolve = [&](const std::string& ident, const std::string& type, const std::optional<LatLon>& near,
                       AirwayPoint& p) -> bool {
        p.ident = ident;
        p.type_known = true;
        bool navaid_first = has(type, "VOR") || has(type, "NDB") || has(type, "TACAN");
        auto as_navaid = [&]() {
            auto r = navaids.equal_range(ident);
            for (auto it = r.first; it != r.second; ++it) p.type = it->second->kind == NavaidKind::Ndb ? AirwayPointType::Ndb : AirwayPointType::Vhf;
            return nearest(r, near, [](const Navaid* v) { return v->position; });
        };
        auto as_fix = [&]() {
            p.type = AirwayPointType::Fix;
            return nearest(fixes.equal_range(ident), near, [](const Fix* x) { return x->position; });
        };
        std::optional<LatLon> at = navaid_first ? as_navaid() : as_fix();
        if (!at) at = navaid_first ? as_fix() : as_navaid();
        if (at) p.position = *at;
        return at.has_value();
    };
    std::optional<LatLon> last;  // where the airway's previous segment ended
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        auto same_airway = [&](const Row& o) {
            return o.airway == r.airway && o.location == r.location && o.regulatory == r.regulatory;
        };
        if (i == 0 || !same_airway(rows[i - 1])) last.reset();
        const Row* next = i + 1 < rows.size() && same_airway(rows[i + 1]) ? &rows[i + 1] : nullptr;
        std::string to_ident = !r.to.empty() ? r.to : next && !r.gap ? next->from : std::string();
        std::optional<LatLon> prev = last;
        last.reset();
        if (to_ident.empty() || to_ident == r.from) continue;
        AirwaySegment s;
        if (!resolve(r.from, r.from_type, prev, s.from)) {
            diag.warn(r.file, r.line, "airway " + r.airway + ": point " + r.from + " is no navaid or fix of the source; segment skipped");
            continue;
        }
        std::string to_type = next && next->from == to_ident ? next->from_type : std::string();
        if (!resolve(to_ident, to_type, s.from.position, s.to)) {
            diag.warn(r.file, r.line, "airway " + r.airway + ": point " + to_ident + " is no navaid or fix of the source; segment skipped");
            continue;
        }
        s.high = r.airway[0] == 'J' || r.airway[0] == 'Q';
        s.names = {r.airway};
        s.base_hundreds_ft = r.mea;
        s.mea_given = r.mea > 0;
        s.top_hundreds_ft = r.top > 0 ? r.top : s.high ? 450 : 179;
        last = s.to.position;
        out.awy.segments.push_back(std::move(s));
    }
}

}  // namespace

CsvTable::CsvTable(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {
    if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);  // byte-order mark
    size_t pos = 0;
    long line = 1;
    std::vector<std::string> fields;
    if (nextRow(pos, line, fields))
        for (std::string& h : fields) header_.push_back(upper(h));
    body_ = pos;
    body_line_ = line;
}

int CsvTable::column(std::string_view name) const {
    for (size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name) return static_cast<int>(i);
    return -1;
}

bool CsvTable::nextRow(size_t& pos, long& line, std::vector<std::string>& fields) const {
    if (pos >= text_.size()) return false;
    size_t n = 0;
    auto next_field = [&]() -> std::string& {
        if (n == fields.size()) fields.emplace_back();
        std::string& f = fields[n++];
        f.clear();
        return f;
    };
    std::string* cur = &next_field();
    bool quoted = false;
    while (pos < text_.size()) {
        char ch = text_[pos++];
        if (quoted) {
            if (ch == '"') {
                if (pos < text_.size() && text_[pos] == '"') cur->push_back('"'), ++pos;
                else quoted = false;
            } else {
                if (ch == '\n') ++line;
                cur->push_back(ch);
            }
            continue;
        }
        if (ch == '"') quoted = true;
        else if (ch == ',') cur = &next_field();
        else if (ch == '\n') {
            ++line;
            break;
        } else if (ch != '\r') cur->push_back(ch);
    }
    fields.resize(n);
    for (std::string& f : fields) {
        size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
        if (a == std::string::npos) f.clear();
        else if (a > 0 || b + 1 < f.size()) f = f.substr(a, b - a + 1);
    }
    return true;
}

bool parseNasr(const NasrFiles& files, Diagnostics& diag, NasrData& out) {
    std::map<std::string, size_t> by_site, by_lid;
    if (files.apt_base) {
        CsvTable apt(files.apt_base->text, files.apt_base->file);
        readAirports(apt, diag, out, by_site, by_lid);
        if (files.apt_rwy) {
            CsvTable rwy(files.apt_rwy->text, files.apt_rwy->file);
            std::optional<CsvTable> ends;
            if (files.apt_rwy_end) ends.emplace(files.apt_rwy_end->text, files.apt_rwy_end->file);
            readRunways(rwy, ends ? &*ends : nullptr, diag, out, by_site, by_lid);
        }
        if (files.frq) readFrequencies(CsvTable(files.frq->text, files.frq->file), diag, out, by_lid);
    }
    if (files.nav_base) readNavaids(CsvTable(files.nav_base->text, files.nav_base->file), diag, out);
    if (files.fix_base) readFixes(CsvTable(files.fix_base->text, files.fix_base->file), diag, out);
    if (files.awy_seg_alt) readAirways(CsvTable(files.awy_seg_alt->text, files.awy_seg_alt->file), diag, out);
    return !diag.failed();
}

bool airacCycleOf(std::string_view date, int& year, int& number) {
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    std::string text(date.substr(0, 10));
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &y, &s1, &m, &s2, &d) != 5 || (s1 != '/' && s1 != '-') || s1 != s2 ||
        m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    const navdb::AiracCycle c = navdb::airacCycleOn(navdb::daysFromCivil({y, m, d}));
    year = c.year;
    number = c.number;
    return true;
}

}  // namespace cw::navbuild
