#include "reports/flight_forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <cstdlib>

#include "aircraft/performance.h"
#include "geo/geometry.h"
#include "compute/flight_figures.h"
#include "compute/trip.h"
#include "reports/navlog.h"
#include "reports/text_format.h"

namespace cw::reports {

namespace {

const std::string kRule = "|" + std::string(73, '-') + "|";
const std::string kDoubleRule = "|" + std::string(73, '=') + "|";

std::string cut(const std::string& s, size_t width) { return s.size() > width ? s.substr(0, width) : s; }

// "4620N07805W": degrees and minutes of the position, to the nearest minute
// (46 deg 21 min is held as 46.350 degrees, a hair under 21 minutes in
// floating point, so truncating would write 4620).
std::string coordinateText(int32_t lat_code, int32_t lon_code) {
    const double lat = lat_code * 0.001 - 90, lon = lon_code * 0.001 - 180;  // west positive
    const long lat_min = std::lround(std::fabs(lat) * 60), lon_min = std::lround(std::fabs(lon) * 60);
    return fmt("%02ld%02ld%c%03ld%02ld%c", lat_min / 60, lat_min % 60, lat < 0 ? 'S' : 'N', lon_min / 60, lon_min % 60,
               lon > 0 ? 'W' : 'E');
}

std::string rnavText(const route::RouteWaypoint& wp) {
    const auto rd = geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code,
                                            wp.magvar_deg_west);
    return fmt("%s%03d%03d", wp.name.c_str(), wrapDegrees(rd.radial_deg_mag), rd.dist_nm);
}

enum class PointStyle { Form, Filed };

std::string pointText(const route::RouteWaypoint& wp, PointStyle style) {
    switch (wp.kind & 0xbf) {
        case route::kRnavFix:
            return style == PointStyle::Form ? rnavText(wp) : coordinateText(wp.lat_code, wp.lon_code);
        case route::kPositionFix: return coordinateText(wp.lat_code, wp.lon_code);
        case route::kUserWaypoint:
            return style == PointStyle::Form ? wp.ident : coordinateText(wp.lat_code, wp.lon_code);
        default: return wp.ident;
    }
}

// The intermediate points with the airways between them: a point inside a
// run of one airway is left out, the airway is named once before the point
// that leaves it; `direct` (if given) stands between points on no airway.
std::vector<std::string> routeItems(const route::Route& route, PointStyle style, const char* direct) {
    std::vector<std::string> items;
    const auto& w = route.waypoints;
    const int last = route.count() - 2;  // the last intermediate point
    for (int i = 1; i <= last; ++i) {
        const std::string& in = w[static_cast<size_t>(i - 1)].airway;
        if (i > 1) {
            if (in.empty()) {
                if (direct) items.push_back(direct);
            } else {
                if (i < last && w[static_cast<size_t>(i)].airway == in) continue;
                items.push_back(in);
            }
        }
        items.push_back(pointText(w[static_cast<size_t>(i)], style));
    }
    return items;
}

bool hasRnavFix(const route::Route& route) {
    return std::any_of(route.waypoints.begin(), route.waypoints.end(),
                       [](const route::RouteWaypoint& wp) { return (wp.kind & 0xbf) == route::kRnavFix; });
}

struct FirstLeg {
    int tas = 0;
    int32_t fuel_flow_tenths = 0;
    int32_t altitude_ft = 0;
};
FirstLeg firstLeg(const FormContext& ctx) {
    FirstLeg f;
    if (ctx.route->count() < 2) return f;
    const auto& to = ctx.route->waypoints[1];
    f.altitude_ft = to.altitude_ft;
    f.tas = compute::legTas(*ctx.aircraft, to, to.altitude_ft);
    f.fuel_flow_tenths = compute::legFuelFlow(*ctx.aircraft, to, to.altitude_ft);
    return f;
}

void addLine(std::string& out, const std::string& line) { out += line + "\r\n"; }

std::string worksheetText() {
    std::string s;
    addLine(s, kDoubleRule);
    addLine(s, "                  CLEARED TO:              REVISED CLEARANCE:");
    addLine(s, std::string(75, '-'));
    s += "CLEARANCE VIA:\r\n\r\n\r\n\r\n\r\n";
    addLine(s, "SWK:                    DEP:                   TIME VOID");
    addLine(s, kDoubleRule);
    addLine(s, "       DEPARTURE                     |             DESTINATION            ");
    const struct {
        const char* title;
        std::vector<const char*> items;
    } blocks[] = {
        {"ATIS", {"FREQ:", "INFO:", "TIME(UTC):", "RUNWAY:"}},
        {"WEATHER",
         {"ALTIMETER:", "TEMP:", "DEW POINT:", "WIND:", "CEILING:", "VISIBILITY:", "TOPS:", "FRZNG LEVEL:"}},
        {"FREQUENCIES", {"CLNC DELIVERY:", "TOWER:", "DEPARTURE / APPROACH:", "CTAF:", "FSS:"}},
    };
    for (const auto& b : blocks) {
        addLine(s, std::string(75, '-'));
        addLine(s, fmt("%-37s|%s", b.title, b.title));
        for (const char* item : b.items) {
            const std::string left = fmt("  %s", item);
            addLine(s, fmt("%-37s|  %s", left.c_str(), item));
        }
    }
    addLine(s, std::string(75, '-'));
    addLine(s, "NOTAMS/SIGMETS:");
    return s;
}

}  // namespace

