/*
 * Reads populated places from a protocol-buffer stream or tab-separated text into City records,
 * writes the text form back, and answers which place lies near a point. The index sorts positions
 * in the caller's vector into one-degree cells; both queries walk the cells around the point
 * through one shared routine and differ only in how they rank what it hands them. The index keeps
 * a reference to that vector and returns pointers into it, so the vector must outlive the index
 * and stay unchanged.
 */
#include "navbuild/gazetteer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "navbuild/build.h"
#include "navbuild/regions.h"
#include "navbuild/text_source.h"

namespace cw::navbuild {

namespace {

// A cursor over one message. A failed read clears ok and yields 0 or an empty view, so callers may
// finish a step and test ok afterwards. pos never passes the end of b.
struct PbfReader {
    std::string_view b;
    size_t pos = 0;
    bool ok = true;
    uint64_t varint() {
        uint64_t v = 0;
        // Seven bits per byte, lowest group first, with the high bit meaning more follow: AC 02
        // gives 44 + (2 << 7) = 300. A tenth byte that still has the high bit set is an error.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= b.size()) {
                ok = false;
                return 0;
            }
            uint8_t c = static_cast<uint8_t>(b[pos++]);
            v |= static_cast<uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    int64_t svarint() {
        uint64_t v = varint();
        // Zigzag coding keeps small negative numbers short: 0, 1, 2, 3 stand for 0, -1, 1, -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    std::string_view bytes(size_t n) {
        // Compared with what is left rather than as pos + n, which could wrap round for a huge
        // length.
        if (n > b.size() - pos) {
            ok = false;
            pos = b.size();
            return {};
        }
        std::string_view s = b.substr(pos, n);
        pos += n;
        return s;
    }
};

}  // namespace

// Appends to out. On failure the places read before the damaged record stay there, so the caller
// has to heed the result.
bool parseCitiesPbf(std::string_view bytes, const std::string& file, Diagnostics& diag, std::vector<City>& out) {
    PbfReader top{bytes};
    // Positions are coded as differences from the previous record, so these live outside the loop.
    // A sum of 4760621 means 47.60621 degrees.
    int64_t lat = 0, lon = 0;  // running sums, 1e-5 degrees
    long record = 0;
    while (top.ok && top.pos < bytes.size()) {
        ++record;
        size_t len = static_cast<size_t>(top.varint());
        std::string_view msg = top.bytes(len);
        if (!top.ok) break;
        PbfReader r{msg};
        City c;
        while (r.ok && r.pos < msg.size()) {
            uint64_t key = r.varint();
            // The low three bits are the wire type and the rest the field number: key 80 is field
            // 10 as a varint.
            uint32_t field = static_cast<uint32_t>(key >> 3), wire = static_cast<uint32_t>(key & 7);
            if (wire == 0) {
                // r.ok is read again after the addition, because svarint may have just cleared it
                // on a cut-off number.
                if (field == 9) c.population = static_cast<long>(r.varint());
                else if (field == 10) r.ok = !__builtin_add_overflow(lon, r.svarint(), &lon) && r.ok;
                else if (field == 11) r.ok = !__builtin_add_overflow(lat, r.svarint(), &lat) && r.ok;
                else r.varint();
            } else if (wire == 2) {
                std::string_view s = r.bytes(static_cast<size_t>(r.varint()));
                if (field == 2) c.name = std::string(s);
                else if (field == 3) c.country = std::string(s);
                else if (field == 8) c.admin = std::string(s);
            } else {
                // Other wire types are not decoded, so the start of the next field would be
                // unknown.
                r.ok = false;
            }
        }
        if (!r.ok) {
            diag.error(file, 0, "place record " + std::to_string(record) + " is damaged");
            return false;
        }
        c.position = {lat / 1e5, lon / 1e5};
        // A place off the earth is skipped; the running sums go on, as the
        // next record's position is relative to this one.
        if (c.position.lat_deg < -90 || c.position.lat_deg > 90 || c.position.lon_deg < -180 ||
            c.position.lon_deg > 180) {
            diag.warn(file, 0, "place record " + std::to_string(record) + " lies off the earth; skipped");
            continue;
        }
        out.push_back(std::move(c));
    }
    if (!top.ok) {
        diag.error(file, 0, "place record " + std::to_string(record) + " runs past the end of the file");
        return false;
    }
    return true;
}

// A bad line costs only itself and a warning, so the result is true whatever the text holds.
bool parseCitiesTsv(std::string_view text, const std::string& file, Diagnostics& diag, std::vector<City>& out) {
    forEachLine(text, [&](long n, std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        std::vector<std::string_view> f;
        size_t pos = 0;
        for (;;) {
            size_t tab = line.find('\t', pos);
            f.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
            if (tab == std::string_view::npos) break;
            pos = tab + 1;
        }
        if (f.size() != 6) return diag.warn(file, n, "place line needs 6 tab-separated fields; line skipped");
        auto pop = toLong(f[3]);
        auto lat = toDouble(f[4]), lon = toDouble(f[5]);
        if (!pop || !lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180)
            return diag.warn(file, n, "place line has a bad population or position; line skipped");
        out.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), *pop, {*lat, *lon}});
    });
    return true;
}

