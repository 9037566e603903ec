#include "aircraft/aircraft_text.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "aircraft/performance.h"

namespace cw::aircraft {

namespace {

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(trim(cur));
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct ParseError {
    std::string message;
};

double number(const std::string& text) {
    if (text.empty()) throw ParseError{"a number is missing"};
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (...) {
        throw ParseError{"'" + text + "' is not a number"};
    }
    if (used != text.size() || !std::isfinite(v)) throw ParseError{"'" + text + "' is not a number"};
    return v;
}

template <typename T>
T integer(const std::string& text) {
    double v = number(text);
    if (v != std::trunc(v)) throw ParseError{"'" + text + "' is not a whole number"};
    if (v < static_cast<double>(std::numeric_limits<T>::min()) || v > static_cast<double>(std::numeric_limits<T>::max()))
        throw ParseError{"'" + text + "' is out of range"};
    return static_cast<T>(v);
}

// A whole number that must lie in lo..hi: rates and speeds the leg
// computation divides by, which an aircraft cannot have as zero.
template <typename T>
T bounded(const std::string& text, long lo, long hi, const char* name) {
    const T v = integer<T>(text);
    if (v < lo || v > hi)
        throw ParseError{std::string(name) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return v;
}

// A decimal figure stored in tenths (inches, inHg, fuel), rounded.
int16_t tenths(const std::string& text) {
    double v = std::round(number(text) * 10);
    if (v < -32768 || v > 32767) throw ParseError{"'" + text + "' is out of range"};
    return static_cast<int16_t>(v);
}

std::string textField(const std::string& value, size_t width, const char* name) {
    if (value.size() > width)
        throw ParseError{std::string(name) + " is longer than " + std::to_string(width) + " characters"};
    return value;
}

void expectCount(const std::vector<std::string>& v, size_t n, const char* what) {
    if (v.size() != n) throw ParseError{std::string(what) + " needs " + std::to_string(n) + " values"};
}

void parseLine(Aircraft& ac, const std::string& key, const std::string& value, int& quick_tas_rows,
               int& quick_fuel_rows) {
    auto& b = ac.basics;
    if (key == "make") ac.identity.make = textField(value, 14, "make");
    else if (key == "model") ac.identity.model = textField(value, 10, "model");
    else if (key == "registration") {
        ac.identity.registration = textField(value, 8, "registration");
        for (char& c : ac.identity.registration) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!isSafeRegistration(ac.identity.registration)) throw ParseError{"the registration cannot name a file"};
    } else if (key == "type") ac.identity.type = textField(value, 2, "type");
    else if (key == "equipment") b.equipment_code = textField(value, 3, "equipment");
    else if (key == "icao type") {
        b.icao_type = textField(value, 4, "icao type");
        for (char& c : b.icao_type) {
            if (!std::isalnum(static_cast<unsigned char>(c))) throw ParseError{"icao type takes letters and digits"};
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    else if (key == "colour" || key == "color") b.colour = textField(value, 19, "colour");
    else if (key == "fuel-units") {
        std::string v = lower(value);
        if (v == "gallons") ac.fuel_units = 1;
        else if (v == "pounds" || v == "lbs") ac.fuel_units = 0;
        else throw ParseError{"fuel-units is gallons or pounds"};
    } else if (key == "usable-fuel") b.usable_fuel = integer<int32_t>(value);
    else if (key == "climb-rate") b.climb_rate_fpm = bounded<int16_t>(value, 1, 10000, "climb-rate");
    else if (key == "climb-speed") b.climb_speed_kt = bounded<int16_t>(value, 1, 1000, "climb-speed");
    else if (key == "max-altitude") b.max_altitude_ft = integer<int32_t>(value);
    else if (key == "max-altitude-roc") b.max_altitude_roc_fpm = integer<int16_t>(value);
    else if (key == "descent-speed") b.descent_speed_kt = bounded<int16_t>(value, 1, 1000, "descent-speed");
    else if (key == "descent-rate") ac.descent_rate_fpm = bounded<int32_t>(value, 1, 10000, "descent-rate");
    else if (key == "taxi-fuel") b.taxi_fuel_tenths = tenths(value);
    else if (key == "annual-hours") b.annual_hours = integer<int16_t>(value);
    else if (key == "overhaul-hours") b.overhaul_hours = integer<int16_t>(value);
    else if (key == "mode") {
        std::string v = lower(value);
        if (v == "altitude") b.mode = PerformanceMode::Altitude;
        else if (v == "percent-power") b.mode = PerformanceMode::PercentPower;
        else if (v == "quick-performance") b.mode = PerformanceMode::QuickPerformance;
        else throw ParseError{"mode is altitude, percent-power or quick-performance"};
    } else if (key == "default-altitude") ac.defaults.altitude_ft = integer<int32_t>(value);
    else if (key == "default-rpm") ac.defaults.rpm = integer<int16_t>(value);
    else if (key == "default-mp") ac.defaults.mp_tenths = tenths(value);
    else if (key == "default-power") ac.defaults.power_pct = integer<int16_t>(value);
    else if (key == "chart-forward-arm") b.chart_forward_arm_tenths = tenths(value);
    else if (key == "chart-aft-arm") b.chart_aft_arm_tenths = tenths(value);
    else if (key == "chart-min-weight") ac.chart_min_weight_lb = integer<int32_t>(value);
    else if (key == "chart-max-weight") ac.chart_max_weight_lb = integer<int32_t>(value);
    else if (key == "station") {
        auto f = split(value, '|');
        expectCount(f, 3, "station (description | arm | weight)");
        if (ac.stations.size() >= kMaxLoadingStations) throw ParseError{"too many stations"};
        ac.stations.push_back({textField(f[0], 13, "station description"), tenths(f[1]), integer<int32_t>(f[2])});
    } else if (key == "envelope") {
        auto f = split(value, '|');
        expectCount(f, 2, "envelope (arm | weight)");
        if (ac.envelope.size() >= kMaxEnvelopePoints) throw ParseError{"too many envelope points"};
        ac.envelope.push_back({tenths(f[0]), integer<int32_t>(f[1])});
    } else if (key == "cost") {
        auto f = split(value, '|');
        expectCount(f, 3, "cost (description | amount | A, H, F or O)");
        if (ac.costs.size() >= kMaxCostItems) throw ParseError{"too many cost lines"};
        if (f[2].size() != 1) throw ParseError{"the cost kind is one letter"};
        double cents = std::trunc(number(f[1]) * 100 + 0.5);
        if (cents < 0 || cents > 2147483647.0) throw ParseError{"cost amount out of range"};
        ac.costs.push_back({textField(f[0], 20, "cost description"), static_cast<int32_t>(cents),
                            costKindFromLetter(f[2][0])});
    } else if (key == "row") {
        // ALT RPM | MP PWR TAS FF (20 C below) | ... (standard) | ... (20 C above)
        auto f = split(value, '|');
        expectCount(f, 4, "row (altitude rpm | three temperature columns)");
        auto head = words(f[0]);
        expectCount(head, 2, "row head (altitude rpm)");
        if (ac.points.size() + 3 > kMaxPerformancePoints) throw ParseError{"too many performance points"};
        const int16_t devs[] = {-20, 0, 20};
        for (int c = 0; c < 3; ++c) {
            auto v = words(f[c + 1]);
            expectCount(v, 4, "temperature column (mp power tas fuel-flow)");
            PerformancePoint p;
            p.altitude_ft = integer<int32_t>(head[0]);
            p.rpm = integer<int16_t>(head[1]);
            p.isa_dev_c = devs[c];
            p.mp_tenths = v[0] == "-" ? 0 : tenths(v[0]);
            p.power_pct = integer<int16_t>(v[1]);
            p.tas_kt = integer<int16_t>(v[2]);
            p.fuel_flow_tenths = tenths(v[3]);
            ac.points.push_back(p);
        }
    } else if (key == "quick-power" || key == "quick-altitude") {
        auto v = words(value);
        if (key == "quick-power") {
            expectCount(v, 3, "quick-power");
            for (int i = 0; i < 3; ++i) ac.quick.power_pct[i] = number(v[i]);
        } else {
            expectCount(v, 5, "quick-altitude");
            for (int i = 0; i < 5; ++i) ac.quick.altitude_ft[i] = number(v[i]);
        }
    } else if (key == "quick-tas" || key == "quick-fuel") {
        int& row = key == "quick-tas" ? quick_tas_rows : quick_fuel_rows;
        if (row >= 3) throw ParseError{key + " has three rows, one per power"};
        auto v = words(value);
        expectCount(v, 5, key.c_str());
        auto& grid = key == "quick-tas" ? ac.quick.tas_kt : ac.quick.fuel_flow;
        for (int i = 0; i < 5; ++i) grid[row][i] = number(v[i]);
        ++row;
    } else if (key == "quick-fuel-change" || key == "quick-tas-change") {
        auto v = words(value);
        expectCount(v, 2, key.c_str());
        bool fuel = key == "quick-fuel-change";
        (fuel ? ac.quick.fuel_change_below_pct : ac.quick.tas_change_below_pct) = number(v[0]);
        (fuel ? ac.quick.fuel_change_above_pct : ac.quick.tas_change_above_pct) = number(v[1]);
    } else if (key == "quick-labels") {
        auto v = words(value);
        expectCount(v, 3, "quick-labels");
        for (int i = 0; i < 3; ++i) ac.quick.labels[i] = textField(v[i], 4, "quick label");
    } else if (key == "quick-show-labels") {
        ac.quick.show_labels = integer<int16_t>(value) ? 1 : 0;
    } else {
        throw ParseError{"unknown key '" + key + "'"};
    }
}

}  // namespace

AircraftTextResult parseAircraftText(std::string_view text) {
    Aircraft ac = newAircraftRecord();
    ac.identity = {};
    int quick_tas_rows = 0, quick_fuel_rows = 0;
    int line_no = 0;
    std::string line;
    std::istringstream in{std::string(text)};
    while (std::getline(in, line)) {
        ++line_no;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t colon = t.find(':');
        if (colon == std::string::npos) return {std::nullopt, "line " + std::to_string(line_no) + ": expected 'key: value'"};
        try {
            parseLine(ac, lower(trim(t.substr(0, colon))), trim(t.substr(colon + 1)), quick_tas_rows, quick_fuel_rows);
        } catch (const ParseError& e) {
            return {std::nullopt, "line " + std::to_string(line_no) + ": " + e.message};
        }
    }
    if (ac.identity.registration.empty()) return {std::nullopt, "no registration given"};
    if (isFixedPitch(ac.identity))
        for (const auto& p : ac.points)
            if (p.mp_tenths != 0) return {std::nullopt, "a fixed-pitch (P1) aircraft has no manifold pressure; write '-'"};
    sortPoints(ac.points, ac.basics.mode);
    if (ac.basics.mode != PerformanceMode::QuickPerformance) {
        if (!fitPerformance(ac)) return {std::nullopt, "the performance points do not give a usable fit"};
    }
    return {std::move(ac), {}};
}

}  // namespace cw::aircraft
