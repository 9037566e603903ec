#include "compute/flight_figures.h"
#include "compute/screens/profile_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/widgets/engineer_panel.h"
#include "aircraft/widgets/screen_util.h"
#include "aircraft/weight_balance.h"
#include "compute/minimums.h"
#include "compute/winds.h"
#include "compute/optimizer/altitude_optimizer.h"
#include "compute/screens/altitude_table.h"
#include "compute/screens/one_moment.h"
#include "reports/navlog.h"
#include "compute/screens/winds_import.h"
#include "compute/trip.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::compute {

std::vector<double> waypointDistances(const std::vector<RouteLeg>& legs) {
    std::vector<double> d{0.0};
    for (const RouteLeg& L : legs) d.push_back(d.back() + L.start_dist_nm + L.cruise_dist_nm + L.end_dist_nm);
    return d;
}

bool belowMinimum(session::Session& session, int leg) {
    const route::Route& route = session.route();
    const std::vector<RouteLeg>& legs = session.legs();
    if (leg < 0 || leg >= static_cast<int>(legs.size()) || leg + 1 >= route.count()) return false;
    return isBelow(legMinimum(route, static_cast<size_t>(leg), session.gridMora()),
                   legs[static_cast<size_t>(leg)].cruise_alt_ft);
}

namespace {

using namespace cw::ui;
namespace scr = cw::aircraft::screens;
using scr::format;

// The graph's plot area and the rows under it.
constexpr int kPlotL = 64, kPlotR = 600, kPlotT = 40, kPlotB = 186;
constexpr int kButtonsY = 222, kSummaryY = 254;
constexpr int kPanelL = 280, kPanelR = 610, kPanelT = 298, kPanelB = 470;
constexpr int kBody = 7;
constexpr int kPathColour = 1, kWarnColour = 4, kMeaColour = 5, kFieldColour = 2, kSelectedBand = 11;

// Action offsets.
enum : int {
    kFields = 0,  // four slider fields
    kPrev = 4, kNext = 5, kAllLegs = 6, kLegData = 7, kWinds = 8, kOptimize = 9, kLog = 10,
    kPointer = 11, kKeys = 12,
};
constexpr int kActionCount = 13;
// Control indexes: the buttons first, so the view opens with Prev focused
// and the arrow keys reach the key handler.
enum : int { kCtlPrev = 0, kCtlNext, kCtlAllLegs, kCtlLegData, kCtlWinds, kCtlOptimize, kCtlLog, kCtlFirstField };

struct View {
    session::Session* session = nullptr;
    Window w;
    int leg = 0;
    scr::SliderColumn col;
    int32_t fuel_on_board = 0;
};

bool allLegs(const View& v) { return (v.w.controls[kCtlAllLegs].flags & kPressed) != 0; }

void recompute(View& v) {
    route::Route& route = v.session->route();
    const aircraft::Aircraft& ac = v.session->aircraft();
    route::prepareRouteForComputation(route);
    computeLegs(route, ac, v.fuel_on_board, v.session->legs());
    (void)checkLegsFlyable(ac, v.session->legs(), [](std::string_view text) { scr::showText(text); });
    v.leg = std::clamp(v.leg, 0, std::max(0, static_cast<int>(v.session->legs().size()) - 1));
}

// The selected leg's settings, kept in the waypoint it arrives at.
route::RouteWaypoint& legEnd(const View& v) {
    return v.session->route().waypoints[static_cast<size_t>(v.leg + 1)];
}

scr::SliderColumn columnOfLeg(const View& v) {
    const auto& ac = v.session->aircraft();
    const auto& wp = legEnd(v);
    aircraft::EngineerCondition c = v.session->engineerCondition();
    c.power_setting = wp.power1;
    c.mp_tenths = wp.power2;
    c.isa_dev_c = wp.winds.isa_dev_c;
    c.pressure_alt_ft = wp.altitude_ft;
    aircraft::EngineerRanges r = v.session->engineerRanges();
    r.mp_min = std::min(r.mp_floor, c.mp_tenths);
    return scr::columnOf(ac, c, r);
}

// Writes the column's values into the selected leg, or every leg, with
// the engineer's limits (altitude ceiling, manifold pressure available)
// when they are on.
void storeColumn(View& v) {
    const auto& ac = v.session->aircraft();
    auto& wps = v.session->route().waypoints;
    const size_t first = allLegs(v) ? 0 : static_cast<size_t>(v.leg + 1);
    const size_t last = allLegs(v) ? wps.size() - 1 : first;
    for (size_t i = first; i <= last; ++i) {
        aircraft::EngineerCondition c = v.session->engineerCondition();
        aircraft::EngineerRanges r = v.session->engineerRanges();
        scr::storeColumn(v.col, c);
        aircraft::applyLimits(ac, c, r);
        auto& wp = wps[i];
        wp.power1 = c.power_setting;
        if (v.col.mp_shown) wp.power2 = c.mp_tenths;
        wp.winds.isa_dev_c = c.isa_dev_c;
        wp.altitude_ft = c.pressure_alt_ft;
    }
}

// --- The graph ------------------------------------------------------------

struct Scale {
    double dist_nm = 1;
    int32_t top_ft = 2000;
    int32_t grid_ft = 1000;
    int x(double d) const { return kPlotL + static_cast<int>(std::lround(d / dist_nm * (kPlotR - kPlotL))); }
    int y(double a) const {
        const double f = std::clamp(a / top_ft, 0.0, 1.0);
        return kPlotB - static_cast<int>(std::lround(f * (kPlotB - kPlotT)));
    }
};

Scale scaleOf(const route::Route& route, const std::vector<RouteLeg>& ls, const std::vector<double>& dist) {
    Scale s;
    s.dist_nm = std::max(dist.back(), 1.0);
    int32_t top = 0;
    for (const auto& wp : route.waypoints) {
        top = std::max({top, wp.altitude_ft, static_cast<int32_t>(wp.elevation_ft)});
        if (wp.kind & route::kMeaKnown) top = std::max(top, wp.mea_ft);
    }
    for (const auto& L : ls) top = std::max({top, L.start_alt_ft, L.cruise_alt_ft, L.end_alt_ft});
    s.grid_ft = top > 24000 ? 5000 : top > 9000 ? 2000 : 1000;
    s.top_ft = std::max<int32_t>(2000, (top + 1000 + s.grid_ft - 1) / s.grid_ft * s.grid_ft);
    return s;
}

double niceStep(double total) {
    for (double step : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0})
        if (total / step <= 10) return step;
    return 1000.0;
}

