#include "navdb/chart_records.h"

#include "navdb/record_io.h"

namespace cw::navdb {

using namespace detail;

GeoSegment decodeGeoSegment(ByteReader& outer) {
    RecordIn in(outer, kWorld1File);
    ByteReader& r = in.reader();
    GeoSegment s;
    s.feature_code = r.i16();
    s.first = position(r);
    s.second = position(r);
    return s;
}

void encodeGeoSegment(ByteWriter& out, const GeoSegment& s) {
    RecordOut rec(kWorld1File);
    ByteWriter& w = rec.writer();
    w.i16(s.feature_code);
    position(w, s.first);
    position(w, s.second);
    rec.finish(out);
}

AirspaceHeader decodeAirspaceHeader(ByteReader& outer) {
    RecordIn in(outer, kSuaHeaderFile);
    ByteReader& r = in.reader();
    AirspaceHeader h;
    h.south_lat_code = r.i32();
    h.north_lat_code = r.i32();
    h.east_lon_code = r.i32();
    h.west_lon_code = r.i32();
    h.lower_limit = r.i16();
    h.upper_limit = r.i16();
    h.first_segment = r.i32();
    h.segment_count = r.i16();
    h.type = ch(r);
    h.label = r.text(23);
    return h;
}

void encodeAirspaceHeader(ByteWriter& out, const AirspaceHeader& h) {
    RecordOut rec(kSuaHeaderFile);
    ByteWriter& w = rec.writer();
    w.i32(h.south_lat_code);
    w.i32(h.north_lat_code);
    w.i32(h.east_lon_code);
    w.i32(h.west_lon_code);
    w.i16(h.lower_limit);
    w.i16(h.upper_limit);
    w.i32(h.first_segment);
    w.i16(h.segment_count);
    ch(w, h.type);
    w.text(h.label.substr(0, 22), 23);
    rec.finish(out);
}

AirspaceSegment decodeAirspaceSegment(ByteReader& outer) {
    RecordIn in(outer, kSuaSegmentFile);
    ByteReader& r = in.reader();
    AirspaceSegment s;
    s.type = ch(r);
    r.skip(1);
    s.point = position(r);
    s.other = position(r);
    return s;
}

void encodeAirspaceSegment(ByteWriter& out, const AirspaceSegment& s) {
    RecordOut rec(kSuaSegmentFile);
    ByteWriter& w = rec.writer();
    ch(w, s.type);
    w.zeros(1);
    position(w, s.point);
    position(w, s.other);
    rec.finish(out);
}

}  // namespace cw::navdb
