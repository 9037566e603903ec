#include "navbuild/airport_facts.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace cw::navbuild {

uint16_t fuelBits(const std::string& fuel_types) {
    // Bit numbers of the fuel set: 0 unspecified, 1 73 octane, 2 80-87,
    // 3 100LL, 4 100-130, 5 115-145, 6 mogas, 7 jet, 8 Jet A, 9 Jet A-1,
    // 10 Jet A+, 11 Jet B, 12 Jet 4, 13 Jet 5.
    static const std::pair<const char*, int> kGrades[] = {
        {"73", 1},    {"80", 2},    {"80-87", 2}, {"100LL", 3}, {"100", 4},  {"100-130", 4}, {"115", 5},
        {"115-145", 5}, {"MOGAS", 6}, {"MOGS", 6}, {"JET", 7},    {"A", 8},    {"JETA", 8},    {"A1", 9},
        {"A1+", 9},   {"JETA1", 9}, {"A+", 10},   {"B", 11},    {"B+", 11},  {"J4", 12},     {"JP4", 12},
        {"J5", 13},   {"JP5", 13}};
    uint16_t bits = 0;
    std::istringstream words(fuel_types);
    std::string w;
    bool any = false;
    while (words >> w) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        w.erase(std::remove(w.begin(), w.end(), ','), w.end());
        if (w.empty()) continue;
        any = true;
        int bit = 0;
        for (const auto& [name, b] : kGrades)
            if (w == name) bit = b;
        bits = static_cast<uint16_t>(bits | (1u << bit));
    }
    return any ? bits : navdb::kFacilityNone;
}

void encodeAirportFacts(const Airport& a, navdb::AptRecord& r) {
    r.pattern_height_ft = a.pattern_alt_ft && *a.pattern_alt_ft > 0
                              ? static_cast<int16_t>(std::min(*a.pattern_alt_ft, 32767))
                              : 0;  // 0: unknown
    r.fee_flag = a.landing_fee ? (*a.landing_fee ? 'Y' : 'N') : navdb::kUnknownFlag;
    r.fuel_bits = a.fuel_types ? fuelBits(*a.fuel_types) : 0;
    r.oxygen_bits = a.oxygen ? (*a.oxygen ? 1 : navdb::kFacilityNone) : 0;  // bit 0: of a kind not given
    // Repairs: bit 0 minor airframe, 1 minor engine, 2 major airframe, 3 major engine.
    auto level = [](const std::optional<std::string>& s, int minor_bit, int major_bit) -> uint16_t {
        if (!s) return 0;
        std::string u = *s;
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == "MAJOR") return static_cast<uint16_t>(1u << major_bit);
        if (u == "MINOR") return static_cast<uint16_t>(1u << minor_bit);
        return 0;
    };
    r.repair_bits = static_cast<uint16_t>(level(a.airframe_repair, 0, 2) | level(a.powerplant_repair, 1, 3));
    if (r.repair_bits == 0 && a.airframe_repair && a.powerplant_repair) r.repair_bits = navdb::kFacilityNone;
}

char surfaceCode(Surface s) {
    switch (s) {
        case Surface::Soft: return '0';
        case Surface::Paved: return '1';
        case Surface::Water: return '2';
        default: return navdb::kUnknownFlag;
    }
}

}  // namespace cw::navbuild