void thickLine(int x1, int y1, int x2, int y2, int colour) {
    tk::line(x1, y1, x2, y2, colour);
    tk::line(x1, y1 - 1, x2, y2 - 1, colour);
}

void drawGraph(const View& v) {
    const route::Route& route = v.session->route();
    const std::vector<RouteLeg>& ls = v.session->legs();
    const std::vector<double> dist = waypointDistances(ls);
    const Scale s = scaleOf(route, ls, dist);
    tk::hidden([&] {
        tk::fill(6, 20, 633, 215, kBody);
        tk::fill(kPlotL, kPlotT, kPlotR, kPlotB, 15);
        // The selected leg's band.
        if (v.leg + 1 < static_cast<int>(dist.size()))
            tk::fill(s.x(dist[static_cast<size_t>(v.leg)]), kPlotT, s.x(dist[static_cast<size_t>(v.leg + 1)]), kPlotB,
                     kSelectedBand);
        // Altitude grid and scale.
        for (int32_t a = 0; a <= s.top_ft; a += s.grid_ft) {
            const int y = s.y(a);
            if (a > 0) tk::dottedFrame(kPlotL, y, kPlotR, y, 8);
            const std::string t = format("%ld", static_cast<long>(a));
            tk::text(FontId::Font07, t, 0, kBody, kPlotL - 4 - tk::textWidth(FontId::Font07, t), y - 3);
        }
        tk::text(FontId::Font07, "FT", 0, kBody, kPlotL - 16, kPlotT - 12);
        // Distance ticks.
        const double step = niceStep(s.dist_nm);
        for (double d = 0; d <= s.dist_nm + 1e-9; d += step) {
            const int x = s.x(d);
            tk::line(x, kPlotB, x, kPlotB + 3, 0);
            const std::string t = format("%.0f", d);
            tk::text(FontId::Font07, t, 0, kBody, x - tk::textWidth(FontId::Font07, t) / 2, kPlotB + 4);
        }
        tk::text(FontId::Font07, "NM", 0, kBody, kPlotR + 8, kPlotB + 4);
        // MEA bars.
        for (size_t i = 0; i < ls.size(); ++i) {
            const auto& from = route.waypoints[i];
            if (!(from.kind & route::kMeaKnown) || from.mea_ft <= 0) continue;
            const int x1 = s.x(dist[i]), x2 = s.x(dist[i + 1]), y = s.y(from.mea_ft);
            tk::fill(x1 + 1, y - 1, std::max(x1 + 1, x2 - 1), y + 2, kMeaColour);
            if (x2 - x1 > 44) tk::text(FontId::Font07, format("MEA %ld", static_cast<long>(from.mea_ft)), kMeaColour, 15,
                                       x1 + 3, y + 4);
        }
        // Airport elevations at the ends.
        auto field = [&](const route::RouteWaypoint& wp, int x, bool left) {
            if (!wp.isAirportOrUser()) return;
            const int y = s.y(std::max<int32_t>(wp.elevation_ft, 0));
            const int x1 = left ? x : x - 5, x2 = left ? x + 5 : x;
            tk::fill(x1, std::min(y, kPlotB - 2), x2, kPlotB, kFieldColour);
            const std::string t = format("%d FT", static_cast<int>(wp.elevation_ft));
            tk::text(FontId::Font07, t, kFieldColour, 15, left ? x + 7 : x - 7 - tk::textWidth(FontId::Font07, t),
                     std::min(y, kPlotB - 2) - 9);
        };
        field(route.waypoints.front(), s.x(0), true);
        field(route.waypoints.back(), s.x(dist.back()), false);
        // Waypoints with their identifiers, on two rows when crowded; one
        // that fits neither row is left out rather than printed over another
        // (the leg line below names it). The destination's place on the first
        // row is kept for it.
        const size_t points = std::min(dist.size(), route.waypoints.size());
        auto labelWidth = [&](size_t i) { return tk::textWidth(FontId::System08, route.waypoints[i].ident); };
        const int dest_left = points > 1 ? s.x(dist[points - 1]) - labelWidth(points - 1) / 2 : 10000;
        int last_x[2] = {-1000, -1000};
        for (size_t i = 0; i < points; ++i) {
            const int x = s.x(dist[i]);
            if (i > 0 && i + 1 < dist.size()) tk::dottedFrame(x, kPlotT, x, kPlotB, 8);
            const int w = labelWidth(i), left = x - w / 2, right = x + w / 2;
            const bool last = i + 1 == points;
            int row = -1;
            if (last || (left > last_x[0] + 3 && (i == 0 || right + 3 < dest_left))) row = 0;
            else if (left > last_x[1] + 3) row = 1;
            if (row < 0) continue;
            tk::text(FontId::System08, route.waypoints[i].ident, 0, kBody, left, kPlotB + 14 + 10 * row);
            last_x[row] = right;
        }
        // The flight path: start transition, cruise, end transition.
        for (size_t i = 0; i < ls.size(); ++i) {
            const RouteLeg& L = ls[i];
            const int colour = belowMinimum(*v.session, static_cast<int>(i)) ? kWarnColour : kPathColour;
            const double d0 = dist[i], d1 = d0 + L.start_dist_nm, d2 = d1 + L.cruise_dist_nm, d3 = dist[i + 1];
            thickLine(s.x(d0), s.y(L.start_alt_ft), s.x(d1), s.y(L.cruise_alt_ft), colour);
            thickLine(s.x(d1), s.y(L.cruise_alt_ft), s.x(d2), s.y(L.cruise_alt_ft), colour);
            thickLine(s.x(d2), s.y(L.cruise_alt_ft), s.x(d3), s.y(L.end_alt_ft), colour);
            if (colour == kWarnColour && s.x(d3) - s.x(d0) > 40)
                tk::text(FontId::Font07, "WARNING!", kWarnColour, 15, (s.x(d0) + s.x(d3)) / 2 - 20, kPlotT + 3);
        }
        tk::frame(kPlotL, kPlotT, kPlotR, kPlotB, 0);
    });
}

