#include "reports/navlog.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "aircraft/performance.h"
#include "compute/flight_figures.h"
#include "compute/trip.h"
#include "geo/geometry.h"
#include "navdb/airport_info.h"
#include "platform/locale_units.h"
#include "reports/text_format.h"

namespace cw::reports {

namespace {

std::string degreesMinutes(char hemisphere, double d, bool three_digits) {
    const int whole = static_cast<int>(d);
    const double minutes = (d - whole) * 60;
    return three_digits ? fmt("%c%03d %04.1f", hemisphere, whole, minutes)
                        : fmt("%c%02d %04.1f", hemisphere, whole, minutes);
}

// A fuel figure of the aircraft's unit in the pilot's.
double shownFuel(const aircraft::Aircraft& ac, double amount) {
    return platform::fuelIn(platform::units().fuel, amount, ac.fuel_units == 1);
}

enum class RowKind { Start, Cruise, End };

struct RowTexts {
    const char* mea;
    const char* not_available;
    const char* rnav;
    const char* blank;
};

RowTexts rowTexts(RowKind kind, bool climb) {
    switch (kind) {
        case RowKind::Cruise:
            return {"     %5s MEA: %-5d     ** CRUISE **", "     %5s MEA:  N/A      ** CRUISE **",
                    "     (RNAV: %03d deg %03d NM) ** CRUISE **", "     %22s** CRUISE **"};
        case RowKind::Start:
            if (!climb)  // this one text has five blanks before "**"
                return {"     %5s MEA: %-5d     ** DESCEND **", "     %5s MEA:  N/A     ** DESCEND **",
                        "     (RNAV: %03d deg %03d NM) ** DESCEND **", "     %22s** DESCEND **"};
            break;
        case RowKind::End:
            if (!climb)
                return {"     %5s MEA: %-5d     ** DESCEND **", "     %5s MEA:  N/A      ** DESCEND **",
                        "     (RNAV: %03d deg %03d NM) ** DESCEND **", "     %22s** DESCEND **"};
            break;
    }
    return {"     %5s MEA: %-5d     ** CLIMB **", "     %5s MEA:  N/A      ** CLIMB **",
            "     (RNAV: %03d deg %03d NM) ** CLIMB **", "     %22s** CLIMB **"};
}

// Builds the rows of one leg, keeping the leg's two annotation marks.
class LegRows {
public:
    LegRows(const NavLogInput& in, size_t i, std::vector<std::string>& out)
        : in_(in), i_(i), out_(out), from_(in.route->waypoints[i]), to_(in.route->waypoints[i + 1]),
          leg_((*in.legs)[i]) {}

    void emit() {
        const auto& ac = *in_.aircraft;
        const double tc = geo::trueCourse(from_.lat_code, from_.lon_code, to_.lat_code, to_.lon_code);
        mc_ = wrapDegrees(static_cast<int>(tc) + to_.magvar_deg_west);
        temp_ = static_cast<int>(15.0 - 0.0019812 * leg_.cruise_alt_ft) + to_.winds.isa_dev_c;
        const double tas = compute::legTas(ac, to_, leg_.cruise_alt_ft);
        const auto& L = leg_;
        if (L.flags & (compute::kClimbAtStart | compute::kDescentAtStart)) {
            const bool climb = L.flags & compute::kClimbAtStart;
            Row r{RowKind::Start, climb, L.start_alt_ft, static_cast<double>(climb ? ac.basics.climb_speed_kt : ac.basics.descent_speed_kt),
                  L.start_wind_dir_deg, L.start_wind_speed_kt, L.start_dist_nm, L.start_time_min, L.start_fuel,
                  L.start_heading_deg, L.start_gs_kt, L.cruise_alt_ft,
                  L.end_dist_nm + L.cruise_dist_nm + L.dist_remaining_nm,
                  L.end_time_min + L.cruise_time_min + L.time_remaining_min,
                  L.end_fuel + L.cruise_fuel + L.fuel_remaining};
            row(r);
        }
        if (L.cruise_time_min > 0) {
            Row r{RowKind::Cruise, false, L.cruise_alt_ft, tas, L.cruise_wind_dir_deg, L.cruise_wind_speed_kt,
                  L.cruise_dist_nm, L.cruise_time_min, L.cruise_fuel, L.cruise_heading_deg, L.cruise_gs_kt,
                  std::nullopt, L.end_dist_nm + L.dist_remaining_nm, L.end_time_min + L.time_remaining_min,
                  L.end_fuel + L.fuel_remaining};
            row(r);
        }
        if (L.flags & (compute::kClimbAtEnd | compute::kDescentAtEnd)) {
            const bool climb = L.flags & compute::kClimbAtEnd;
            Row r{RowKind::End, climb, L.cruise_alt_ft, static_cast<double>(climb ? ac.basics.climb_speed_kt : ac.basics.descent_speed_kt),
                  L.end_wind_dir_deg, L.end_wind_speed_kt, L.end_dist_nm, L.end_time_min, L.end_fuel,
                  L.end_heading_deg, L.end_gs_kt, L.end_alt_ft, L.dist_remaining_nm, L.time_remaining_min,
                  L.fuel_remaining};
            row(r);
        }
    }

private:
    struct Row {
        RowKind kind;
        bool climb;
        int32_t first_alt;
        double airspeed;
        int wind_dir, wind_speed;
        double dist;
        int32_t time;
        double fuel;
        double heading, gs;
        std::optional<int32_t> rem_alt;
        double rem_dist;
        int32_t rem_time;
        double rem_fuel;
    };

