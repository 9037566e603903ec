#include "shell/commands.h"

#include <array>

#include "aircraft/screens/aircraft_screens.h"
#include "compute/screens/profile_view.h"
#include "navdb/screens/airport_info_screen.h"
#include "reports/screens/navlog_screen.h"
#include "route/screens/builder_commands.h"
#include "route/screens/route_files.h"
#include "shell/handover.h"
#include "shell/shell_commands.h"
#include "ui/help.h"

namespace cw::shell {

int noCommand() { return 2; }

namespace {

struct Binding {
    CommandId id;
    Command command;
};

// The one table binding menu items and keys to the code that runs them.
constexpr Binding kBindings[] = {
    // File
    {CommandId::New, route::newRouteCommand},
    {CommandId::Open, route::openRouteCommand},
    {CommandId::Save, route::saveRouteCommand},
    {CommandId::SaveAs, route::saveRouteAsCommand},
    {CommandId::Append, route::appendRouteCommand},
    {CommandId::Delete, route::deleteRouteCommand},
    {CommandId::EditFile, editFileCommand},
    {CommandId::About, aboutCommand},
    {CommandId::Exit, exitCommand},
    // Aircraft
    {CommandId::SelectAircraft, aircraft::screens::selectAircraftCommand},
    {CommandId::WeightBalance, aircraft::screens::weightBalanceCommand},
    // Chart
    {CommandId::Preferences, chartPreferencesCommand},
    {CommandId::UserWaypoint, navdb::userWaypointList},
    // Route
    {CommandId::GreatCircle, route::greatCircleCommand},
    {CommandId::LowAltitudeAirways, route::lowAltitudeAirwaysCommand},
    {CommandId::PointToPoint, route::pointToPointCommand},
    {CommandId::Profile, compute::profileCommand},
    // Weather
    {CommandId::Wayfetch, wayfetchCommand},
    {CommandId::ContelDuat, contelDuatCommand},
    {CommandId::DialDuat, dialDuatCommand},
    {CommandId::CustomWeather, customWeatherCommand},
    // Output
    {CommandId::FlightPlan, reports::flightPlanCommand},
    // Help
    {CommandId::Help, ui::helpCommand},
};

}  // namespace

Command commandFor(CommandId id) {
    for (const Binding& b : kBindings)
        if (b.id == id) return b.command;
    return noCommand;
}

}  // namespace cw::shell
