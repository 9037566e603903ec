#include "shell/program.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "aircraft/aircraft.h"
#include "aircraft/screens/aircraft_screens.h"
#include "chart/chart_draw.h"
#include "chart/chart_view.h"
#include "chart/profile.h"
#include "chart/screens/chart_commands.h"
#include "navdb/screens/airport_info_screen.h"
#include "memory/swap_folder.h"
#include "memory/swap_store.h"
#include "platform/backend.h"
#include "platform/dos_errors.h"
#include "platform/signals.h"
#include "reports/screens/navlog_screen.h"
#include "route/route.h"
#include "route/screens/route_chart.h"
#include "route/screens/route_editor.h"
#include "route/screens/route_files.h"
#include "compute/screens/winds_import.h"
#include "platform/files.h"
#include "shell/critical_error.h"
#include "shell/database_dialog.h"
#include "shell/cursor_readout.h"
#include "shell/handover.h"
#include "session/instance_lock.h"
#include "shell/menus.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "shell/user_name.h"
#include "shell/welcome.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace cw::shell {

namespace {

// The one run of runProgram, for the critical-error handler the platform
// calls without a context and the hand-overs' shutdown (runningProgram()).
Program* gRunningProgram = nullptr;

void stopSwapStore(Program& program) {
    memory::swapStop();
    memory::removeSwapFolder(program.swapFolder);
    program.swapFolder.clear();
}

// The wait of an idle main loop: long enough to sleep, short enough for the
// chart's blinking marks.
constexpr int kIdleWaitMs = 500;

void drawChart(session::Session& session) { chart::redrawChart(session); }

constexpr int kStartupPictureMs = 1500;

void holdStartupPicture() {
    // Only a key or a click skips it: a pointer resting in the window at
    // start sends motion, which is not the pilot asking to go on.
    ui::waitForKeyOrPress(kStartupPictureMs);
    // What skipped the picture is not meant for the program.
    ui::flushKeys();
    ui::flushLeftPresses();
    ui::flushRightPresses();
}

// The steps of a start, in their order. Returns false when the program
// cannot run (the caller ends with `status`).
bool startUp(const Options& options, Program& program, int& status) {
    session::Session& session = program.session;
    // 1. The start mode.
    program.startMode = options.startMode;

    // 2. User waypoints need no index files: the searches and the chart read
    // USER.DAT straight, and no older USER1.DAT form exists to convert.
    // The navigation database chosen in Chart Preferences, linked in before
    // anything reads it; its problem is shown once messages can be.
    const std::string databaseProblem = applyDatabaseSetting(session);

    // Saves a killed program left half done: its temporary files.
    (void)platform::removeStaleTemporaries(".");

    // 3. The swap store, its files in a folder of this process's own.
    if (!options.useExtendedMemory) {
        // Without a usable temporary directory, a folder of this process's
        // own in the working directory: fixed names there would mix two
        // programs' screens.
        auto folder = memory::makeSwapFolder();
        if (!folder) folder = memory::makeSwapFolder(std::filesystem::current_path());
        if (!folder) {
            std::cerr << "cirrowend: no folder for the swap files can be made, neither in the temporary directory nor "
                         "in the working directory; start without --no-xms\n";
            status = kCannotStartStatus;
            return false;
        }
        program.swapFolder = *folder;
    }
    memory::swapStart(options.useExtendedMemory, program.swapFolder);

    // 4. The screen and its fonts.
    std::string error;
    std::unique_ptr<platform::Backend> backend =
        options.headless ? platform::makeHeadlessBackend(options.scriptPath, error)
                         : platform::makeSdlBackend(options.scale, options.accelerated);
    if (!backend) {
        // A bad script or a build without a window: not a memory problem.
        std::cerr << "cirrowend: " << (error.empty() ? "no window support in this build; try --headless" : error)
                  << "\n";
        stopSwapStore(program);
        status = kCannotStartStatus;
        return false;
    }
    if (!ui::startGraphics(std::move(backend), error)) {
        if (error.find("memory") != std::string::npos) {
            std::printf("Not Enough Memory.\n\n");
            std::printf("You should have at least 524288(512K) bytes available\n\n");
            status = 0;
        } else {
            // No display: say so plainly instead of blaming memory.
            std::cerr << "cirrowend: " << error << "\n";
            status = kCannotStartStatus;
        }
        stopSwapStore(program);
        return false;
    }
    program.running = true;
    // The system ending the program (logout, shutdown, Ctrl-C) asks nothing:
    // nothing is saved at shutdown, so nothing is lost.
    platform::installTerminationSignals();
    ui::kit().setTerminateHandler([&program] {
        shutdown(program);
        std::exit(0);
    });
    if (options.headless) {
        // The script is used up: the user has left; nobody is there to
        // answer a question. A critical error on the screen then still ends
        // the run as a failure.
        ui::kit().setLeaveHandler([&program] {
            const int exitStatus = handlingCriticalError(program) ? kCriticalErrorExitStatus : 0;
            shutdown(program);
            std::exit(exitStatus);
        });
    } else {
        // The window was closed: end whatever dialog is running and let the
        // main loop ask the Exit question.
        ui::kit().setLeaveHandler([&program] {
            program.leaveRequested = true;
            ui::setCloseRequest(true);
        });
    }

    // 5. The start-up picture and title (normal start only), held until a
    // key or a click or for a moment, so that the pilot sees it.
    if (program.startMode == ' ') {
        ui::showStartupPicture();
        holdStartupPicture();
    }

    // 6. The critical-error handler.
    installCriticalErrorHandler(options, program);

    // 7. Session state: printer port LPT1, no route file, empty route.
    program.quickPlanRequest = 0;
    session.route() = route::Route{};
    bindCommands(session);

    // 8. The user name (from the account when none was set; asked for when
    // the account has none).
    if (loadUserName(session).empty() && !options.headless && program.startMode == ' ') userNameCommand(session);
    // 9. The preferences (the chart chooses its profiles from them).
    session.loadPrefs();
    // 10. The last aircraft.
    session.startupSelectAircraft();
    // 11. The settings, written back so that SETUP.DAT always exists.
    bool setupWritten = true;
    loadAndRewriteSetup(session, &setupWritten);

    // 12. (Quick Plan buffers arrive with the route editor.)
    // 13. The whole-route view.
    session.view() = chart::bigPictureWindow(session.folder());

    // 14. Line style 4: dotted.
    static constexpr int dotted[] = {1, 1};
    ui::kit().defineLineStyle(4, dotted);

    // 15. Mouse, cursor shapes, fill patterns, adapter.
    ui::startInputDevices();

    // 16. Back from the picture to a black screen.
    if (program.startMode == ' ') {
        ui::restorePalette();
    }

    // Problems and questions are shown in the message boxes from here on.
    ui::installMessageHandlers();
    aircraft::screens::installAircraftNotices();
    if (!databaseProblem.empty()) ui::showProblemText(databaseProblem);

    // A second program here shares routes and settings with the first.
    if (auto other = program.lock.take()) {
        const std::string who = *other > 0 ? " (process " + std::to_string(*other) + ")" : "";
        if (!ui::askYesNoText("Cirrowend is already running in this directory" + who +
                                  ". Routes and settings are shared. Start anyway?",
                              ui::kAskWarning)) {
            shutdown(program);
            status = 0;
            return false;
        }
    }
    if (!setupWritten)
        ui::showProblemText("The settings cannot be saved in this directory. They are kept for this run only.");

    // 17. Welcome dialog, or the session of a restart. A session that cannot
    // be taken back (said to the pilot) gives a normal start.
    const bool resumed = program.startMode != ' ' && !options.withoutSession && resumeSession(session);
    if (options.withoutSession)
        ui::showProblemText("The session could not be saved before the restart: the route on the screen then is "
                            "not back. Your files are as you last saved them.");
    else if (!resumed)
        program.quickPlanRequest = showWelcomeDialog() ? 1 : 0;
    // After a DUAT session its briefing gives the route's winds aloft.
    if (resumed && program.startMode == 'A') compute::importWindsFrom(session, "DUAT.SES");

    // 18. Replace mode, left/top text, the menu bar, the pointer.
    ui::kit().rasterOp(platform::RasterOp::Replace);
    ui::kit().textAlign(0, 0);
    installMenuBar(program.menus, &mainMenuBar(session));
    drawMenuBar(program.menus);
    ui::kit().showCursor();

    // 19-20. The "Route" panel with its icons.
    openRoutePanel(session);
    drawPanelIcons(mainMenuBar(session));
    resetCursorPosition(program.readout);
    // 21. The weight-and-balance block.
    // 22. The display profile for the window.
    session.selectDisplayProfile();
    // 23. The chart.
    if (!program.quickPlanRequest) drawChart(session);
    startUpCompleted(program);
    return true;
}

// After every command: the route holds at most 50 waypoints. Every command
// keeps to that itself; should one not, the pilot is told, and Save asks
// before it writes the shortened route over its file.
void limitRouteLength(session::Session& session) {
    auto& route = session.route();
    if (route.count() <= route::kMaxWaypoints) return;
    ui::showMessage(32);
    route.waypoints.resize(route::kMaxWaypoints);
    route.shortened = true;
    route::drawRouteList(session);
}

int runCommand(Program& program, const LoopCommand& command, bool isExit) {
    session::Session& session = program.session;
    ui::kit().hideCursor();
    int result = command(session);
    ui::flushLeftPresses();
    ui::flushRightPresses();
    if (!isExit && result == 1) drawChart(session);
    if (!isExit) route::drawRouteList(session);
    installMenuBar(program.menus, &mainMenuBar(session));
    drawMenuBar(program.menus);
    ui::kit().showCursor();
    return result;
}

}  // namespace

