// Record layouts of the airway graph files (NEW_W.DAT, NEW_PT.DAT,
// NEW_NAME.DAT) and of the airway MEA table MEAS.TXT, with their decoders
// and encoders (conventions as in records.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "navdb/records.h"

namespace cw::navdb {

// ---- NEW_W.DAT: airway segments, 2-byte header, not scrambled, ascending
// by start latitude code (and thereby by start point number).
struct AirwaySegment {
    GeoPosition start;
    GeoPosition end;
    int16_t start_point = 0;
    int16_t end_point = 0;
    int16_t class_bits = 0;       // bit 2 or bit 8 set: a victor airway
};
inline constexpr FileLayout kAirwaySegmentFile{"NEW_W.DAT", 2, 24, false, 2};
inline constexpr int16_t kVictorClassBits = 2 | 8;
AirwaySegment decodeAirwaySegment(ByteReader& r);
void encodeAirwaySegment(ByteWriter& w, const AirwaySegment& s);
// The whole records of `records` (a file image without its header) appended
// to `out`, as decodeAirwaySegment reads each: a tight loop for the graph
// load, which decodes every segment. A partial last record is left out.
void decodeAirwaySegments(std::span<const uint8_t> records, std::vector<AirwaySegment>& out);

// ---- NEW_PT.DAT: airway point positions, no header, not scrambled; point
// number n at offset 8 * n.
inline constexpr FileLayout kAirwayPointFile{"NEW_PT.DAT", 0, 8, false, -1};
GeoPosition decodeAirwayPoint(ByteReader& r);
void decodeAirwayPoints(std::span<const uint8_t> records, std::vector<GeoPosition>& out);  // as above
void encodeAirwayPoint(ByteWriter& w, const GeoPosition& p);

// ---- NEW_NAME.DAT: airway names per segment, no header, scrambled,
// ascending by the from identifier.
struct AirwayName {
    std::string from_ident;       // up to 5 characters (blank-padded in the file)
    std::string to_ident;
    std::string airway;           // up to 5 characters, "V23"
    int16_t mea_hundreds_ft = 0;
    int16_t class_bits = 0;
};
inline constexpr FileLayout kAirwayNameFile{"NEW_NAME.DAT", 0, 22, true, -1};
AirwayName decodeAirwayName(ByteReader& r);
void encodeAirwayName(ByteWriter& w, const AirwayName& n);

// ---- MEAS.TXT: the airway segment table, plain text lines of 22 bytes
// ("FROM TO   V23  04000" + CR LF), ascending by the from identifier.
struct AirwaySegmentEntry {
    std::string from_ident;       // up to 5 characters (blank-padded in the file)
    std::string to_ident;
    std::string airway;
    int32_t mea_ft = 0;           // five decimal digits in the file
};
inline constexpr FileLayout kMeaTableFile{"MEAS.TXT", 0, 22, false, -1};
AirwaySegmentEntry decodeAirwaySegmentEntry(ByteReader& r);
void encodeAirwaySegmentEntry(ByteWriter& w, const AirwaySegmentEntry& e);

}  // namespace cw::navdb