std::optional<std::string_view> prepareForms(route::Route& route, const aircraft::Aircraft& ac,
                                             const aircraft::FlightLoading& loading, std::string_view user_name,
                                             std::vector<compute::RouteLeg>& legs, FormContext& ctx) {
    if (!aircraft::isPerformanceUsable(ac)) return kNotEnoughPerformanceMessage;
    if (route.count() < 2) return kNoRouteMessage;
    if (auto why = compute::computeRouteLegs(route, ac, loading, legs)) return why;
    ctx.route = &route;
    ctx.aircraft = &ac;
    ctx.legs = &legs;
    ctx.fuel_on_board_tenths = compute::fuelOnBoardOf(ac, loading);
    ctx.total_minutes = compute::tripFigures(route, ac, legs).time_min;
    ctx.user_name = std::string(user_name);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    ctx.date_of_flight = fmt("%02d%02d%02d", utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday);
    return std::nullopt;
}

int32_t enduranceMinutes(int32_t fuel_on_board_tenths, int32_t fuel_flow_tenths) {
    if (fuel_flow_tenths <= 0 || fuel_on_board_tenths <= 0) return 0;
    return static_cast<int32_t>(static_cast<double>(fuel_on_board_tenths) / fuel_flow_tenths * 60);
}

std::string faaRouteDescription(const route::Route& route) {
    std::string s = hasRnavFix(route) ? "RNAV GREAT CIRCLE DIRECT" : "";
    for (const auto& item : routeItems(route, PointStyle::Form, nullptr)) s += (s.empty() ? "" : " ") + item;
    return s;
}

std::vector<std::string> breakAtBlanks(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && width > 0) {
        if (rest.size() <= width) {
            lines.emplace_back(rest);
            break;
        }
        // The last blank that still fits ends the line.
        const size_t at = rest.substr(0, width + 1).rfind(' ');
        const size_t take = at == std::string_view::npos || at == 0 ? width : at;
        lines.emplace_back(rest.substr(0, take));
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return lines;
}

std::string faaRouteOverflowNote(const FaaForm& form) {
    if (form.route_more.empty()) return {};
    std::string more;
    for (const auto& l : form.route_more) more += (more.empty() ? "" : " ") + l;
    return "The route of flight is longer than box 8's three lines; the printout and the file continue it: " + more;
}

FaaForm prefillFaaForm(const FormContext& ctx) {
    const auto& ac = *ctx.aircraft;
    const auto& w = ctx.route->waypoints;
    const FirstLeg leg = firstLeg(ctx);
    FaaForm f;
    f.type = "IFR";
    f.ident = cut(ac.identity.registration, FaaFieldWidths::ident);
    f.equipment = cut(aircraft::trimRight(ac.identity.model).substr(0, 6) + ac.basics.equipment_code,
                      FaaFieldWidths::equipment);
    f.airspeed = fmt("%d", leg.tas);
    if (!w.empty()) {
        f.departure = cut(w.front().ident, FaaFieldWidths::departure);
        f.destination[0] = w.back().ident;
    }
    int32_t highest = 0;
    for (const auto& wp : w) highest = std::max(highest, wp.altitude_ft);
    f.altitude = fmt("%ld", static_cast<long>(highest));
    const auto lines = breakAtBlanks(faaRouteDescription(*ctx.route), 69);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < f.route.size()) f.route[i] = lines[i];
        else f.route_more.push_back(lines[i]);
    }
    f.ete[0] = fmt("%02ld:%02ld", static_cast<long>(ctx.total_minutes / 60), static_cast<long>(ctx.total_minutes % 60));
    const int32_t endurance = enduranceMinutes(ctx.fuel_on_board_tenths, leg.fuel_flow_tenths);
    f.fuel[0] = fmt("%02ld:%02ld", static_cast<long>(endurance / 60), static_cast<long>(endurance % 60));
    f.pilot[0] = cut(ctx.user_name, FaaFieldWidths::pilot);
    f.colour = cut(ac.basics.colour, FaaFieldWidths::colour);
    f.remarks[1] = cut(route::countriesText(*ctx.route), FaaFieldWidths::remarks);
    return f;
}