namespace {
int chartPressCommand(session::Session& session, int x, int y, int mods) {
    if (mods & ui::kPressAlt) {
        const chart::GeoOffset at = chart::fromScreen(session.view(), x, y);
        return navdb::newUserWaypointAt(session, at.lat, at.lon);
    }
    if (auto taken = route::routeChartPress(session, session.view(), x, y, mods)) return *taken;
    return chart::chartPress(session, x, y, mods);
}
}  // namespace

Program* runningProgram() { return gRunningProgram; }

std::optional<LoopCommand> eventLoopStep(Program& program) {
    session::Session& session = program.session;
    std::optional<LoopCommand> chosen;
    program.tookInput = false;
    // 1. The chart's transient marks: the Locate crosses blink.
    chart::refreshChartMarks(session);
    int x = 0, y = 0;
    ui::pointerPosition(x, y);
    showCursorPosition(program.readout, session.view(), x, y);

    if (ui::takeLeftPress(x, y)) {
        program.tookInput = true;
        int mods = ui::lastPressModifiers();
        if (y < 18) {
            if (Command c = menuFromPointer(program.menus, session, x, y)) chosen = c;
        } else if (chart::inChartClickArea(x, y)) {
            chart::toChartPressPoint(x, y);
            // Run as a command so that it gets the same cursor, flush and
            // redraw handling as a menu pick.
            chosen = [x, y, mods](session::Session& s) { return chartPressCommand(s, x, y, mods); };
        } else {
            ui::windowClick(x, y);
        }
    }
    if (ui::takeRightPress(x, y)) {
        program.tookInput = true;
        while (ui::rightButtonHeld() && !ui::closeRequest()) ui::waitForInput(50);
        chosen = session.command(CommandId::ExpandChart);
        ui::flushRightPresses();
    }

    int key = ui::readKey();
    if (key == ui::key::None) return chosen;
    program.tookInput = true;
    if (key == ui::key::Consumed) return chosen;
    if (key == ui::key::Enter) key = ui::focusedHotKey();

    using namespace ui::key;
    switch (key) {
        case Tab: ui::moveFocus(+1); break;
        case ShiftTab: ui::moveFocus(-1); break;
        case ' ': ui::kit().showCursor(); break;
        case F2: return session.command(CommandId::WeightBalance);
        case F3: return session.command(CommandId::Performance);
        case F4: return session.command(CommandId::Profile);
        case F5: return session.command(CommandId::GreatCircle);
        case F6: return session.command(CommandId::LowAltitudeAirways);
        case F7: return session.command(CommandId::PointToPoint);
        case F8: return session.command(CommandId::EditRoute);
        case F9: return session.command(CommandId::QuickPlan);
        case F10: return session.command(CommandId::FlightPlan);
        case Up: return session.command(CommandId::PreviousLeg);
        case Down: return session.command(CommandId::NextLeg);
        case Insert: return session.command(CommandId::InsertWaypoint);
        case Delete: return session.command(CommandId::DeleteWaypoint);
        case CtrlLeft: return session.command(CommandId::PanWest);
        case CtrlRight: return session.command(CommandId::PanEast);
        case CtrlUp: return session.command(CommandId::PanNorth);
        case CtrlDown: return session.command(CommandId::PanSouth);
        default:
            if (key == ui::key::alt(platform::scan::S)) return session.command(CommandId::SizeMap);
            if (isMenuHotKey(program.menus, key)) {
                if (Command c = menuFromKey(program.menus, session, key)) return c;
            } else {
                // The Route panel's own controls answer their hot keys.
                ui::windowKey(key);
            }
            break;
    }
    return chosen;
}

