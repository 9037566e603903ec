#include "navbuild/build.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "navbuild/airport_facts.h"
#include "navbuild/airspace.h"
#include "navbuild/faa_source.h"
#include "navbuild/gazetteer.h"
#include "navbuild/ourairports.h"
#include "navbuild/regions.h"
#include "navbuild/text_source.h"
#include "navbuild/topojson.h"
#include "navbuild/wmm.h"
#include "navbuild/xplane.h"
#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/cycle.h"
#include "navdb/grid_mora.h"
#include "navdb/records.h"
#include "platform/files.h"

namespace cw::navbuild {

namespace fs = std::filesystem;
using navdb::GeoPosition;
using platform::ByteWriter;

namespace {

// Feature codes of the outline files: coastlines draw in the primary
// colour, borders (above 6000) in the secondary one.
constexpr int16_t kCoastline = 1;
constexpr int16_t kCountryBorder = 6001;
constexpr int16_t kStateBorder = 6002;

// Airports of the reduced set: a runway of at least this, or public IFR.
constexpr double kReducedRunwayFt = 5000.0;
// Places drawn on the chart.
constexpr long kChartCityPopulation = 50000;
// How far an airport's city may lie when the source names none.
constexpr double kCityReachNm = 40.0;  // named places; the nearest one within half
constexpr size_t kMaxRecords16 = 65535;  // record numbers are 16-bit
constexpr double kFeetPerNm = 6076.12;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Cuts to n bytes and then strips trailing blanks, in that order, because the cut itself may end
// on a blank. "SAN FRANCISCO INTERNATIONAL" cut to 20 is "SAN FRANCISCO INTERN".
std::string clip(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Positions are compared for sameness through this rounded form, not through raw degrees, so two
// sources that differ by less than the rounding can still meet at one point.
GeoPosition code(const LatLon& p) { return navdb::geoFromDegrees(p.lat_deg, p.lon_deg); }

bool write(const fs::path& dir, std::string_view name, const ByteWriter& w, Diagnostics& diag) {
    if (!platform::writeFileAtomically(dir / std::string(name), w.data())) {
        diag.error((dir / std::string(name)).string(), 0, "cannot be written");
        return false;
    }
    return true;
}

struct Today {
    int year, month, day;
};
// Taken in UTC, so the build date does not depend on the machine's time zone.
Today today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// The database cycle in force on a date: the last one that took effect on
// or before it (1 when the date precedes them all).
int cycleForDate(int year, int month, int day) {
    int target = navdb::daysFromCivil({year, month, day});
    int best = 1;
    for (int n = 1; n <= navdb::lastNavDataCycle(); ++n) {
        auto d = navdb::navDataCycleDate(n);
        if (d && navdb::daysFromCivil(*d) <= target) best = n;
    }
    return best;
}


// Rounding comes before the sign is looked at, so -0.4 gives "E0" and not "W0"; -14.6 gives "W15".
std::string variationText(double east_deg) {
    long v = std::lround(east_deg);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%ld", v < 0 ? 'W' : 'E', v < 0 ? -v : v);
    return buf;
}

// The reader appends the type's own text ("Tower") to the description, so
// trailing radio words of the source ("SEA TWR", "BOSTON APP/DEP") go. A
// description that is nothing but radio words keeps those that say more
// than the type ("CTAF", "ASOS", "D-ATIS") and loses those that only repeat
// it ("TWR" of a tower, "CLNC DEL" of clearance delivery, the "UNICOM" of
// "CTAF/UNICOM"), which would otherwise read "Twr Tower".
std::string commDescription(const std::string& source, const std::string& type) {
    static const std::set<std::string> radio_words = {
        "TWR", "TOWER", "GND", "GROUND", "ATIS", "D-ATIS", "APP", "APPROACH", "DEP", "DEPARTURE", "APP/DEP",
        "DEP/APP", "CLNC", "DEL", "CD", "CLD", "CLR", "CLEARANCE", "DELIVERY", "CTAF", "UNICOM", "UNIC",
        "MULTICOM", "AWOS", "ASOS", "CTR", "RDO", "RADIO"};
    // "AWOS-3"; a combined "CTAF/UNICOM" when each part is one.
    auto isRadio = [&](std::string_view word) {
        for (size_t from = 0; from <= word.size();) {
            size_t to = std::min(word.find('/', from), word.size());
            std::string part = upper(std::string(word.substr(from, to - from)));
            if (!radio_words.count(part) && !radio_words.count(part.substr(0, part.find('-')))) return false;
            from = to + 1;
        }
        return true;
    };
    static const std::map<std::string, std::set<std::string>> type_words = {
        {"ATI", {"ATIS"}},
        {"AWO", {"AWOS"}},
        {"UNI", {"UNICOM", "UNIC"}},
        {"MUL", {"MULTICOM"}},
        {"CLD", {"CLNC", "DEL", "CD", "CLD", "CLR", "CLEARANCE", "DELIVERY"}},
        {"GND", {"GND", "GROUND"}},
        {"TWR", {"TWR", "TOWER"}},
        {"APP", {"APP", "APPROACH"}},
        {"DEP", {"DEP", "DEPARTURE"}}};
    std::string text = source;
    // Takes radio words off the end, one each round. "SEA TWR" loses "TWR", then "SEA" stops the
    // loop. When the word under test is the only one left, the whole description was radio words
    // and the branch below decides what to keep.
    for (;;) {
        size_t end = text.find_last_not_of(' ');
        if (end == std::string::npos) break;
        text.resize(end + 1);
        size_t start = text.find_last_of(' ');
        if (!isRadio(text.substr(start == std::string::npos ? 0 : start + 1))) break;
        if (start == std::string::npos) {
            // Nothing but radio words.
            auto own = type_words.find(type);
            // A type without an entry has no words known to repeat it, so the description stays
            // whole.
            if (own == type_words.end()) return source;
            // Of a combined word ("CTAF/UNICOM") the parts that repeat the type go.
            std::string kept;
            // Goes back to the source, because the loop has already cut words off the text. With
            // type "UNI", "CTAF/UNICOM" keeps only "CTAF". With type "TWR", a plain "TWR" leaves
            // an empty description.
            for (std::string_view radio : splitFields(source)) {
                std::string parts;
                for (size_t from = 0; from <= radio.size();) {
                    size_t to = std::min(radio.find('/', from), radio.size());
                    std::string part(radio.substr(from, to - from));
                    if (!part.empty() && !own->second.count(upper(part))) parts += (parts.empty() ? "" : "/") + part;
                    from = to + 1;
                }
                if (!parts.empty()) kept += (kept.empty() ? "" : " ") + parts;
            }
            return kept;
        }
        text.resize(start);
    }
    return text.empty() ? source : text;
}

// The middle of the build's region; without one, of the North American
// default chart window the database's region code selects.
LatLon regionMiddle(const std::optional<Region>& region) {
    if (!region) return {38.5, -95.5};
    return region->middle();
}

// "47.5N", "122.3W": for the build's reports.
std::string degreesText(double deg, char positive, char negative) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%c", std::fabs(deg), deg >= 0 ? positive : negative);
    return buf;
}
std::string placeText(const LatLon& p) { return degreesText(p.lat_deg, 'N', 'S') + " " + degreesText(p.lon_deg, 'E', 'W'); }

// The sign flips, as west counts positive here: 15.5 degrees east gives -155, and 14.2 west gives
// 142.
int16_t tenthsWest(double east_deg) { return static_cast<int16_t>(std::lround(-east_deg * 10.0)); }

}  // namespace

struct NavSources {
    AptData apt;
    NavData nav;
    FixData fix;
    AwyData awy;
    std::vector<City> cities;
    std::optional<WmmModel> wmm;
    std::optional<Topology> states;
    std::map<int, std::optional<Topology>> land, countries;  // by scale 110, 50, 10
    std::vector<OpenAirArea> airspaces;
    std::vector<MoraCell> mora;
};

namespace {

using Loaded = NavSources;

std::optional<std::string> readRequired(const fs::path& path, Diagnostics& diag) {
    std::string why;
    auto text = readSourceText(path, &why);
    if (!text) diag.error(path.string(), 0, why);
    return text;
}

}  // namespace

// Each accented letter of the two tables becomes one ASCII character. In UTF-8, the u with two
// dots is C3 BC: (3 << 6) | 3C is U+00FC, entry 60 of the first table, a plain 'u'. Other
// multi-byte characters vanish, so the result can be shorter than the text but contains ASCII
// only.
std::string asciiFold(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if ((c == 0xC3 || c == 0xC5 || c == 0xC4) && i + 1 < s.size()) {
            // Advances i past the second byte, which would otherwise be read as a character of its
            // own.
            unsigned char d = static_cast<unsigned char>(s[++i]);
            unsigned cp = ((c & 0x1F) << 6) | (d & 0x3F);
            static const char* const latin1 =  // U+00C0 … U+00FF
                "AAAAAAACEEEEIIII" "DNOOOOOxOUUUUYTs" "aaaaaaaceeeeiiii" "dnooooo/ouuuuyty";
            if (cp >= 0xC0 && cp <= 0xFF) out.push_back(latin1[cp - 0xC0]);
            else if (cp >= 0x100 && cp <= 0x17F) {
                // Latin Extended-A: pairs of capital and small letters.
                static const char* const ext = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
                size_t k = cp - 0x100;
                if (k < std::char_traits<char>::length(ext)) out.push_back(ext[k]);
            }
            continue;
        }
        // Other multi-byte sequences: skip the continuation bytes.
        while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

std::optional<fs::path> findSource(const fs::path& dir, const std::vector<std::string>& names) {
    std::optional<fs::path> best;
    int best_depth = 99;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        // Not only regular files: one of the names that is something else
        // (a FIFO, a device) is then refused by its reader, by name.
        if (it->is_directory(ec)) continue;
        std::string file = it->path().filename().string();
        for (const std::string& n : names) {
            if (file == n || file == n + ".gz") {
                int depth = it.depth();
                if (!best || depth < best_depth || (depth == best_depth && it->path() < *best)) {
                    best = it->path();
                    best_depth = depth;
                }
            }
        }
    }
    return best;
}

namespace {

bool loadCommonSources(const BuildOptions& opt, Diagnostics& diag, Loaded& in);

bool loadSources(const BuildOptions& opt, Diagnostics& diag, Loaded& in) {
    auto say = [&](const std::string& s) {
        if (opt.progress) opt.progress(s);
    };
    const fs::path& src = opt.src_dir;
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        diag.error(src.string(), 0, "source directory not found");
        return false;
    }
    if (opt.source == SourceKind::Faa) {
        const fs::path& dir = opt.source_dir ? *opt.source_dir : src;
        if (!fs::is_directory(dir, ec)) {
            diag.error(dir.string(), 0, "FAA source directory not found");
            return false;
        }
        FaaSources faa;
        if (!loadFaaSources(dir, diag, faa, opt.progress)) return false;
        in.apt = std::move(faa.apt);
        in.nav = std::move(faa.nav);
        in.fix = std::move(faa.fix);
        in.awy = std::move(faa.awy);
        in.airspaces = std::move(faa.airspaces);
        in.mora = std::move(faa.mora);
        return loadCommonSources(opt, diag, in);
    }
    const bool open_data = opt.source == SourceKind::OurAirports;
    const fs::path& xp = opt.airac_dir ? *opt.airac_dir : src;
    if (opt.airac_dir && !fs::is_directory(xp, ec)) {
        diag.error(xp.string(), 0, "data set directory not found");
        return false;
    }
    const fs::path oa_dir = opt.source_dir.value_or(src);
    if (open_data && !fs::is_directory(oa_dir, ec)) {
        diag.error(oa_dir.string(), 0, "OurAirports directory not found");
        return false;
    }
    // Airports and navaids are required; without them there is no database.
    // From OurAirports the X-Plane set gives only fixes and airways (and the
    // localizers that make an airport IFR, and its navaids' regions, which
    // name the 1100 airway points), so its apt.dat and nav.dat may be absent.
    std::optional<fs::path> apt, nav;
    std::vector<std::optional<fs::path>> oa;
    const std::vector<std::string> oa_names = {"airports.csv", "runways.csv", "airport-frequencies.csv", "navaids.csv"};
    if (open_data) {
        for (const std::string& name : oa_names) {
            oa.push_back(findSource(oa_dir, {name}));
            if (!oa.back()) diag.error(oa_dir.string(), 0, "no " + name + " under the OurAirports directory");
        }
        nav = findSource(xp, {"nav.dat", "earth_nav.dat"});
    } else {
        apt = findSource(xp, {"apt.dat"});
        nav = findSource(xp, {"nav.dat", "earth_nav.dat"});
        if (!apt) diag.error(xp.string(), 0, "no apt.dat or apt.dat.gz under the source directory");
        if (!nav) diag.error(xp.string(), 0, "no nav.dat or earth_nav.dat under the source directory");
    }
    if (!findSource(src, {"wmm-2025.json"}))
        diag.error(src.string(), 0, "no wmm-2025.json (World Magnetic Model coefficients) under the source directory");
    if (diag.failed()) return false;

