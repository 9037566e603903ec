/*
 * Runs the commands that clear, save, load, import, append and delete routes, working on the route
 * held in the session. Open and Append share a picker that asks again until a file reads, and both
 * saves go through one writer that reports its own failures. The route's file name and shortened
 * flag tie the commands together: the name decides whether Save can write at once, and the flag
 * makes it ask before a cut-short route replaces its file. Open and Import ask before replacing a
 * route that has waypoints, and change it only after the new file has been read.
 */
#include "route/screens/route_files.h"

#include <filesystem>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "chart/profile.h"
#include "platform/dos_errors.h"
#include "reports/exports.h"
#include "route/screens/builder_commands.h"
#include "route/screens/route_editor.h"
#include "ui/error_message.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace cw::route {

namespace {

// Message numbers of the texts these commands show.
constexpr ui::MessageId kMsgDeleteRoute = 60;
constexpr ui::MessageId kMsgRemoveRoute = 67;

// A loaded route's chart window; a damaged file's window would break the
// chart's edge order and is not taken.
void takeChartEdges(session::Session& session, const ChartEdges& e) {
    // Top must exceed bottom and left must exceed right, so 42000, 40000, 90000, 88000 is taken.
    // Equal edges fail the test too, and the current view then stays.
    if (e.top > e.bottom && e.left > e.right) session.view() = {e.top, e.bottom, e.left, e.right};
}

// The list shows a new route from its first row.
void resetRouteList(session::Session& session) { routeListFirstRow(session) = 0; }

// A name from the route picker; empty when the pilot gave none.
std::string pickRoute(const char* title, const char* button, char hot) {
    return ui::chooseFile(title, "*.RTE", {{button, hot}}, ui::FileKind::Route);
}

// Asks for route files until one opens or the pilot gives no name.
std::optional<RouteFile> pickExistingRoute(const session::Session& session, const char* title, const char* button,
                                           char hot, std::string& path, RouteFileDamage* lost = nullptr) {
    for (;;) {
        path = pickRoute(title, button, hot);
        if (path.empty()) return std::nullopt;
        // Declared inside the loop so that each attempt starts with a fresh damage report.
        RouteFileDamage damage;
        auto file = readRouteFile(session.pathOf(path), damage);
        if (!file) {
            ui::showError(file.error());
            continue;
        }
        // A damaged file still counts as opened: the pilot is told how much was read and the whole
        // waypoints are returned.
        if (damage.damaged)
            ui::showProblemText("This route file is damaged (" + damage.what + "); " +
                                std::to_string(file->waypoints.size()) + " whole waypoints were read.");
        if (lost) *lost = damage;
        return std::move(*file);
    }
}

// True only when the file was written; a failure has already been shown, so callers just skip
// their updates. The route's file name and shortened flag are left to them.
bool writeRoute(session::Session& session, const std::string& path) {
    const chart::ChartView& v = session.view();
    const ChartEdges edges{v.top, v.bottom, v.left, v.right};
    const Route& route = session.route();
    const aircraft::FlightLoading& loading = session.ensureLoading();
    // A medium that fails (write-protected, gone) is said like any failed
    // save: the restart of a critical error would take the route with it.
    platform::CriticalErrorsAsFailures asFailure;
    const Status written =
        writeRouteFile(session.pathOf(path), routeFileFrom(route, edges, session.aircraft().identity), &loading);
    if (written) return true;
    Error error = written.error();
    // The code is read while asFailure is still in scope. When it has a text, that goes before the
    // file error's own reason, as "device: reason"; otherwise the reason stands alone.
    const std::string device(platform::criticalErrorText(asFailure.code()));
    if (!device.empty()) error.reason = device + ": " + error.reason;
    ui::showError(error);
    return false;
}

}  // namespace

int newRouteCommand(session::Session& session) {
    Route& route = session.route();
    // An empty route is cleared without a question; with waypoints, any answer but 1 keeps it.
    if (route.count() > 0 && ui::askYesNo(kMsgRemoveRoute, ui::kAskWarning) != 1) return 2;
    route.waypoints.clear();
    // Without a name the next Save goes to Save As, so the new route cannot overwrite the old
    // one's file.
    route.file_name.clear();
    route.shortened = false;
    resetRouteList(session);
    return 1;
}

int saveRouteAsCommand(session::Session& session) {
    const std::string path = pickRoute("Save Route", "Save", 'S');
    if (path.empty()) return 2;
    std::error_code ec;
    if (std::filesystem::exists(session.pathOf(path), ec) && ui::askYesNo(ui::kMsgFileExists, ui::kAskWarning) != 1)
        return 2;
    // The name changes only after a successful write, so a failed Save As leaves the route tied to
    // its earlier file.
    if (writeRoute(session, path)) {
        session.route().file_name = path;
        session.route().shortened = false;
    }
    return 2;
}

int saveRouteCommand(session::Session& session) {
    Route& route = session.route();
    if (route.file_name.empty()) return saveRouteAsCommand(session);
    std::error_code ec;
    // The question needs both a shortened route and a file still on disk, since otherwise no
    // fuller copy would be replaced. A successful save clears the flag, so the next one does not
    // ask.
    if (route.shortened && std::filesystem::exists(session.pathOf(route.file_name), ec) &&
        !ui::askYesNoText("This route lost waypoints when it was read. Saving replaces " + route.file_name +
                              " with the shorter route. Save anyway?",
                          ui::kAskWarning))
        return 2;
    if (writeRoute(session, route.file_name)) route.shortened = false;
    return 2;
}

