// The run's central objects, one of each, owned by one Session and changed
// through their own operations: the route and its computed legs, the
// aircraft with its loading and the flight engineer's condition, the chart
// window, the display profiles, SETUP.DAT's settings and planning limits,
// the pilot's name, the data folder everything is read from and written to,
// and the state the screens keep between their openings. Commands are
// functions of the session; the shell binds them once by id so that any
// screen can run another without knowing the library it lives in.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "aircraft/weight_balance.h"
#include "chart/chart_state.h"
#include "chart/chart_view.h"
#include "chart/display_profile.h"
#include "compute/legs.h"
#include "compute/minimums.h"
#include "compute/winds.h"
#include "navdb/records.h"
#include "route/route.h"
#include "session/settings.h"

namespace cw::session {

class Session;

// A command returns 0 (leave the program), 1 (carry on and redraw the
// chart) or 2 (carry on).
using Command = int (*)(Session&);

enum class CommandId {
    // File
    New, Open, Save, SaveAs, Append, Delete, PrinterSetup, EditFile, About, Exit,
    // Aircraft
    SelectAircraft, WeightBalance, Performance,
    // Chart
    ScaleChart, RedrawChart, LocateWaypoint, BigPicture, Preferences, UserWaypoint, SizeMap,
    ExpandChart, Track,
    // Route
    QuickPlan, Automatic, GreatCircle, LowAltitudeAirways, PointToPoint, WaypointInfo,
    InsertWaypoint, DeleteWaypoint, FlipRoute, Profile, EditRoute,
    // Weather
    Wayfetch, ContelDuat, DialDuat, CustomWeather,
    // Output
    FlightPlan, CostingReport, FaaForm, IcaoPlan, TrimbleNavigator, PrintChart, ExportRoute, ImportRoute,
    // Help
    Help,
    // Not on a menu: reached by keys of the main loop
    PreviousLeg, NextLeg, PanWest, PanEast, PanNorth, PanSouth,
    // Asked for by screens: the full chart redraw, the data-cycle caution,
    // the Route menu's ticks and the panel's mode icons after the click modes
    // changed, the airport information window for airportToShow()
    DrawChart, CheckNavData, ShowClickModes, AirportInfo,
    Count
};

// Does nothing; returns 2. What an unbound id runs.
int noCommand(Session&);

class Session {
public:
    // A session on `folder`: the pilot's files and the navigation data are
    // read and written there. The program's session is on the working
    // directory.
    explicit Session(std::filesystem::path folder = ".");
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // A name the pilot chose or a fixed file name, inside the folder: the
    // name itself on the working directory, so that what the program
    // stores and shows is the name as given.
    std::filesystem::path pathOf(const std::filesystem::path& name) const;

    route::Route& route() { return route_; }
    const route::Route& route() const { return route_; }
    std::vector<compute::RouteLeg>& legs() { return legs_; }
    const std::vector<compute::RouteLeg>& legs() const { return legs_; }

    // The aircraft, its list and where its files are; the flight's loading,
    // owned with the route; the flight engineer's condition and ranges.
    aircraft::AircraftState& aircraftState() { return aircraft_; }
    aircraft::Aircraft& aircraft() { return aircraft_.aircraft; }
    const aircraft::Aircraft& aircraft() const { return aircraft_.aircraft; }
    aircraft::FlightLoading& loading() { return loading_; }
    // The loading, built from the loaded aircraft's stations when empty (a
    // route reader calls this before readLoadingBlock).
    aircraft::FlightLoading& ensureLoading();
    aircraft::EngineerCondition& engineerCondition() { return condition_; }
    aircraft::EngineerRanges& engineerRanges() { return ranges_; }

    // Loads the file of the current identity's registration into the
    // aircraft and resets the flight-engineer condition; a different
    // aircraft empties the loading. 0, or -1 (kept as was).
    [[nodiscard]] int loadAircraft();
    [[nodiscard]] int saveAircraft();
    // Start-up: scan, take DEFAULT.DAT or the first entry, load it (or the
    // first entry that loads), position the list. False when nothing loaded.
    bool startupSelectAircraft();
    // The engineer's ranges and condition from the loaded aircraft.
    void resetCondition();

    // The chart's window and the windows Expand Chart goes back through.
    chart::ChartView& view() { return view_; }
    chart::WindowStack& windowStack() { return windows_; }

