#include "shell/commands.h"

#include <array>

#include "aircraft/screens/aircraft_screens.h"
#include "chart/screens/print_commands.h"
#include "chart/screens/chart_commands.h"
#include "compute/screens/profile_view.h"
#include "navdb/screens/airport_info_screen.h"
#include "reports/screens/navlog_screen.h"
#include "reports/screens/output_commands.h"
#include "route/screens/builder_commands.h"
#include "route/screens/route_editor.h"
#include "route/screens/route_files.h"
#include "shell/handover.h"
#include "shell/menus.h"
#include "shell/shell_commands.h"
#include "shell/welcome.h"
#include "ui/help.h"

namespace cw::shell {

namespace {

int helpCommand(session::Session&) { return ui::helpCommand(); }

// A pan lights the panel's arrow while the chart redraws.
template <PanArrow arrow, Command pan>
int litPan(session::Session& session) {
    highlightPanArrow(arrow, true);
    const int result = pan(session);
    highlightPanArrow(arrow, false);
    return result;
}

// The Route menu's ticks and the panel's mode icons follow the click modes.
int showClickModesCommand(session::Session& session) {
    MenuBar& bar = mainMenuBar(session);
    if (MenuItem* m = findMenuItem(bar, CommandId::InsertWaypoint)) m->check = route::insertClickMode(session) ? 1 : 0;
    if (MenuItem* m = findMenuItem(bar, CommandId::WaypointInfo)) m->check = route::infoClickMode(session) ? 1 : 0;
    drawPanelIcons(bar);
    return 2;
}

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
    {CommandId::PrinterSetup, printerSetupCommand},
    {CommandId::EditFile, editFileCommand},
    {CommandId::About, aboutCommand},
    {CommandId::Exit, exitCommand},
    // Aircraft
    {CommandId::SelectAircraft, aircraft::screens::selectAircraftCommand},
    {CommandId::WeightBalance, aircraft::screens::weightBalanceCommand},
    {CommandId::Performance, aircraft::screens::flightEngineer},
    // Chart
    {CommandId::Preferences, chartPreferencesCommand},
    {CommandId::UserWaypoint, navdb::userWaypointList},
    {CommandId::Track, chart::trackCommand},
    {CommandId::ScaleChart, chart::scaleChartCommand},
    {CommandId::RedrawChart, chart::redrawChartCommand},
    {CommandId::LocateWaypoint, chart::locateWaypointCommand},
    {CommandId::BigPicture, chart::bigPictureCommand},
    {CommandId::SizeMap, chart::sizeMapCommand},
    {CommandId::ExpandChart, chart::expandChartCommand},
    {CommandId::PanWest, litPan<PanArrow::West, chart::panWestCommand>},
    {CommandId::PanEast, litPan<PanArrow::East, chart::panEastCommand>},
    {CommandId::PanNorth, litPan<PanArrow::North, chart::panNorthCommand>},
    {CommandId::PanSouth, litPan<PanArrow::South, chart::panSouthCommand>},
    {CommandId::DrawChart, chart::drawChartCommand},
    {CommandId::CheckNavData, navdb::checkNavDataCommand},
    {CommandId::AirportInfo, navdb::airportInfoCommand},
    // Route
    {CommandId::QuickPlan, route::quickPlanCommand},
    {CommandId::EditRoute, route::editRouteCommand},
    {CommandId::InsertWaypoint, route::insertWaypointModeCommand},
    {CommandId::WaypointInfo, route::waypointInfoModeCommand},
    {CommandId::ShowClickModes, showClickModesCommand},
    {CommandId::DeleteWaypoint, route::deleteWaypointCommand},
    {CommandId::FlipRoute, route::flipRouteCommand},
    {CommandId::PreviousLeg, route::previousLegCommand},
    {CommandId::NextLeg, route::nextLegCommand},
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
    {CommandId::PrintChart, chart::printChartCommand},
    {CommandId::CostingReport, reports::costingReportCommand},
    {CommandId::FaaForm, reports::faaFormCommand},
    {CommandId::IcaoPlan, reports::icaoPlanCommand},
    {CommandId::TrimbleNavigator, reports::trimbleNavigatorCommand},
    {CommandId::ExportRoute, reports::exportRouteCommand},
    {CommandId::ImportRoute, route::importRouteCommand},
    // Help
    {CommandId::Help, helpCommand},
};

}  // namespace

void bindCommands(session::Session& session) {
    for (const Binding& b : kBindings) session.bind(b.id, b.command);
}

}  // namespace cw::shell
