// Every record layout round-trips through its encoder and decoder, writes
// exactly its record size, stores scrambled files scrambled, and a short
// record is reported rather than read past.
#include <gtest/gtest.h>

#include "byte_at.h"
#include <climits>
#include <functional>

#include "navdb/airway_records.h"
#include "navdb/chart_records.h"
#include "navdb/records.h"

using namespace cw::navdb;

namespace {

struct LayoutCase {
    const FileLayout* layout;
    std::function<void(ByteWriter&)> encode;
    std::function<bool(ByteReader&)> decodeMatches;
};

AptRecord sampleApt() {
    AptRecord a;
    a.position = {127654, 302123};
    a.ident = "KSFO";
    a.var_text = "E17";
    a.longest_rwy_hundreds_ft = 117;
    a.ifr_flag = 'Y';
    a.elev_ft = -11;
    a.name_entry = 65535;
    a.city_entry = 4;
    a.state = "CA";
    a.country = "USA";
    a.fuel_bits = 0x0188;
    a.oxygen_bits = 3;
    a.repair_bits = 15;
    a.fee_flag = 'Y';
    a.pattern_height_ft = 1000;
    a.surface = '1';
    a.public_flag = 'Y';
    a.comm_record = 70000;
    a.runway_record = 12;
    return a;
}

bool sameApt(const AptRecord& x, const AptRecord& y) {
    return x.position == y.position && x.ident == y.ident && x.var_text == y.var_text &&
           x.longest_rwy_hundreds_ft == y.longest_rwy_hundreds_ft && x.ifr_flag == y.ifr_flag &&
           x.elev_ft == y.elev_ft && x.name_entry == y.name_entry && x.city_entry == y.city_entry &&
           x.state == y.state && x.country == y.country && x.fuel_bits == y.fuel_bits &&
           x.oxygen_bits == y.oxygen_bits && x.repair_bits == y.repair_bits && x.fee_flag == y.fee_flag &&
           x.pattern_height_ft == y.pattern_height_ft && x.surface == y.surface &&
           x.public_flag == y.public_flag && x.comm_record == y.comm_record &&
           x.runway_record == y.runway_record;
}

std::vector<LayoutCase> cases() {
    std::vector<LayoutCase> c;
    c.push_back({&kAptFile, [](ByteWriter& w) { encodeAptRecord(w, sampleApt()); },
                 [](ByteReader& r) { return sameApt(decodeAptRecord(r), sampleApt()); }});
    c.push_back({&kNamesFile, [](ByteWriter& w) { encodeNamesEntry(w, {"SAN FRANCISCO INTERN", 7}); },
                 [](ByteReader& r) {
                     auto e = decodeNamesEntry(r);
                     return e.name == "SAN FRANCISCO INTERN" && e.apt_record == 7;
                 }});
    c.push_back({&kVhfFile,
                 [](ByteWriter& w) {
                     encodeVhfRecord(w, {{90001, 179999}, "SFO", "11580", 'V', 'H', "E17", "CA", "USA"});
                 },
                 [](ByteReader& r) {
                     auto v = decodeVhfRecord(r);
                     return v.position == GeoPosition{90001, 179999} && v.ident == "SFO" &&
                            v.freq_digits == "11580" && v.facility == 'V' && v.nav_class == 'H' &&
                            v.var_text == "E17" && v.state == "CA" && v.country == "USA";
                 }});
    c.push_back({&kNameVhfFile, [](ByteWriter& w) { encodeIndexEntry(w, {"SFO", 65000}); },
                 [](ByteReader& r) {
                     auto e = decodeIndexEntry(r);
                     return e.ident == "SFO" && e.record == 65000;
                 }});
    c.push_back({&kNdbFile,
                 [](ByteWriter& w) { encodeNdbRecord(w, {"OA", 375, {127000, 302000}, -172, "CA", "USA"}); },
                 [](ByteReader& r) {
                     auto n = decodeNdbRecord(r);
                     return n.ident == "OA" && n.freq_khz == 375 && n.position == GeoPosition{127000, 302000} &&
                            n.var_tenths_west == -172 && n.state == "CA" && n.country == "USA";
                 }});
    c.push_back({&kEwpFile, [](ByteWriter& w) { encodeEwpRecord(w, {"ARCHI", {127500, 302500}, 165, 4321}); },
                 [](ByteReader& r) {
                     auto e = decodeEwpRecord(r);
                     return e.ident == "ARCHI" && e.position == GeoPosition{127500, 302500} &&
                            e.var_tenths_west == 165 && e.airway_point == 4321;
                 }});
    c.push_back({&kCityFile, [](ByteWriter& w) { encodeCityRecord(w, {"SAN FRANCISCO", {127770, 302420}}); },
                 [](ByteReader& r) {
                     auto e = decodeCityRecord(r);
                     return e.name == "SAN FRANCISCO" && e.position == GeoPosition{127770, 302420};
                 }});
    c.push_back({&kRunwayFile,
                 [](ByteWriter& w) { encodeRunwayRecord(w, {37611000, -122358000, 37628000, -122393000, "10L", 200}); },
                 [](ByteReader& r) {
                     auto e = decodeRunwayRecord(r);
                     return e.end1_lat_micro == 37611000 && e.end1_lon_micro_east == -122358000 &&
                            e.end2_lat_micro == 37628000 && e.end2_lon_micro_east == -122393000 &&
                            e.designator == "10L" && e.width_ft == 200;
                 }});
    c.push_back({&kCommFile,
                 [](ByteWriter& w) {
                     encodeCommRecord(w, {"TWR", "120", "50", "SAN FRANCISCO", "KSFO", "090", "270"});
                 },
                 [](ByteReader& r) {
                     auto e = decodeCommRecord(r);
                     return e.type == "TWR" && e.freq_whole == "120" && e.freq_fraction == "50" &&
                            e.description == "SAN FRANCISCO" && e.airport_ident == "KSFO" &&
                            e.sector_start == "090" && e.sector_end == "270";
                 }});
    c.push_back({&kUserFile,
                 [](ByteWriter& w) {
                     encodeUserRecord(w, {"MY FARM STRIP 12345", {1, 0, 43, 10, 128, 30, 21, 45}, 12300, 850,
                                          "U12", 2100, -5, std::string(30, 'c')});
                 },
                 [](ByteReader& r) {
                     auto u = decodeUserRecord(r);
                     const auto& p = u.position;
                     return u.name == "MY FARM STRIP 12345" && p.lat_hemisphere == 1 && p.lon_hemisphere == 0 &&
                            p.lat_deg == 43 && p.lat_hundredths == 10 && p.lon_deg == 128 &&
                            p.lon_hundredths == 30 && p.lat_min == 21 && p.lon_min == 45 &&
                            u.freq_hundredths == 12300 && u.elev_ft == 850 && u.ident == "U12" &&
                            u.rwy_length_ft == 2100 && u.var_deg_west == -5 && u.comments == std::string(30, 'c');
                 }});
    c.push_back({&kMagvarFile, [](ByteWriter& w) { encodeMagvarValue(w, -17); },
                 [](ByteReader& r) { return decodeMagvarValue(r) == -17; }});
    c.push_back({&kAirwaySegmentFile,
                 [](ByteWriter& w) { encodeAirwaySegment(w, {{1, 2}, {3, 4}, 10, 11, 8}); },
                 [](ByteReader& r) {
                     auto s = decodeAirwaySegment(r);
                     return s.start == GeoPosition{1, 2} && s.end == GeoPosition{3, 4} && s.start_point == 10 &&
                            s.end_point == 11 && s.class_bits == 8;
                 }});
    c.push_back({&kAirwayPointFile, [](ByteWriter& w) { encodeAirwayPoint(w, {5, 6}); },
                 [](ByteReader& r) { return decodeAirwayPoint(r) == GeoPosition{5, 6}; }});
    c.push_back({&kAirwayNameFile, [](ByteWriter& w) { encodeAirwayName(w, {"SFO", "OAK", "V334", 45, 2}); },
                 [](ByteReader& r) {
                     auto n = decodeAirwayName(r);
                     return n.from_ident == "SFO" && n.to_ident == "OAK" && n.airway == "V334" &&
                            n.mea_hundreds_ft == 45 && n.class_bits == 2;
                 }});
    c.push_back({&kMeaTableFile, [](ByteWriter& w) { encodeAirwaySegmentEntry(w, {"SFO", "OAK", "V334", 4500}); },
                 [](ByteReader& r) {
                     auto e = decodeAirwaySegmentEntry(r);
                     return e.from_ident == "SFO" && e.to_ident == "OAK" && e.airway == "V334" && e.mea_ft == 4500;
                 }});
    c.push_back({&kWorld1File, [](ByteWriter& w) { encodeGeoSegment(w, {6001, {1, 2}, {3, 4}}); },
                 [](ByteReader& r) {
                     auto s = decodeGeoSegment(r);
                     return s.feature_code == 6001 && s.first == GeoPosition{1, 2} && s.second == GeoPosition{3, 4};
                 }});
    c.push_back({&kSuaHeaderFile,
                 [](ByteWriter& w) {
                     encodeAirspaceHeader(w, {1, 2, 3, 4, kLimitGround, 180, 77, 9, 'M', "SAN JOAQUIN MOA"});
                 },
                 [](ByteReader& r) {
                     auto h = decodeAirspaceHeader(r);
                     return h.south_lat_code == 1 && h.north_lat_code == 2 && h.east_lon_code == 3 &&
                            h.west_lon_code == 4 && h.lower_limit == kLimitGround && h.upper_limit == 180 &&
                            h.first_segment == 77 && h.segment_count == 9 && h.type == 'M' &&
                            h.label == "SAN JOAQUIN MOA";
                 }});
    c.push_back({&kSuaSegmentFile, [](ByteWriter& w) { encodeAirspaceSegment(w, {'C', {1, 2}, {3, 4}}); },
                 [](ByteReader& r) {
                     auto s = decodeAirspaceSegment(r);
                     return s.type == 'C' && s.point == GeoPosition{1, 2} && s.other == GeoPosition{3, 4};
                 }});
    return c;
}

}  // namespace

