// Record layouts of the supplier's navigation files and of USER.DAT and
// MAGVAR.DAT, each with its decoder and encoder, so the byte layout of every
// file lives here and nowhere else. Decoders read the bytes as they stand in
// the file (scrambled files are unscrambled inside the decoder) and encoders
// write them the same way, so a data compiler and the readers cannot drift
// apart. After a decode, check the reader's ok(): a short record clears it.
//
// Text fields: a string ends at the first NUL or at the field's end. The
// index keys (NAMES.DAT names, the 8-byte index identifiers, COMM.DAT
// descriptions) are blank-padded in the file; their decoders drop the
// trailing blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "navdb/geo_position.h"
#include "platform/bytes.h"

namespace cw::navdb {

using platform::ByteReader;
using platform::ByteWriter;

// Every byte of every record of a scrambled file is stored XORed with this.
// Headers are never scrambled.
inline constexpr uint8_t kScrambleByte = 0xA7;

// XORs each byte with kScrambleByte (the same call scrambles and unscrambles).
void unscrambleRecord(std::span<uint8_t> bytes);

// Where a file's records lie and how they are stored.
struct FileLayout {
    std::string_view name;   // the fixed file name in the database directory
    uint32_t header_bytes;   // 0 or 2
    uint32_t record_bytes;
    bool scrambled;
    int lat_code_offset;     // offset of the int32 latitude code in latitude-sorted files, else -1
};

// Writes the raw (never scrambled) 2-byte header when the layout has one.
void encodeFileHeader(ByteWriter& w, const FileLayout& layout, uint16_t header);

// A whole file image: the header (when the layout has one) and every record
// through its encoder, ready for platform::writeFileAtomically.
template <class Record>
std::vector<uint8_t> fileImage(const FileLayout& layout, uint16_t header, const std::vector<Record>& records,
                               void (*encode)(ByteWriter&, const Record&)) {
    ByteWriter w;
    encodeFileHeader(w, layout, header);
    for (const auto& r : records) encode(w, r);
    return std::move(w.data());
}

// ---- APT.DAT / APT1.DAT: airports, latitude ascending. Header: the
// 1-based NavData cycle number.
struct AptRecord {
    GeoPosition position;
    std::string ident;            // up to 4 characters
    std::string var_text;         // e.g. "E12", shown unchanged
    int16_t longest_rwy_hundreds_ft = 0;
    char ifr_flag = 'N';          // 'Y' instrument approach
    int16_t elev_ft = 0;
    uint16_t name_entry = 0;      // NAMES.DAT entry (1-based) of the airport's name
    uint16_t city_entry = 0;      // NAMES.DAT entry of its city
    std::string state;            // 2 characters
    std::string country;          // 3 characters
    // Facility bit sets; none set: the source said nothing (unknown), only
    // kFacilityNone: the source says there is none.
    uint16_t fuel_bits = 0;
    uint16_t oxygen_bits = 0;
    uint16_t repair_bits = 0;
    char fee_flag = 'N';          // 'Y' landing fee, kUnknownFlag unknown, other none
    int16_t pattern_height_ft = 0;  // feet above the field; 0 unknown
    char surface = '1';           // '0' soft, '1' paved, kUnknownFlag unknown, other water
    char public_flag = 'Y';       // 'Y' public use
    int32_t comm_record = 0;      // first COMM.DAT record (1-based), 0 none
    int32_t runway_record = 0;    // first RUNWAY.DAT record (1-based), 0 none
};
// Values no older file holds: a fee or runway surface the source does not
// give, and the bit the compiler sets in a facility set when the source says
// the airport has none of it (bits 0-13 name the facilities).
inline constexpr char kUnknownFlag = '?';
inline constexpr uint16_t kFacilityNone = 0x4000;
inline constexpr FileLayout kAptFile{"APT.DAT", 2, 74, true, 0};
inline constexpr FileLayout kApt1File{"APT1.DAT", 2, 74, true, 0};
AptRecord decodeAptRecord(ByteReader& r);
void encodeAptRecord(ByteWriter& w, const AptRecord& rec);

// ---- NAMES.DAT: airport and city names, ascending, not scrambled. An
// airport appears under its own name and under its city's name.
struct NamesEntry {
    std::string name;             // upper case, up to 20 characters (blank-padded in the file)
    uint16_t apt_record = 0;      // APT.DAT record (1-based) bearing this name
};
inline constexpr FileLayout kNamesFile{"NAMES.DAT", 2, 24, false, -1};
NamesEntry decodeNamesEntry(ByteReader& r);
void encodeNamesEntry(ByteWriter& w, const NamesEntry& e);

// ---- VHF.DAT: VHF navaids, latitude ascending.
struct VhfRecord {
    GeoPosition position;
    std::string ident;            // up to 3 characters
    std::string freq_digits;      // five digits, "11345" for 113.45 MHz
    char facility = 'V';          // 'V' VOR; only these are drawn or located
    char nav_class = 'L';         // 'H' high, 'L' low, other terminal
    std::string var_text;         // "E12" / "W5", shown unchanged (up to 11 characters)
    std::string state;
    std::string country;
};
inline constexpr FileLayout kVhfFile{"VHF.DAT", 2, 42, true, 0};
VhfRecord decodeVhfRecord(ByteReader& r);
void encodeVhfRecord(ByteWriter& w, const VhfRecord& rec);

// ---- NAMEVHF.DAT / NAMEINT.DAT: identifier indices of VHF.DAT / EWP.DAT,
// ascending, no header.
struct IndexEntry {
    std::string ident;            // up to 5 characters (blank-padded in the file)
    uint16_t record = 0;          // 1-based record in VHF.DAT or EWP.DAT
};
inline constexpr FileLayout kNameVhfFile{"NAMEVHF.DAT", 0, 8, true, -1};
inline constexpr FileLayout kNameIntFile{"NAMEINT.DAT", 0, 8, true, -1};
IndexEntry decodeIndexEntry(ByteReader& r);
void encodeIndexEntry(ByteWriter& w, const IndexEntry& e);

// ---- NDB.DAT: NDBs, latitude ascending (latitude at offset 6).
struct NdbRecord {
    std::string ident;            // up to 3 characters
    int16_t freq_khz = 0;
    GeoPosition position;
    int16_t var_tenths_west = 0;  // tenths of a degree, west positive
    std::string state;
    std::string country;
};
inline constexpr FileLayout kNdbFile{"NDB.DAT", 2, 28, true, 6};
inline constexpr size_t kNdbIdentBytes = 4;  // the identifier field at offset 0
NdbRecord decodeNdbRecord(ByteReader& r);
void encodeNdbRecord(ByteWriter& w, const NdbRecord& rec);

// ---- EWP.DAT: en-route intersections, latitude ascending. Header: the
// database's region code.
struct EwpRecord {
    std::string ident;            // up to 5 characters
    GeoPosition position;
    int16_t var_tenths_west = 0;
    uint16_t airway_point = 0;    // airway-point number of the airway graph
};
inline constexpr FileLayout kEwpFile{"EWP.DAT", 2, 18, true, 6};
EwpRecord decodeEwpRecord(ByteReader& r);
void encodeEwpRecord(ByteWriter& w, const EwpRecord& rec);

// ---- city.dat: cities drawn on the chart, latitude ascending.
struct CityRecord {
    std::string name;             // up to 16 characters
    GeoPosition position;
};
inline constexpr FileLayout kCityFile{"city.dat", 2, 24, true, 16};
CityRecord decodeCityRecord(ByteReader& r);
void encodeCityRecord(ByteWriter& w, const CityRecord& rec);

// ---- RUNWAY.DAT: runway outlines, no header, not scrambled; the runways of
// one airport are consecutive, starting at the APT record's runway_record.
// Positions in signed micro-degrees, north and east positive.
//   0 int32 first end latitude     4 int32 first end longitude
//   8 int32 second end latitude   12 int32 second end longitude
//  16 4 bytes designator of the first end ("9L", "27R", "36"), NUL-terminated
//  20 int16 runway width in feet
struct RunwayRecord {
    int32_t end1_lat_micro = 0;
    int32_t end1_lon_micro_east = 0;
    int32_t end2_lat_micro = 0;
    int32_t end2_lon_micro_east = 0;
    std::string designator;       // of the first end, up to 3 characters
    int16_t width_ft = 0;
};
inline constexpr FileLayout kRunwayFile{"RUNWAY.DAT", 0, 22, false, -1};
RunwayRecord decodeRunwayRecord(ByteReader& r);
void encodeRunwayRecord(ByteWriter& w, const RunwayRecord& rec);

// ---- COMM.DAT: airport frequencies; the records of one airport are
// consecutive, starting at the APT record's comm_record.
struct CommRecord {
    std::string type;             // three-letter abbreviation, "TWR"
    std::string freq_whole;       // first three digits, "118"
    std::string freq_fraction;    // next two digits, "30"
    std::string description;      // up to 31 characters (blank-padded in the file)
    std::string airport_ident;    // up to 5 characters
    std::string sector_start;     // three digits, or three blanks when not sectorized
    std::string sector_end;       // three digits (blanks when not sectorized)
    std::string freq_thousandths; // an 8.33 kHz channel's third decimal ("5" of 118.805); empty for 25 kHz ones
};
// The third decimal lies at offset 11 as a digit; older files hold 0 there.
inline constexpr FileLayout kCommFile{"COMM.DAT", 2, 57, true, -1};
CommRecord decodeCommRecord(ByteReader& r);
void encodeCommRecord(ByteWriter& w, const CommRecord& rec);

// ---- USER.DAT: the pilot's waypoints, insertion order, not scrambled.
// Packed position: hemispheres, degrees, minutes and hundredths of a minute.
struct PackedPosition {
    uint8_t lat_hemisphere = 1;   // 0 south, other north
    uint8_t lon_hemisphere = 0;   // 0 west, other east
    uint8_t lat_deg = 0;
    uint8_t lat_hundredths = 0;   // hundredths of a minute
    uint8_t lon_deg = 0;
    uint8_t lon_hundredths = 0;
    int8_t lat_min = 0;
    int8_t lon_min = 0;
};
PackedPosition decodePackedPosition(ByteReader& r);
void encodePackedPosition(ByteWriter& w, const PackedPosition& p);

struct UserRecord {
    std::string name;             // up to 19 characters
    PackedPosition position;
    int16_t freq_hundredths = 0;  // frequency as typed, times 100
    int16_t elev_ft = 0;
    std::string ident;            // up to 5 characters
    int16_t rwy_length_ft = 0;
    int16_t var_deg_west = 0;     // whole degrees, west positive
    std::string comments;         // up to 30 characters
};
inline constexpr FileLayout kUserFile{"USER.DAT", 2, 72, false, -1};
// Where the searched text fields lie in a USER.DAT record, for scans that
// test them in place: the name's first 19 characters, the identifier's 5.
inline constexpr size_t kUserNameOffset = 0;
inline constexpr size_t kUserNameChars = 19;
inline constexpr size_t kUserIdentOffset = 32;
inline constexpr size_t kUserIdentChars = 5;
UserRecord decodeUserRecord(ByteReader& r);
void encodeUserRecord(ByteWriter& w, const UserRecord& rec);

// ---- MAGVAR.DAT: the world variation grid, whole degrees west positive.
// Row i (0..360) is east-offset longitude i (east longitude + 180), value j
// (0..180) offset latitude j (latitude + 90); value (i, j) lies at
// 2 + i * 362 + j * 2. Each value's two bytes are scrambled.
inline constexpr FileLayout kMagvarFile{"MAGVAR.DAT", 2, 2, true, -1};
inline constexpr int kMagvarRows = 361;
inline constexpr int kMagvarRowValues = 181;
inline constexpr int kMagvarRowStride = 362;  // bytes
inline constexpr int kMagvarFileBytes = 2 + kMagvarRows * kMagvarRowStride;  // 130,684
int16_t decodeMagvarValue(ByteReader& r);
void encodeMagvarValue(ByteWriter& w, int16_t var_deg_west);

}  // namespace cw::navdb
