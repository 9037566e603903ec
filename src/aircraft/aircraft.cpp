#include "aircraft/aircraft.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "platform/files.h"
#include "platform/numeric.h"

namespace cw::aircraft {

namespace fs = std::filesystem;
using platform::ByteReader;
using platform::ByteWriter;

namespace {

std::function<void(std::string_view)>& noticeHandler() {
    static std::function<void(std::string_view)> handler;
    return handler;
}

// A NUL-terminated text in an n-byte field: at most n-1 characters, zero padding.
void fixedText(ByteWriter& out, std::string_view s, size_t n) {
    out.text(s.substr(0, std::min(s.size(), n - 1)), n);
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

constexpr size_t kStationBytes = 26;
constexpr size_t kEnvelopeBytes = 10;
constexpr size_t kCostBytes = 32;
constexpr size_t kPointBytes = 16;
constexpr size_t kFitBytes = 50;
constexpr size_t kCruiseDefaultsBytes = 10;

void writeBasics(ByteWriter& out, const AircraftBasics& b) {
    fixedText(out, b.equipment_code, 4);
    fixedText(out, b.colour, 20);
    out.text(b.icao_type.substr(0, std::min<size_t>(b.icao_type.size(), 4)), 4);  // all four: no NUL needed
    out.i32(b.usable_fuel);
    out.i16(b.climb_rate_fpm);
    out.i16(b.climb_speed_kt);
    out.i32(b.max_altitude_ft);
    out.i16(b.max_altitude_roc_fpm);
    out.i16(b.descent_speed_kt);
    out.i16(b.taxi_fuel_tenths);
    for (int16_t v : b.reserved_a) out.i16(v);
    out.zeros(4);  // link slot
    for (int16_t v : b.reserved_b) out.i16(v);
    out.i16(b.chart_aft_arm_tenths);
    out.i16(b.chart_forward_arm_tenths);
    out.zeros(4);
    out.i16(b.overhaul_hours);
    out.i16(b.annual_hours);
    out.zeros(8);  // cost list and spare link slots
    out.i16(static_cast<int16_t>(b.mode));
}

AircraftBasics readBasics(ByteReader& in) {
    AircraftBasics b;
    b.equipment_code = in.cText(4);
    b.colour = in.cText(20);
    b.icao_type = in.text(4);
    // Only a designator's letters and digits: anything else was never one.
    if (!std::all_of(b.icao_type.begin(), b.icao_type.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        b.icao_type.clear();
    b.usable_fuel = in.i32();
    b.climb_rate_fpm = in.i16();
    b.climb_speed_kt = in.i16();
    b.max_altitude_ft = in.i32();
    b.max_altitude_roc_fpm = in.i16();
    b.descent_speed_kt = in.i16();
    b.taxi_fuel_tenths = in.i16();
    for (int16_t& v : b.reserved_a) v = in.i16();
    in.skip(4);
    for (int16_t& v : b.reserved_b) v = in.i16();
    b.chart_aft_arm_tenths = in.i16();
    b.chart_forward_arm_tenths = in.i16();
    in.skip(4);
    b.overhaul_hours = in.i16();
    b.annual_hours = in.i16();
    in.skip(8);
    b.mode = static_cast<PerformanceMode>(in.i16());
    return b;
}

void writeQuick(ByteWriter& out, const QuickPerformanceTable& q) {
    for (const auto& row : q.tas_kt)
        for (double v : row) out.f64(v);
    for (double v : q.power_pct) out.f64(v);
    for (const auto& row : q.fuel_flow)
        for (double v : row) out.f64(v);
    for (double v : q.altitude_ft) out.f64(v);
    out.f64(q.fuel_change_below_pct);
    out.f64(q.fuel_change_above_pct);
    out.f64(q.tas_change_below_pct);
    out.f64(q.tas_change_above_pct);
    for (const auto& l : q.labels) fixedText(out, l, 5);
    out.u8(q.spare_351);
    out.i16(q.show_labels);
    out.u16(q.spare_354);
}

QuickPerformanceTable readQuick(ByteReader& in) {
    QuickPerformanceTable q;
    for (auto& row : q.tas_kt)
        for (double& v : row) v = in.f64();
    for (double& v : q.power_pct) v = in.f64();
    for (auto& row : q.fuel_flow)
        for (double& v : row) v = in.f64();
    for (double& v : q.altitude_ft) v = in.f64();
    q.fuel_change_below_pct = in.f64();
    q.fuel_change_above_pct = in.f64();
    q.tas_change_below_pct = in.f64();
    q.tas_change_above_pct = in.f64();
    for (auto& l : q.labels) l = in.cText(5);
    q.spare_351 = in.u8();
    q.show_labels = in.i16();
    q.spare_354 = in.u16();
    return q;
}

// Reads a counted list; whole records are kept. Records beyond the pool
// that the file really holds are passed over and reading goes on (reported
// as damage); a negative count or records running past the end stop it (false).
template <typename T, typename ReadOne>
bool readCounted(ByteReader& in, size_t record_bytes, size_t capacity, const char* name,
                 std::vector<T>& out, FileDamage& damage, ReadOne readOne) {
    if (in.remaining() < 2) {
        damage = {true, std::string("the file ends before the ") + name};
        return false;
    }
    int16_t n = in.i16();
    if (n < 0) {
        damage = {true, std::string("negative count of ") + name};
        return false;
    }
    size_t wanted = static_cast<size_t>(n);
    size_t whole = std::min({wanted, capacity, in.remaining() / record_bytes});
    out.clear();
    for (size_t i = 0; i < whole; ++i) out.push_back(readOne(in));
    if (whole < wanted) {
        const bool all_there = wanted > capacity && in.remaining() / record_bytes >= wanted - whole;
        std::string what = std::to_string(wanted) + " " + name + " claimed, " + std::to_string(whole) +
                           (wanted > capacity ? " kept (at most " + std::to_string(capacity) + ")" : " in the file");
        damage = {true, damage.damaged ? damage.what + "; " + what : what};
        if (!all_there) return false;
        in.skip((wanted - whole) * record_bytes);
    }
    return true;
}

bool needBytes(ByteReader& in, size_t n, const char* what, FileDamage& damage) {
    if (in.remaining() >= n) return true;
    damage = {true, std::string("the file ends inside the ") + what};
    return false;
}

}  // namespace

void setNoticeHandler(std::function<void(std::string_view)> handler) { noticeHandler() = std::move(handler); }

void notify(std::string_view text) {
    if (noticeHandler()) noticeHandler()(text);
}

std::string trimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::optional<std::string> icaoTypeDesignator(const aircraft::AircraftIdentity& id) {
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string make = squeeze(id.make), model = squeeze(id.model);
    // Longer model prefixes first within a make.
    static const struct {
        const char* make;
        const char* model;
        const char* designator;
    } kTypes[] = {
        {"CESSNA", "150", "C150"},   {"CESSNA", "152", "C152"},   {"CESSNA", "172RG", "C72R"},
        {"CESSNA", "172", "C172"},   {"CESSNA", "177RG", "C77R"}, {"CESSNA", "177", "C177"},
        {"CESSNA", "182RG", "C82R"}, {"CESSNA", "182", "C182"},   {"CESSNA", "206", "C206"},
        {"CESSNA", "210", "C210"},   {"CESSNA", "310", "C310"},   {"PIPER", "PA28R", "P28R"},
        {"PIPER", "PA28", "P28A"},   {"PIPER", "PA32R", "P32R"},  {"PIPER", "PA32", "PA32"},
        {"PIPER", "PA18", "PA18"},   {"PIPER", "PA24", "PA24"},   {"PIPER", "PA34", "PA34"},
        {"PIPER", "PA44", "PA44"},   {"PIPER", "PA46", "PA46"},   {"MOONEY", "M20K", "M20T"},
        {"MOONEY", "M20", "M20P"},   {"BEECH", "V35", "BE35"},    {"BEECH", "35", "BE35"},
        {"BEECH", "A36", "BE36"},    {"BEECH", "36", "BE36"},     {"BEECH", "33", "BE33"},
        {"BEECH", "58", "BE58"},     {"CIRRUS", "SR20", "SR20"},  {"CIRRUS", "SR22", "SR22"},
        {"DIAMOND", "DA40", "DA40"}, {"DIAMOND", "DA42", "DA42"}, {"GRUMMAN", "AA5", "AA5"},
    };
    for (const auto& t : kTypes)
        if (make.starts_with(t.make) && model.starts_with(t.model)) return std::string(t.designator);
    return std::nullopt;
}

bool isFixedPitch(const AircraftIdentity& id) { return trimRight(id.type) == "P1"; }
bool isTurbocharged(const AircraftIdentity& id) { return trimRight(id.type) == "P3"; }

AircraftIdentity readIdentity(ByteReader& in) {
    AircraftIdentity id;
    id.make = in.cText(16);
    id.model = in.cText(11);
    id.registration = in.cText(9);
    id.type = in.cText(6);
    return id;
}

void writeIdentity(ByteWriter& out, const AircraftIdentity& id) {
    fixedText(out, id.make, 16);
    fixedText(out, id.model, 11);
    fixedText(out, id.registration, 9);
    fixedText(out, id.type, 6);
}

char costKindLetter(int16_t kind) {
    switch (kind) {
        case 1: return 'H';
        case 2: return 'A';
        case 4: return 'F';
        default: return 'O';
    }
}

int16_t costKindFromLetter(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'H': return 1;
        case 'A': return 2;
        case 'F': return 4;
        default: return 3;
    }
}

QuickPerformanceTable initQuickTable() {
    QuickPerformanceTable q;
    q.power_pct = {55, 65, 75};
    q.altitude_ft = {2000, 6000, 10000, 14000, 18000};
    q.labels = {"ECON", "NORM", "MAX"};
    return q;
}

std::string_view fuelUnitWord(int16_t fuel_units) { return fuel_units == 1 ? "Gallons" : "Lbs     "; }

Aircraft newAircraftRecord() {
    Aircraft ac;
    ac.identity = {std::string(14, ' '), std::string(10, ' '), std::string(8, ' '), std::string(2, ' ')};
    ac.quick = initQuickTable();
    return ac;
}

std::vector<uint8_t> encodeAircraft(const Aircraft& ac) {
    ByteWriter out;
    out.i16(kAircraftFormatNumber);
    writeIdentity(out, ac.identity);
    writeBasics(out, ac.basics);
    out.i32(ac.defaults.altitude_ft);
    out.i16(ac.defaults.rpm);
    out.i16(ac.defaults.mp_tenths);
    out.i16(ac.defaults.power_pct);
    // Counts are int16 and the pools bound them; anything beyond is not stored.
    auto count = [](size_t n, size_t cap) { return static_cast<int16_t>(std::min(n, cap)); };
    int16_t n = count(ac.stations.size(), kMaxLoadingStations);
    out.i16(n);
    for (int16_t i = 0; i < n; ++i) {
        const auto& s = ac.stations[i];
        fixedText(out, s.description, 16);
        out.i16(s.arm_tenths);
        out.i32(s.weight_lb);
        out.zeros(4);
    }
    n = count(ac.envelope.size(), kMaxEnvelopePoints);
    out.i16(n);
    for (int16_t i = 0; i < n; ++i) {
        out.i16(ac.envelope[i].arm_tenths);
        out.i32(ac.envelope[i].weight_lb);
        out.zeros(4);
    }
    n = count(ac.points.size(), kMaxPerformancePoints);
    out.i16(n);
    for (int16_t i = 0; i < n; ++i) {
        const auto& p = ac.points[i];
        out.i16(p.power_pct);
        out.i16(p.rpm);
        out.i16(p.mp_tenths);
        out.i16(p.isa_dev_c);
        out.i16(p.tas_kt);
        out.i16(p.fuel_flow_tenths);
        out.i32(p.altitude_ft);
    }
    for (const auto& f : ac.fits)
        for (const auto& c : f.coefficients) writeExtended(out, c);
    for (const auto& f : ac.fits) out.i16(f.valid);
    writeQuick(out, ac.quick);
    n = count(ac.costs.size(), kMaxCostItems);
    out.i16(n);
    for (int16_t i = 0; i < n; ++i) {
        const auto& c = ac.costs[i];
        fixedText(out, c.description, 22);
        out.i32(c.amount_cents);
        out.i16(c.kind);
        out.zeros(4);
    }
    out.i16(ac.fuel_units);
    out.i32(ac.chart_max_weight_lb);
    out.i32(ac.chart_min_weight_lb);
    out.i32(ac.descent_rate_fpm);
    return out.data();
}

int limitAircraftValues(Aircraft& ac) {
    int n = 0;
    auto& b = ac.basics;
    platform::limitField(b.usable_fuel, 0, 1000000, n);
    platform::limitField(b.climb_rate_fpm, 0, 10000, n);
    platform::limitField(b.climb_speed_kt, 0, 1000, n);
    platform::limitField(b.max_altitude_ft, 0, 60000, n);
    platform::limitField(b.max_altitude_roc_fpm, -10000, 10000, n);
    platform::limitField(b.descent_speed_kt, 0, 1000, n);
    platform::limitField(b.taxi_fuel_tenths, 0, 10000, n);
    platform::limitField(ac.descent_rate_fpm, 0, 10000, n);
    platform::limitField(ac.defaults.altitude_ft, 0, 60000, n);
    platform::limitField(ac.defaults.rpm, 0, 10000, n);
    platform::limitField(ac.defaults.mp_tenths, 0, 600, n);
    platform::limitField(ac.defaults.power_pct, 0, 200, n);
    platform::limitField(ac.chart_max_weight_lb, 0, 1000000, n);
    platform::limitField(ac.chart_min_weight_lb, 0, 1000000, n);
    for (auto& s : ac.stations) platform::limitField(s.weight_lb, 0, 1000000, n);
    for (auto& e : ac.envelope) platform::limitField(e.weight_lb, 0, 1000000, n);
    for (auto& c : ac.costs) platform::limitField(c.amount_cents, -100000000, 100000000, n);
    for (auto& p : ac.points) {
        platform::limitField(p.power_pct, 0, 200, n);
        platform::limitField(p.rpm, 0, 10000, n);
        platform::limitField(p.mp_tenths, 0, 600, n);
        platform::limitField(p.isa_dev_c, -60, 60, n);
        platform::limitField(p.tas_kt, 0, 1000, n);
        platform::limitField(p.fuel_flow_tenths, 0, 30000, n);
        platform::limitField(p.altitude_ft, -2000, 60000, n);
    }
    return n;
}

FileDamage decodeAircraft(std::span<const uint8_t> bytes, Aircraft& out) {
    FileDamage damage;
    Aircraft ac;
    ByteReader in(bytes);
    auto finish = [&]() {
        if (const int limited = limitAircraftValues(ac); limited > 0) {
            damage.damaged = true;
            if (damage.what.empty())
                damage.what = std::to_string(limited) + " figures beyond what an aircraft can have were limited";
        }
        ac.solutions_valid = ac.fits[0].valid == 1 && ac.fits[1].valid == 1 && ac.fits[2].valid == 1;
        sortPoints(ac.points, ac.basics.mode);
        out = std::move(ac);
        return damage;
    };
    if (!needBytes(in, 2 + kIdentityBytes, "identity", damage)) return finish();
    in.i16();  // format number: not checked
    ac.identity = readIdentity(in);
    if (!needBytes(in, kBasicsBytes, "basic data", damage)) return finish();
    ac.basics = readBasics(in);
    if (!needBytes(in, kCruiseDefaultsBytes, "cruise defaults", damage)) return finish();
    ac.defaults.altitude_ft = in.i32();
    ac.defaults.rpm = in.i16();
    ac.defaults.mp_tenths = in.i16();
    ac.defaults.power_pct = in.i16();
    if (!readCounted(in, kStationBytes, kMaxLoadingStations, "loading stations", ac.stations, damage,
                     [](ByteReader& r) {
                         LoadingStation s;
                         s.description = r.cText(16);
                         s.arm_tenths = r.i16();
                         s.weight_lb = r.i32();
                         r.skip(4);
                         return s;
                     }))
        return finish();
    if (!readCounted(in, kEnvelopeBytes, kMaxEnvelopePoints, "envelope points", ac.envelope, damage,
                     [](ByteReader& r) {
                         EnvelopePoint e;
                         e.arm_tenths = r.i16();
                         e.weight_lb = r.i32();
                         r.skip(4);
                         return e;
                     }))
        return finish();
    if (!readCounted(in, kPointBytes, kMaxPerformancePoints, "performance points", ac.points, damage,
                     [](ByteReader& r) {
                         PerformancePoint p;
                         p.power_pct = r.i16();
                         p.rpm = r.i16();
                         p.mp_tenths = r.i16();
                         p.isa_dev_c = r.i16();
                         p.tas_kt = r.i16();
                         p.fuel_flow_tenths = r.i16();
                         p.altitude_ft = r.i32();
                         return p;
                     }))
        return finish();
    if (!needBytes(in, 3 * kFitBytes + 6, "performance fits", damage)) return finish();
    for (auto& f : ac.fits)
        for (auto& c : f.coefficients) c = readExtended(in);
    for (auto& f : ac.fits) f.valid = in.i16();
    if (!needBytes(in, kQuickTableBytes, "quick performance table", damage)) return finish();
    ac.quick = readQuick(in);
    if (!readCounted(in, kCostBytes, kMaxCostItems, "cost lines", ac.costs, damage, [](ByteReader& r) {
            CostItem c;
            c.description = r.cText(22);
            c.amount_cents = r.i32();
            c.kind = r.i16();
            r.skip(4);
            return c;
        }))
        return finish();
    if (!needBytes(in, 2 + 4 + 4 + 4, "fuel units, chart weights and descent rate", damage)) return finish();
    ac.fuel_units = in.i16();
    ac.chart_max_weight_lb = in.i32();
    ac.chart_min_weight_lb = in.i32();
    ac.descent_rate_fpm = in.i32();
    return finish();
}

bool isSafeRegistration(std::string_view registration) {
    if (registration.empty()) return false;
    for (char c : registration) {
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || std::string_view("/\\.:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

fs::path aircraftPath(const fs::path& dir, std::string_view registration) {
    std::string name = trimRight(registration) + ".AIR";
    fs::path exact = dir / name;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), name)) return it->path();
    }
    return exact;
}

int loadAircraftFile(const fs::path& dir, std::string_view registration, Aircraft& out, FileDamage* damage) {
    std::string reg = trimRight(registration);
    if (!isSafeRegistration(reg)) return -1;
    auto bytes = platform::readWholeFile(aircraftPath(dir, reg));
    // Without a whole identity there is no aircraft to speak of (the list skips
    // such files too); loading one would leave an aircraft with no registration.
    if (!bytes || bytes->size() < 2 + kIdentityBytes) return -1;
    FileDamage d = decodeAircraft(*bytes, out);
    if (damage) *damage = d;
    return 0;
}

int saveAircraftFile(const fs::path& dir, const Aircraft& ac) {
    std::string reg = trimRight(ac.identity.registration);
    if (!isSafeRegistration(reg) || !platform::writeFileAtomically(aircraftPath(dir, reg), encodeAircraft(ac))) {
        notify(kSaveFailedMessage);
        return -1;
    }
    return 0;
}

AircraftList scanAircraft(const fs::path& dir) {
    AircraftList list;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > 4 && equalsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".AIR") &&
            it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // a stable listing order before the make sort
    for (const auto& file : files) {
        if (list.entries.size() >= kMaxListedAircraft) break;
        auto bytes = platform::readWholeFile(file);
        std::string name = file.filename().string();
        if (!bytes || bytes->size() < 2 + kIdentityBytes) {
            list.skipped.push_back(name);
            continue;
        }
        std::string stem = name.substr(0, std::min(name.find('.'), kRegistrationBytes - 1));
        // The file's own name is its registration, whatever the file says
        // inside: listing only reads (the medium may be read-only); loading
        // takes the name too, and the next save writes it into the file.
        ByteReader in(*bytes);
        in.i16();
        list.entries.push_back(readIdentity(in));
        list.entries.back().registration = stem;
    }
    auto& e = list.entries;
    for (size_t i = 0; i < e.size(); ++i)
        for (size_t j = i + 1; j < e.size(); ++j)
            if (e[i].make > e[j].make) std::swap(e[i], e[j]);
    return list;
}

int findInList(const AircraftList& list, std::string_view registration) {
    std::string reg = trimRight(registration);
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (equalsIgnoringCase(trimRight(list.entries[i].registration), reg)) return static_cast<int>(i);
    return -1;
}

void positionList(AircraftList& list, std::string_view registration) {
    int i = findInList(list, registration);
    int count = static_cast<int>(list.entries.size());
    if (i < 0) i = 0;
    list.selected = count ? i : 0;
    list.top = std::max(0, std::min(list.selected, count - kListVisibleRows));
}

std::optional<DefaultFile> readDefaultFile(const fs::path& dir) {
    auto bytes = platform::readWholeFile(dir / "DEFAULT.DAT");
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    DefaultFile d;
    d.reserved_route_word = in.i16();
    std::string* fields[] = {&d.identity.make, &d.identity.model, &d.identity.type, &d.identity.registration};
    const size_t widths[] = {15, 10, 5, 8};
    for (int i = 0; i < 4; ++i) {
        int16_t len = in.i16();
        if (!in.ok() || len < 0 || static_cast<size_t>(len) > in.remaining()) return std::nullopt;
        std::string s;
        for (int16_t k = 0; k < len; ++k) s.push_back(static_cast<char>(in.u8()));
        *fields[i] = s.substr(0, std::min(s.find('\0'), widths[i]));
    }
    return d;
}

bool writeDefaultFile(const fs::path& dir, const AircraftIdentity& id) {
    // The route word is another program's to keep: read and written back
    // under the directory's lock.
    const platform::UpdateLock lock(dir);
    ByteWriter out;
    auto old = readDefaultFile(dir);
    out.i16(old ? old->reserved_route_word : 0);
    for (const std::string* s : {&id.make, &id.model, &id.type, &id.registration}) {
        out.i16(static_cast<int16_t>(s->size()));
        out.text(*s, s->size());
    }
    return platform::writeFileAtomically(dir / "DEFAULT.DAT", out.data());
}

BasicDataSave saveBasicData(AircraftState& st, std::string_view registration_on_entry) {
    auto& id = st.aircraft.identity;
    id.registration = upper(trimRight(id.registration));
    std::string old_reg = upper(trimRight(registration_on_entry));
    if (id.registration.empty()) return BasicDataSave::NoRegistration;
    if (!isSafeRegistration(id.registration)) return BasicDataSave::BadRegistration;
    bool changed = id.registration != old_reg;
    if (changed && findInList(st.list, id.registration) >= 0) return BasicDataSave::RegistrationExists;
    // Save under the new name first so a failed write never loses the old file.
    if (saveAircraftFile(st.dir, st.aircraft) != 0) return BasicDataSave::SaveFailed;
    if (changed && !old_reg.empty() && isSafeRegistration(old_reg)) {
        std::error_code ec;
        fs::remove(aircraftPath(st.dir, old_reg), ec);
        int i = findInList(st.list, old_reg);
        if (i >= 0) st.list.entries.erase(st.list.entries.begin() + i);
    }
    st.list = scanAircraft(st.dir);
    positionList(st.list, id.registration);
    return BasicDataSave::Saved;
}

DeleteResult deleteListedAircraft(AircraftState& st, int index) {
    if (st.list.entries.size() == 1) return DeleteResult::LastAircraft;
    if (index < 0 || index >= static_cast<int>(st.list.entries.size())) return DeleteResult::Failed;
    std::string reg = trimRight(st.list.entries[index].registration);
    std::error_code ec;
    if (!isSafeRegistration(reg) || !fs::remove(aircraftPath(st.dir, reg), ec)) return DeleteResult::Failed;
    st.list.entries.erase(st.list.entries.begin() + index);
    st.list = scanAircraft(st.dir);
    positionList(st.list, st.aircraft.identity.registration);
    return DeleteResult::Deleted;
}

int16_t defaultManifoldPressure(double typed_inhg, const AircraftIdentity& id, int32_t engineer_alt_ft) {
    double tenths = std::trunc(typed_inhg * 10 + 0.5);
    tenths = std::clamp(tenths, -32768.0, 32767.0);
    auto mp = static_cast<int16_t>(tenths);
    if (!isTurbocharged(id)) mp = std::min(mp, availableManifoldPressure(engineer_alt_ft));
    return mp;
}

long parseLeadingInt(std::string_view text) {
    std::string s(text);
    errno = 0;
    long v = std::strtol(s.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : v;
}

double parseLeadingDouble(std::string_view text) {
    std::string s(text);
    double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace cw::aircraft