    // The chart's seven display profiles and the active one (a copy of the
    // entry of the current level that all chart drawing uses).
    chart::PreferenceTable& preferences() { return preferences_; }
    chart::DisplayProfile& activeProfile() { return chart_.profile; }
    // What the chart draws with (the active profile, layer colours and
    // geography file), the recorded track and the Locate markers.
    chart::ChartState& chart() { return chart_; }
    // After a window change: the profile, colours and geography file of the
    // window's span.
    int selectDisplayProfile() { return chart::selectDisplayProfile(view_, preferences_, chart_); }
    // Reads PREFS.DAT into the table; a missing or damaged file leaves the
    // table as it is (the defaults at start).
    FileLoad loadPrefs();
    // Writes the table to PREFS.DAT. False when it cannot be written.
    [[nodiscard]] bool savePrefs();
    // Copies the active profile into the entry of the level for `span_deg`,
    // then writes PREFS.DAT; the other entries are taken as the file has
    // them now, which another program may have changed.
    [[nodiscard]] bool savePreferences(double span_deg);

    // SETUP.DAT's settings.
    Settings& settings() { return settings_; }
    // Reads SETUP.DAT (defaults where it is missing or short) and hands its
    // planning limits and units to the computations.
    FileLoad loadSetup();
    // Writes SETUP.DAT (all fields). False when it cannot be written; the
    // old file is then kept. Programs sharing the folder save one after the
    // other, and fields another one changed since this one read the file are
    // taken from the file first, so neither loses a change.
    [[nodiscard]] bool saveSetup();
    // The next user waypoint number, taken and saved under the same lock, so
    // two programs never take the same one.
    int32_t takeUserWaypointNumber();
    // Start-up: load, then write back at once so the file always exists. A
    // folder that cannot be written is no critical error here: the settings
    // stay in memory for the run and `written` says so.
    FileLoad loadAndRewriteSetup(bool* written = nullptr);
    // Takes the settings' planning limits for the computations that warn,
    // and hands their units to the formats.
    void applyPlanningSettings();
    const compute::PlanningLimits& planningLimits() const { return limits_; }

    // The pilot's name on the printed log, report and forms; empty when none
    // is known.
    std::string& userName() { return user_name_; }

    // The sources of the last winds import (the screens show them while the
    // legs they were imported for are still in the route).
    std::vector<compute::WindSource>& windSources() { return wind_sources_; }
    // The grid MORA cells of the database in the session's folder, read on
    // first use; another lookup (another database, a test's) may be set.
    const compute::GridMoraLookup& gridMora();
    void setGridMora(compute::GridMoraLookup lookup) { grid_mora_ = std::move(lookup); }

    // The airport the AirportInfo command shows (set by the screen that asks
    // for it, taken by the command).
    std::optional<navdb::AptRecord>& airportToShow() { return airport_to_show_; }

    // The command table: bound once by the shell, run by id from anywhere.
    void bind(CommandId id, Command command);
    Command command(CommandId id) const;
    int run(CommandId id) { return command(id)(*this); }

    // What a screen keeps between its openings (its list position, its
    // last choices): made on first use, owned by the session, its type
    // known only to the screen.
    template <class T>
    T& screenState() {
        auto& slot = screens_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

private:
    // Fields another program changed in SETUP.DAT since this session read
    // it are taken, so that a save keeps both programs' changes.
    void takeOtherProgramsChanges();

    std::filesystem::path folder_;
    route::Route route_;
    std::vector<compute::RouteLeg> legs_;
    aircraft::AircraftState aircraft_;
    aircraft::FlightLoading loading_;
    std::string loading_for_;  // registration of the aircraft the loading was built for
    aircraft::EngineerCondition condition_;
    aircraft::EngineerRanges ranges_;
    chart::ChartView view_;
    chart::WindowStack windows_;
    chart::PreferenceTable preferences_ = chart::defaultPreferences();
    chart::ChartState chart_;
    Settings settings_;
    // SETUP.DAT as this session last read or wrote it: what differs from it
    // in settings_ is this session's own change, the rest is the file's.
    Settings setup_seen_;
    std::string user_name_;
    compute::PlanningLimits limits_;
    std::vector<compute::WindSource> wind_sources_;
    std::optional<compute::GridMoraLookup> grid_mora_;
    std::optional<navdb::AptRecord> airport_to_show_;
    std::array<Command, static_cast<size_t>(CommandId::Count)> commands_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> screens_;
};

}  // namespace cw::session