    // The X-Plane navaids: the database's own, or (open data) only what
    // the airways and the IFR flags need.
    NavData xp_nav;
    if (nav) {
        say("Reading " + nav->string());
        auto nav_text = readRequired(*nav, diag);
        if (!nav_text || !parseNavDat(*nav_text, nav->string(), diag, open_data ? xp_nav : in.nav)) return false;
    } else {
        diag.warn(xp.string(), 0, "no nav.dat or earth_nav.dat: no airport is marked IFR, and airway points are found among the fixes only");
    }
    if (open_data) {
        OurAirportsData data;
        bool (*const parsers[])(std::string_view, const std::string&, Diagnostics&, OurAirportsData&) = {
            parseOurAirportsAirports, parseOurAirportsRunways, parseOurAirportsFrequencies, parseOurAirportsNavaids};
        for (size_t i = 0; i < oa.size(); ++i) {
            say("Reading " + oa[i]->string());
            auto text = readRequired(*oa[i], diag);
            if (!text || !parsers[i](*text, oa[i]->string(), diag, data)) return false;
        }
        in.apt.airports = std::move(data.airports);
        in.nav.navaids = std::move(data.navaids);
        for (const Navaid& v : xp_nav.navaids)
            if (v.kind == NavaidKind::Localizer || v.kind == NavaidKind::Glideslope) in.nav.navaids.push_back(v);
    } else {
        say("Reading " + apt->string());
        auto apt_text = readRequired(*apt, diag);
        if (!apt_text || !parseAptDat(*apt_text, apt->string(), diag, in.apt)) return false;
    }
    const std::vector<Navaid>& awy_navaids = open_data ? xp_nav.navaids : in.nav.navaids;

    if (auto fix = findSource(xp, {"fix.dat", "earth_fix.dat"})) {
        say("Reading " + fix->string());
        auto text = readRequired(*fix, diag);
        if (!text || !parseFixDat(*text, fix->string(), diag, in.fix)) return false;
    } else {
        diag.warn(xp.string(), 0, "no fix.dat: the database gets no intersections");
    }
    if (auto awy = findSource(xp, {"awy.dat", "earth_awy.dat"})) {
        say("Reading " + awy->string());
        auto text = readRequired(*awy, diag);
        if (!text || !parseAwyDat(*text, awy->string(), diag, awy_navaids, in.fix.fixes, in.awy)) return false;
    } else {
        diag.warn(xp.string(), 0, "no awy.dat: the database gets no airways");
    }
    return loadCommonSources(opt, diag, in);
}

// The magnetic model, gazetteer and outlines, whatever the source kind.
bool loadCommonSources(const BuildOptions& opt, Diagnostics& diag, Loaded& in) {
    auto say = [&](const std::string& s) {
        if (opt.progress) opt.progress(s);
    };
    const fs::path& src = opt.src_dir;
    auto wmm = findSource(src, {"wmm-2025.json"});
    if (!wmm) {
        diag.error(src.string(), 0, "no wmm-2025.json (World Magnetic Model coefficients) under the source directory");
        return false;
    }
    {
        auto text = readRequired(*wmm, diag);
        if (!text) return false;
        std::string err;
        in.wmm = parseWmmJson(*text, err);
        if (!in.wmm) {
            diag.error(wmm->string(), 0, err);
            return false;
        }
    }

    if (auto pbf = findSource(src, {"cities.pbf"})) {
        say("Reading " + pbf->string());
        auto bytes = readRequired(*pbf, diag);
        if (!bytes || !parseCitiesPbf(*bytes, pbf->string(), diag, in.cities)) return false;
    } else if (auto tsv = findSource(src, {"cities.tsv"})) {
        say("Reading " + tsv->string());
        auto text = readRequired(*tsv, diag);
        if (!text || !parseCitiesTsv(*text, tsv->string(), diag, in.cities)) return false;
    } else {
        diag.warn(src.string(), 0, "no gazetteer (cities.pbf or cities.tsv): airports without a city in the source get none");
    }

    auto topology = [&](const std::string& name) -> std::optional<Topology> {
        auto path = findSource(src, {name});
        if (!path) {
            diag.warn(src.string(), 0, "no " + name + ": its outlines are left out");
            return std::nullopt;
        }
        say("Reading " + path->string());
        auto text = readRequired(*path, diag);
        if (!text) return std::nullopt;
        std::string err;
        auto topo = parseTopology(*text, err);
        if (!topo) diag.error(path->string(), 0, err);
        return topo;
    };
    in.states = topology("states-10m.json");
    for (int scale : {110, 50, 10}) {
        in.land[scale] = topology("land-" + std::to_string(scale) + "m.json");
        in.countries[scale] = topology("countries-" + std::to_string(scale) + "m.json");
    }
    return !diag.failed();
}

// Country and state of a point from the state outlines and the gazetteer.
// The outlines decide first: near a border the nearest place is often
// across it (Pembina ND lies nearest Altona MB), so places only settle what
// the outlines leave open, and a state or province comes from places of
// the point's own country.
struct Locator {
    const CityIndex& cities;
    const StateLocator& states;