// --- Figures ----------------------------------------------------------------

std::string hoursText(int32_t minutes) {
    return format("%ld:%02ld", static_cast<long>(minutes / 60), static_cast<long>(std::abs(minutes % 60)));
}

void figure(int x, int y, const char* label, const std::string& value) {
    tk::text(FontId::System08, label, 1, kBody, x, y);
    std::string v = value;
    v.resize(10, ' ');
    tk::text(FontId::System16, v, 0, kBody, x, y + 10);
}

void drawFigures(const View& v) {
    const route::Route& route = v.session->route();
    const aircraft::Aircraft& ac = v.session->aircraft();
    const std::vector<RouteLeg>& ls = v.session->legs();
    if (ls.empty()) return;
    const RouteLeg& L = ls[static_cast<size_t>(v.leg)];
    const auto& from = route.waypoints[static_cast<size_t>(v.leg)];
    const auto& to = route.waypoints[static_cast<size_t>(v.leg + 1)];
    const compute::TripFigures trip = compute::tripFigures(route, ac, ls);
    const int32_t leg_min = L.start_time_min + L.cruise_time_min + L.end_time_min;
    const double leg_fuel = L.start_fuel + L.cruise_fuel + L.end_fuel;
    const double leg_dist = L.start_dist_nm + L.cruise_dist_nm + L.end_dist_nm;
    tk::hidden([&] {
        std::string line = format("LEG %d OF %d  %s - %s", v.leg + 1, static_cast<int>(ls.size()), from.ident.c_str(),
                                  to.ident.c_str());
        if (!from.airway.empty()) line += "  " + from.airway;
        line += format("  CRUISE %ld FT", static_cast<long>(L.cruise_alt_ft));
        const LegMinimum minimum = legMinimum(route, static_cast<size_t>(v.leg), v.session->gridMora());
        if (minimum.known()) line += "  " + minimumText(minimum);
        else if (from.kind & route::kMeaKnown) line += format("  MEA %ld", static_cast<long>(from.mea_ft));
        line.resize(78, ' ');
        tk::text(FontId::System16, line, 0, kBody, 8, kSummaryY);
        // Magnetic, as the log's MH: the heading the pilot flies.
        const int heading = reports::wrapDegrees(static_cast<int>(L.cruise_heading_deg) + to.magvar_deg_west);
        std::string wind = format("WIND %03d/%02d  GS %3.0f KT  HDG %03d", L.cruise_wind_dir_deg, L.cruise_wind_speed_kt,
                                  std::max(L.cruise_gs_kt, 0.0), heading);
        if (const WindSource* src = windSourceOf(v.session->windSources(), from, to)) wind += "  FROM " + windSourceText(*src, v.session->planningLimits().wind_station_limit_nm);
        wind.resize(78, ' ');
        tk::text(FontId::System16, wind, 0, kBody, 8, kSummaryY + 18);

        tk::fill(kPanelL, kPanelT, kPanelR, kPanelB, kBody);
        tk::frame(kPanelL, kPanelT, kPanelR, kPanelB, 0);
        const int x1 = kPanelL + 10, x2 = kPanelL + 120, x3 = kPanelL + 230;
        figure(x1, kPanelT + 8, "TOT FUEL", format("%.1f", trip.fuel_tenths * 0.1));
        figure(x2, kPanelT + 8, "TOT DIST", format("%.1f", trip.dist_nm));
        figure(x3, kPanelT + 8, "TOT TIME", hoursText(trip.time_min));
        figure(x1, kPanelT + 42, "LEG FUEL", format("%.1f", leg_fuel));
        figure(x2, kPanelT + 42, "LEG DIST", format("%.1f", leg_dist));
        figure(x3, kPanelT + 42, "LEG TIME", hoursText(leg_min));
        figure(x1, kPanelT + 76, "REM FUEL", format("%.1f", L.fuel_remaining));
        figure(x2, kPanelT + 76, "REM DIST", format("%.1f", L.dist_remaining_nm));
        figure(x3, kPanelT + 76, "REM TIME", hoursText(L.time_remaining_min));
        if (belowMinimum(*v.session, v.leg)) {
            tk::text(FontId::System16, "WARNING!", kWarnColour, kBody, x1, kPanelT + 116);
            tk::text(FontId::System16, "Obstacle clearance NOT assured", kWarnColour, kBody, x1, kPanelT + 134);
        }
        const int reserve_min = v.session->planningLimits().reserve_min;
        const FuelShortage shortage = findFuelShortage(route, ac, ls, reserve_min);
        if (shortage.any()) {
            const size_t at = shortage.below_zero ? *shortage.below_zero : *shortage.below_reserve;
            const std::string head = shortage.below_zero
                                         ? std::string("FUEL RUNS OUT ON ")
                                         : format("FUEL BELOW %d-MIN RESERVE ON ", reserve_min);
            const std::string leg = format("LEG %d", static_cast<int>(at) + 1);
            // The leg's name only where it fits inside the panel (the leg line
            // names it when the pilot steps there).
            std::string text = head + leg + " " + route::legName(route, at);
            if (x1 + tk::textWidth(FontId::System08, text) > kPanelR - 2) text = head + leg;
            tk::text(FontId::System08, text, kWarnColour, kBody, x1, kPanelT + 150);
        }
        if (to.add_fuel_tenths != 0)
            tk::text(FontId::System08, format("ADDED FUEL AT %s: %.1f", to.ident.c_str(), to.add_fuel_tenths * 0.1), 0,
                     kBody, x1, kPanelT + 161);
    });
}

