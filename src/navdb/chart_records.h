// Record layouts of the chart's outline files: world geography
// (WORLD1/3/4.DAT) and airspace (HEADER.DAT + SEGMENT.DAT for special-use
// airspace, cHEADER.DAT + cSEGMENT.DAT for controlled airspace), with their
// decoders and encoders (conventions as in records.h). None is scrambled.
#pragma once

#include <cstdint>
#include <string>

#include "navdb/records.h"

namespace cw::navdb {

// ---- WORLD1.DAT (finest), WORLD3.DAT, WORLD4.DAT (coarsest): line
// segments, no header, ascending by the first end's latitude code.
struct GeoSegment {
    int16_t feature_code = 0;     // above 6000 drawn in the secondary colour
    GeoPosition first;
    GeoPosition second;
};
inline constexpr FileLayout kWorld1File{"WORLD1.DAT", 0, 18, false, 2};
inline constexpr FileLayout kWorld3File{"WORLD3.DAT", 0, 18, false, 2};
inline constexpr FileLayout kWorld4File{"WORLD4.DAT", 0, 18, false, 2};
GeoSegment decodeGeoSegment(ByteReader& r);
void encodeGeoSegment(ByteWriter& w, const GeoSegment& s);

// ---- HEADER.DAT / cHEADER.DAT: one 50-byte record per airspace after a
// 2-byte header (not interpreted), ascending by the south edge's latitude
// code so the chart can band-seek them.
//   0 int32 south latitude code     4 int32 north latitude code
//   8 int32 east longitude code    12 int32 west longitude code
//     (the bounding box of the boundary, GeoPosition codes)
//  16 int16 lower limit            18 int16 upper limit
//     (limit values: -20..630 and 980..1630 are the supplier's two numeric
//     ranges, shown as v and v - 1000; -2000 "NOTSP", -2001 "UNLTD",
//     -2002 "GND", -2003 "MSL", -2004 "NOTAM")
//  20 int32 first boundary segment (1-based record in the segment file)
//  24 int16 number of boundary segments
//  26 1 byte airspace type: special use 'R' restricted, 'M' MOA, 'P'
//     prohibited, 'W' warning, 'A' alert; controlled 'T' TCA, 'C' ARSA
//  27 23 bytes label (up to 22 characters, NUL-terminated)
struct AirspaceHeader {
    int32_t south_lat_code = 0;
    int32_t north_lat_code = 0;
    int32_t east_lon_code = 0;
    int32_t west_lon_code = 0;
    int16_t lower_limit = 0;
    int16_t upper_limit = 0;
    int32_t first_segment = 0;
    int16_t segment_count = 0;
    char type = 'R';
    std::string label;
};
inline constexpr FileLayout kSuaHeaderFile{"HEADER.DAT", 2, 50, false, 0};
inline constexpr FileLayout kControlledHeaderFile{"cHEADER.DAT", 2, 50, false, 0};
inline constexpr int16_t kLimitNotSpecified = -2000;
inline constexpr int16_t kLimitUnlimited = -2001;
inline constexpr int16_t kLimitGround = -2002;
inline constexpr int16_t kLimitMsl = -2003;
inline constexpr int16_t kLimitByNotam = -2004;
AirspaceHeader decodeAirspaceHeader(ByteReader& r);
void encodeAirspaceHeader(ByteWriter& w, const AirspaceHeader& h);

// ---- SEGMENT.DAT / cSEGMENT.DAT: boundary segments, 2-byte header (not
// interpreted), 20-byte records; an airspace's segments are consecutive and
// run around its boundary in order.
//   0 1 byte type: 'L' straight line from this point to the next segment's
//     point; 'C' a whole circle centred on point, through `other`; 'A' a
//     clockwise and 'B' an anticlockwise arc from point to the next
//     segment's point, centred on `other`
//   1 1 byte not used
//   2 int32 point latitude code     6 int32 point longitude code
//  10 int32 other latitude code    14 int32 other longitude code
//  18 2 bytes not used
struct AirspaceSegment {
    char type = 'L';
    GeoPosition point;
    GeoPosition other;            // circle boundary point or arc centre; zeros for lines
};
inline constexpr FileLayout kSuaSegmentFile{"SEGMENT.DAT", 2, 20, false, -1};
inline constexpr FileLayout kControlledSegmentFile{"cSEGMENT.DAT", 2, 20, false, -1};
AirspaceSegment decodeAirspaceSegment(ByteReader& r);
void encodeAirspaceSegment(ByteWriter& w, const AirspaceSegment& s);

}  // namespace cw::navdb
