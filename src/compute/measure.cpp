#include "compute/measure.h"

#include <cstdio>
#include <vector>

#include "aircraft/performance.h"
#include "geo/geometry.h"

namespace cw::compute {

namespace {

std::vector<const route::RouteWaypoint*> marked(const route::Route& route) {
    std::vector<const route::RouteWaypoint*> out;
    for (const auto& wp : route.waypoints)
        if (wp.selected) out.push_back(&wp);
    return out;
}

}  // namespace

std::optional<Measurement> measureMarked(const route::Route& route, const aircraft::Aircraft& ac,
                                         const aircraft::EngineerCondition& cond) {
    const auto sel = marked(route);
    if (sel.size() < 2) return std::nullopt;
    Measurement m;
    double course = 0;
    for (size_t i = 1; i < sel.size(); ++i) {
        const auto& a = *sel[i - 1];
        const auto& b = *sel[i];
        m.distance_nm += geo::greatCircleDistance(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
        course = geo::trueCourse(a.lat_code, a.lon_code, b.lat_code, b.lon_code);
    }
    m.course_deg = sel.size() == 2 ? course : kCourseSuppressed;
    m.tas_kt = aircraft::lookupPerformance(ac, cond.pressure_alt_ft, cond.isa_dev_c, cond.power_setting,
                                           cond.mp_tenths, aircraft::PerformanceOutput::Tas);
    const int32_t flow = aircraft::lookupPerformance(ac, cond.pressure_alt_ft, cond.isa_dev_c, cond.power_setting,
                                                     cond.mp_tenths, aircraft::PerformanceOutput::FuelFlow);
    double time = 0;
    if (m.tas_kt != 0) {
        time = m.distance_nm / m.tas_kt;
        m.fuel = time * 0.1 * flow;
    }
    m.hours = static_cast<int>(time);
    m.minutes = static_cast<int>((time - m.hours) * 60);
    return m;
}

std::optional<std::string> measureSelectionText(const route::Route& route, const aircraft::Aircraft& ac,
                                                const aircraft::EngineerCondition& cond,
                                                std::string_view chart_status) {
    char buf[160];
    const auto sel = marked(route);
    if (sel.size() == 1 && sel[0]->baseKind() == route::kRnavFix) {
        const auto& wp = *sel[0];
        const geo::RadialDistance rd =
            geo::rnavRadialDistance(wp.ref_lat_code, wp.ref_lon_code, wp.lat_code, wp.lon_code, wp.magvar_deg_west);
        const std::string status(chart_status.substr(0, 15));
        std::snprintf(buf, sizeof buf, "RNAV: %s Radial: %d  Distance: %d %15s", wp.ident.c_str(), rd.radial_deg_mag,
                      rd.dist_nm, status.c_str());
        return std::string(buf);
    }
    const auto m = measureMarked(route, ac, cond);
    if (!m) return std::nullopt;
    if (m->course_deg > 0)
        std::snprintf(buf, sizeof buf, "NM: %6.2f, TC: %6.2f TIME: %02d:%02d TAS: %3d FUEL: %4.1f", m->distance_nm,
                      m->course_deg, m->hours, m->minutes, m->tas_kt, m->fuel);
    else
        std::snprintf(buf, sizeof buf, "NM: %6.2f TIME: %02d:%02d TAS: %3d FUEL: %4.1f", m->distance_nm, m->hours,
                      m->minutes, m->tas_kt, m->fuel);
    return std::string(buf);
}

}  // namespace cw::compute