void drawColumn(View& v) {
    v.col = columnOfLeg(v);
    const auto& ac = v.session->aircraft();
    const auto& wp = legEnd(v);
    const int32_t pct = std::clamp<int32_t>(
        aircraft::lookupPerformance(ac, wp.altitude_ft, wp.winds.isa_dev_c, wp.power1, wp.power2,
                                    aircraft::PerformanceOutput::Power),
        0, 100);
    tk::hidden([&] { tk::fill(30, 298, 272, 440, kBody); });
    scr::drawSliderLabels(v.col);
    scr::drawSliders(v.col);
    scr::drawPowerText(76, 326, pct, 0, kBody);
    tk::hidden([&] { tk::text(FontId::Font07, scr::oatText(wp.altitude_ft, wp.winds.isa_dev_c), 0, kBody, 188, 326); });
    scr::updateSliderFields(v.col, v.w, kCtlFirstField);
}

void drawAll(View& v) {
    drawGraph(v);
    drawFigures(v);
    drawColumn(v);
    tk::hidden([&] { drawControls(v.w); });
}

void selectLeg(View& v, int leg) {
    v.leg = std::clamp(leg, 0, std::max(0, static_cast<int>(v.session->legs().size()) - 1));
    drawAll(v);
}

// --- The leg's winds and added fuel -----------------------------------------

