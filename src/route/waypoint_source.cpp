/*
 * Gathers what a route waypoint needs beyond its database entry. The entry's kind decides which
 * file is read: airports, VORs and NDBs share one lookup that starts at the entry's latitude,
 * while user waypoints are scanned from the start of their own file. The grid variation is filled
 * in first whatever the kind, so the user branch can replace it. A lookup that finds nothing
 * leaves the fields as they stood.
 */
#include "route/waypoint_source.h"

#include <cstdlib>

#include "navdb/airport_info.h"
#include "navdb/magvar.h"
#include "navdb/reader.h"
#include "navdb/records.h"

namespace cw::route {

namespace {

// The record of `layout` at the entry's position with its identifier, read
// from the latitude band that holds it.
template <class Record>
std::optional<Record> recordAt(const std::filesystem::path& dir, const navdb::FileLayout& layout,
                               Record (*decode)(navdb::ByteReader&), const navdb::NavRecord& rec) {
    auto file = navdb::openAtLatitude(dir, layout, rec.position.lat_code);
    if (!file) return std::nullopt;
    while (auto r = navdb::decodeAs(file->next(), decode)) {
        // Relies on the records ascending by latitude code: the first one past the wanted latitude
        // proves a miss.
        if (r->position.lat_code > rec.position.lat_code) break;
        if (r->position == rec.position && r->ident == rec.ident) return r;
    }
    return std::nullopt;
}

}  // namespace

WaypointSource waypointSourceFor(const std::filesystem::path& data_dir, const navdb::NavRecord& rec) {
    WaypointSource src;
    src.record = rec;
    src.magvar_deg_west = navdb::magneticVariation(data_dir, rec.position.lat_code, rec.position.lon_code);
    if (rec.kind == navdb::kKindAirport) {
        if (auto apt = recordAt(data_dir, navdb::kAptFile, navdb::decodeAptRecord, rec)) {
            src.elevation_ft = apt->elev_ft;
            src.frequency = navdb::airportRadioFrequency(data_dir, *apt);
        }
    } else if (rec.kind == navdb::kKindVor) {
        // The digits carry no decimal point, so 11630 stands for 116.30 MHz.
        if (auto vor = recordAt(data_dir, navdb::kVhfFile, navdb::decodeVhfRecord, rec))
            src.frequency = static_cast<int16_t>(std::atoi(vor->freq_digits.c_str()));
    } else if (rec.kind == navdb::kKindUser) {
        // The pilot's own elevation, frequency and variation for the point.
        if (auto users = navdb::NavFile::open(data_dir, navdb::kUserFile)) {
            while (auto u = navdb::decodeAs(users->next(), navdb::decodeUserRecord)) {
                // Stored positions are packed and must be converted before comparing; the first
                // match wins.
                if (navdb::packedToGeo(u->position) != rec.position || u->ident != rec.ident) continue;
                src.elevation_ft = u->elev_ft;
                src.frequency = u->freq_hundredths;
                src.magvar_deg_west = u->var_deg_west;
                break;
            }
        }
    } else if (rec.kind == navdb::kKindNdb) {
        // 362 kHz becomes 3620; the int16_t result holds at most 3276 kHz.
        if (auto ndb = recordAt(data_dir, navdb::kNdbFile, navdb::decodeNdbRecord, rec))
            src.frequency = static_cast<int16_t>(ndb->freq_khz * 10);
    }
    return src;
}

}  // namespace cw::route
