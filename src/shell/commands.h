// Every command the menus and function keys can run, and the one table
// that binds them. A command returns 0 (leave the program), 1 (carry on and
// redraw the chart) or 2 (carry on).
#pragma once

namespace cw::shell {

using Command = int (*)();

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

// The command bound to an id; noCommand for ids whose screens are not built.
Command commandFor(CommandId id);

// Does nothing; returns 2.
int noCommand();

}  // namespace cw::shell
