// The Output menu's commands beside the navigation log: the costing report,
// the FAA and ICAO flight-plan forms, the Trimble Navigator upload file and
// the export of the route for today's programs and devices. Each returns 2.
#pragma once

#include <string>

#include "reports/flight_forms.h"
#include "ui/action_ranges.h"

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

// Action numbers of these screens.
inline constexpr int kActionFaaPrint = ui::kFaaFormActions.at(0);
inline constexpr int kActionFaaFile = ui::kFaaFormActions.at(1);
inline constexpr int kActionIcaoPrint = ui::kIcaoFormActions.at(0);
inline constexpr int kActionIcaoPage = ui::kIcaoFormActions.at(1);
inline constexpr int kActionIcaoToggle = ui::kIcaoFormActions.at(2);
inline constexpr int kActionExportFirst = ui::kExportActions.first;  // one per format
inline constexpr int kActionIcaoCopy = ui::kIcaoCopyActions.first;

}  // namespace cw::reports