// Direction and speed at the eleven levels, and the fuel added at the leg's
// end; applied to every leg when "All Legs" is set. 0x801 when taken.
int legDataDialog(View& v) {
    auto& wps = v.session->route().waypoints;
    const route::RouteWaypoint& wp = legEnd(v);
    Window w;
    w.left = 250;
    w.top = 40;
    w.right = 750;
    w.bottom = 960;
    w.frameColour = 1;
    w.bodyColour = kBody;
    w.title = format("Winds Aloft - %s to %s", v.session->route().waypoints[static_cast<size_t>(v.leg)].ident.c_str(),
                     wp.ident.c_str());
    const int x0 = scr::px(w.left) + 24, y0 = scr::py(w.top) + 30;
    w.labels.push_back(scr::label(x0, y0, "  LEVEL    DIR  SPEED"));
    for (int k = 0; k < route::kWindLevels; ++k) {
        const int y = y0 + 22 + 28 * k;
        w.labels.push_back(scr::label(x0, y, format("%7ld", static_cast<long>(wp.winds.level_ft[static_cast<size_t>(k)]))));
        w.controls.push_back(textField(x0 + 80, y, 3, format("%03d", wp.winds.direction_deg[static_cast<size_t>(k)]),
                                       kActionLegData));
        w.controls.push_back(textField(x0 + 128, y, 3, format("%3d", wp.winds.speed_kt[static_cast<size_t>(k)]),
                                       kActionLegData));
    }
    const int fy = y0 + 22 + 28 * route::kWindLevels;
    w.labels.push_back(scr::label(x0, fy, "Added fuel"));
    w.controls.push_back(textField(x0 + 104, fy, 6, format("%.1f", wp.add_fuel_tenths * 0.1), kActionLegData));
    w.controls.push_back(pushButton(x0 + 20, fy + 30, "OK", 0, kActionLegData + 1, letterKeys('o')));
    w.controls.push_back(pushButton(x0 + 100, fy + 30, "Cancel", 0, kActionLegData + 2, letterKeys('c')));
    w.controls.push_back(closeBox());
    registerAction(kActionLegData, 3, [](int off) -> int {
        if (off == 0) return kCarryOn;
        return off == 1 ? kDone : kCancelled;
    });
    openWindow(w);
    int r = kCarryOn;
    route::WindsAloft winds = wp.winds;
    int32_t added = wp.add_fuel_tenths;
    while ((r = runDialog()) == kDone) {
        // Every field must be a number in its range, or nothing is taken.
        bool ok = true;
        auto number = [&](const std::string& text, double lo, double hi, double& out) {
            const auto typed = scr::typedNumber(text, true);
            out = typed.value_or(0);
            if (!typed || !(out >= lo && out <= hi)) ok = false;
        };
        for (int k = 0; k < route::kWindLevels; ++k) {
            double dir = 0, spd = 0;
            number(w.controls[static_cast<size_t>(2 * k)].text, 0, 360, dir);
            number(w.controls[static_cast<size_t>(2 * k + 1)].text, 0, 250, spd);
            winds.direction_deg[static_cast<size_t>(k)] = static_cast<int16_t>(dir);
            winds.speed_kt[static_cast<size_t>(k)] = static_cast<int16_t>(spd);
        }
        double fuel = 0;
        number(w.controls[2 * route::kWindLevels].text, 0, 9999.9, fuel);
        added = static_cast<int32_t>(std::lround(fuel * 10));
        if (ok) break;
        scr::showText("Winds are a direction of 0 to 360 degrees and a speed of 0 to 250 knots; "
                      "added fuel 0 to 9999.9.");
    }
    closeWindow(w);
    registerAction(kActionLegData, 3, {});
    if (r != kDone) return kCancelled;
    const size_t first = allLegs(v) ? 1 : static_cast<size_t>(v.leg + 1);
    const size_t last = allLegs(v) ? wps.size() - 1 : first;
    for (size_t i = first; i <= last; ++i) {
        const int16_t isa = wps[i].winds.isa_dev_c;
        const auto levels = wps[i].winds.level_ft;
        wps[i].winds = winds;
        wps[i].winds.isa_dev_c = isa;  // the temperature is the slider's
        wps[i].winds.level_ft = levels;
    }
    wps[static_cast<size_t>(v.leg + 1)].add_fuel_tenths = added;
    return kDone;
}

}  // namespace

