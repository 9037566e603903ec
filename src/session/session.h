// The run's central objects, one of each, owned by one Session: the route
// and its computed legs, the data folder, and the state the screens keep
// between their openings. Commands are functions of the session; the shell
// binds them once by id so that any screen can run another without knowing
// the library it lives in.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "compute/legs.h"
#include "route/route.h"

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

    route::Route& route() { return route_; }
    const route::Route& route() const { return route_; }
    std::vector<compute::RouteLeg>& legs() { return legs_; }
    const std::vector<compute::RouteLeg>& legs() const { return legs_; }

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
    std::filesystem::path folder_;
    route::Route route_;
    std::vector<compute::RouteLeg> legs_;
    std::array<Command, static_cast<size_t>(CommandId::Count)> commands_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> screens_;
};

}  // namespace cw::session
