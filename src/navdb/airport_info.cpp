#include "navdb/airport_info.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "navdb/reader.h"

namespace cw::navdb {

namespace {

// The degree sign of the program's fonts.
constexpr char kDegree = static_cast<char>(0xA1);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string trimRight(std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

template <size_t N>
std::string bitNames(uint16_t bits, const std::array<const char*, N>& names) {
    std::string out;
    for (size_t i = 0; i < N; ++i)
        if (bits & (1u << i)) out += std::string(names[i]) + "  ";
    if (out.empty()) return bits & kFacilityNone ? "none" : "unknown";
    return out;
}

constexpr std::array<const char*, 14> kFuels = {"unspecified", "73 Octane", "80-87", "100LL",  "100-130",
                                                "115-145",     "mogas",     "Jet",   "Jet A",  "Jet A-1",
                                                "Jet A+",      "Jet B",     "Jet 4", "Jet 5"};
constexpr std::array<const char*, 5> kOxygen = {"unspecified", "high pressure", "low pressure",
                                                "high pressure bottle", "low pressure bottle"};
constexpr std::array<const char*, 4> kRepairs = {"minor airframe", "minor engine", "major airframe", "major engine"};

struct CommType {
    const char* abbreviation;
    const char* text;
};
constexpr CommType kCommTypes[] = {
    {"ACC", "Area Control Center"}, {"ACP", "Airlift Command Post"}, {"APP", "Approach Control"},
    {"ARR", "Arrival Control"},     {"ATI", "ATIS"},                 {"AWO", "AWOS"},
    {"CLD", "Clearance Delivery"},  {"CPT", "Clearance Pre-Taxi"},   {"CTL", "Control"},
    {"DEP", "Departure Control"},   {"DIR", "Director (Appr Control/Radar)"},
    {"EMR", "Emergency"},           {"FSS", "Flight Service Station"},
    {"GND", "Ground Control"},      {"GTE", "Gate Control"},         {"HEL", "Helicopter"},
    {"INF", "Information"},         {"MUL", "Multicom"},             {"ODP", "Parametres (French Radio)"},
    {"OPS", "Operations"},          {"RDO", "Radio"},                {"RDR", "Radar Only"},
    {"RFS", "Remote FSS"},          {"RMP", "Ramp/Taxi Control"},    {"RSA", "ARSA"},
    {"TCA", "TCA"},                 {"TRS", "TRSA"},                 {"TWE", "TWEB"},
    {"TWR", "Tower"},               {"UAC", "Upper Area Control Center"},
    {"UNI", "Unicom"},              {"VOL", "VOLMET"},
};

// Calls `each` for every COMM.DAT record of the airport, in file order.
template <class Each>
void forEachComm(const std::filesystem::path& data_dir, const AptRecord& apt, Each each) {
    if (apt.comm_record <= 0) return;
    auto comm = NavFile::open(data_dir, kCommFile);
    if (!comm) return;
    const std::string ident = trimRight(apt.ident);
    comm->seek(static_cast<uint32_t>(apt.comm_record - 1));
    while (auto rec = decodeAs(comm->next(), decodeCommRecord)) {
        if (trimRight(rec->airport_ident) != ident) break;
        each(*rec);
    }
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string positionText(const AptRecord& apt) {
    const DegreesMinutes lat = latitudeParts(apt.position.lat_code);
    const DegreesMinutes lon = longitudeParts(apt.position.lon_code);
    return format("%c %d%c %04.1f'  ", lat.hemisphere, lat.degrees, kDegree, lat.minutes) +
           format("%c %d%c %04.1f'  ", lon.hemisphere, lon.degrees, kDegree, lon.minutes) + apt.var_text;
}

// "118.30   Seattle Tower": the frequency on the line of its description,
// in a column wide enough for an 8.33 kHz channel's three decimals.
std::string commLine(const std::string& frequency, const std::string& description) {
    constexpr size_t kFrequencyChars = 7;
    std::string line = frequency;
    line.resize(std::max(line.size(), kFrequencyChars), ' ');
    return trimRight(line + "  " + description);
}

}  // namespace

std::string fuelText(uint16_t bits) { return bitNames(bits, kFuels); }
std::string oxygenText(uint16_t bits) { return bitNames(bits, kOxygen); }
std::string repairsText(uint16_t bits) { return bitNames(bits, kRepairs); }

std::string_view commTypeText(std::string_view abbreviation) {
    for (const CommType& t : kCommTypes)
        if (abbreviation == t.abbreviation) return t.text;
    return {};
}

std::vector<std::string> commLines(const std::filesystem::path& data_dir, const AptRecord& apt) {
    std::vector<std::string> lines;
    forEachComm(data_dir, apt, [&](const CommRecord& c) {
        std::string description = trimRight(c.description);
        const std::string_view type = commTypeText(c.type);
        if (!type.empty()) description += (description.empty() ? "" : " ") + std::string(type);
        lines.push_back(commLine(c.freq_whole + "." + c.freq_fraction + c.freq_thousandths, displayCase(description)));
        if (!trimRight(c.sector_start).empty())
            lines.push_back(format("%s%c - ", c.sector_start.c_str(), kDegree) +
                            format("%s%c", c.sector_end.c_str(), kDegree));
    });
    return lines;
}

std::vector<AirportInfoLine> airportInfoLines(const std::filesystem::path& data_dir, const AptRecord& apt) {
    std::vector<AirportInfoLine> out;
    auto names = NavFile::open(data_dir, kNamesFile);
    const std::string name = names ? nameEntry(*names, apt.name_entry) : std::string();
    const std::string city = names ? trimRight(nameEntry(*names, apt.city_entry)) : std::string();
    out.push_back({"", format("%4s  %s %d'", apt.ident.c_str(), name.c_str(), apt.elev_ft)});
    out.push_back({"", format("%s, %s  %s", city.c_str(), apt.state.c_str(), apt.country.c_str())});
    out.push_back({"", positionText(apt)});
    out.push_back({"", std::string(apt.ifr_flag == 'Y' ? "IFR    " : "VFR    ") +
                           (apt.public_flag == 'Y' ? "Public    " : "Private/Military    ") +
                           (apt.fee_flag == 'Y'            ? "Landing Fee"
                            : apt.fee_flag == kUnknownFlag ? "Fee unknown"
                                                           : "No Fee")});
    const char* surface = apt.surface == '0'            ? "soft"
                          : apt.surface == '1'          ? "paved"
                          : apt.surface == kUnknownFlag ? "unknown"
                                                        : "water";
    out.push_back({"Longest", format("%d'  ", apt.longest_rwy_hundreds_ft * 100) + surface});
    out.push_back({"Pattern Alt", apt.pattern_height_ft == 0
                                      ? std::string("unknown")
                                      : format("%d' (%d' AGL)", apt.elev_ft + apt.pattern_height_ft,
                                               apt.pattern_height_ft)});
    out.push_back({"Fuels", fuelText(apt.fuel_bits)});
    out.push_back({"Oxygen", oxygenText(apt.oxygen_bits)});
    out.push_back({"Repairs", repairsText(apt.repair_bits)});
    bool first = true;
    for (std::string& line : commLines(data_dir, apt)) {
        out.push_back({first ? "Communications" : "", std::move(line)});
        first = false;
    }
    return out;
}

std::string airportInfoText(const std::vector<AirportInfoLine>& lines, std::string_view line_end) {
    std::string out;
    bool labelled = false;  // the identity lines before the first label stand at the margin
    for (const AirportInfoLine& l : lines) {
        labelled = labelled || !l.label.empty();
        std::string row = l.label;
        if (labelled) row.resize(kAirportInfoLabelChars, ' ');
        for (char c : l.text) row += c == kDegree ? std::string("\xC2\xB0") : std::string(1, c);
        out += trimRight(row);
        out += line_end;
    }
    return out;
}

int16_t airportRadioFrequency(const std::filesystem::path& data_dir, const AptRecord& apt) {
    // Tower, ATIS, unicom, multicom: the last record of each type counts.
    constexpr const char* kPreferred[] = {"TWR", "ATI", "UNI", "MUL"};
    int found[4] = {0, 0, 0, 0};
    forEachComm(data_dir, apt, [&](const CommRecord& c) {
        if (!allDigits(c.freq_whole) || !allDigits(c.freq_fraction)) return;
        const int khz = (std::stoi(c.freq_whole) * 100 + std::stoi(c.freq_fraction)) * 10 +
                        (c.freq_thousandths.empty() ? 0 : c.freq_thousandths[0] - '0');
        const std::optional<int16_t> code = radioFrequencyCode(khz);
        if (!code || *code == 0) return;
        for (int i = 0; i < 4; ++i)
            if (c.type == kPreferred[i]) found[i] = *code;
    });
    for (int f : found)
        if (f) return static_cast<int16_t>(f);
    return kDefaultAirportFrequency;
}

std::optional<int16_t> radioFrequencyCode(int khz) {
    if (khz < 0) return std::nullopt;
    if (khz % 10 == 0) {
        if (khz / 10 > 32767) return std::nullopt;
        return static_cast<int16_t>(khz / 10);
    }
    if (khz % 5 != 0 || khz / 5 > 32768) return std::nullopt;
    return static_cast<int16_t>(-(khz / 5));
}

int radioFrequencyKhz(int16_t code) { return code < 0 ? -code * 5 : code * 10; }

std::string radioFrequencyText(int16_t code, int width) {
    return code < 0 ? format("%*.3f", width, radioFrequencyKhz(code) * 0.001) : format("%*.2f", width, code * 0.01);
}

std::optional<AptRecord> findAirport(const std::filesystem::path& data_dir, std::string_view ident) {
    const std::string key = indexKey(ident);
    if (key.empty()) return std::nullopt;
    auto apts = NavFile::open(data_dir, kAptFile);
    if (!apts) return std::nullopt;
    while (auto a = decodeAs(apts->next(), decodeAptRecord))
        if (indexKey(a->ident) == key) return a;
    return std::nullopt;
}

std::string navDataEffectiveText(const std::filesystem::path& data_dir) {
    auto cycle = navDataCycleNumber(data_dir);
    if (!cycle) return {};
    auto date = navDataEffectiveDate(*cycle);
    return date ? "NavData Effective: " + *date : std::string();
}

std::optional<int> navDataAgeDays(const std::filesystem::path& data_dir, const CivilDate& today) {
    auto cycle = navDataCycleNumber(data_dir);
    if (!cycle) return std::nullopt;
    auto date = navDataCycleDate(*cycle);
    if (!date) return std::nullopt;
    return daysFromCivil(*date) - daysFromCivil(today);
}

bool navDataObsolete(const std::filesystem::path& data_dir, const CivilDate& today) {
    if (!navDataCycleNumber(data_dir)) return false;  // no database: nothing to warn about
    auto days = navDataAgeDays(data_dir, today);
    return !days || *days < -kObsoleteAfterDays;
}

std::vector<std::string> navDataCautionLines(const NavDataSource& source) {
    std::string from = source.name + (source.cycle.empty() ? "" : ", " + source.cycle);
    if (from.size() > 50) from.resize(50);
    return {"CAUTION - This NavData is obsolete. Do not", "use this data for flight planning.  It is:", from,
            "To update it, run \"cirro navdata update\", or", "choose Chart / Preferences / Database / Update..."};
}

CivilDate today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace cw::navdb
