/*
 * Moves the current route between memory and route files for the File menu, asking before a route
 * or a file is replaced. Open, Append and Delete go back to the picker while the chosen name gives
 * no file, and an empty name ends the command. Open and Append share one reader, Save and Save As
 * one writer, which stores the chart window and the aircraft with the waypoints. The file name
 * kept in the route ties the commands together: Open and a successful Save As set it, New clears
 * it and Save writes to it.
 */
#include "route/screens/route_files.h"

#include <filesystem>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace cw::route {

namespace {

// Message numbers of the texts these commands show.
constexpr ui::MessageId kMsgRouteMissing = 9;
constexpr ui::MessageId kMsgDeleteRoute = 60;
constexpr ui::MessageId kMsgRemoveRoute = 67;

RouteScreenHooks& hooks() {
    static RouteScreenHooks h;
    return h;
}

void resetChartLayers() {
    if (hooks().reset_chart_layers) hooks().reset_chart_layers();
}

// A name from the route picker; empty when the pilot gave none.
std::string pickRoute(const char* title, const char* button, char hot) {
    return ui::chooseFile(title, "*.RTE", {{button, hot}}, ui::FileKind::Route);
}

// Asks for route files until one opens or the pilot gives no name.
std::optional<RouteFile> pickExistingRoute(const char* title, const char* button, char hot, std::string& path) {
    for (;;) {
        path = pickRoute(title, button, hot);
        if (path.empty()) return std::nullopt;
        RouteFileDamage damage;
        auto file = readRouteFile(path, damage);
        if (!file) {
            ui::showMessage(kMsgRouteMissing);
            continue;
        }
        if (damage.damaged)
            ui::showProblemText("This route file is damaged (" + damage.what + "); " +
                                std::to_string(file->waypoints.size()) + " whole waypoints were read.");
        return file;
    }
}

bool writeRoute(const std::string& path) {
    // Without a bound hook a fixed window is used, so the file still gets chart edges.
    const ChartEdges edges = hooks().chart_edges ? hooks().chart_edges() : ChartEdges{142.0f, 115.0f, 307.5f, 243.5f};
    const Route& route = currentRoute();
    const aircraft::FlightLoading& loading = aircraft::ensureLoading();
    if (writeRouteFile(path, routeFileFrom(route, edges, aircraft::currentAircraft().identity), &loading)) return true;
    ui::showProblemText("The route could not be saved to " + path + "; the old file is unchanged.");
    return false;
}

}  // namespace

void setRouteScreenHooks(RouteScreenHooks h) { hooks() = std::move(h); }

int newRouteCommand() {
    Route& route = currentRoute();
    if (route.count() > 0 && ui::askYesNo(kMsgRemoveRoute, ui::kAskWarning) != 1) return 2;
    route.waypoints.clear();
    route.file_name.clear();
    if (hooks().reset_route_list) hooks().reset_route_list();
    return 1;
}

int saveRouteAsCommand() {
    const std::string path = pickRoute("Save Route", "Save", 'S');
    if (path.empty()) return 2;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && ui::askYesNo(ui::kMsgFileExists, ui::kAskWarning) != 1) return 2;
    // The name is taken over only after a successful write, so a failed Save As leaves Save
    // writing to the former file.
    if (writeRoute(path)) currentRoute().file_name = path;
    return 2;
}

int saveRouteCommand() {
    if (currentRoute().file_name.empty()) return saveRouteAsCommand();
    (void)writeRoute(currentRoute().file_name);
    return 2;
}

int openRouteCommand() {
    Route& route = currentRoute();
    if (route.count() > 0 && ui::askYesNo(kMsgRemoveRoute, ui::kAskWarning) != 1) return 2;
    std::string path;
    auto file = pickExistingRoute("Open Route", "Load", 'L', path);
    // Nothing has been changed yet, so a cancelled picker leaves the old route whole even after
    // the pilot agreed to remove it.
    if (!file) return 2;
    if (hooks().set_chart_edges) hooks().set_chart_edges(file->chart);
    route.waypoints = std::move(file->waypoints);
    route.reserved_word = file->reserved_word;
    if (hooks().reset_route_list) hooks().reset_route_list();
    if (file->has_identity) {
        aircraft::Aircraft& ac = aircraft::currentAircraft();
        // loadAircraft takes no argument, so the wanted identity goes into the current aircraft
        // first, and the one kept here is put back if the load fails.
        const aircraft::AircraftIdentity before = ac.identity;
        ac.identity = file->identity;
        if (aircraft::loadAircraft() != 0) {
            // The route keeps its waypoints; the aircraft stays the one loaded.
            ac.identity = before;
            ui::showProblemText("The aircraft " + aircraft::trimRight(file->identity.registration) +
                                " of this route is not on file; the current aircraft stays loaded.");
        }
    }
    if (!file->loading_block.empty()) {
        platform::ByteReader r(file->loading_block);
        (void)aircraft::readLoadingBlock(r, aircraft::ensureLoading());
    }
    resetChartLayers();
    route.file_name = path;
    return 1;
}

int appendRouteCommand() {
    std::string path;
    auto file = pickExistingRoute("Append Route", "Append", 'A', path);
    if (!file) return 2;
    if (appendWaypoints(currentRoute(), *file) > 0) ui::showMessage(ui::kMsgTooManyWaypoints);
    resetChartLayers();
    return 2;
}

int deleteRouteCommand() {
    for (;;) {
        const std::string path = pickRoute("Delete Route", "Delete", 'D');
        if (path.empty()) return 2;
        std::error_code ec;
        // A folder or a missing name sends the pilot back to the picker, while answering No below
        // ends the command.
        if (!std::filesystem::is_regular_file(path, ec)) {
            ui::showMessage(kMsgRouteMissing);
            continue;
        }
        if (ui::askYesNo(kMsgDeleteRoute, ui::kAskWarning) != 1) return 2;
        // remove also gives false when the file has vanished since the check, which shows the same
        // message. The route in memory stays as it is.
        if (!std::filesystem::remove(path, ec))
            ui::showProblemText("The route file " + path + " could not be deleted.");
        return 2;
    }
}

}  // namespace cw::route