std::string faaFormText(const FaaForm& f, std::string_view user_name, std::string_view effective_date) {
    using W = FaaFieldWidths;
    std::string s;
    addLine(s, "Cirrowend FAA Flight Plan - " + std::string(user_name) + " (" + std::string(effective_date) + ")");
    addLine(s, kRule);
    addLine(s, "|1.TP|2.IDENT   |3.TP/EQUIP |4.AIRSPEED  |5.DEP     |6.ETD     |7.ALTITUDE|");
    addLine(s, fmt("|%4s|%10s|%11s|%12s|%10s|%10s|%10s|", cut(f.type, W::type).c_str(), cut(f.ident, W::ident).c_str(),
                   cut(f.equipment, W::equipment).c_str(), cut(f.airspeed, W::airspeed).c_str(),
                   cut(f.departure, W::departure).c_str(), cut(f.etd, W::etd).c_str(),
                   cut(f.altitude, W::altitude).c_str()));
    addLine(s, kRule);
    addLine(s, "|8.ROUTE OF FLIGHT                                                        |");
    for (const auto& r : f.route) addLine(s, fmt("|%73s|", cut(r, W::route).c_str()));
    for (const auto& r : f.route_more) addLine(s, fmt("|%73s|", cut(r, W::route).c_str()));
    addLine(s, kRule);
    addLine(s, "|9.DESTINATION       |10.ETE         |11.REMARKS                          |");
    for (size_t i = 0; i < 2; ++i)
        addLine(s, fmt("|%20s|%15s|%36s|", cut(f.destination[i], W::destination).c_str(), cut(f.ete[i], W::ete).c_str(),
                       cut(f.remarks[i], W::remarks).c_str()));
    addLine(s, kRule);
    addLine(s, "|12.FUEL   |13.ALTERNATES|14.PILOTS NAME, ADDRESS, TELEPHONE  |15.SOULS   |");
    addLine(s, fmt("|%10s|%13s|%-36s|%11s|", cut(f.fuel[0], W::fuel).c_str(), cut(f.alternates[0], W::alternates).c_str(),
                   cut(f.pilot[0], W::pilot).c_str(), cut(f.souls[0], W::souls).c_str()));
    addLine(s, "|          |             |------------------------------------|           |");
    addLine(s, "|          |             |17.                                 |           |");
    addLine(s, fmt("|%10s|%13s|%36s|%11s|", cut(f.fuel[1], W::fuel).c_str(), cut(f.alternates[1], W::alternates).c_str(),
                   cut(f.pilot[1], W::pilot).c_str(), cut(f.souls[1], W::souls).c_str()));
    addLine(s, kRule);
    addLine(s, "|16.COLOR       |                                                         |");
    addLine(s, fmt("|%15s|                                                         |", cut(f.colour, W::colour).c_str()));
    return s + worksheetText();
}

std::string faaFormPrintText(const FaaForm& form, std::string_view user_name, std::string_view effective_date) {
    return faaFormText(form, user_name, effective_date) + "\f";
}

std::array<std::string, 8> icaoRouteLines(const route::Route& route, std::vector<std::string>* more) {
    std::array<std::string, 8> lines;
    size_t n = 0;
    // Every intermediate point in its turn, airways or not: the airways are
    // the item-15 route's.
    std::vector<std::string> items;
    for (int i = 1; i + 1 < route.count(); ++i)
        items.push_back(pointText(route.waypoints[static_cast<size_t>(i)], PointStyle::Form));
    for (size_t k = 0; k < items.size(); ++k) {
        const std::string& item = items[k];
        std::string& line = lines[n];
        if (!line.empty() && line.size() + 1 + item.size() > 53) {
            if (n + 1 == lines.size()) {  // the form has no ninth line
                if (more) more->assign(items.begin() + static_cast<std::ptrdiff_t>(k), items.end());
                break;
            }
            ++n;
        }
        if (!lines[n].empty()) lines[n] += ' ';
        lines[n] += item;
    }
    for (auto& l : lines) l = fmt("%-54s", cut(l, 54).c_str());
    return lines;
}