int runProgram(const Options& options) {
    int status = 0;
    Program program;
    gRunningProgram = &program;
    // Whichever way the run ends here, the pointer goes with it.
    struct Forget {
        ~Forget() { gRunningProgram = nullptr; }
    } forget;
    session::Session& session = program.session;
    if (!startUp(options, program, status)) return status;

    int result = 1;
    for (;;) {
        std::optional<LoopCommand> command;
        bool waited = false;
        if (program.leaveRequested) {
            // The window was closed: the same question as File/Exit.
            program.leaveRequested = false;
            ui::setCloseRequest(false);
            command = exitCommand;
        } else if (program.quickPlanRequest == 1) {
            chart::clearChartArea();
            command = session.command(CommandId::QuickPlan);
        } else {
            command = eventLoopStep(program);
        }
        if (command) {
            const Command* named = command->target<Command>();
            result = runCommand(program, *command, named && *named == exitCommand);
        } else {
            waited = !program.tookInput;
        }
        program.quickPlanRequest = 0;
        limitRouteLength(session);
        if (result == 0) break;
        // Nothing happened: sleep until input comes (or the marks blink).
        if (waited) ui::waitForInput(kIdleWaitMs);
    }
    shutdown(program);
    return 0;
}

void shutdown(Program& program) {
    if (!program.running) return;
    program.running = false;
    ui::kit().hideCursor();
    closeRoutePanel();
    program.lock.release();
    stopSwapStore(program);
    restoreCriticalErrorHandler(program);
    ui::stopGraphics();
}

void shutdown() {
    if (gRunningProgram) shutdown(*gRunningProgram);
}

void showCriticalError(const Program& program, int code) {
    if (program.running)
        ui::showCriticalError(code);
    else
        std::fprintf(stderr, "cirrowend: %s\n", std::string(platform::criticalErrorText(code)).c_str());
}

}  // namespace cw::shell