    std::string annotation(const Row& r) {
        const RowTexts t = rowTexts(r.kind, r.climb);
        std::string line;
        if (!annotated_ && (from_.kind & route::kMeaKnown)) {
            line = from_.mea_ft != 0 ? fmt(t.mea, from_.airway.c_str(), static_cast<int>(from_.mea_ft))
                                     : fmt(t.not_available, from_.airway.c_str());
            annotated_ = true;
        } else if (!annotated_ && from_.baseKind() == route::kRnavFix) {
            const auto rd = geo::rnavRadialDistance(from_.ref_lat_code, from_.ref_lon_code, from_.lat_code,
                                                    from_.lon_code, from_.magvar_deg_west);
            line = fmt(t.rnav, wrapDegrees(rd.radial_deg_mag), rd.dist_nm);
            annotated_ = true;
        } else {
            line = fmt(t.blank, " ");
        }
        if (!minimum_marked_) {
            // The pilot must see it on the leg itself, not only in the summary.
            if (in_.minimums && i_ < in_.minimums->size() && compute::isBelow((*in_.minimums)[i_], leg_.cruise_alt_ft))
                below_ = "  BELOW " + compute::minimumText((*in_.minimums)[i_]);
            minimum_marked_ = true;
        }
        if (!stop_marked_) {
            // The departure is no stop (see the fuel pass).
            if (i_ > 0 && from_.baseKind() == route::kAirport && from_.landing == route::kLands) {
                if (from_.refuel == 1) {
                    line = fmt("%-60s  REFUEL", line.c_str());
                } else if (from_.add_fuel_tenths != 0) {
                    line = fmt("%-57s  Add %4.1f", line.c_str(), shownFuel(*in_.aircraft, from_.add_fuel_tenths * 0.1));
                }
            }
            stop_marked_ = true;
        }
        if (!below_.empty()) {
            line = fmt("%-68s%s", line.c_str(), below_.c_str());
            below_.clear();
        }
        return line;
    }

    void row(const Row& r) {
        out_.push_back(annotation(r));
        std::string v = fmt("               %3d   %5ld   %3d   %3d/%-3d   %6.1f", mc_, static_cast<long>(r.first_alt),
                            static_cast<int>(r.airspeed), r.wind_dir, r.wind_speed, r.dist);
        const auto& ac = *in_.aircraft;
        out_.push_back(fmt("%s   %02d:%02d   %6.1f", v.c_str(), r.time / 60, r.time % 60, shownFuel(ac, r.fuel)));
        const int mh = wrapDegrees(static_cast<int>(r.heading) + to_.magvar_deg_west);
        std::string rem = r.rem_alt ? fmt("               %3d   %5ld   %3d    %3d     %7.1f", mh,
                                          static_cast<long>(*r.rem_alt), static_cast<int>(r.gs), temp_, r.rem_dist)
                                    : fmt("               %3d           %3d     %3d    %7.1f", mh,
                                          static_cast<int>(r.gs), temp_, r.rem_dist);
        if (r.rem_fuel < 0) {
            out_.push_back(fmt("%s   %02d:%02d    **-**", rem.c_str(), r.rem_time / 60, r.rem_time % 60));
        } else {
            out_.push_back(fmt("%s   %02d:%02d   %6.1f", rem.c_str(), r.rem_time / 60, r.rem_time % 60,
                               shownFuel(ac, r.rem_fuel)));
        }
    }

