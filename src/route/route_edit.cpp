/*
 * Edits the waypoint list while keeping leg-out data in step. Airway, MEA and the MEA-known flag
 * sit on the waypoint a leg leaves, so an edit that gives a waypoint a new successor has to clear
 * them there. Adding clears them itself and leaves the lookup to newWaypointDefaults; deleting
 * does both through refreshLegInto.
 */
#include "route/route_edit.h"

#include <algorithm>

namespace cw::route {

namespace {
// baseKind drops only the 64 bit: kind 66, a VOR with a known MEA, becomes 2, so the zeroed mea_ft
// no longer counts as valid.
void clearLegOut(RouteWaypoint& wp) {
    wp.airway.clear();
    wp.mea_ft = 0;
    wp.kind = wp.baseKind();
}
}  // namespace

void refreshLegInto(Route& route, int index, const std::filesystem::path& data_dir) {
    // index == count is let through: after the last waypoint is deleted, the new last one has no
    // leg out, so its data is cleared and nothing is looked up.
    if (index < 1 || index > route.count()) return;
    clearLegOut(route.waypoints[static_cast<size_t>(index - 1)]);
    if (index < route.count()) lookupSegmentAirway(route, index, data_dir);
}

AddResult addWaypointAt(Route& route, int index, bool insert, const WaypointSource& src,
                        const aircraft::Aircraft& ac, const std::filesystem::path& data_dir) {
    index = std::clamp(index, 0, route.count());
    const bool grows = insert || index == route.count();
    // With 50 waypoints, replacing at 49 passes, while inserting at 10 or appending at 50 is
    // refused before anything has changed.
    if (index >= kMaxWaypoints || (grows && route.count() >= kMaxWaypoints)) return AddResult::TooMany;
    const bool inserting = insert && index < route.count();
    if (inserting) route.waypoints.insert(route.waypoints.begin() + index, RouteWaypoint{});
    // The leg arriving at the new waypoint is a new leg: nothing of the old
    // one's airway may stay (a VOR looks it up again below).
    if (index > 0) clearLegOut(route.waypoints[static_cast<size_t>(index - 1)]);
    (void)newWaypointDefaults(route, index, src, ac, data_dir);
    return inserting ? AddResult::Inserted : AddResult::Added;
}

int deleteMarkedWaypoints(Route& route, const std::filesystem::path& data_dir) {
    int removed = 0;
    for (int i = 0; i < route.count();) {
        if (!route.waypoints[static_cast<size_t>(i)].selected) {
            ++i;
            continue;
        }
        route.waypoints.erase(route.waypoints.begin() + i);
        ++removed;
        // Look at the same index again: the next record now stands there.
        refreshLegInto(route, i, data_dir);
    }
    return removed;
}

bool cutToLimit(Route& route) {
    if (route.count() <= kMaxWaypoints) return false;
    route.waypoints.resize(kMaxWaypoints);
    return true;
}

void clearMarks(Route& route) {
    for (auto& wp : route.waypoints) wp.selected = 0;
}

int markedCount(const Route& route) {
    return static_cast<int>(std::count_if(route.waypoints.begin(), route.waypoints.end(),
                                          [](const RouteWaypoint& wp) { return wp.selected != 0; }));
}

void markRange(Route& route, int a, int b) {
    if (a > b) std::swap(a, b);
    a = std::max(a, 0);
    // For 7 and 3 on a route of 5, the swap and this limit leave 3 to 4. On an empty route b is -1
    // and the loop does not run.
    b = std::min(b, route.count() - 1);
    for (int i = a; i <= b; ++i) route.waypoints[static_cast<size_t>(i)].selected = 1;
}

}  // namespace cw::route