TEST(Records, RoundTripAtExactSizeAndShortRecordsAreReported) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(std::string(c.layout->name));
        ByteWriter w;
        c.encode(w);
        ASSERT_EQ(w.size(), c.layout->record_bytes);
        ByteReader r(w.data());
        EXPECT_TRUE(c.decodeMatches(r));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.remaining(), 0u);

        std::vector<uint8_t> shortRecord(w.data().begin(), w.data().end() - 1);
        ByteReader rs(shortRecord);
        c.decodeMatches(rs);
        EXPECT_FALSE(rs.ok());
    }
}

TEST(Records, ScrambledFilesStoreEveryByteXoredAndIndexKeysBlankPadded) {
    ByteWriter w;
    encodeIndexEntry(w, {"SFO", 0x0102});
    const std::vector<uint8_t> plain = {'S', 'F', 'O', ' ', ' ', 0, 0x02, 0x01};
    ASSERT_EQ(w.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(w.data()[i], plain[i] ^ kScrambleByte) << i;

    // NAMES.DAT is stored as it stands; a 20-character name fills its field.
    ByteWriter n;
    encodeNamesEntry(n, {"ABC", 1});
    EXPECT_EQ(std::string(n.data().begin(), n.data().begin() + 20), "ABC" + std::string(17, ' '));

    // Headers are never scrambled.
    ByteWriter h;
    encodeFileHeader(h, kAptFile, 41);
    encodeFileHeader(h, kNameVhfFile, 41);
    EXPECT_EQ(h.data(), (std::vector<uint8_t>{41, 0}));
}

TEST(Records, MeaTableLinesArePlainText) {
    ByteWriter w;
    encodeAirwaySegmentEntry(w, {"SFO", "OAK", "V334", 4500});
    EXPECT_EQ(std::string(w.data().begin(), w.data().end()), "SFO  OAK  V334 04500\r\n");
}

namespace {

// A record's bytes as plain bytes (unscrambled when its file is scrambled).
std::vector<uint8_t> plainBytes(const FileLayout& layout, const std::function<void(ByteWriter&)>& encode) {
    ByteWriter w;
    encode(w);
    std::vector<uint8_t> b = w.data();
    if (layout.scrambled) unscrambleRecord(b);
    return b;
}
using cw::test::i16At;
using cw::test::i32At;
using cw::test::textAt;

}  // namespace

// The fields lie at the offsets other programs' files use, not merely where
// our own decoder looks for them.
TEST(Records, FieldsLieAtTheirFileOffsets) {
    auto a = plainBytes(kAptFile, [](ByteWriter& w) { encodeAptRecord(w, sampleApt()); });
    EXPECT_EQ(i32At(a, 0), 127654);
    EXPECT_EQ(i32At(a, 4), 302123);
    EXPECT_EQ(textAt(a, 8, 5), std::string("KSFO\0", 5));
    EXPECT_EQ(textAt(a, 13, 3), "E17");
    EXPECT_EQ(i16At(a, 18), 117);
    EXPECT_EQ(a[20], 'Y');
    EXPECT_EQ(i16At(a, 22), -11);
    EXPECT_EQ(static_cast<uint16_t>(i16At(a, 34)), 65535);
    EXPECT_EQ(i16At(a, 36), 4);
    EXPECT_EQ(textAt(a, 38, 3), std::string("CA\0", 3));
    EXPECT_EQ(textAt(a, 41, 4), std::string("USA\0", 4));
    EXPECT_EQ(i16At(a, 46), 0x0188);
    EXPECT_EQ(i16At(a, 48), 3);
    EXPECT_EQ(i16At(a, 50), 15);
    EXPECT_EQ(a[52], 'Y');
    EXPECT_EQ(i16At(a, 54), 1000);
    EXPECT_EQ(a[59], '1');
    EXPECT_EQ(a[60], 'Y');
    EXPECT_EQ(i32At(a, 66), 70000);
    EXPECT_EQ(i32At(a, 70), 12);

    auto v = plainBytes(kVhfFile, [](ByteWriter& w) {
        encodeVhfRecord(w, {{90001, 179999}, "SFO", "11580", 'V', 'H', "E17", "CA", "USA"});
    });
    EXPECT_EQ(i32At(v, 0), 90001);
    EXPECT_EQ(i32At(v, 4), 179999);
    EXPECT_EQ(textAt(v, 8, 3), "SFO");
    EXPECT_EQ(textAt(v, 12, 5), "11580");
    EXPECT_EQ(v[18], 'V');
    EXPECT_EQ(v[20], 'H');
    EXPECT_EQ(textAt(v, 22, 4), std::string("E17\0", 4));
    EXPECT_EQ(textAt(v, 34, 2), "CA");
    EXPECT_EQ(textAt(v, 37, 3), "USA");

    auto n = plainBytes(kNdbFile,
                        [](ByteWriter& w) { encodeNdbRecord(w, {"OA", 375, {127000, 302000}, -172, "CA", "USA"}); });
    EXPECT_EQ(textAt(n, 0, 3), std::string("OA\0", 3));
    EXPECT_EQ(i16At(n, 4), 375);
    EXPECT_EQ(i32At(n, 6), 127000);
    EXPECT_EQ(i32At(n, 10), 302000);
    EXPECT_EQ(i16At(n, 14), -172);
    EXPECT_EQ(textAt(n, 20, 2), "CA");
    EXPECT_EQ(textAt(n, 23, 3), "USA");

    auto e = plainBytes(kEwpFile, [](ByteWriter& w) { encodeEwpRecord(w, {"ARCHI", {127500, 302500}, 165, 4321}); });
    EXPECT_EQ(textAt(e, 0, 6), std::string("ARCHI\0", 6));
    EXPECT_EQ(i32At(e, 6), 127500);
    EXPECT_EQ(i32At(e, 10), 302500);
    EXPECT_EQ(i16At(e, 14), 165);
    EXPECT_EQ(i16At(e, 16), 4321);

    auto c = plainBytes(kCityFile, [](ByteWriter& w) { encodeCityRecord(w, {"SAN FRANCISCO", {127770, 302420}}); });
    EXPECT_EQ(textAt(c, 0, 13), "SAN FRANCISCO");
    EXPECT_EQ(i32At(c, 16), 127770);
    EXPECT_EQ(i32At(c, 20), 302420);

    auto m = plainBytes(kCommFile, [](ByteWriter& w) {
        encodeCommRecord(w, {"TWR", "120", "50", "SAN FRANCISCO", "KSFO", "", ""});
    });
    EXPECT_EQ(textAt(m, 0, 3), "TWR");
    EXPECT_EQ(textAt(m, 6, 5), "12050");
    EXPECT_EQ(textAt(m, 14, 31), "SAN FRANCISCO" + std::string(18, ' '));
    EXPECT_EQ(textAt(m, 45, 4), "KSFO");
    EXPECT_EQ(textAt(m, 50, 6), "      ");  // not sectorized: blanks in both bearings

    auto u = plainBytes(kUserFile, [](ByteWriter& w) {
        encodeUserRecord(w, {"FARM", {0, 1, 43, 10, 128, 30, 21, -5}, 0, 0, "U12", 0, 0, ""});
    });
    EXPECT_EQ(textAt(u, 0, 4), "FARM");
    EXPECT_EQ(textAt(u, 20, 8), std::string("\0\1\53\12\200\36\25\373", 8));
    EXPECT_EQ(textAt(u, 32, 3), "U12");

    auto s = plainBytes(kAirwaySegmentFile, [](ByteWriter& w) { encodeAirwaySegment(w, {{1, 2}, {3, 4}, 10, 11, 8}); });
    EXPECT_EQ(i32At(s, 2), 1);
    EXPECT_EQ(i32At(s, 14), 4);
    EXPECT_EQ(i16At(s, 18), 10);
    EXPECT_EQ(i16At(s, 20), 11);
    EXPECT_EQ(i16At(s, 22), 8);

    auto an = plainBytes(kAirwayNameFile, [](ByteWriter& w) { encodeAirwayName(w, {"SFO", "OAK", "V334", 45, 2}); });
    EXPECT_EQ(textAt(an, 0, 15), "SFO  OAK  V334 ");
    EXPECT_EQ(i16At(an, 16), 45);
    EXPECT_EQ(i16At(an, 18), 2);

    auto g = plainBytes(kWorld1File, [](ByteWriter& w) { encodeGeoSegment(w, {6001, {1, 2}, {3, 4}}); });
    EXPECT_EQ(i16At(g, 0), 6001);
    EXPECT_EQ(i32At(g, 2), 1);
    EXPECT_EQ(i32At(g, 14), 4);
}

// The graph load decodes NEW_W.DAT and NEW_PT.DAT in one pass each: the same
// fields as the record decoders, negative values and every byte position
// included, and a partial last record left out.
TEST(Records, AirwayGraphFilesDecodeInOnePass) {
    const std::vector<AirwaySegment> segs = {{{1, 2}, {3, 4}, 10, 11, 8},
                                             {{-5, 0x12345678}, {INT32_MIN, INT32_MAX}, -1, 32767, -32768},
                                             {{0x7f00ff01, -0x01020304}, {90000, 180000}, 0x0102, 0x7ffe, 2}};
    ByteWriter w;
    for (const auto& s : segs) encodeAirwaySegment(w, s);
    std::vector<uint8_t> bytes = w.data();
    bytes.resize(bytes.size() + 7, 0xAB);  // a record cut short
    std::vector<AirwaySegment> whole;
    decodeAirwaySegments(bytes, whole);
    ASSERT_EQ(whole.size(), segs.size());
    for (size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(whole[i].start_point, segs[i].start_point) << i;
        EXPECT_EQ(whole[i].end_point, segs[i].end_point) << i;
        EXPECT_EQ(whole[i].class_bits, segs[i].class_bits) << i;
        EXPECT_EQ(whole[i].start, segs[i].start) << i;
        EXPECT_EQ(whole[i].end, segs[i].end) << i;
    }

    const std::vector<GeoPosition> pts = {{5, 6}, {-1, INT32_MIN}, {0x01020304, INT32_MAX}};
    ByteWriter pw;
    for (const auto& p : pts) encodeAirwayPoint(pw, p);
    std::vector<uint8_t> pbytes = pw.data();
    pbytes.push_back(1);
    std::vector<GeoPosition> decoded;
    decodeAirwayPoints(pbytes, decoded);
    EXPECT_EQ(decoded, pts);
}