    // Tries the evidence from strongest to weakest: an all-letter identifier, the state outlines,
    // the nearest city, then the first letters of an identifier that contains digits. Navaids pass
    // an empty identifier and are placed by position alone. The result is empty when nothing
    // decides.
    std::string country(const LatLon& p, const std::string& ident) const {
        // A four-letter ICAO identifier names its country outright (local
        // identifiers such as "CA84" or "MY11" carry digits).
        std::string icao = icaoCountry(ident);
        if (!icao.empty()) return icao;
        if (!states.stateAt(p).empty()) return "USA";
        if (const City* c = cities.nearest(p, 60)) return countryAlpha3(c->country);
        if (ident.size() == 4 && ident[0] == 'K') return "USA";
        if (ident.size() == 4 && ident[0] == 'C') return "CAN";
        if (ident.size() == 4 && ident.rfind("MM", 0) == 0) return "MEX";
        return {};
    }
    // "KSEA" gives USA and "TXKF" gives BMU, while "CA84" gives nothing because of its digits. An
    // empty result means undecided, not that the identifier is wrong.
    static std::string icaoCountry(const std::string& ident) {
        if (ident.size() != 4 || !std::all_of(ident.begin(), ident.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            return {};
        if (ident[0] == 'K') return "USA";
        if (ident[0] == 'C') return "CAN";
        static const std::pair<const char*, const char*> prefixes[] = {
            {"MM", "MEX"}, {"MY", "BHS"}, {"MU", "CUB"}, {"TX", "BMU"}};
        for (const auto& [prefix, country] : prefixes)
            if (ident.rfind(prefix, 0) == 0) return country;
        return {};
    }
    // The outlines are asked only for the USA or an unknown country. Otherwise, or when they give
    // nothing, the nearest city of that country supplies its division.
    std::string state(const LatLon& p, const std::string& country_code) const {
        if (country_code == "USA" || country_code.empty()) {
            std::string s = states.stateAt(p);
            if (!s.empty()) return s;
        }
        const City* c = cities.nearest(p, 60, country_code);
        if (!c) return {};
        if (c->country == "CA") return canadaProvince(c->admin);
        if (c->country == "US") return c->admin.size() == 2 ? c->admin : std::string();
        // Elsewhere a division code is taken only if it has at most two characters and starts with
        // a letter, so purely numeric codes leave the state empty.
        return c->admin.size() <= 2 && !c->admin.empty() && std::isalpha(static_cast<unsigned char>(c->admin[0]))
                   ? c->admin
                   : std::string();
    }
};

template <class T, class Key>
void sortBy(std::vector<T>& v, Key key) {
    std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

// Breaks each arc into its straight pieces: an arc of n points gives n - 1 segments. With a
// region, a piece stays if either end lies inside, so outlines run slightly over the edge instead
// of stopping short of it. The arc numbers must be valid, non-negative indexes into topo.arcs.
void addSegments(const Topology& topo, const std::vector<int>& arcs, int16_t feature, const std::optional<Region>& region,
                 std::vector<navdb::GeoSegment>& out) {
    for (int a : arcs) {
        const auto& pts = topo.arcs[static_cast<size_t>(a)];
        for (size_t i = 1; i < pts.size(); ++i) {
            LatLon p = pts[i - 1], q = pts[i];
            if (region && !region->contains(p) && !region->contains(q)) continue;
            navdb::GeoSegment s;
            s.feature_code = feature;
            s.first = code(p);
            s.second = code(q);
            // Both ends rounded to one position; the piece would be a dot.
            if (s.first == s.second) continue;
            // Southern end first, so a segment that leaves a window to the
            // north is still reached by the band search.
            if (s.second.lat_code < s.first.lat_code) std::swap(s.first, s.second);
            out.push_back(s);
        }
    }
}

bool writeWorld(const fs::path& dir, const navdb::FileLayout& layout, std::vector<navdb::GeoSegment> segs,
                Diagnostics& diag, size_t& count) {
    // The feature code is the last sort key, yet the comparison for duplicates below ignores it.
    // Where layers share a segment the lowest code therefore survives: a coastline (1) before a
    // country border (6001) before a state border (6002).
    std::sort(segs.begin(), segs.end(), [](const navdb::GeoSegment& a, const navdb::GeoSegment& b) {
        return std::tie(a.first.lat_code, a.first.lon_code, a.second.lat_code, a.second.lon_code, a.feature_code) <
               std::tie(b.first.lat_code, b.first.lon_code, b.second.lat_code, b.second.lon_code, b.feature_code);
    });
    segs.erase(std::unique(segs.begin(), segs.end(),
                           [](const navdb::GeoSegment& a, const navdb::GeoSegment& b) {
                               return a.first == b.first && a.second == b.second;
                           }),
               segs.end());
    ByteWriter w;
    for (const auto& s : segs) navdb::encodeGeoSegment(w, s);
    count = segs.size();
    return write(dir, layout.name, w, diag);
}

bool compileAll(const BuildOptions& opt, Loaded& in, const fs::path& out, Today date, Diagnostics& diag,
                BuildCounts& counts);

}  // namespace

std::shared_ptr<const NavSources> loadNavSources(const BuildOptions& opt, Diagnostics& diag) {
    auto in = std::make_shared<NavSources>();
    if (!loadSources(opt, diag, *in)) return nullptr;
    return in;
}

namespace {

// The compiler takes what it keeps out of `in`: a build of its own moves
// the sources in, one of several builds copies them.
bool buildLoaded(const BuildOptions& opt, Loaded in, Diagnostics& diag, BuildCounts& counts);

}  // namespace

bool buildNavData(const BuildOptions& opt, Diagnostics& diag, BuildCounts& counts) {
    Loaded in;
    return loadSources(opt, diag, in) && buildLoaded(opt, std::move(in), diag, counts);
}

bool buildNavData(const BuildOptions& opt, const NavSources& sources, Diagnostics& diag, BuildCounts& counts) {
    return buildLoaded(opt, sources, diag, counts);
}

namespace {

bool buildLoaded(const BuildOptions& opt, Loaded in, Diagnostics& diag, BuildCounts& counts) {
    auto say = [&](const std::string& s) {
        if (opt.progress) opt.progress(s);
    };
    Today date = opt.year ? Today{opt.year, opt.month, opt.day} : today();
    if (opt.airspace_file) {
        auto text = readRequired(*opt.airspace_file, diag);
        if (!text) return false;
        say("Reading " + opt.airspace_file->string());
        std::map<std::string, size_t> passed_over;
        parseOpenAir(*text, opt.airspace_file->string(), diag, in.airspaces, &passed_over);
        for (const auto& [cls, n] : passed_over)
            counts.airspaces_passed_over += (counts.airspaces_passed_over.empty() ? "" : ", ") + cls + " " + std::to_string(n);
        if (!passed_over.empty())
            diag.warn(opt.airspace_file->string(), 0,
                      "areas of classes the chart has no layer for are left out: " + counts.airspaces_passed_over);
    }

    // Staged output: everything is written to a fresh directory beside the
    // target and moved in only when the whole build succeeded.
    std::error_code ec;
    fs::create_directories(opt.out_dir, ec);
    if (ec) {
        diag.error(opt.out_dir.string(), 0, "cannot create the output directory: " + ec.message());
        return false;
    }
    const fs::path out = opt.out_dir / ".navbuild-staging";
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    if (ec) {
        diag.error(out.string(), 0, "cannot create the staging directory: " + ec.message());
        return false;
    }
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(dir, e);
        }
    } cleanup{out};
    if (!compileAll(opt, in, out, date, diag, counts)) return false;
    // Every file is complete: move them over the old ones.
    say("Installing the files in " + opt.out_dir.string());
    std::vector<fs::path> done;
    for (const auto& e : fs::directory_iterator(out, ec)) done.push_back(e.path());
    std::sort(done.begin(), done.end());
    for (const fs::path& p : done) {
        fs::rename(p, opt.out_dir / p.filename(), ec);
        if (ec) {
            diag.error((opt.out_dir / p.filename()).string(), 0, "cannot be replaced: " + ec.message());
            return false;
        }
    }
    return true;
}

// An airport under one of its names in NAMES.DAT.
struct NameKey {
    std::string name;
    uint16_t apt;
    int role;  // 0 name, 1 city, 2 identifier, 3 short identifier
};

// The NAMES.DAT entries of each airport's name and city (0: none), for its record.
struct NameEntries {
    std::vector<uint16_t> name, city;
};

// The navaids of the region in record order, pointing into the sources.
struct Navaids {
    std::vector<const Navaid*> vors, ndbs;
};

// Where the fixes, VORs and NDBs of an identifier lie, to put airway points on them.
struct NamedPlaces {
    std::multimap<std::string, LatLon> fixes, vors, ndbs;
};

// The airway points by position: their numbers in NEW_PT.DAT, identifiers and exact positions.
struct AirwayPoints {
    std::map<GeoPosition, std::string> ident;
    std::map<GeoPosition, LatLon> at;
    std::map<GeoPosition, int16_t> number;
};

// The records of the airway files before they are sorted and written.
struct AirwayTables {
    std::map<std::pair<int16_t, int16_t>, navdb::AirwaySegment> graph;
    std::set<std::pair<int16_t, int16_t>> named_low;  // point pairs (lower number first) with a low name
    std::vector<navdb::AirwayName> names;
    std::vector<navdb::AirwaySegmentEntry> meas;
};

std::optional<LatLon> nearNamed(const std::multimap<std::string, LatLon>& m, const AirwayPoint& p) {
    auto [lo, hi] = m.equal_range(p.ident);
    for (auto it = lo; it != hi; ++it)
        if (std::fabs(it->second.lat_deg - p.position.lat_deg) < 0.02 &&
            std::fabs(it->second.lon_deg - p.position.lon_deg) < 0.02)
            return it->second;
    return std::nullopt;
}

bool isVor(const NamedPlaces& places, const AirwayPoint& p) {
    if (p.type_known && p.type != AirwayPointType::Vhf) return false;
    return nearNamed(places.vors, p).has_value();
}

int16_t airwayClassBits(const AirwaySegment& s, const std::string& name) {
    if (s.high) return 4;
    return name.rfind("V", 0) == 0 ? 2 : 8;  // victor airways; other low routes
}

// Fixes in the order of EWP.DAT: by position, then identifier.
void sortByPosition(std::vector<const Fix*>& fixes) {
    std::stable_sort(fixes.begin(), fixes.end(), [](const Fix* a, const Fix* b) {
        GeoPosition pa = code(a->position), pb = code(b->position);
        return std::tie(pa.lat_code, pa.lon_code, a->ident) < std::tie(pb.lat_code, pb.lon_code, b->ident);
    });
}

// The RUNWAY.DAT records of an airport's runways whose ends are known; their count.
int32_t encodeRunways(ByteWriter& rwy, const Airport& a) {
    int32_t n = 0;
    for (const Runway& rw : a.runways) {
        if (!rw.ends_known) continue;  // no outline to draw
        navdb::RunwayRecord rr;
        GeoPosition p1 = code(rw.end1), p2 = code(rw.end2);
        rr.end1_lat_micro = navdb::latCodeToMicro(p1.lat_code);
        rr.end1_lon_micro_east = navdb::lonCodeToMicroEast(p1.lon_code);
        rr.end2_lat_micro = navdb::latCodeToMicro(p2.lat_code);
        rr.end2_lon_micro_east = navdb::lonCodeToMicroEast(p2.lon_code);
        rr.designator = clip(rw.ident1, 3);
        rr.width_ft = static_cast<int16_t>(std::min(32767.0, std::round(rw.width_ft)));
        navdb::encodeRunwayRecord(rwy, rr);
        ++n;
    }
    return n;
}

// The COMM.DAT records of an airport's frequencies; their count.
int32_t encodeFrequencies(ByteWriter& comm, const Airport& a) {
    for (const CommFrequency& c : a.comms) {
        navdb::CommRecord cr;
        cr.type = c.type;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d", c.freq_khz / 1000);
        cr.freq_whole = buf;
        std::snprintf(buf, sizeof buf, "%02d", (c.freq_khz % 1000) / 10);
        cr.freq_fraction = buf;
        if (c.freq_khz % 10 != 0) cr.freq_thousandths = std::string(1, static_cast<char>('0' + c.freq_khz % 10));
        cr.description = clip(asciiFold(commDescription(c.description, c.type)), 31);
        cr.airport_ident = a.ident;
        cr.sector_start = "   ";
        cr.sector_end = "   ";
        navdb::encodeCommRecord(comm, cr);
    }
    return static_cast<int32_t>(a.comms.size());
}

// One record per identifier: a later duplicate is dropped.
void keepFirstOfEachIdent(std::vector<Airport>& airports, Diagnostics& diag) {
    std::set<std::string> seen;
    std::vector<Airport> unique;
    for (Airport& a : airports) {
        if (seen.insert(a.ident).second) unique.push_back(std::move(a));
        else diag.warn(a.source_file, a.source_line, "airport " + a.ident + " appears twice; the later one is skipped");
    }
    airports = std::move(unique);
}

// The steps of one build, each compiling one part of the database into its
// files in `out`. The members are what every step reads (the options, the
// sources, the magnetic model's date, the country and state locator) and
// reports into (diag, counts); what one step hands to a later one is passed
// explicitly.
struct Compilation {
    const BuildOptions& opt;
    Loaded& in;
    const fs::path& out;
    const Today date;
    Diagnostics& diag;
    BuildCounts& counts;
    const std::optional<Region>& region = opt.region;
    const double year = decimalYear(date.year, date.month, date.day);
    const CityIndex city_index{in.cities};
    const StateLocator state_locator = in.states ? StateLocator(*in.states) : StateLocator();
    const Locator locate{city_index, state_locator};

