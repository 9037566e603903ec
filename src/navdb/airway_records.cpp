#include "navdb/airway_records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "navdb/record_io.h"

namespace cw::navdb {

using namespace detail;

AirwaySegment decodeAirwaySegment(ByteReader& outer) {
    RecordIn in(outer, kAirwaySegmentFile);
    ByteReader& r = in.reader();
    AirwaySegment s;
    r.skip(2);
    s.start = position(r);
    s.end = position(r);
    s.start_point = r.i16();
    s.end_point = r.i16();
    s.class_bits = r.i16();
    return s;
}

namespace {

int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
int16_t le16(const uint8_t* p) { return static_cast<int16_t>(uint16_t{p[0]} | uint16_t{p[1]} << 8); }

}  // namespace

void decodeAirwaySegments(std::span<const uint8_t> records, std::vector<AirwaySegment>& out) {
    static_assert(kAirwaySegmentFile.record_bytes == 24 && !kAirwaySegmentFile.scrambled);
    const size_t n = records.size() / kAirwaySegmentFile.record_bytes;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = records.data() + i * kAirwaySegmentFile.record_bytes;
        AirwaySegment& s = out.emplace_back();
        s.start = {le32(p + 2), le32(p + 6)};
        s.end = {le32(p + 10), le32(p + 14)};
        s.start_point = le16(p + 18);
        s.end_point = le16(p + 20);
        s.class_bits = le16(p + 22);
    }
}

void encodeAirwaySegment(ByteWriter& out, const AirwaySegment& s) {
    RecordOut rec(kAirwaySegmentFile);
    ByteWriter& w = rec.writer();
    w.zeros(2);
    position(w, s.start);
    position(w, s.end);
    w.i16(s.start_point);
    w.i16(s.end_point);
    w.i16(s.class_bits);
    rec.finish(out);
}

void decodeAirwayPoints(std::span<const uint8_t> records, std::vector<GeoPosition>& out) {
    static_assert(kAirwayPointFile.record_bytes == 8 && !kAirwayPointFile.scrambled);
    const size_t n = records.size() / kAirwayPointFile.record_bytes;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = records.data() + i * kAirwayPointFile.record_bytes;
        out.push_back({le32(p), le32(p + 4)});
    }
}

GeoPosition decodeAirwayPoint(ByteReader& outer) {
    RecordIn in(outer, kAirwayPointFile);
    return position(in.reader());
}

void encodeAirwayPoint(ByteWriter& out, const GeoPosition& p) {
    RecordOut rec(kAirwayPointFile);
    position(rec.writer(), p);
    rec.finish(out);
}

AirwayName decodeAirwayName(ByteReader& outer) {
    RecordIn in(outer, kAirwayNameFile);
    ByteReader& r = in.reader();
    AirwayName n;
    n.from_ident = trimBlanks(r.text(5));
    n.to_ident = trimBlanks(r.text(5));
    n.airway = trimBlanks(r.text(5));
    r.skip(1);
    n.mea_hundreds_ft = r.i16();
    n.class_bits = r.i16();
    return n;
}

void encodeAirwayName(ByteWriter& out, const AirwayName& n) {
    RecordOut rec(kAirwayNameFile);
    ByteWriter& w = rec.writer();
    w.text(n.from_ident, 5, ' ');
    w.text(n.to_ident, 5, ' ');
    w.text(n.airway, 5, ' ');
    w.zeros(1);
    w.i16(n.mea_hundreds_ft);
    w.i16(n.class_bits);
    rec.finish(out);
}

AirwaySegmentEntry decodeAirwaySegmentEntry(ByteReader& outer) {
    RecordIn in(outer, kMeaTableFile);
    ByteReader& r = in.reader();
    AirwaySegmentEntry e;
    e.from_ident = trimBlanks(r.text(5));
    e.to_ident = trimBlanks(r.text(5));
    e.airway = trimBlanks(r.text(5));
    // The MEA is decimal digits; anything else in the field ends the number.
    std::string digits = r.text(5);
    e.mea_ft = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    return e;
}

void encodeAirwaySegmentEntry(ByteWriter& out, const AirwaySegmentEntry& e) {
    RecordOut rec(kMeaTableFile);
    ByteWriter& w = rec.writer();
    w.text(e.from_ident, 5, ' ');
    w.text(e.to_ident, 5, ' ');
    w.text(e.airway, 5, ' ');
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(std::clamp(e.mea_ft, 0, 99999)));
    w.text(digits, 5);
    w.text("\r\n", 2);
    rec.finish(out);
}

}  // namespace cw::navdb
