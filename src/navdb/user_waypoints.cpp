#include "navdb/user_waypoints.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "navdb/airport_info.h"
#include "navdb/reader.h"
#include "platform/files.h"

namespace cw::navdb {

namespace {

std::filesystem::path userPath(const std::filesystem::path& dir) { return dir / std::string(kUserFile.name); }

std::string trim(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

std::string printed(const char* fmt, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

std::string printed(const char* fmt, int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The whole (trimmed) text as a number; empty text reads as `empty`.
std::optional<double> number(std::string_view text, std::optional<double> empty = std::nullopt) {
    const std::string t = trim(text);
    if (t.empty()) return empty;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long> wholeNumber(std::string_view text, long lo, long hi) {
    auto v = number(text, 0.0);
    if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
    return static_cast<long>(*v);
}

// Degrees and minutes as the editor shows them ("%2d"/"%3d", "%4.1f"), a
// minute count that rounds up to 60.0 carried into the degrees.
void setDegreesMinutes(int degrees, double minutes, const char* deg_format, std::string& deg_text,
                       std::string& min_text) {
    long tenths = std::lround(minutes * 10);
    if (tenths >= 600) {
        ++degrees;
        tenths -= 600;
    }
    deg_text = printed(deg_format, degrees);
    min_text = printed("%4.1f", tenths / 10.0);
}

// One coordinate from its three fields; false when they do not read.
bool readCoordinate(std::string_view hemi_text, std::string_view deg_text, std::string_view min_text,
                    char positive, char negative, int max_deg, bool& positive_side, uint8_t& deg, int8_t& min,
                    uint8_t& hundredths) {
    const std::string h = trim(hemi_text);
    if (h.size() != 1) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(h[0])));
    if (letter != positive && letter != negative) return false;
    auto d = number(deg_text);
    auto m = number(min_text, 0.0);
    if (!d || !m || *d != std::floor(*d) || *d < 0 || *d > max_deg || *m < 0) return false;
    const long total = std::lround(*m * 100);
    if (total >= 6000 || (*d == max_deg && total > 0)) return false;
    positive_side = letter == positive;
    deg = static_cast<uint8_t>(*d);
    min = static_cast<int8_t>(total / 100);
    hundredths = static_cast<uint8_t>(total % 100);
    return true;
}

}  // namespace

UserWaypointFile loadUserWaypoints(const std::filesystem::path& dir) {
    UserWaypointFile f;
    auto bytes = platform::readWholeFile(userPath(dir));
    if (!bytes) return f;
    f.exists = true;
    const size_t header = kUserFile.header_bytes, size = kUserFile.record_bytes;
    if (bytes->size() < header) {
        f.stray_bytes = bytes->size();
        return f;
    }
    f.header = static_cast<uint16_t>((*bytes)[0] | ((*bytes)[1] << 8));
    const size_t count = (bytes->size() - header) / size;
    f.stray_bytes = (bytes->size() - header) % size;
    f.records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        ByteReader r(std::span<const uint8_t>(bytes->data() + header + i * size, size));
        f.records.push_back(decodeUserRecord(r));
    }
    return f;
}

std::string userFileProblem(const UserWaypointFile& file) {
    if (!file.damaged()) return {};
    return "USER.DAT is damaged: its last " + std::to_string(file.stray_bytes) +
           " bytes are not a whole waypoint. The " + std::to_string(file.records.size()) +
           " whole waypoints are kept; the next change saves the file as it was in USER.BAK.";
}

namespace {

bool saveUnlocked(const std::filesystem::path& dir, const UserWaypointFile& file) {
    // The file as it was stays in USER.BAK, written whole or not at all; for
    // a damaged one that copy is the only place its broken tail survives, so
    // without it nothing is written.
    std::error_code ec;
    if (std::filesystem::exists(userPath(dir), ec)) {
        const auto old = platform::readWholeFile(userPath(dir));
        const bool kept = old && platform::writeFileAtomically(dir / "USER.BAK", *old);
        if (!kept && file.damaged()) return false;
    }
    return platform::writeFileAtomically(userPath(dir),
                                         fileImage(kUserFile, file.header, file.records, encodeUserRecord));
}

Error notSaved() { return {ErrorKind::Failed, std::string(kUserWaypointNotSavedMessage)}; }

// Programs in one directory (the program, cirro) change USER.DAT one after
// the other: each reads it, changes it and writes it back under the lock.
template <class Change>
Status updateUserFile(const std::filesystem::path& dir, const Error& failure, Change change) {
    const platform::UpdateLock lock(dir);
    UserWaypointFile f = loadUserWaypoints(dir);
    if (!change(f) || !saveUnlocked(dir, f)) return failure;
    return {};
}

}  // namespace

Status saveUserWaypoints(const std::filesystem::path& dir, const UserWaypointFile& file) {
    const platform::UpdateLock lock(dir);
    if (!saveUnlocked(dir, file)) return notSaved();
    return {};
}

Status appendUserWaypoint(const std::filesystem::path& dir, const UserRecord& rec) {
    return updateUserFile(dir, notSaved(), [&](UserWaypointFile& f) {
        f.records.push_back(rec);
        return true;
    });
}

Status replaceUserWaypoint(const std::filesystem::path& dir, size_t index, const UserRecord& rec) {
    return updateUserFile(dir, notSaved(), [&](UserWaypointFile& f) {
        if (index >= f.records.size()) return false;
        f.records[index] = rec;
        return true;
    });
}

Status removeUserWaypoint(const std::filesystem::path& dir, size_t index) {
    const Error not_deleted{ErrorKind::UserWaypointNotDeleted,
                            "The user waypoint could not be deleted from USER.DAT; the file is as it was."};
    return updateUserFile(dir, not_deleted, [&](UserWaypointFile& f) {
        if (index >= f.records.size()) return false;
        f.records.erase(f.records.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    });
}

std::string userWaypointRow(const UserRecord& rec) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-21s%-5s", rec.name.c_str(), rec.ident.c_str());
    return buf;
}

std::string userVariationText(int16_t var_deg_west) {
    return var_deg_west < 0 ? printed("E%02d", -var_deg_west) : printed("W%02d", var_deg_west);
}

UserWaypointForm formFromRecord(const UserRecord& rec) {
    UserWaypointForm f;
    const PackedPosition& p = rec.position;
    f.name = rec.name;
    f.lat_hemi = p.lat_hemisphere == 0 ? "S" : "N";
    setDegreesMinutes(p.lat_deg, p.lat_min + p.lat_hundredths * 0.01, "%2d", f.lat_deg, f.lat_min);
    f.lon_hemi = p.lon_hemisphere == 0 ? "W" : "E";
    setDegreesMinutes(p.lon_deg, p.lon_min + p.lon_hundredths * 0.01, "%3d", f.lon_deg, f.lon_min);
    f.frequency = rec.freq_hundredths < 0 ? printed("%-7.3f", radioFrequencyKhz(rec.freq_hundredths) * 0.001)
                                           : printed("%-7.2f", rec.freq_hundredths * 0.01);
    f.elevation = std::to_string(rec.elev_ft);
    f.ident = rec.ident;
    f.runway = std::to_string(rec.rwy_length_ft);
    f.variation = userVariationText(rec.var_deg_west);
    f.comments = rec.comments;
    return f;
}

void setFormPosition(UserWaypointForm& form, const GeoPosition& at, int16_t var_deg_west) {
    const DegreesMinutes lat = latitudeParts(at.lat_code);
    const DegreesMinutes lon = longitudeParts(at.lon_code);
    form.lat_hemi = std::string(1, lat.hemisphere);
    setDegreesMinutes(lat.degrees, lat.minutes, "%2d", form.lat_deg, form.lat_min);
    form.lon_hemi = std::string(1, lon.hemisphere);
    setDegreesMinutes(lon.degrees, lon.minutes, "%3d", form.lon_deg, form.lon_min);
    form.variation = userVariationText(var_deg_west);
}

UserWaypointForm newUserForm(int32_t counter) {
    UserWaypointForm f;
    f.name = "User-" + std::to_string(counter);
    f.ident = userWaypointIdent(counter);
    return f;
}

std::string userWaypointIdent(int32_t number) {
    int32_t n = number % kUserIdentNumbers;
    if (n < 0) n += kUserIdentNumbers;
    if (n < 10000) return "U" + std::to_string(n);
    n -= 10000;
    constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string ident = "U?000";
    for (size_t i = 4; i > 1; --i, n /= 36) ident[i] = kDigits[n % 36];
    ident[1] = static_cast<char>('A' + n);
    return ident;
}

int32_t firstFreeUserNumber(int32_t counter, const std::vector<UserRecord>& records) {
    std::unordered_set<std::string> taken;
    for (const UserRecord& r : records) taken.insert(indexKey(r.ident));
    // Among records.size() + 1 numbers (all of distinct identifiers while
    // the file holds fewer than kUserIdentNumbers) one is free.
    uint32_t n = static_cast<uint32_t>(counter);
    for (size_t k = 0; k < records.size() && taken.count(userWaypointIdent(static_cast<int32_t>(n))); ++k) ++n;
    return static_cast<int32_t>(n);
}

FormReading recordFromForm(const UserWaypointForm& form) {
    FormReading out;
    UserRecord rec;
    rec.name = trim(form.name).substr(0, 19);
    if (rec.name.empty()) return {std::nullopt, "Please give the waypoint a name."};
    bool north = true, east = false;
    PackedPosition& p = rec.position;
    if (!readCoordinate(form.lat_hemi, form.lat_deg, form.lat_min, 'N', 'S', 90, north, p.lat_deg, p.lat_min,
                        p.lat_hundredths))
        return {std::nullopt, "The latitude must read like N 43 21.1: N or S, 0 to 90 degrees, minutes below 60."};
    if (!readCoordinate(form.lon_hemi, form.lon_deg, form.lon_min, 'E', 'W', 180, east, p.lon_deg, p.lon_min,
                        p.lon_hundredths))
        return {std::nullopt,
                "The longitude must read like W 128 45.3: W or E, 0 to 180 degrees, minutes below 60."};
    p.lat_hemisphere = north ? 1 : 0;
    p.lon_hemisphere = east ? 1 : 0;
    auto freq = number(form.frequency, 0.0);
    const double hundredths = freq ? std::trunc(*freq * 100 + 0.5) : -1;
    if (hundredths < 0 || hundredths > 32767)
        return {std::nullopt, "The frequency must be a number from 0 to 327.67."};
    rec.freq_hundredths = static_cast<int16_t>(hundredths);
    // An 8.33 kHz channel (118.805) keeps its third decimal.
    const double khz = std::round(*freq * 1000);
    if (std::fmod(khz, 10) != 0)
        if (auto code = radioFrequencyCode(static_cast<int>(khz))) rec.freq_hundredths = *code;
    auto elev = wholeNumber(form.elevation, -1500, 30000);
    if (!elev) return {std::nullopt, "The elevation must be whole feet from -1500 to 30000."};
    rec.elev_ft = static_cast<int16_t>(*elev);
    rec.ident = trim(form.ident).substr(0, 5);
    if (rec.ident.empty()) return {std::nullopt, "Please give the waypoint an identifier."};
    auto rwy = wholeNumber(form.runway, 0, 32767);
    if (!rwy) return {std::nullopt, "The runway length must be whole feet from 0 to 32767."};
    rec.rwy_length_ft = static_cast<int16_t>(*rwy);
    const std::string var = trim(form.variation);
    if (!var.empty()) {
        const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(var[0])));
        auto deg = var.size() > 1 ? wholeNumber(var.substr(1), 0, 180) : std::nullopt;
        if ((side != 'E' && side != 'W') || !deg)
            return {std::nullopt, "The magnetic variation must read like W19 or E05."};
        rec.var_deg_west = static_cast<int16_t>(side == 'E' ? -*deg : *deg);
    }
    rec.comments = trim(form.comments).substr(0, 30);
    out.record = rec;
    return out;
}

PackedPosition packGeo(const GeoPosition& at) {
    PackedPosition p;
    auto part = [](const DegreesMinutes& dm, uint8_t& deg, int8_t& min, uint8_t& hundredths) {
        long total = std::lround(dm.minutes * 100);
        int d = dm.degrees;
        if (total >= 6000) {
            ++d;
            total -= 6000;
        }
        deg = static_cast<uint8_t>(d);
        min = static_cast<int8_t>(total / 100);
        hundredths = static_cast<uint8_t>(total % 100);
    };
    const DegreesMinutes lat = latitudeParts(at.lat_code);
    const DegreesMinutes lon = longitudeParts(at.lon_code);
    p.lat_hemisphere = lat.hemisphere == 'N' ? 1 : 0;
    p.lon_hemisphere = lon.hemisphere == 'E' ? 1 : 0;
    part(lat, p.lat_deg, p.lat_min, p.lat_hundredths);
    part(lon, p.lon_deg, p.lon_min, p.lon_hundredths);
    return p;
}

}  // namespace cw::navdb
