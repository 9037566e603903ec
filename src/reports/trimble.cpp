#include "reports/trimble.h"

#include <cmath>
#include <cstdlib>

#include "reports/text_format.h"

namespace cw::reports {

namespace {

// Whole degrees and minutes of an absolute value.
struct DegMin {
    int degrees;
    double minutes;
};
DegMin degMin(double value) {
    const double a = std::fabs(value);
    const int whole = static_cast<int>(a);
    return {whole, (a - whole) * 60};
}

const char* typeLetter(int16_t kind) {
    switch (kind) {
        case route::kAirport: return "a";
        case route::kVor: return "v";
        case route::kNdb: return "n";
        case route::kIntersection: return "i";
        case route::kUserWaypoint: return "u";
        default: return "";
    }
}

std::string trimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string trimbleFileText(const route::Route& route) {
    std::string out;
    for (const auto& wp : route.waypoints) {
        if ((wp.kind & 0x1f) != route::kUserWaypoint) continue;
        const double lat = wp.lat_code * 0.001 - 90;
        const double lon = wp.lon_code * 0.001 - 180;  // west positive
        const DegMin la = degMin(lat), lo = degMin(lon);
        out += "WPT " + wp.ident;
        out += fmt(lat >= 0 ? " %03d %6.3f N " : " %03d %6.3f S ", la.degrees, la.minutes);
        out += fmt(lon > 0 ? "%03d %6.3f W\n" : "%03d %6.3f E\n", lo.degrees, lo.minutes);
    }
    out += "FPL ";
    for (const auto& wp : route.waypoints) {
        const int16_t kind = static_cast<int16_t>(wp.kind & 0x1f);
        std::string id = wp.ident;
        if (kind == route::kAirport && id.size() >= 4 && id[0] == 'K') id.erase(0, 1);
        out += trimmedRight(id + " " + wp.short_code.substr(0, 2) + " " + typeLetter(kind)) + " ";
    }
    out += "\n";
    return out;
}

}  // namespace cw::reports