    std::optional<std::vector<Airport>> compileAirports();
    void placeAirport(Airport& a) const;
    std::vector<NameKey> compileNameIndex(const std::vector<Airport>& airports);
    void dropNameEntries(std::vector<NameKey>& names, const std::vector<Airport>& airports);
    static NameEntries nameEntries(const std::vector<Airport>& airports, const std::vector<NameKey>& names);
    const SourceHeader& cycleSource() const;
    int databaseCycle(const SourceHeader& cycle_source) const;
    bool writeAirportFiles(const std::vector<Airport>& airports, const std::vector<NameKey>& names, int cycle);
    Navaids selectNavaids();
    bool writeNavaidFiles(const Navaids& navaids);
    NamedPlaces namedPlaces(const Navaids& navaids) const;
    std::vector<const AirwaySegment*> placeAirwaySegments(const NamedPlaces& places);
    std::optional<AirwayPoints> writeAirwayPoints(const std::vector<const AirwaySegment*>& segs);
    std::map<GeoPosition, std::set<std::string>> identsAt(const Navaids& navaids) const;
    AirwayTables airwayTables(const std::vector<const AirwaySegment*>& segs, const AirwayPoints& points,
                              const NamedPlaces& places, const Navaids& navaids) const;
    static void keepHighestMea(AirwayTables& tables);
    bool writeAirwayFiles(AirwayTables tables);
    std::vector<const Fix*> selectIntersections(const Navaids& navaids, const AirwayPoints& points, std::vector<Fix>& extra);
    void dropIntersections(std::vector<const Fix*>& fixes, const AirwayPoints& points);
    bool writeIntersections(const std::vector<const Fix*>& fixes, const AirwayPoints& points);
    bool writeCities();
    bool writeMagvarGrid();
    bool writeGeography();
    bool writeAirspaces();
    bool writeGridMora();
    bool writeSourceNote(const SourceHeader& cycle_source);
    bool writeBigPicture();

