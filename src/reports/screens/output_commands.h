// The Output menu's commands beside the navigation log: the costing report,
// the FAA and ICAO flight-plan forms, the Trimble Navigator upload file and
// the export of the route for today's programs and devices. Each returns 2.
#pragma once

#include <string>

#include "reports/flight_forms.h"
#include "session/session.h"
#include "ui/action_ranges.h"

namespace cw::reports {

int costingReportCommand(session::Session& session);
int faaFormCommand(session::Session& session);
int icaoPlanCommand(session::Session& session);
int trimbleNavigatorCommand(session::Session& session);
int exportRouteCommand(session::Session& session);

// The forms' fields as the pilot left them in this run, kept in the session.
struct FormsState {
    FaaForm faa;
    IcaoForm icao;
    int icao_page = 0;  // the ICAO page last shown (0 the flight plan, 1 the supplementary items)
};
FormsState& formsState(session::Session& session);

// Action numbers of these screens.
inline constexpr int kActionFaaPrint = ui::kFaaFormActions.at(0);
inline constexpr int kActionFaaFile = ui::kFaaFormActions.at(1);
inline constexpr int kActionIcaoPrint = ui::kIcaoFormActions.at(0);
inline constexpr int kActionIcaoPage = ui::kIcaoFormActions.at(1);
inline constexpr int kActionIcaoToggle = ui::kIcaoFormActions.at(2);
inline constexpr int kActionExportFirst = ui::kExportActions.first;  // one per format
inline constexpr int kActionIcaoCopy = ui::kIcaoCopyActions.first;

}  // namespace cw::reports
