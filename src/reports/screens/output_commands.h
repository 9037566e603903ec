// The Output menu's commands beside the navigation log: the costing report,
// the FAA and ICAO flight-plan forms, the Trimble Navigator upload file and
// the export of the route for today's programs and devices. Each returns 2.
#pragma once

#include <string>

#include "reports/flight_forms.h"
#include "session/session.h"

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

// Action numbers of these screens (the reports' range is 240-259).
inline constexpr int kActionFaaPrint = 503;
inline constexpr int kActionFaaFile = 504;
inline constexpr int kActionIcaoPrint = 505;
inline constexpr int kActionIcaoPage = 506;
inline constexpr int kActionIcaoToggle = 507;
inline constexpr int kActionExportFirst = 508;  // one per format, 508-510
inline constexpr int kActionIcaoCopy = 511;

}  // namespace cw::reports