std::string icaoLevel(int32_t altitude_ft) {
    const long hundreds = std::clamp(std::lround(altitude_ft / 100.0), 0L, 999L);
    // Flight levels from the transition altitude of the United States up.
    return altitude_ft >= 18000 ? fmt("F%03ld", hundreds) : fmt("A%03ld", hundreds);
}

std::string icaoEquipment(std::string_view faa_suffix) {
    static const struct {
        const char* faa;
        const char* icao;
    } kCodes[] = {{"/X", "S/N"},  {"/T", "S/A"},  {"/U", "S/C"},  {"/D", "SD/N"}, {"/B", "SD/A"},
                  {"/A", "SD/C"}, {"/M", "S/N"},  {"/N", "S/A"},  {"/P", "S/C"},  {"/Y", "SR/N"},
                  {"/C", "SR/A"}, {"/I", "SR/C"}, {"/V", "SG/N"}, {"/S", "SG/A"}, {"/G", "SG/C"},
                  {"/L", "SG/C"}};
    std::string code(faa_suffix);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    if (!code.empty() && code.front() != '/') code.insert(code.begin(), '/');
    for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& e : kCodes)
        if (code == e.faa) return e.icao;
    return "S/N";
}

std::string icaoRouteOverflowNote(const IcaoForm& form) {
    if (form.route_more.empty()) return {};
    std::string more;
    for (const auto& p : form.route_more) more += (more.empty() ? "" : " ") + p;
    return "The route field's 8 lines cannot hold the whole route; item 15 holds all of it. Not on the form: " + more;
}

std::string icaoItem15(const route::Route& route, int tas_kt, int32_t altitude_ft) {
    std::string s = fmt("N%04d", std::clamp(tas_kt, 0, 9999)) + icaoLevel(altitude_ft);
    const auto items = routeItems(route, PointStyle::Filed, "DCT");
    if (items.empty()) return s + " DCT";
    for (const auto& item : items) s += " " + item;
    return s;
}

IcaoForm prefillIcaoForm(const FormContext& ctx) {
    const auto& ac = *ctx.aircraft;
    const auto& w = ctx.route->waypoints;
    const FirstLeg leg = firstLeg(ctx);
    IcaoForm f;
    f.ident = fmt("%-11s", ac.identity.registration.c_str());
    const auto designator =
        ac.basics.icao_type.empty() ? aircraft::icaoTypeDesignator(ac.identity) : std::optional(ac.basics.icao_type);
    f.aircraft_type = designator.value_or("ZZZZ");
    f.equipment = icaoEquipment(ac.basics.equipment_code);
    // Today's form wants the date and registration in item 18, and the
    // type in words when it has no designator.
    std::string reg;
    for (char c : ac.identity.registration)
        if (std::isalnum(static_cast<unsigned char>(c))) reg += c;
    f.other_info = "DOF/" + ctx.date_of_flight + " REG/" + reg;
    if (!designator) {
        std::string type = aircraft::trimRight(ac.identity.make) + " " + aircraft::trimRight(ac.identity.model);
        for (auto& c : type)
            if (c == ' ') c = '-';  // one word: a blank would end the TYP/ entry
        f.other_info += " TYP/" + type;
    }
    if (!w.empty()) {
        f.departure = w.front().ident;
        f.destination = w.back().ident;
    }
    f.time = "0000";
    f.speed = fmt("N %3d", leg.tas);
    f.level = icaoLevel(leg.altitude_ft);
    f.route = icaoRouteLines(*ctx.route, &f.route_more);
    f.eet = fmt("%02d%02d", static_cast<int>(ctx.total_minutes / 60), static_cast<int>(ctx.total_minutes % 60));
    const int32_t endurance = enduranceMinutes(ctx.fuel_on_board_tenths, leg.fuel_flow_tenths);
    f.endurance = fmt("%02d%02d", static_cast<int>(endurance / 60), static_cast<int>(endurance % 60));
    f.pilot = ctx.user_name;
    f.colour = ac.basics.colour;
    f.remarks = route::countriesText(*ctx.route);
    f.item15 = icaoItem15(*ctx.route, leg.tas, leg.altitude_ft);
    return f;
}

}  // namespace cw::reports