std::string citiesToTsv(const std::vector<City>& cities) {
    std::string out;
    char buf[64];
    for (const City& c : cities) {
        // Five decimals match the 1e-5 degree steps of the coded form. Names are written unescaped
        // and must hold no tab or line break.
        std::snprintf(buf, sizeof buf, "\t%ld\t%.5f\t%.5f\n", c.population, c.position.lat_deg, c.position.lon_deg);
        out += c.name + "\t" + c.country + "\t" + c.admin + buf;
    }
    return out;
}

CityIndex::CityIndex(const std::vector<City>& cities) : cities_(cities), cells_(180 * 360) {
    for (size_t i = 0; i < cities.size(); ++i) {
        // Shifted so that cells count from the south pole and the 180th meridian: 47.6, -122.3
        // falls in row 137, column 57.
        int la = static_cast<int>(std::floor(cities[i].position.lat_deg + 90));
        int lo = static_cast<int>(std::floor(cities[i].position.lon_deg + 180));
        cells_[cell(la, lo)].push_back(i);
    }
}

// Latitude 90 would give row 180 and is clamped to 179. Columns wrap, so -1 becomes 359 and 360
// becomes 0.
size_t CityIndex::cell(int lat_cell, int lon_cell) const {
    lat_cell = std::clamp(lat_cell, 0, 179);
    lon_cell = ((lon_cell % 360) + 360) % 360;
    return static_cast<size_t>(lat_cell * 360 + lon_cell);
}

// Calls fn with each place found and its flat-earth distance in nautical miles, 60 to a degree.
// Three rows by five columns are searched, so max_nm should stay within about a degree of
// latitude; the extra columns make up for meridians closing in.
template <class Fn>
void CityIndex::forEachWithin(const LatLon& p, double max_nm, Fn&& fn) const {
    constexpr double kRad = std::numbers::pi / 180.0;
    int la = static_cast<int>(std::floor(p.lat_deg + 90));
    int lo = static_cast<int>(std::floor(p.lon_deg + 180));
    double coslat = std::max(0.05, std::cos(p.lat_deg * kRad));
    for (int dla = -1; dla <= 1; ++dla)
        for (int dlo = -2; dlo <= 2; ++dlo) {
            // Without this test the clamp in cell() would map a row beyond the pole onto the last
            // one, and its places would be visited twice.
            if (la + dla < 0 || la + dla > 179) continue;
            for (size_t i : cells_[cell(la + dla, lo + dlo)]) {
                const City& c = cities_[i];
                double dy = (c.position.lat_deg - p.lat_deg) * 60;
                // remainder takes the short way round: from 179.9 to -179.9 is 0.2 degrees, not
                // 359.8.
                double dx = std::remainder(c.position.lon_deg - p.lon_deg, 360.0) * 60 * coslat;
                double d = std::sqrt(dx * dx + dy * dy);
                if (d <= max_nm) fn(c, d);
            }
        }
}

const City* CityIndex::nearest(const LatLon& p, double max_nm, const std::string& country) const {
    const City* best = nullptr;
    double best_score = 0;
    forEachWithin(p, max_nm, [&](const City& c, double d) {
        if (!country.empty() && countryAlpha3(c.country) != country) return;
        // Distance shrunk by size, so that a town wins over its own suburb
        // at a like distance.
        double score = d / (1.0 + 0.2 * std::log10(1.0 + static_cast<double>(c.population)));
        if (!best || score < best_score || (score == best_score && c.name < best->name)) {
            best = &c;
            best_score = score;
        }
    });
    return best;
}

namespace {

// Words in upper case, one blank apart, with the abbreviations of place
// names spelt out, so that "LAMBERT ST LOUIS INTL" names "St. Louis" and
// "COEUR D ALENE" names "Coeur d'Alene".
std::string placeWords(const std::string& s) {
    // Anything but a letter or digit ends a word, so the apostrophe in "d'Alene" splits it just as
    // a blank does.
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (word == "ST") word = "SAINT";
        else if (word == "MT") word = "MOUNT";
        else if (word == "FT") word = "FORT";
        out += (out.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char ch : s) {
        if (std::isalnum(static_cast<unsigned char>(ch))) word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        else flush();
    }
    flush();
    return out;
}

bool containsWords(const std::string& text, const std::string& words) {
    if (words.empty()) return false;
    // The added blanks make only whole words match, so "ROME" is not found in "JEROME".
    return (" " + text + " ").find(" " + words + " ") != std::string::npos;
}

}  // namespace

const City* CityIndex::servedBy(const LatLon& p, const std::string& airport_name, double max_nm,
                                const std::string& country) const {
    std::string name = placeWords(asciiFold(airport_name));
    const City* named = nullptr;
    forEachWithin(p, max_nm, [&](const City& c, double) {
        if (!country.empty() && countryAlpha3(c.country) != country) return;
        if (!containsWords(name, placeWords(asciiFold(c.name)))) return;
        if (!named || c.population > named->population || (c.population == named->population && c.name < named->name))
            named = &c;
    });
    // With no name match the nearest place is taken, but from half the radius, as distance alone
    // is weaker evidence than a shared name.
    return named ? named : nearest(p, max_nm / 2, country);
}

}  // namespace cw::navbuild
