#include "navdb/records.h"

#include <vector>

#include "navdb/record_io.h"

namespace cw::navdb {

using namespace detail;

void unscrambleRecord(std::span<uint8_t> bytes) {
    for (auto& b : bytes) b ^= kScrambleByte;
}

void encodeFileHeader(ByteWriter& w, const FileLayout& layout, uint16_t header) {
    if (layout.header_bytes == 2) w.u16(header);
}

AptRecord decodeAptRecord(ByteReader& outer) {
    RecordIn in(outer, kAptFile);
    ByteReader& r = in.reader();
    AptRecord a;
    a.position = position(r);
    a.ident = r.text(5);
    a.var_text = r.text(5);
    a.longest_rwy_hundreds_ft = r.i16();
    a.ifr_flag = ch(r);
    r.skip(1);
    a.elev_ft = r.i16();
    r.skip(10);
    a.name_entry = r.u16();
    a.city_entry = r.u16();
    a.state = code(r, 3, 2);
    a.country = code(r, 4, 3);
    r.skip(1);
    a.fuel_bits = r.u16();
    a.oxygen_bits = r.u16();
    a.repair_bits = r.u16();
    a.fee_flag = ch(r);
    r.skip(1);
    a.pattern_height_ft = r.i16();
    r.skip(3);
    a.surface = ch(r);
    a.public_flag = ch(r);
    r.skip(5);
    a.comm_record = r.i32();
    a.runway_record = r.i32();
    return a;
}

void encodeAptRecord(ByteWriter& out, const AptRecord& a) {
    RecordOut rec(kAptFile);
    ByteWriter& w = rec.writer();
    position(w, a.position);
    w.text(a.ident.substr(0, 4), 5);
    w.text(a.var_text.substr(0, 4), 5);
    w.i16(a.longest_rwy_hundreds_ft);
    ch(w, a.ifr_flag);
    w.zeros(1);
    w.i16(a.elev_ft);
    w.zeros(10);
    w.u16(a.name_entry);
    w.u16(a.city_entry);
    w.text(a.state.substr(0, 2), 3);
    w.text(a.country.substr(0, 3), 4);
    w.zeros(1);
    w.u16(a.fuel_bits);
    w.u16(a.oxygen_bits);
    w.u16(a.repair_bits);
    ch(w, a.fee_flag);
    w.zeros(1);
    w.i16(a.pattern_height_ft);
    w.zeros(3);
    ch(w, a.surface);
    ch(w, a.public_flag);
    w.zeros(5);
    w.i32(a.comm_record);
    w.i32(a.runway_record);
    rec.finish(out);
}

NamesEntry decodeNamesEntry(ByteReader& outer) {
    RecordIn in(outer, kNamesFile);
    ByteReader& r = in.reader();
    NamesEntry e;
    e.name = trimBlanks(r.text(20));
    e.apt_record = r.u16();
    return e;
}

void encodeNamesEntry(ByteWriter& out, const NamesEntry& e) {
    RecordOut rec(kNamesFile);
    ByteWriter& w = rec.writer();
    w.text(e.name, 20, ' ');
    w.u16(e.apt_record);
    rec.finish(out);
}

VhfRecord decodeVhfRecord(ByteReader& outer) {
    RecordIn in(outer, kVhfFile);
    ByteReader& r = in.reader();
    VhfRecord v;
    v.position = position(r);
    v.ident = r.text(4);
    v.freq_digits = r.text(5);
    r.skip(1);
    v.facility = ch(r);
    r.skip(1);
    v.nav_class = ch(r);
    r.skip(1);
    v.var_text = r.text(12);
    v.state = code(r, 3, 2);
    v.country = code(r, 4, 3);
    return v;
}

void encodeVhfRecord(ByteWriter& out, const VhfRecord& v) {
    RecordOut rec(kVhfFile);
    ByteWriter& w = rec.writer();
    position(w, v.position);
    w.text(v.ident.substr(0, 3), 4);
    w.text(v.freq_digits, 5);
    w.zeros(1);
    ch(w, v.facility);
    w.zeros(1);
    ch(w, v.nav_class);
    w.zeros(1);
    w.text(v.var_text.substr(0, 11), 12);
    w.text(v.state.substr(0, 2), 3);
    w.text(v.country.substr(0, 3), 4);
    rec.finish(out);
}

IndexEntry decodeIndexEntry(ByteReader& outer) {
    RecordIn in(outer, kNameVhfFile);
    ByteReader& r = in.reader();
    IndexEntry e;
    e.ident = trimBlanks(r.text(5));
    r.skip(1);
    e.record = r.u16();
    return e;
}

void encodeIndexEntry(ByteWriter& out, const IndexEntry& e) {
    RecordOut rec(kNameVhfFile);
    ByteWriter& w = rec.writer();
    w.text(e.ident, 5, ' ');
    w.zeros(1);
    w.u16(e.record);
    rec.finish(out);
}

NdbRecord decodeNdbRecord(ByteReader& outer) {
    RecordIn in(outer, kNdbFile);
    ByteReader& r = in.reader();
    NdbRecord n;
    n.ident = r.text(4);
    n.freq_khz = r.i16();
    n.position = position(r);
    n.var_tenths_west = r.i16();
    r.skip(4);
    n.state = code(r, 3, 2);
    n.country = code(r, 4, 3);
    return n;
}

void encodeNdbRecord(ByteWriter& out, const NdbRecord& n) {
    RecordOut rec(kNdbFile);
    ByteWriter& w = rec.writer();
    w.text(n.ident.substr(0, 3), 4);
    w.i16(n.freq_khz);
    position(w, n.position);
    w.i16(n.var_tenths_west);
    w.zeros(4);
    w.text(n.state.substr(0, 2), 3);
    w.text(n.country.substr(0, 3), 4);
    rec.finish(out);
}

EwpRecord decodeEwpRecord(ByteReader& outer) {
    RecordIn in(outer, kEwpFile);
    ByteReader& r = in.reader();
    EwpRecord e;
    e.ident = r.text(6);
    e.position = position(r);
    e.var_tenths_west = r.i16();
    e.airway_point = r.u16();
    return e;
}

void encodeEwpRecord(ByteWriter& out, const EwpRecord& e) {
    RecordOut rec(kEwpFile);
    ByteWriter& w = rec.writer();
    w.text(e.ident.substr(0, 5), 6);
    position(w, e.position);
    w.i16(e.var_tenths_west);
    w.u16(e.airway_point);
    rec.finish(out);
}

CityRecord decodeCityRecord(ByteReader& outer) {
    RecordIn in(outer, kCityFile);
    ByteReader& r = in.reader();
    CityRecord c;
    c.name = r.text(16);
    c.position = position(r);
    return c;
}

void encodeCityRecord(ByteWriter& out, const CityRecord& c) {
    RecordOut rec(kCityFile);
    ByteWriter& w = rec.writer();
    w.text(c.name, 16);
    position(w, c.position);
    rec.finish(out);
}

RunwayRecord decodeRunwayRecord(ByteReader& outer) {
    RecordIn in(outer, kRunwayFile);
    ByteReader& r = in.reader();
    RunwayRecord rw;
    rw.end1_lat_micro = r.i32();
    rw.end1_lon_micro_east = r.i32();
    rw.end2_lat_micro = r.i32();
    rw.end2_lon_micro_east = r.i32();
    rw.designator = r.text(4);
    rw.width_ft = r.i16();
    return rw;
}

void encodeRunwayRecord(ByteWriter& out, const RunwayRecord& rw) {
    RecordOut rec(kRunwayFile);
    ByteWriter& w = rec.writer();
    w.i32(rw.end1_lat_micro);
    w.i32(rw.end1_lon_micro_east);
    w.i32(rw.end2_lat_micro);
    w.i32(rw.end2_lon_micro_east);
    w.text(rw.designator.substr(0, 3), 4);
    w.i16(rw.width_ft);
    rec.finish(out);
}

CommRecord decodeCommRecord(ByteReader& outer) {
    RecordIn in(outer, kCommFile);
    ByteReader& r = in.reader();
    CommRecord c;
    c.type = r.text(3);
    r.skip(3);
    c.freq_whole = r.text(3);
    c.freq_fraction = r.text(2);
    c.freq_thousandths = r.text(1);
    if (c.freq_thousandths.size() == 1 && (c.freq_thousandths[0] < '0' || c.freq_thousandths[0] > '9'))
        c.freq_thousandths.clear();
    r.skip(2);
    c.description = trimBlanks(r.text(31));
    c.airport_ident = r.text(5);
    c.sector_start = r.text(3);
    c.sector_end = r.text(3);
    return c;
}

void encodeCommRecord(ByteWriter& out, const CommRecord& c) {
    RecordOut rec(kCommFile);
    ByteWriter& w = rec.writer();
    w.text(c.type, 3);
    w.zeros(3);
    w.text(c.freq_whole, 3);
    w.text(c.freq_fraction, 2);
    w.text(c.freq_thousandths.substr(0, 1), 1);
    w.zeros(2);
    w.text(c.description, 31, ' ');
    w.text(c.airport_ident, 5);
    // A frequency without sectors keeps three blanks in both bearings.
    w.text(c.sector_start, 3, ' ');
    w.text(c.sector_end, 3, ' ');
    rec.finish(out);
}

PackedPosition decodePackedPosition(ByteReader& r) {
    PackedPosition p;
    p.lat_hemisphere = r.u8();
    p.lon_hemisphere = r.u8();
    p.lat_deg = r.u8();
    p.lat_hundredths = r.u8();
    p.lon_deg = r.u8();
    p.lon_hundredths = r.u8();
    p.lat_min = r.i8();
    p.lon_min = r.i8();
    return p;
}

void encodePackedPosition(ByteWriter& w, const PackedPosition& p) {
    w.u8(p.lat_hemisphere);
    w.u8(p.lon_hemisphere);
    w.u8(p.lat_deg);
    w.u8(p.lat_hundredths);
    w.u8(p.lon_deg);
    w.u8(p.lon_hundredths);
    w.i8(p.lat_min);
    w.i8(p.lon_min);
}

UserRecord decodeUserRecord(ByteReader& outer) {
    RecordIn in(outer, kUserFile);
    ByteReader& r = in.reader();
    UserRecord u;
    u.name = r.text(20).substr(0, 19);
    u.position = decodePackedPosition(r);
    u.freq_hundredths = r.i16();
    u.elev_ft = r.i16();
    u.ident = r.text(6).substr(0, 5);
    u.rwy_length_ft = r.i16();
    u.var_deg_west = r.i16();
    u.comments = r.text(30);
    return u;
}

void encodeUserRecord(ByteWriter& out, const UserRecord& u) {
    RecordOut rec(kUserFile);
    ByteWriter& w = rec.writer();
    w.text(u.name.substr(0, 19), 20);
    encodePackedPosition(w, u.position);
    w.i16(u.freq_hundredths);
    w.i16(u.elev_ft);
    w.text(u.ident.substr(0, 5), 6);
    w.i16(u.rwy_length_ft);
    w.i16(u.var_deg_west);
    w.text(u.comments, 30);
    rec.finish(out);
}

int16_t decodeMagvarValue(ByteReader& outer) {
    RecordIn in(outer, kMagvarFile);
    return in.reader().i16();
}

void encodeMagvarValue(ByteWriter& out, int16_t var_deg_west) {
    RecordOut rec(kMagvarFile);
    rec.writer().i16(var_deg_west);
    rec.finish(out);
}

}  // namespace cw::navdb