    const NavLogInput& in_;
    size_t i_;
    std::vector<std::string>& out_;
    const route::RouteWaypoint& from_;
    const route::RouteWaypoint& to_;
    const compute::RouteLeg& leg_;
    int mc_ = 0;
    int temp_ = 0;
    bool annotated_ = false;
    bool stop_marked_ = false;
    bool minimum_marked_ = false;
    std::string below_;
};

void totalsBlock(const NavLogInput& in, std::vector<std::string>& out) {
    const auto& wps = in.route->waypoints;
    double dist = 0;
    for (size_t i = 0; i + 1 < wps.size(); ++i) {
        const auto& a = wps[i];
        const auto& b = wps[i + 1];
        if (a.lat_code == b.lat_code && a.lon_code == b.lon_code) continue;
        dist += geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
    }
    long minutes = 0;
    if (!in.legs->empty()) {
        const auto& L = in.legs->front();
        minutes = L.start_time_min + L.cruise_time_min + L.end_time_min + L.time_remaining_min;
    }
    const double fuel = shownFuel(*in.aircraft, in.trip_fuel_tenths * 0.1);
    long max_gross = 0;
    for (const auto& p : in.aircraft->envelope) max_gross = std::max<long>(max_gross, p.weight_lb);
    const long gross = in.loading.weight_lb;
    const long double moment = in.loading.moment;

    const std::string t_dist = fmt("Total Dist: %-6.1f   ", dist);
    const std::string t_time = fmt("Total Time: %02ld:%02ld    ", minutes / 60, minutes % 60);
    // The unit is named where it is not the aircraft's own.
    const std::string_view label = platform::fuelUnitLabel(platform::units().fuel);
    const std::string t_fuel = label.empty() ? fmt("Total Fuel: %-6.1f   ", fuel)
                                             : fmt("Total Fuel: %-9s", (fmt("%.1f ", fuel) + std::string(label)).c_str());
    const std::string t_gross = fmt("          Gross Weight: %ld", gross);
    const std::string t_under = fmt("Amount Under Max Gross: %ld", max_gross - gross);
    const std::string t_arm = gross == 0 ? std::string("   Inches Aft of Datum: XXXXX")
                                         : fmt("   Inches Aft of Datum: %-6.1f", static_cast<double>(moment / (gross * 10.0L)));
    const std::string t_moment = fmt("       Aircraft Moment: %6.1f", static_cast<double>(moment * 0.1L));
    out.push_back(t_dist + t_gross);
    out.push_back(t_time + t_under);
    out.push_back(t_fuel + t_arm);
    out.push_back("                     " + t_moment);
}

}  // namespace

std::string latitudeText(int32_t lat_code) {
    const double v = lat_code * 0.001;
    return v > 90 ? degreesMinutes('N', v - 90, false) : degreesMinutes('S', 90 - v, false);
}

std::string longitudeText(int32_t lon_code) {
    const double v = lon_code * 0.001;
    return v > 180 ? degreesMinutes('W', v - 180, true) : degreesMinutes('E', 180 - v, true);
}

std::string waypointLine(const route::RouteWaypoint& wp) {
    const std::string lat = latitudeText(wp.lat_code), lon = longitudeText(wp.lon_code);
    const char* id = wp.ident.c_str();
    const int16_t kind = wp.baseKind();
    if (kind == route::kAirport) return fmt("%s: LAT: %s LON: %s", id, lat.c_str(), lon.c_str());
    if (kind == route::kRnavFix || kind == route::kVor)
        return fmt("%s: (FREQ: %s) LAT: %s LON: %s", id, navdb::radioFrequencyText(wp.frequency, 6).c_str(), lat.c_str(),
                   lon.c_str());
    if (kind == route::kNdb)
        return fmt("%s: (FREQ: %6.1f) LAT: %s LON: %s", id, wp.frequency * 0.1, lat.c_str(), lon.c_str());
    if (kind == route::kIntersection || kind == route::kUserWaypoint || kind == route::kPositionFix)
        return fmt("%s: LAT: %s LON: %s", id, lat.c_str(), lon.c_str());
    return "";
}

int wrapDegrees(int deg) {
    if (deg <= 0) deg += 360;
    else if (deg > 360) deg -= 360;
    return deg;
}

std::vector<std::string> buildNavigationLogLines(const NavLogInput& in) {
    std::vector<std::string> out;
    const auto& wps = in.route->waypoints;
    if (wps.empty()) return out;
    for (size_t i = 0; i + 1 < wps.size() && i < in.legs->size(); ++i) {
        out.push_back(waypointLine(wps[i]));
        LegRows(in, i, out).emit();
    }
    out.push_back(waypointLine(wps.back()));
    out.emplace_back();
    totalsBlock(in, out);
    if (in.minimums) {
        const std::string below = compute::belowMinimumSummary(*in.route, *in.legs, *in.minimums);
        if (!below.empty()) out.push_back(below);
    }
    const std::string fuel = compute::fuelShortageText(
        *in.route, compute::findFuelShortage(*in.route, *in.aircraft, *in.legs, in.reserve_min), in.reserve_min);
    if (!fuel.empty()) out.push_back(fuel);
    if (const std::string countries = route::countriesText(*in.route); !countries.empty()) out.push_back(countries);
    return out;
}

namespace {
std::string columnHeader() {
    return logTitleLine1() + "\r\n" + std::string(kLogTitleLine2) + "\r\n" + std::string(79, '-') + "\r\n";
}
}  // namespace

std::string navigationLogFileText(const std::vector<std::string>& lines) {
    std::string s = columnHeader();
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

std::string navigationLogPrintText(const std::vector<std::string>& lines, std::string_view user_name,
                                   std::string_view date, std::string_view aircraft_make) {
    std::string s = "                            Cirrowend (V3.0) Flightplan\r\n\r\n";
    s += fmt("Name: %-30s                    %s\r\n", std::string(user_name).c_str(), std::string(date).c_str());
    s += fmt("Aircraft: %s\r\n\r\n", std::string(aircraft_make).c_str());
    s += navigationLogFileText(lines);
    s += '\f';
    return s;
}

std::string logTitleLine1() {
    std::string line(kLogTitleLine1);
    const std::string_view label = platform::fuelUnitLabel(platform::units().fuel);
    if (label.empty()) return line;
    // "Fuel" stays over its column, the unit in the blanks after it.
    const size_t at = line.find("Fuel") + 5;
    line.replace(at, label.size(), label);
    return line;
}

std::string todayText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return platform::dateText(tm.tm_year, tm.tm_mon + 1, tm.tm_mday, platform::units().dates);
}

std::optional<std::string_view> navigationLogRefusal(const route::Route& route, const aircraft::Aircraft& ac) {
    if (!aircraft::isPerformanceUsable(ac)) return kNotEnoughPerformanceMessage;
    if (compute::estimateTrip(route, ac).time_min == 0)
        return route.count() <= 1 ? kNoRouteMessage : kNotEnoughPerformanceMessage;
    return std::nullopt;
}

NavLogResult makeNavigationLog(route::Route& route, const aircraft::Aircraft& ac,
                               const aircraft::FlightLoading& loading, std::vector<compute::RouteLeg>& legs,
                               const compute::GridMoraLookup& mora, int reserve_min) {
    NavLogResult result;
    if (auto why = navigationLogRefusal(route, ac)) {
        result.refusal = why;
        return result;
    }
    if (auto why = compute::computeRouteLegs(route, ac, loading, legs)) {
        result.refusal = why;
        return result;
    }
    NavLogInput in;
    in.route = &route;
    in.legs = &legs;
    in.aircraft = &ac;
    in.loading = aircraft::loadingTotals(loading);
    in.trip_fuel_tenths = compute::tripFigures(route, ac, legs).fuel_tenths;
    const std::vector<compute::LegMinimum> minimums = compute::legMinimums(route, mora);
    in.minimums = &minimums;
    in.reserve_min = reserve_min;
    result.lines = buildNavigationLogLines(in);
    return result;
}

int scrolledFirstLine(int first, int line_count, int code) {
    int f = first;
    if (code == kPageDown || code == kLineDown) {
        f += code == kPageDown ? 19 : 1;
        if (f > line_count - 19) f = line_count - kLogVisibleLines;
        if (f < 0) f = 0;
    } else if (code == kPageUp || code == kLineUp) {
        f -= code == kPageUp ? 19 : 1;
        if (f < 0) f = 0;
    }
    return f;
}

}  // namespace cw::reports