int openRouteCommand(session::Session& session) {
    Route& route = session.route();
    if (route.count() > 0 && ui::askYesNo(kMsgRemoveRoute, ui::kAskWarning) != 1) return 2;
    std::string path;
    RouteFileDamage damage;
    auto file = pickExistingRoute(session, "Open Route", "Load", 'L', path, &damage);
    if (!file) return 2;
    takeChartEdges(session, file->chart);
    // A damaged file gave fewer waypoints than it claims (the pilot was told).
    route.shortened = damage.claimed_count > static_cast<int>(file->waypoints.size());
    // Moving takes the waypoints out of the file object, so the count above has to be compared
    // first: a file claiming 30 with 24 read gives 30 > 24 and sets the flag.
    route.waypoints = std::move(file->waypoints);
    route.reserved_word = file->reserved_word;
    // Without this, drawRouteList would only clamp the old position: first row 30 with a new route
    // of 25 waypoints would become 25 - 20 = 5, hiding the first five.
    resetRouteList(session);
    if (file->has_identity) {
        aircraft::Aircraft& ac = session.aircraft();
        // loadAircraft takes no argument, so the identity is put in the session's aircraft before
        // the call; the copy allows it to be put back when the result is not 0.
        const aircraft::AircraftIdentity before = ac.identity;
        ac.identity = file->identity;
        if (session.loadAircraft() != 0) {
            // The route keeps its waypoints; the aircraft stays the one loaded.
            ac.identity = before;
            ui::showProblemText("The aircraft " + aircraft::trimRight(file->identity.registration) +
                                " of this route is not on file; the current aircraft stays loaded.");
        }
    }
    if (!file->loading_block.empty()) {
        platform::ByteReader r(file->loading_block);
        (void)aircraft::readLoadingBlock(r, session.ensureLoading());
    }
    (void)session.selectDisplayProfile();
    route.file_name = path;
    return 1;
}

int importRouteCommand(session::Session& session) {
    Route& route = session.route();
    if (route.count() > 0 && ui::askYesNo(kMsgRemoveRoute, ui::kAskWarning) != 1) return 2;
    // Routes other programs and devices wrote, told apart by their extension.
    const std::string path = ui::chooseFile("Import Route", "*.*", {{"Import", 'I'}});
    if (path.empty()) return 2;
    const std::string format = reports::importFormatOf(path);
    // An empty format becomes an error here without the file being read, so an unsupported
    // extension and a failed read share the one message below.
    const Result<std::vector<GpxPoint>> points =
        format.empty() ? Error{ErrorKind::Failed, "not a .gpx, .fpl or .fms file"}
                       : reports::readImportedPoints(session.pathOf(path), format);
    if (!points) {
        ui::showError({ErrorKind::Failed, path + ": " + points.error().reason});
        return 2;
    }
    const std::filesystem::path& data = builderDataDirectory(session);
    // Built as a separate route, from which only the waypoints are taken over.
    Route imported = reports::routeFromGpxPoints(*points, reports::databaseMatcher(data), session.aircraft(), data);
    route.waypoints = std::move(imported.waypoints);
    route.file_name.clear();  // Save asks for a name: the imported file is no route file
    route.shortened = false;
    resetRouteList(session);
    (void)session.run(session::CommandId::SizeMap);
    (void)session.selectDisplayProfile();
    return 1;
}

int appendRouteCommand(session::Session& session) {
    std::string path;
    auto file = pickExistingRoute(session, "Append Route", "Append", 'A', path);
    if (!file) return 2;
    // All or nothing: an appended route cut short would lose its destination.
    if (session.route().count() + static_cast<int>(file->waypoints.size()) > kMaxWaypoints) {
        // The sum may equal the limit: if that is 50, 30 + 20 is appended, while 31 + 20 = 51 is
        // refused with both counts shown.
        ui::showProblemText(std::string(kTooManyWaypointsMessage) + " " + path + " has " +
                            std::to_string(file->waypoints.size()) + " and the route " +
                            std::to_string(session.route().count()) + "; nothing was appended.");
        return 2;
    }
    (void)appendWaypoints(session.route(), *file);
    (void)session.selectDisplayProfile();
    return 2;
}

int deleteRouteCommand(session::Session& session) {
    for (;;) {
        const std::string path = pickRoute("Delete Route", "Delete", 'D');
        if (path.empty()) return 2;
        std::error_code ec;
        // A directory fails this test as a missing file does, and the picker opens again;
        // answering no to the question below ends the command instead.
        if (!std::filesystem::is_regular_file(session.pathOf(path), ec)) {
            ui::showMessage(ui::messageFor(ErrorKind::RouteMissing));
            continue;
        }
        if (ui::askYesNo(kMsgDeleteRoute, ui::kAskWarning) != 1) return 2;
        // The route in memory is not touched, even when its own file is deleted: it keeps its
        // name, and a later Save writes the file anew.
        if (!std::filesystem::remove(session.pathOf(path), ec))
            ui::showProblemText("The route file " + path + " could not be deleted.");
        return 2;
    }
}

}  // namespace cw::route
