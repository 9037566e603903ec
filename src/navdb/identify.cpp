/*
 * Turns a clicked point into a window of codes, then looks in one database file per call for the
 * first entry inside it and formats that entry as a line of text. The VOR, airport, NDB and
 * intersection lookups share a band search that seeks by latitude and stops at the window's north
 * edge. The user waypoint lookup instead scans its file from the start, converting packed
 * positions to codes before testing them. A lookup without a hit returns a default Identified, so
 * callers can test for empty text.
 */
#include "navdb/identify.h"

#include <cmath>
#include <cstdio>

#include "navdb/reader.h"

namespace cw::navdb {

IdentifyWindow identifyWindow(double lat_offset_deg, double lon_offset_deg, double span_lat_deg,
                              double span_lon_deg) {
    // The tolerance grows as the chart zooms in; a degenerate span (which a
    // chart never has) is held to a very close zoom instead of overflowing.
    double zoom = span_lat_deg > 0.003 ? 3.0 / span_lat_deg : 1000.0;
    // k counts 480ths of the latitude span and 640ths of the longitude span. A 3 degree span gives
    // zoom 1 and k = 4, so d_lat is 3 / 480 * 4 = 0.025 degrees: about 25 codes south and 50
    // north. Spans above 3 degrees truncate zoom to 0 and keep k at 3.
    int k = static_cast<int>(zoom) + 3;
    double d_lat = span_lat_deg / 480.0 * k;
    double d_lon = span_lon_deg / 640.0 * k;
    auto code = [](double deg) { return static_cast<int32_t>(deg * 1000.0); };
    IdentifyWindow w;
    w.lat_lo = code(lat_offset_deg - d_lat);
    w.lat_hi = code(lat_offset_deg + 2 * d_lat);
    w.lon_lo = code(lon_offset_deg - d_lon);
    w.lon_hi = code(lon_offset_deg + 2 * d_lon);
    return w;
}

std::string tenthsVariationText(int16_t var_tenths_west) {
    char buf[16];
    // The negation is done in int and the division then drops the tenths, so -175 prints as E017;
    // zero takes the other branch and prints as W000.
    if (var_tenths_west < 0)
        std::snprintf(buf, sizeof buf, "E%03d", -var_tenths_west / 10);
    else
        std::snprintf(buf, sizeof buf, "W%03d", var_tenths_west / 10);
    return buf;
}

std::string vhfFrequencyText(const std::string& digits) {
    // The size test keeps substr from throwing when its start lies past the end; three digits or
    // fewer simply end in the point.
    return digits.substr(0, 3) + "." + (digits.size() > 3 ? digits.substr(3, 2) : std::string());
}

namespace {

// The first record of a latitude-sorted file strictly inside the window that
// passes `accept`, reading north from the window's south edge.
template <class Record, class Accept>
std::optional<Record> firstInWindow(const std::filesystem::path& data_dir, const FileLayout& layout,
                                    Record (*decode)(ByteReader&), const IdentifyWindow& window, Accept accept) {
    // The seek may land on records south of the window, so the loop below still tests each
    // position in full.
    auto file = openAtLatitude(data_dir, layout, window.lat_lo);
    if (!file) return std::nullopt;
    for (auto bytes = file->nextView(); !bytes.empty(); bytes = file->nextView()) {
        auto lat = latitudeOf(layout, bytes);
        // Latitudes only grow from here on, so the first one at or beyond the north edge ends the
        // search before that record is decoded.
        if (!lat || *lat >= window.lat_hi) break;
        auto rec = decodeAs(bytes, decode);
        // A record that fails to decode ends the search as if nothing were found; it is not
        // skipped.
        if (!rec) break;
        if (window.contains(rec->position) && accept(*rec)) return rec;
    }
    return std::nullopt;
}

template <class... Args>
std::string format(const char* fmt, Args... args) {
    // Longer results are cut to 159 characters. The arguments go through C varargs, so strings
    // must be passed as c_str() and numbers must match their conversion.
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

Identified identifyVor(const std::filesystem::path& data_dir, const IdentifyWindow& window) {
    Identified out;
    // Entries of other facility types inside the window are passed over, so a VOR further north in
    // the window can still be found.
    auto v = firstInWindow(data_dir, kVhfFile, decodeVhfRecord, window,
                           [](const VhfRecord& r) { return r.facility == 'V'; });
    if (!v) return out;
    out.text = format("VOR: %s, Frequency: %s, Var: %s", v->ident.c_str(), vhfFrequencyText(v->freq_digits).c_str(),
                      v->var_text.c_str());
    out.position = v->position;
    out.vhf = *v;
    return out;
}

Identified identifyAirport(const std::filesystem::path& data_dir, const IdentifyWindow& window) {
    Identified out;
    // Always the full airport file, whatever the chart's runway filter.
    auto a = firstInWindow(data_dir, kAptFile, decodeAptRecord, window, [](const AptRecord&) { return true; });
    if (!a) return out;
    // Runway length is held in hundreds of feet, so 105 prints as 10500; shorter numbers are
    // padded on the right to five columns.
    out.text = format("AIRPORT: %s, Length: %-5d, Var: %s, Elevation: %-5d", a->ident.c_str(),
                      a->longest_rwy_hundreds_ft * 100, a->var_text.c_str(), static_cast<int>(a->elev_ft));
    out.position = a->position;
    out.apt = *a;
    return out;
}

Identified identifyNdb(const std::filesystem::path& data_dir, const IdentifyWindow& window) {
    Identified out;
    auto n = firstInWindow(data_dir, kNdbFile, decodeNdbRecord, window, [](const NdbRecord&) { return true; });
    if (!n) return out;
    out.text = format("NDB: %s, Frequency: %d, Var: %s", n->ident.c_str(), static_cast<int>(n->freq_khz),
                      tenthsVariationText(n->var_tenths_west).c_str());
    out.position = n->position;
    return out;
}

Identified identifyIntersection(const std::filesystem::path& data_dir, const IdentifyWindow& window) {
    Identified out;
    auto e = firstInWindow(data_dir, kEwpFile, decodeEwpRecord, window, [](const EwpRecord&) { return true; });
    if (!e) return out;
    std::string head = format("Intersection: %s", e->ident.c_str());
    out.text = format("%s  Var: %s", head.c_str(), tenthsVariationText(e->var_tenths_west).c_str());
    out.position = e->position;
    return out;
}

Identified identifyUser(const std::filesystem::path& data_dir, const IdentifyWindow& window) {
    Identified out;
    auto users = NavFile::open(data_dir, kUserFile);
    if (!users) return out;
    // No latitude stop applies here, so the entries may be in any order; the loop ends at the end
    // of the file or at the first record that fails to decode.
    while (auto u = decodeAs(users->next(), decodeUserRecord)) {
        GeoPosition p = packedToGeo(u->position);
        if (!window.contains(p)) continue;
        out.text = format("USER: %s", u->ident.c_str());
        out.position = p;
        return out;
    }
    return out;
}

}  // namespace cw::navdb
