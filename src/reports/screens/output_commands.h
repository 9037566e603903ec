// The Output menu's commands beside the navigation log: the costing report,
// the FAA and ICAO flight-plan forms, the Trimble Navigator upload file and
// the export of the route for today's programs and devices. Each returns 2.
#pragma once

#include <string>

#include "reports/flight_forms.h"

namespace cw::reports {

int costingReportCommand();
int faaFormCommand();
int icaoPlanCommand();
int trimbleNavigatorCommand();
int exportRouteCommand();

// The forms' fields as the pilot left them in this run (for tests).
const FaaForm& currentFaaForm();
const IcaoForm& currentIcaoForm();
// The ICAO page last shown (0 the flight plan, 1 the supplementary items).
int icaoPage();

// Action numbers of these screens (the reports' range is 240-259).
inline constexpr int kActionFaaPrint = 246;
inline constexpr int kActionFaaFile = 247;
inline constexpr int kActionIcaoPrint = 248;
inline constexpr int kActionIcaoPage = 249;
inline constexpr int kActionIcaoToggle = 250;
inline constexpr int kActionExportFirst = 251;  // one per format, 251-253

}  // namespace cw::reports