    void say(const std::string& s) const {
        if (opt.progress) opt.progress(s);
    }
    bool inside(const LatLon& p) const { return !region || region->contains(p); }
    double declination(const LatLon& p) const {
        return evaluateWmm(*in.wmm, std::clamp(p.lat_deg, -89.9, 89.9), p.lon_deg, 0.0, year).declination_deg;
    }
};

// Every database file from the sources into `out`, step by step; false
// when a step failed (diag says why).
bool compileAll(const BuildOptions& opt, Loaded& in, const fs::path& out, Today date, Diagnostics& diag,
                BuildCounts& counts) {
    Compilation c{opt, in, out, date, diag, counts};
    const std::optional<std::vector<Airport>> airports = c.compileAirports();
    if (!airports) return false;
    const std::vector<NameKey> names = c.compileNameIndex(*airports);
    const SourceHeader& cycle_source = c.cycleSource();
    counts.cycle = c.databaseCycle(cycle_source);
    if (!c.writeAirportFiles(*airports, names, counts.cycle)) return false;

    const Navaids navaids = c.selectNavaids();
    if (!c.writeNavaidFiles(navaids)) return false;

    const NamedPlaces places = c.namedPlaces(navaids);
    const std::vector<const AirwaySegment*> segs = c.placeAirwaySegments(places);
    const std::optional<AirwayPoints> points = c.writeAirwayPoints(segs);
    if (!points || !c.writeAirwayFiles(c.airwayTables(segs, *points, places, navaids))) return false;

    std::vector<Fix> extra;
    const std::vector<const Fix*> fixes = c.selectIntersections(navaids, *points, extra);
    return c.writeIntersections(fixes, *points) && c.writeCities() && c.writeMagvarGrid() && c.writeGeography() &&
           c.writeAirspaces() && c.writeGridMora() && c.writeSourceNote(cycle_source) && c.writeBigPicture();
}

// The region's airports, one per identifier, with country, state and city
// filled in and in record order (at most 65 535); none when no airport lies
// in the region.
std::optional<std::vector<Airport>> Compilation::compileAirports() {
    say("Compiling airports");
    std::set<std::string> instrument;  // airports with a localizer or glideslope
    for (const Navaid& v : in.nav.navaids)
        if ((v.kind == NavaidKind::Localizer || v.kind == NavaidKind::Glideslope) && !v.airport.empty())
            instrument.insert(v.airport);
    std::vector<Airport> airports;
    for (Airport& a : in.apt.airports)
        if (inside(a.position)) airports.push_back(std::move(a));
    keepFirstOfEachIdent(airports, diag);
    for (Airport& a : airports) {
        a.ifr = a.ifr || instrument.count(a.ident) > 0;  // the FAA's CIFP says it outright
        placeAirport(a);
    }
    // A database without airports is no database: a region over open sea or
    // outside the sources must not replace a working one.
    if (airports.empty()) {
        diag.error(opt.src_dir.string(), 0,
                   region ? "no airport lies in the region; choose a region the sources cover" : "the sources hold no airport");
        return std::nullopt;
    }
    sortBy(airports, [](const Airport& a) {
        GeoPosition p = code(a.position);
        return std::tuple(p.lat_code, p.lon_code, a.ident);
    });
    if (airports.size() > kMaxRecords16) {
        counts.dropped.airports = airports.size() - kMaxRecords16;
        diag.warn(opt.src_dir.string(), 0,
                  std::to_string(counts.dropped.airports) + " of " + std::to_string(airports.size()) +
                      " airports left out (record numbers are 16-bit): the northernmost, from " +
                      degreesText(airports[kMaxRecords16].position.lat_deg, 'N', 'S') + " north");
        airports.resize(kMaxRecords16);
    }
    return airports;
}

// The airport's country and state codes, and its city when the source names none.
void Compilation::placeAirport(Airport& a) const {
    if (a.country.empty() || countryFromName(a.country).empty()) a.country = locate.country(a.position, a.ident);
    else a.country = countryFromName(a.country);
    std::string st = stateFromName(a.state);
    a.state = !st.empty() ? st : (a.state.size() == 2 ? upper(a.state) : locate.state(a.position, a.country));
    if (a.city.empty())
        if (const City* c = city_index.servedBy(a.position, asciiFold(a.name), kCityReachNm, a.country)) a.city = c->name;
    a.name = asciiFold(a.name);
    a.city = asciiFold(a.city);
}

// Names index: each airport under its name, its city, its identifier and,
// for US airports, the identifier without the leading "K".
std::vector<NameKey> Compilation::compileNameIndex(const std::vector<Airport>& airports) {
    std::vector<NameKey> names;
    for (size_t i = 0; i < airports.size(); ++i) {
        const Airport& a = airports[i];
        uint16_t rec = static_cast<uint16_t>(i + 1);
        names.push_back({clip(upper(a.name), 20), rec, 0});
        if (!a.city.empty()) names.push_back({clip(upper(a.city), 20), rec, 1});
        names.push_back({a.ident, rec, 2});
        if (a.country == "USA" && a.ident.size() == 4 && a.ident[0] == 'K') names.push_back({a.ident.substr(1), rec, 3});
    }
    std::sort(names.begin(), names.end(), [](const NameKey& x, const NameKey& y) {
        return std::tie(x.name, x.apt, x.role) < std::tie(y.name, y.apt, y.role);
    });
    // The same text for the same airport once (a city named like the airport).
    std::vector<NameKey> unique_names;
    for (const NameKey& k : names)
        if (unique_names.empty() || unique_names.back().name != k.name || unique_names.back().apt != k.apt)
            unique_names.push_back(k);
        else if (k.role < unique_names.back().role)
            unique_names.back().role = k.role;
    names = std::move(unique_names);
    if (names.size() > kMaxRecords16) dropNameEntries(names, airports);
    return names;
}

// Names and identifiers stay; the city and short-identifier entries of the
// airports farthest from the region's middle go first.
void Compilation::dropNameEntries(std::vector<NameKey>& names, const std::vector<Airport>& airports) {
    const size_t candidates = names.size();
    LatLon mid = regionMiddle(region);
    std::vector<size_t> optional_entries;
    for (size_t e = 0; e < names.size(); ++e)
        if (names[e].role == 1 || names[e].role == 3) optional_entries.push_back(e);
    std::stable_sort(optional_entries.begin(), optional_entries.end(), [&](size_t x, size_t y) {
        return distanceFt(airports[names[x].apt - 1u].position, mid) > distanceFt(airports[names[y].apt - 1u].position, mid);
    });
    size_t excess = std::min(optional_entries.size(), names.size() - kMaxRecords16);
    std::vector<bool> drop(names.size(), false);
    for (size_t k = 0; k < excess; ++k) drop[optional_entries[k]] = true;
    // Still too many: the names and identifiers of the farthest airports
    // go, not those that happen to sort last.
    if (names.size() - excess > kMaxRecords16) {
        std::vector<size_t> rest;
        for (size_t e = 0; e < names.size(); ++e)
            if (!drop[e]) rest.push_back(e);
        std::stable_sort(rest.begin(), rest.end(), [&](size_t x, size_t y) {
            return distanceFt(airports[names[x].apt - 1u].position, mid) > distanceFt(airports[names[y].apt - 1u].position, mid);
        });
        for (size_t k = 0; k < rest.size() - kMaxRecords16; ++k) drop[rest[k]] = true;
    }
    std::vector<NameKey> kept;
    double nearest_ft = -1;
    for (size_t e = 0; e < names.size(); ++e) {
        if (!drop[e]) {
            kept.push_back(names[e]);
            continue;
        }
        (names[e].role == 1 ? counts.dropped.city_names
                            : names[e].role == 3 ? counts.dropped.short_idents : counts.dropped.airport_names) += 1;
        double d = distanceFt(airports[names[e].apt - 1u].position, mid);
        if (nearest_ft < 0 || d < nearest_ft) nearest_ft = d;
    }
    names = std::move(kept);
    diag.warn(opt.src_dir.string(), 0,
              std::to_string(candidates - names.size()) + " of " + std::to_string(candidates) +
                  " name index entries left out (record numbers are 16-bit): " +
                  std::to_string(counts.dropped.city_names) + " city names and " +
                  std::to_string(counts.dropped.short_idents) + " identifiers without the K first, then " +
                  std::to_string(counts.dropped.airport_names) + " airport names and identifiers; of the airports farthest from " +
                  placeText(mid) + ", from " + std::to_string(std::lround(nearest_ft / kFeetPerNm)) + " NM out");
}

NameEntries Compilation::nameEntries(const std::vector<Airport>& airports, const std::vector<NameKey>& names) {
    NameEntries entries{std::vector<uint16_t>(airports.size(), 0), std::vector<uint16_t>(airports.size(), 0)};
    for (size_t e = 0; e < names.size(); ++e) {
        size_t ai = names[e].apt - 1u;
        const Airport& a = airports[ai];
        if (names[e].name == clip(upper(a.name), 20) && entries.name[ai] == 0) entries.name[ai] = static_cast<uint16_t>(e + 1);
        if (!a.city.empty() && names[e].name == clip(upper(a.city), 20) && entries.city[ai] == 0)
            entries.city[ai] = static_cast<uint16_t>(e + 1);
    }
    return entries;
}

// Without a cycle of the airports' own (OurAirports), the fixes' and
// airways' set dates the database: an old set makes it obsolete.
const SourceHeader& Compilation::cycleSource() const {
    return in.apt.header.cycle_year > 0 ? in.apt.header : in.fix.header;
}

int Compilation::databaseCycle(const SourceHeader& cycle_source) const {
    if (cycle_source.cycle_year > 0) {
        navdb::CivilDate d = navdb::airacEffectiveDate(cycle_source.cycle_year, cycle_source.cycle_number);
        return cycleForDate(d.year, d.month, d.day);
    }
    return cycleForDate(date.year, date.month, date.day);
}

// APT.DAT, APT1.DAT (the reduced set), RUNWAY.DAT, COMM.DAT and NAMES.DAT.
bool Compilation::writeAirportFiles(const std::vector<Airport>& airports, const std::vector<NameKey>& names, int cycle) {
    const NameEntries entries = nameEntries(airports, names);
    ByteWriter apt, apt1, rwy, comm, nm;
    navdb::encodeFileHeader(apt, navdb::kAptFile, static_cast<uint16_t>(cycle));
    navdb::encodeFileHeader(apt1, navdb::kApt1File, static_cast<uint16_t>(cycle));
    navdb::encodeFileHeader(comm, navdb::kCommFile, 0);
    navdb::encodeFileHeader(nm, navdb::kNamesFile, 0);
    int32_t rwy_count = 0, comm_count = 0;
    for (size_t i = 0; i < airports.size(); ++i) {
        const Airport& a = airports[i];
        navdb::AptRecord r;
        r.position = code(a.position);
        r.ident = a.ident;
        r.var_text = variationText(declination(a.position));
        const Runway* longest = nullptr;
        for (const Runway& rw : a.runways)
            if (!longest || rw.length_ft > longest->length_ft) longest = &rw;
        r.longest_rwy_hundreds_ft = longest ? static_cast<int16_t>(std::min(32767.0, longest->length_ft / 100.0)) : 0;
        r.surface = longest ? surfaceCode(longest->surface) : navdb::kUnknownFlag;
        r.ifr_flag = a.ifr ? 'Y' : 'N';
        r.elev_ft = static_cast<int16_t>(std::clamp(a.elevation_ft, -32768, 32767));
        r.name_entry = entries.name[i];
        r.city_entry = entries.city[i];
        r.state = a.state;
        r.country = a.country;
        encodeAirportFacts(a, r);
        r.public_flag = a.public_use ? 'Y' : 'N';
        if (std::any_of(a.runways.begin(), a.runways.end(), [](const Runway& rw) { return rw.ends_known; })) {
            r.runway_record = rwy_count + 1;
            rwy_count += encodeRunways(rwy, a);
        }
        if (!a.comms.empty()) {
            r.comm_record = comm_count + 1;
            comm_count += encodeFrequencies(comm, a);
        }
        navdb::encodeAptRecord(apt, r);
        bool reduced = (longest && longest->length_ft >= kReducedRunwayFt) || (a.public_use && a.ifr);
        if (reduced) {
            // APT1 records keep the APT.DAT name entries, so the same
            // NAMES.DAT serves both files.
            navdb::encodeAptRecord(apt1, r);
            ++counts.reduced_airports;
        }
    }
    for (const NameKey& k : names) navdb::encodeNamesEntry(nm, {k.name, k.apt});
    counts.airports = airports.size();
    counts.runways = static_cast<size_t>(rwy_count);
    counts.comms = static_cast<size_t>(comm_count);
    counts.names = names.size();
    return write(out, navdb::kAptFile.name, apt, diag) && write(out, navdb::kApt1File.name, apt1, diag) &&
           write(out, navdb::kRunwayFile.name, rwy, diag) && write(out, navdb::kCommFile.name, comm, diag) &&
           write(out, navdb::kNamesFile.name, nm, diag);
}

// The region's VORs (at most 65 535) and NDBs, each once, in position order.
Navaids Compilation::selectNavaids() {
    say("Compiling navaids");
    Navaids n;
    for (const Navaid& v : in.nav.navaids) {
        if (!inside(v.position)) continue;
        if (v.kind == NavaidKind::Vor && v.ident.size() <= 3 && v.freq >= 10800 && v.freq <= 11795) n.vors.push_back(&v);
        if (v.kind == NavaidKind::Ndb && v.ident.size() <= 3 && v.freq > 0 && v.freq < 32768) n.ndbs.push_back(&v);
    }
    auto by_position = [](std::vector<const Navaid*>& list) {
        std::stable_sort(list.begin(), list.end(), [](const Navaid* a, const Navaid* b) {
            GeoPosition pa = code(a->position), pb = code(b->position);
            return std::tie(pa.lat_code, pa.lon_code, a->ident) < std::tie(pb.lat_code, pb.lon_code, b->ident);
        });
        list.erase(std::unique(list.begin(), list.end(),
                               [](const Navaid* a, const Navaid* b) {
                                   return a->ident == b->ident && code(a->position) == code(b->position);
                               }),
                   list.end());
    };
    by_position(n.vors);
    by_position(n.ndbs);
    if (n.vors.size() > kMaxRecords16) n.vors.resize(kMaxRecords16);
    return n;
}

// VHF.DAT with its identifier index NAMEVHF.DAT, and NDB.DAT.
bool Compilation::writeNavaidFiles(const Navaids& navaids) {
    ByteWriter vhf, idx, ndb;
    navdb::encodeFileHeader(vhf, navdb::kVhfFile, 0);
    navdb::encodeFileHeader(ndb, navdb::kNdbFile, 0);
    std::vector<std::pair<std::string, uint16_t>> index;
    for (size_t i = 0; i < navaids.vors.size(); ++i) {
        const Navaid& v = *navaids.vors[i];
        navdb::VhfRecord r;
        r.position = code(v.position);
        r.ident = v.ident;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%05d", v.freq);
        r.freq_digits = buf;
        r.facility = 'V';
        r.nav_class = v.vor_class;
        r.var_text = variationText(v.variation_deg);
        r.country = locate.country(v.position, "");
        r.state = locate.state(v.position, r.country);
        navdb::encodeVhfRecord(vhf, r);
        index.emplace_back(v.ident, static_cast<uint16_t>(i + 1));
    }
    std::sort(index.begin(), index.end());
    for (const auto& [ident, rec] : index) navdb::encodeIndexEntry(idx, {ident, rec});
    for (const Navaid* p : navaids.ndbs) {
        const Navaid& v = *p;
        navdb::NdbRecord r;
        r.ident = v.ident;
        r.freq_khz = static_cast<int16_t>(v.freq);
        r.position = code(v.position);
        r.var_tenths_west = tenthsWest(declination(v.position));
        r.country = locate.country(v.position, "");
        r.state = locate.state(v.position, r.country);
        navdb::encodeNdbRecord(ndb, r);
    }
    counts.vors = navaids.vors.size();
    counts.ndbs = navaids.ndbs.size();
    return write(out, navdb::kVhfFile.name, vhf, diag) && write(out, navdb::kNameVhfFile.name, idx, diag) &&
           write(out, navdb::kNdbFile.name, ndb, diag);
}

NamedPlaces Compilation::namedPlaces(const Navaids& navaids) const {
    say("Compiling airways");
    NamedPlaces places;
    for (const Fix& f : in.fix.fixes)
        if (inside(f.position)) places.fixes.emplace(f.ident, f.position);
    for (const Navaid* v : navaids.vors) places.vors.emplace(v->ident, v->position);
    for (const Navaid* v : navaids.ndbs) places.ndbs.emplace(v->ident, v->position);
    return places;
}

// The route builder turns each airway point into the intersection or VOR
// at exactly its position, so points take the position of the fix or VOR
// they name (the files round differently), and a point that is neither
// (an NDB, a fix missing from the fix file) gets an intersection record.
// The segments that reach into the region.
std::vector<const AirwaySegment*> Compilation::placeAirwaySegments(const NamedPlaces& places) {
    for (AirwaySegment& s : in.awy.segments)
        for (AirwayPoint* p : {&s.from, &s.to}) {
            std::optional<LatLon> at;
            if (!p->type_known || p->type == AirwayPointType::Vhf) at = nearNamed(places.vors, *p);
            if (!at && (!p->type_known || p->type == AirwayPointType::Fix)) at = nearNamed(places.fixes, *p);
            if (!at && (!p->type_known || p->type == AirwayPointType::Ndb)) at = nearNamed(places.ndbs, *p);
            if (at) p->position = *at;
        }
    std::vector<const AirwaySegment*> segs;
    for (const AirwaySegment& s : in.awy.segments)
        if (inside(s.from.position) || inside(s.to.position)) segs.push_back(&s);
    return segs;
}

// NEW_PT.DAT: points are numbered from 1 in latitude order, so that the
// segment file sorted by start point is also sorted by start latitude.
std::optional<AirwayPoints> Compilation::writeAirwayPoints(const std::vector<const AirwaySegment*>& segs) {
    AirwayPoints points;
    for (const AirwaySegment* s : segs)
        for (const AirwayPoint* p : {&s->from, &s->to}) {
            points.ident.emplace(code(p->position), p->ident);
            points.at.emplace(code(p->position), p->position);
        }
    std::vector<GeoPosition> order;
    for (const auto& [p, id] : points.ident) order.push_back(p);
    std::sort(order.begin(), order.end(), [](const GeoPosition& a, const GeoPosition& b) {
        return std::tie(a.lat_code, a.lon_code) < std::tie(b.lat_code, b.lon_code);
    });
    if (order.size() > 32766) {
        counts.dropped.airway_points = order.size() - 32766;
        diag.warn(opt.src_dir.string(), 0,
                  std::to_string(counts.dropped.airway_points) + " of " + std::to_string(order.size()) +
                      " airway points left out (point numbers are 16-bit): the northernmost, from " +
                      degreesText(order[32766].lat_code / 1000.0 - 90, 'N', 'S') + " north");
        order.resize(32766);
    }
    for (size_t i = 0; i < order.size(); ++i) points.number[order[i]] = static_cast<int16_t>(i + 1);
    ByteWriter pt;
    navdb::encodeAirwayPoint(pt, GeoPosition{});  // number 0: no point
    for (const GeoPosition& p : order) navdb::encodeAirwayPoint(pt, p);
    counts.airway_points = order.size();
    if (!write(out, navdb::kAirwayPointFile.name, pt, diag)) return std::nullopt;
    return points;
}

// Every identifier the database holds at an airway point's exact position:
// the route builder names a leg by the intersection or VOR it finds at each
// end (which one depends on whether the end is an inserted point or the
// entry or exit), so a leg's name record is written under each of them.
// Where a fix and a VOR share a point (ZLS and DUKKY) the source names only
// one.
std::map<GeoPosition, std::set<std::string>> Compilation::identsAt(const Navaids& navaids) const {
    std::map<GeoPosition, std::set<std::string>> idents_at;
    for (const Fix& f : in.fix.fixes)
        if (inside(f.position) && !f.ident.empty() && f.ident.size() <= 5) idents_at[code(f.position)].insert(f.ident);
    for (const Navaid* v : navaids.vors) idents_at[code(v->position)].insert(clip(v->ident, 5));
    return idents_at;
}

// The segment graph, the name records and the MEA table of the airways.
AirwayTables Compilation::airwayTables(const std::vector<const AirwaySegment*>& segs, const AirwayPoints& points,
                                       const NamedPlaces& places, const Navaids& navaids) const {
    const std::map<GeoPosition, std::set<std::string>> idents_at = identsAt(navaids);
    auto end_idents = [&](const AirwayPoint& p) {
        std::set<std::string> ids;
        if (auto it = idents_at.find(code(p.position)); it != idents_at.end()) ids = it->second;
        ids.insert(clip(p.ident, 5));
        return ids;
    };
    AirwayTables t;
    for (const AirwaySegment* s : segs) {
        auto a = points.number.find(code(s->from.position));
        auto b = points.number.find(code(s->to.position));
        if (a == points.number.end() || b == points.number.end() || a->second == b->second) continue;
        int16_t bits = 0;
        for (const std::string& n : s->names) bits = static_cast<int16_t>(bits | airwayClassBits(*s, n));
        auto add = [&](int16_t from, int16_t to, GeoPosition pf, GeoPosition pt) {
            auto [it, fresh] = t.graph.try_emplace({from, to});
            if (fresh) {
                it->second.start = pf;
                it->second.end = pt;
                it->second.start_point = from;
                it->second.end_point = to;
            }
            it->second.class_bits = static_cast<int16_t>(it->second.class_bits | bits);
        };
        if (s->direction != 'B') add(a->second, b->second, a->first, b->first);
        if (s->direction != 'F') add(b->second, a->second, b->first, a->first);
        bool vor_pair = isVor(places, s->from) && isVor(places, s->to) && !s->high;
        const std::set<std::string> from_ids = s->high ? std::set<std::string>{} : end_idents(s->from);
        const std::set<std::string> to_ids = s->high ? std::set<std::string>{} : end_idents(s->to);
        if (!s->high && !s->names.empty())
            t.named_low.emplace(std::min(a->second, b->second), std::max(a->second, b->second));
        for (const std::string& n : s->names) {
            std::string name = clip(n, 5);
            int16_t mea = static_cast<int16_t>(std::clamp(s->base_hundreds_ft, 0, 999));
            if (s->high) {
                t.names.push_back({clip(s->from.ident, 5), clip(s->to.ident, 5), name, mea, airwayClassBits(*s, n)});
            } else {
                // Both ways round, under every identifier of either end.
                for (const std::string& f : from_ids)
                    for (const std::string& to : to_ids) {
                        t.names.push_back({f, to, name, mea, airwayClassBits(*s, n)});
                        t.names.push_back({to, f, name, mea, airwayClassBits(*s, n)});
                    }
            }
            if (vor_pair || (s->mea_given && !s->high)) {
                t.meas.push_back({clip(s->from.ident, 5), clip(s->to.ident, 5), name, mea * 100});
                t.meas.push_back({clip(s->to.ident, 5), clip(s->from.ident, 5), name, mea * 100});
            }
        }
    }
    return t;
}

// A low-altitude segment the source lists twice (either way round) keeps
// its higher MEA: the lower one would let a pilot plan below the published
// minimum. (The base of a high route of the same name is no MEA of the low
// one.)
void Compilation::keepHighestMea(AirwayTables& t) {
    using PairKey = std::tuple<std::string, std::string, std::string>;
    std::map<PairKey, int16_t> highest;
    auto pair_key = [](const std::string& a, const std::string& b, const std::string& airway) {
        return PairKey(std::min(a, b), std::max(a, b), airway);
    };
    for (const auto& n : t.names) {
        if (n.class_bits == 4) continue;
        auto [it, fresh] = highest.try_emplace(pair_key(n.from_ident, n.to_ident, n.airway), n.mea_hundreds_ft);
        if (!fresh) it->second = std::max(it->second, n.mea_hundreds_ft);
    }
    for (auto& n : t.names)
        if (n.class_bits != 4) n.mea_hundreds_ft = highest[pair_key(n.from_ident, n.to_ident, n.airway)];
    for (auto& m : t.meas)  // low routes only
        if (auto it = highest.find(pair_key(m.from_ident, m.to_ident, m.airway)); it != highest.end())
            m.mea_ft = it->second * 100;
}

// NEW_W.DAT, NEW_NAME.DAT and MEAS.TXT.
bool Compilation::writeAirwayFiles(AirwayTables t) {
    ByteWriter w, nmw, mw;
    navdb::encodeFileHeader(w, navdb::kAirwaySegmentFile, 0);
    for (const auto& [key, seg] : t.graph) navdb::encodeAirwaySegment(w, seg);
    auto name_key = [](const auto& x) { return std::tie(x.from_ident, x.to_ident, x.airway); };
    keepHighestMea(t);
    // Of a low and a high record of one leg and airway (G431 flown both
    // low and high) the low one stays: the victor builder reads only
    // low-class names.
    std::sort(t.names.begin(), t.names.end(), [&](const auto& x, const auto& y) {
        return std::tuple(x.from_ident, x.to_ident, x.airway, x.class_bits == 4, x.mea_hundreds_ft, x.class_bits) <
               std::tuple(y.from_ident, y.to_ident, y.airway, y.class_bits == 4, y.mea_hundreds_ft, y.class_bits);
    });
    t.names.erase(std::unique(t.names.begin(), t.names.end(),
                              [&](const auto& x, const auto& y) { return name_key(x) == name_key(y); }),
                  t.names.end());
    for (const auto& n : t.names) navdb::encodeAirwayName(nmw, n);
    std::sort(t.meas.begin(), t.meas.end(), [&](const auto& x, const auto& y) {
        return std::tuple(x.from_ident, x.to_ident, x.airway, x.mea_ft) <
               std::tuple(y.from_ident, y.to_ident, y.airway, y.mea_ft);
    });
    t.meas.erase(std::unique(t.meas.begin(), t.meas.end(), [&](const auto& x, const auto& y) { return name_key(x) == name_key(y); }),
                 t.meas.end());
    for (const auto& m : t.meas) navdb::encodeAirwaySegmentEntry(mw, m);
    counts.airway_segments = t.graph.size();
    std::set<std::pair<int16_t, int16_t>> usable;
    for (const auto& [key, seg] : t.graph)
        if (seg.class_bits & navdb::kVictorClassBits)
            usable.emplace(std::min(key.first, key.second), std::max(key.first, key.second));
    counts.usable_airway_segments = usable.size();
    counts.unnamed_airway_segments = 0;
    for (const auto& pair : usable) counts.unnamed_airway_segments += t.named_low.count(pair) ? 0 : 1;
    if (counts.unnamed_airway_segments > 0)
        diag.warn(opt.src_dir.string(), 0,
                  std::to_string(counts.unnamed_airway_segments) + " of " + std::to_string(usable.size()) +
                      " low-altitude airway segments have no airway name in the source");
    counts.airway_names = t.names.size();
    counts.mea_entries = t.meas.size();
    return write(out, navdb::kAirwaySegmentFile.name, w, diag) && write(out, navdb::kAirwayNameFile.name, nmw, diag) &&
           write(out, navdb::kMeaTableFile.name, mw, diag);
}

// The intersections in record order: the region's fixes, and the airway
// points that are neither fix nor VOR (held in `extra`), at most 65 535.
std::vector<const Fix*> Compilation::selectIntersections(const Navaids& navaids, const AirwayPoints& points,
                                                         std::vector<Fix>& extra) {
    say("Compiling intersections");
    std::vector<const Fix*> fixes;
    std::set<GeoPosition> named;
    for (const Fix& f : in.fix.fixes)
        if (inside(f.position) && !f.ident.empty() && f.ident.size() <= 5) {
            fixes.push_back(&f);
            named.insert(code(f.position));
        }
    for (const Navaid* v : navaids.vors) named.insert(code(v->position));
    for (const auto& [pos, number] : points.number)
        if (!named.count(pos) && points.ident.at(pos).size() <= 5) extra.push_back({points.ident.at(pos), points.at.at(pos), ""});
    for (const Fix& f : extra) fixes.push_back(&f);
    sortByPosition(fixes);
    fixes.erase(std::unique(fixes.begin(), fixes.end(),
                            [](const Fix* a, const Fix* b) { return a->ident == b->ident && code(a->position) == code(b->position); }),
                fixes.end());
    if (fixes.size() > kMaxRecords16) dropIntersections(fixes, points);
    return fixes;
}

// Record numbers are 16-bit: fixes on airways stay, the others farthest
// from the middle of the region go first.
void Compilation::dropIntersections(std::vector<const Fix*>& fixes, const AirwayPoints& points) {
    const size_t candidates = fixes.size();
    std::vector<const Fix*> on, off;
    for (const Fix* f : fixes) (points.number.count(code(f->position)) ? on : off).push_back(f);
    LatLon mid = regionMiddle(region);
    // Named fixes before the numbered ones of approach procedures
    // ("SEA06", "CF16L"), each group nearest the middle first.
    auto numbered = [](const Fix* f) {
        return std::any_of(f->ident.begin(), f->ident.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    std::stable_sort(off.begin(), off.end(), [&](const Fix* a, const Fix* b) {
        return std::pair(numbered(a), distanceFt(a->position, mid)) < std::pair(numbered(b), distanceFt(b->position, mid));
    });
    size_t room = kMaxRecords16 > on.size() ? kMaxRecords16 - on.size() : 0;
    double nearest_ft = -1;
    for (size_t i = room; i < off.size(); ++i) {
        (numbered(off[i]) ? counts.dropped.numbered_fixes : counts.dropped.named_fixes) += 1;
        double d = distanceFt(off[i]->position, mid);
        if (nearest_ft < 0 || d < nearest_ft) nearest_ft = d;
    }
    if (off.size() > room) off.resize(room);
    if (on.size() > kMaxRecords16) counts.dropped.airway_fixes = on.size() - kMaxRecords16;
    fixes = on;
    fixes.insert(fixes.end(), off.begin(), off.end());
    if (fixes.size() > kMaxRecords16) fixes.resize(kMaxRecords16);
    diag.warn(opt.src_dir.string(), 0,
              std::to_string(candidates - fixes.size()) + " of " + std::to_string(candidates) +
                  " intersections left out (record numbers are 16-bit): " +
                  std::to_string(counts.dropped.numbered_fixes) +
                  " numbered terminal fixes off the airways first, then " +
                  std::to_string(counts.dropped.named_fixes) + " named fixes off the airways, then " +
                  std::to_string(counts.dropped.airway_fixes) + " on airways; the farthest from " +
                  placeText(mid) + " first" +
                  (nearest_ft >= 0 ? ", from " + std::to_string(std::lround(nearest_ft / kFeetPerNm)) + " NM out" : ""));
    sortByPosition(fixes);
}

// EWP.DAT with its identifier index NAMEINT.DAT.
bool Compilation::writeIntersections(const std::vector<const Fix*>& fixes, const AirwayPoints& points) {
    ByteWriter ewp, idx;
    navdb::encodeFileHeader(ewp, navdb::kEwpFile, opt.region_code);
    std::vector<std::pair<std::string, uint16_t>> index;
    for (size_t i = 0; i < fixes.size(); ++i) {
        const Fix& f = *fixes[i];
        navdb::EwpRecord r;
        r.ident = f.ident;
        r.position = code(f.position);
        r.var_tenths_west = tenthsWest(declination(f.position));
        auto pn = points.number.find(r.position);
        r.airway_point = pn == points.number.end() ? 0 : static_cast<uint16_t>(pn->second);
        navdb::encodeEwpRecord(ewp, r);
        index.emplace_back(f.ident, static_cast<uint16_t>(i + 1));
    }
    std::sort(index.begin(), index.end());
    for (const auto& [ident, rec] : index) navdb::encodeIndexEntry(idx, {ident, rec});
    counts.intersections = fixes.size();
    return write(out, navdb::kEwpFile.name, ewp, diag) && write(out, navdb::kNameIntFile.name, idx, diag);
}

// city.dat: the cities drawn on the chart.
bool Compilation::writeCities() {
    std::vector<const City*> list;
    for (const City& c : in.cities)
        if (c.population >= kChartCityPopulation && inside(c.position)) list.push_back(&c);
    std::stable_sort(list.begin(), list.end(), [](const City* a, const City* b) {
        GeoPosition pa = code(a->position), pb = code(b->position);
        return std::tie(pa.lat_code, pa.lon_code, a->name) < std::tie(pb.lat_code, pb.lon_code, b->name);
    });
    ByteWriter w;
    navdb::encodeFileHeader(w, navdb::kCityFile, 0);
    for (const City* c : list) navdb::encodeCityRecord(w, {clip(asciiFold(c->name), 16), code(c->position)});
    counts.cities = list.size();
    return write(out, navdb::kCityFile.name, w, diag);
}

// MAGVAR.DAT: the magnetic variation grid.
bool Compilation::writeMagvarGrid() {
    say("Computing the magnetic variation grid");
    ByteWriter w;
    navdb::encodeFileHeader(w, navdb::kMagvarFile, 0);
    for (int i = 0; i < navdb::kMagvarRows; ++i)
        for (int j = 0; j < navdb::kMagvarRowValues; ++j) {
            double d = declination({j - 90.0, i - 180.0});
            navdb::encodeMagvarValue(w, static_cast<int16_t>(std::lround(-d)));
        }
    return write(out, navdb::kMagvarFile.name, w, diag);
}

// World geography: coarse, middle and fine outlines.
bool Compilation::writeGeography() {
    say("Compiling geography");
    std::optional<Region> geo_region;
    if (region) geo_region = Region{region->lat_s - 2, region->lat_n + 2, region->lon_w - 2, region->lon_e + 2};
    struct Level {
        int scale;
        const navdb::FileLayout* layout;
        size_t* count;
        bool states;
    };
    for (const Level& lv : {Level{110, &navdb::kWorld4File, &counts.world4, false},
                            Level{50, &navdb::kWorld3File, &counts.world3, true},
                            Level{10, &navdb::kWorld1File, &counts.world1, true}}) {
        std::vector<navdb::GeoSegment> segments;
        if (const auto& land = in.land[lv.scale])
            for (const auto& [name, geos] : land->objects) addSegments(*land, arcsOf(geos), kCoastline, geo_region, segments);
        if (const auto& countries = in.countries[lv.scale]) {
            auto it = countries->objects.find("countries");
            if (it != countries->objects.end())
                addSegments(*countries, sharedArcs(it->second), kCountryBorder, geo_region, segments);
        }
        if (lv.states && in.states) {
            auto it = in.states->objects.find("states");
            if (it != in.states->objects.end())
                addSegments(*in.states, sharedArcs(it->second), kStateBorder, geo_region, segments);
        }
        if (!writeWorld(out, *lv.layout, std::move(segments), diag, *lv.count)) return false;
    }
    return true;
}

// The special-use and controlled airspace headers and outlines.
bool Compilation::writeAirspaces() {
    AirspaceFiles files = encodeAirspaces(in.airspaces);
    counts.special_airspaces = files.special_count;
    counts.controlled_airspaces = files.controlled_count;
    return write(out, navdb::kSuaHeaderFile.name, files.sua_header, diag) &&
           write(out, navdb::kSuaSegmentFile.name, files.sua_segments, diag) &&
           write(out, navdb::kControlledHeaderFile.name, files.ctl_header, diag) &&
           write(out, navdb::kControlledSegmentFile.name, files.ctl_segments, diag);
}

// Grid MORA: the cells that reach into the region (none from a source
// without them, so an older file's cells never outlive a rebuild).
bool Compilation::writeGridMora() {
    std::vector<navdb::GridMoraCell> cells;
    auto overlaps = [](double w, double e, double lo, double hi) { return w < hi && e > lo; };
    for (const MoraCell& c : in.mora) {
        bool reaches = !region;
        if (region && c.lat_s < region->lat_n && c.lat_s + 1 > region->lat_s)
            reaches = region->lon_w <= region->lon_e
                          ? overlaps(c.lon_w, c.lon_w + 1, region->lon_w, region->lon_e)
                          : overlaps(c.lon_w, c.lon_w + 1, region->lon_w, 180) || overlaps(c.lon_w, c.lon_w + 1, -180, region->lon_e);
        if (reaches && c.mora_ft >= 0 && c.mora_ft <= 65535)
            cells.push_back({static_cast<int16_t>(c.lat_s), static_cast<int16_t>(c.lon_w), static_cast<uint16_t>(c.mora_ft)});
    }
    ByteWriter w;
    navdb::encodeGridMora(w, std::move(cells));
    return write(out, navdb::kGridMoraFile, w, diag);
}

// SOURCE.TXT: what the database is made of, for the obsolete-data caution.
bool Compilation::writeSourceNote(const SourceHeader& cycle_source) {
    auto set_name = [&](const char* what) {
        return opt.airac_dir ? std::string(what) + " " + opt.airac_dir->filename().string()
                             : std::string("FlightGear open data (not current)");
    };
    navdb::NavDataSource note;
    note.name = opt.source == SourceKind::Faa           ? std::string("FAA 28-day NASR subscription and CIFP")
                : opt.source == SourceKind::OurAirports ? "OurAirports open data, airways " + set_name("of")
                                                        : set_name("X-Plane format set");
    if (cycle_source.cycle_year > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "AIRAC %02d%02d", cycle_source.cycle_year % 100, cycle_source.cycle_number);
        note.cycle = buf;
    }
    ByteWriter w;
    for (char c : navdb::sourceNoteText(note)) w.u8(static_cast<uint8_t>(c));
    return write(out, navdb::kSourceNoteFile, w, diag);
}

// BIG.DAT: the region's big picture.
bool Compilation::writeBigPicture() {
    if (!opt.big_picture) return true;
    ByteWriter w;
    for (float f : *opt.big_picture) w.f32(f);
    return write(out, "BIG.DAT", w, diag);
}
}  // namespace

std::string describeCounts(const BuildCounts& c) {
    auto num = [](size_t v) {
        std::string s = std::to_string(v);
        for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), " ");
        return s;
    };
    std::string out = num(c.airports) + " airports (" + num(c.reduced_airports) + " in the reduced set), " +
                      num(c.vors) + " VORs, " + num(c.ndbs) + " NDBs, " + num(c.intersections) + " intersections, " +
                      num(c.airway_segments) + " airway segments, " + num(c.cities) + " cities, " + num(c.runways) +
                      " runways, " + num(c.comms) + " frequencies, " + num(c.names) + " names, " +
                      num(c.mea_entries) + " airway MEA entries, " + num(c.world4) + "/" + num(c.world3) + "/" +
                      num(c.world1) + " outline segments, " + num(c.special_airspaces + c.controlled_airspaces) +
                      " airspaces, " + num(c.unnamed_airway_segments) + " of " + num(c.usable_airway_segments) +
                      " low airway segments unnamed; NavData cycle " + std::to_string(c.cycle);
    const auto& d = c.dropped;
    std::string left;
    auto part = [&](size_t n, const char* what) {
        if (n > 0) left += (left.empty() ? "" : ", ") + num(n) + " " + what;
    };
    part(d.airports, "airports");
    part(d.airport_names, "airport names and identifiers");
    part(d.city_names, "city names");
    part(d.short_idents, "identifiers without the K");
    part(d.airway_points, "airway points");
    part(d.airway_fixes, "fixes on airways");
    part(d.named_fixes, "named fixes");
    part(d.numbered_fixes, "numbered terminal fixes off the airways");
    out += left.empty() ? "; nothing left out" : "; left out: " + left;
    if (!c.airspaces_passed_over.empty()) out += "; airspaces of classes not drawn: " + c.airspaces_passed_over;
    return out;
}

}  // namespace cw::navbuild