int profileCommand(session::Session& session) {
    const aircraft::Aircraft& ac = session.aircraft();
    route::Route& route = session.route();
    if (auto why = optimizerRefusal(route, ac)) {
        scr::showText(*why);
        return 2;
    }
    View v;
    v.session = &session;
    v.fuel_on_board = compute::fuelOnBoardOf(ac, session.ensureLoading());
    resetWindsWarning();
    {
        OneMomentBox moment;
        route::prepareRouteForComputation(route);
        computeLegs(route, ac, v.fuel_on_board, session.legs());
    }
    (void)checkLegsFlyable(ac, session.legs(), [](std::string_view text) { scr::showText(text); });
    v.w.left = 0;
    v.w.top = 0;
    v.w.right = 999;
    v.w.bottom = 999;
    v.w.frameColour = 1;
    v.w.bodyColour = kBody;
    v.w.title = format("Vertical Profile - %s to %s", route.waypoints.front().ident.c_str(),
                       route.waypoints.back().ident.c_str());
    const int a = kActionProfile;
    v.w.controls.push_back(pushButton(8, kButtonsY, "Prev", 0, a + kPrev, letterKeys('p')));
    v.w.controls.push_back(pushButton(62, kButtonsY, "Next", 0, a + kNext, letterKeys('n')));
    v.w.controls.push_back(checkBox(120, kButtonsY + 6, "All Legs", a + kAllLegs));
    v.w.controls.push_back(pushButton(222, kButtonsY, "Leg Winds", 4, a + kLegData, letterKeys('w')));
    v.w.controls.push_back(pushButton(316, kButtonsY, "Import Winds", 0, a + kWinds, letterKeys('i')));
    v.w.controls.push_back(pushButton(434, kButtonsY, "Optimize", 0, a + kOptimize, letterKeys('o')));
    v.w.controls.push_back(pushButton(528, kButtonsY, "Log", 0, a + kLog, letterKeys('l')));
    v.w.controls[kCtlAllLegs].hotKeys = letterKeys('a');
    v.col = columnOfLeg(v);
    scr::addSliderFields(v.col, v.w, a + kFields);
    v.w.controls.push_back(closeBox());
    v.w.controls.push_back(pointerHandler(a + kPointer));
    v.w.controls.push_back(keyHandler(a + kKeys));

    registerAction(a, kActionCount, [&](int off) -> int {
        if (off >= kFields && off < kFields + aircraft::screens::kSliderCount) {
            scr::SliderColumn col = v.col;
            if (scr::takeTypedValue(col, off, v.w.controls[static_cast<size_t>(kCtlFirstField + off)].text)) {
                v.col = col;
                storeColumn(v);
                recompute(v);
            }
            drawAll(v);
            return kCarryOn;
        }
        switch (off) {
            case kPrev: selectLeg(v, v.leg - 1); break;
            case kNext: selectLeg(v, v.leg + 1); break;
            case kAllLegs:
                v.w.controls[kCtlAllLegs].flags ^= kPressed;
                break;
            case kLegData:
                if (legDataDialog(v) == kDone) recompute(v);
                drawAll(v);
                break;
            case kWinds:
                if (importWindsCommand(session) == 1) recompute(v);
                drawAll(v);
                break;
            case kOptimize:
                if (altitudeOptimizerDialog(session) == kDone) recompute(v);
                drawAll(v);
                break;
            case kLog:
                (void)session.run(session::CommandId::FlightPlan);
                recompute(v);
                drawAll(v);
                break;
            default: break;
        }
        return kCarryOn;
    });
    registerPointerAction(a + kPointer, 1, [&](int, int x, int y) -> int {
        const int i = scr::knobAt(v.col, x, y);
        if (i >= 0) {
            if (scr::dragSlider(v.col, i, y)) {
                storeColumn(v);
                recompute(v);
            }
            drawAll(v);
            return kCarryOn;
        }
        if (x >= kPlotL && x <= kPlotR && y >= kPlotT && y <= kPlotB + 30) {
            const std::vector<double> dist = waypointDistances(session.legs());
            const double d = (x - kPlotL) * std::max(dist.back(), 1.0) / (kPlotR - kPlotL);
            int leg = 0;
            while (leg + 1 < static_cast<int>(session.legs().size()) && d > dist[static_cast<size_t>(leg + 1)]) ++leg;
            selectLeg(v, leg);
        }
        return kCarryOn;
    });
    registerKeyAction(a + kKeys, 1, [&](int, int code) -> int {
        if (code == kNavLeft || code == kNavPageBack) selectLeg(v, v.leg - 1);
        if (code == kNavRight || code == kNavPageForward) selectLeg(v, v.leg + 1);
        return kCarryOn;
    });
    openWindow(v.w);
    drawAll(v);
    (void)runDialog();
    closeWindow(v.w);
    registerAction(a, kActionCount, {});
    registerPointerAction(a + kPointer, 1, {});
    registerKeyAction(a + kKeys, 1, {});
    return 2;
}

}  // namespace cw::compute
