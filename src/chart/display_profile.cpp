/*
 * Builds the default display profiles, picks the one that fits a latitude span, and converts
 * profiles to and from their file records. forEachWord fixes the order of the first 22 words for
 * reading and writing alike, so both directions stay in step. decodePreferences accepts three
 * record layouts, while encodePreferences writes only the newest through writeProfile. The last
 * two functions translate hundreds of feet to and from text.
 */
#include "chart/display_profile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace cw::chart {

using platform::ByteReader;
using platform::ByteWriter;

namespace {

// Filled by position from the rows below, so the member order here and the row columns must change
// together.
struct DefaultRow {
    float threshold;
    int16_t vor[3], ndb[2], apt[3], intx[2], awy[3], flag28, geo, flag32, city[2], sua[2], flag42,
        suaLabel;
};

PreferenceTable buildDefaults() {
    static const DefaultRow rows[kProfileLevels] = {
        {20.0f, {1, 0, 1}, {0, 0}, {1, 0, 100}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {12.0f, {1, 0, 1}, {0, 0}, {1, 0, 50}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {7.0f, {1, 1, 1}, {1, 0}, {1, 0, 25}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {4.0f, {1, 1, 1}, {1, 0}, {1, 0, 0}, {0, 0}, {0, 0, 0}, 0, 1, 0, {1, 0}, {0, 0}, 0, 0},
        {2.0f, {1, 1, 3}, {1, 0}, {1, 0, 0}, {0, 0}, {1, 0, 0}, 0, 1, 1, {1, 1}, {1, 1}, 1, 1},
        {1.0f, {1, 1, 3}, {1, 1}, {1, 1, 0}, {1, 0}, {1, 0, 1}, 0, 1, 1, {1, 1}, {1, 1}, 1, 1},
        {0.5f, {1, 1, 3}, {1, 1}, {1, 1, 0}, {1, 1}, {1, 1, 1}, 1, 1, 1, {1, 1}, {1, 1}, 1, 1},
    };
    // Fields that no row sets keep their member defaults, such as 999 for meaUpper_100ft and 0 for
    // grid.
    PreferenceTable t;
    for (int i = 0; i < kProfileLevels; ++i) {
        const DefaultRow& d = rows[i];
        DisplayProfile& p = t[i];
        p.threshold_deg = d.threshold;
        // The third value is a bit mask: 1 is kVorHigh alone, 3 is kVorHigh and kVorLow together.
        p.vorDisplay = d.vor[0], p.vorIdent = d.vor[1], p.vorClasses = d.vor[2];
        p.ndbDisplay = d.ndb[0], p.ndbIdent = d.ndb[1];
        p.aptDisplay = d.apt[0], p.aptIdent = d.apt[1], p.aptMinRunway_100ft = d.apt[2];
        p.intDisplay = d.intx[0], p.intIdent = d.intx[1];
        p.lowAirways = d.awy[0], p.airwayIdent = d.awy[1], p.highAirways = d.awy[2];
        p.reserved28 = d.flag28;
        p.geography = d.geo;
        p.reserved32 = d.flag32;
        p.cityDisplay = d.city[0], p.cityName = d.city[1];
        p.suaRestrictedMoa = d.sua[0], p.suaTcaArsa = d.sua[1];
        p.reserved42 = d.flag42;
        p.suaLabels = d.suaLabel;
        // The pilot's own points are few and always wanted, at every scale.
        p.userWaypoints = 1;
    }
    return t;
}

// The 22 words at offsets 0-42, in file order.
template <class F>
void forEachWord(DisplayProfile& p, F&& f) {
    // This order is the file format. Swapping two entries would still compile but would misread
    // existing files.
    int16_t* words[] = {&p.vorDisplay,   &p.vorIdent,   &p.vorClasses,  &p.ndbDisplay,
                        &p.ndbIdent,     &p.aptDisplay, &p.aptIdent,    &p.aptMinRunway_100ft,
                        &p.aptSecondRunway_100ft,       &p.intDisplay,  &p.intIdent,
                        &p.lowAirways,   &p.airwayIdent, &p.highAirways, &p.reserved28,
                        &p.geography,    &p.reserved32, &p.cityDisplay, &p.cityName,
                        &p.suaRestrictedMoa, &p.suaTcaArsa, &p.reserved42};
    // Guards the count only: 22 words and the 4-byte threshold make the 48 bytes of a version-1
    // record.
    static_assert(sizeof words / sizeof words[0] == 22);
    for (int16_t* w : words) f(*w);
}

}  // namespace

const PreferenceTable& defaultPreferences() {
    static const PreferenceTable t = buildDefaults();
    return t;
}

int levelForSpan(double span_deg, const PreferenceTable& table) {
    int level = kProfileLevels - 1;
    // Going downwards lets the lowest matching level win, even if a loaded table is not sorted.
    // With the defaults a span of 27 gives level 0, 3 gives level 4, and exactly 2 gives level 5.
    for (int i = kProfileLevels - 1; i >= 0; --i)
        if (span_deg > table[i].threshold_deg) level = i;
    return level;
}

std::optional<PreferenceTable> decodePreferences(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    int version = r.i16();
    if (!r.ok()) return std::nullopt;
    if (version < 2) {
        version = 1;
        // The word just read belongs to the first profile (its vorDisplay), so it has to be read
        // again as data.
        r.seek(0);
    }
    if (version > kPrefsVersion) return std::nullopt;
    size_t recordBytes = version == 1 ? kProfileBytesV1 : version == 2 ? kProfileBytesV2 + 2 : kProfileBytesV3;
    // Version-2 files carry a word after each 52-byte record, which is
    // skipped; a file without those words is read as plain 52-byte records.
    bool v2Padded = version == 2 && r.remaining() >= recordBytes * kProfileLevels;
    // After the version word, seven records take 378 bytes with the extra words and 364 without;
    // the remaining length decides between them.
    if (version == 2 && !v2Padded) recordBytes = kProfileBytesV2;
    // Checked before any record is read. Bytes beyond the seventh record are ignored.
    if (r.remaining() < recordBytes * kProfileLevels) return std::nullopt;

    PreferenceTable t;
    for (DisplayProfile& p : t) {
        // Fields an older version lacks keep their member defaults, not the values of
        // defaultPreferences(): userWaypoints, for one, stays 0.
        p = DisplayProfile{};
        forEachWord(p, [&](int16_t& w) { w = r.i16(); });
        p.threshold_deg = r.f32();
        if (version >= 2) {
            p.meaLower_100ft = r.i16();
            p.meaUpper_100ft = r.i16();
        }
        if (v2Padded) r.skip(2);
        if (version == 3) {
            p.suaLabels = r.i16();
            p.grid = r.i16();
            p.userWaypoints = r.i16();
        }
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

std::vector<uint8_t> encodePreferences(const PreferenceTable& table) {
    ByteWriter w;
    // The version word and seven 58-byte records make 408 bytes.
    w.i16(kPrefsVersion);
    for (const DisplayProfile& p : table) writeProfile(w, p);
    return w.data();
}

void writeProfile(ByteWriter& w, const DisplayProfile& profile) {
    // A copy, because forEachWord hands out mutable references. The writes below must keep the
    // order readProfile uses.
    DisplayProfile p = profile;
    forEachWord(p, [&](int16_t& v) { w.i16(v); });
    w.f32(p.threshold_deg);
    w.i16(p.meaLower_100ft);
    w.i16(p.meaUpper_100ft);
    w.i16(p.suaLabels);
    w.i16(p.grid);
    w.i16(p.userWaypoints);
}

DisplayProfile readProfile(ByteReader& r) {
    // Reading past the end is not reported here; the caller has to check r.ok() afterwards, as
    // decodePreferences does for its own reads.
    DisplayProfile p;
    forEachWord(p, [&](int16_t& w) { w = r.i16(); });
    p.threshold_deg = r.f32();
    p.meaLower_100ft = r.i16();
    p.meaUpper_100ft = r.i16();
    p.suaLabels = r.i16();
    p.grid = r.i16();
    p.userWaypoints = r.i16();
    return p;
}

std::string formatHundreds(int16_t value_100ft) {
    char buf[24];
    // Padded to five places, so 30 shows as " 3000"; larger values simply take more room.
    std::snprintf(buf, sizeof buf, "%5ld", 100L * value_100ft);
    return buf;
}

int16_t parseHundreds(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Infinity and NaN also read as 0. Text after the number is ignored, so "3000 ft" gives 30.
    if (end == s.c_str() || !std::isfinite(v)) return 0;
    // Truncation is toward zero: 2999 gives 29 and -150 gives -1.
    double h = std::trunc(v * 0.01);
    // Limited before the cast, since converting an out-of-range double to int16_t is undefined.
    // 4000000 would be 40000 and becomes 32767.
    if (h > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (h < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(h);
}

}  // namespace cw::chart
