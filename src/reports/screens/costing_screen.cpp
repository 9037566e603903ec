#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "reports/costing.h"
#include "reports/navlog.h"
#include "reports/screens/navlog_screen.h"
#include "reports/screens/output_commands.h"
#include "reports/screens/report_window.h"
#include "route/route.h"
#include "ui/messages.h"

namespace cw::reports {

int costingReportCommand(session::Session& session) {
    (void)session.loadAircraft();  // the file may have changed behind the menus
    const aircraft::Aircraft& ac = session.aircraft();
    route::Route& route = session.route();
    if (auto why = costingRefusal(route, ac)) {
        ui::showProblemText(*why);
        return 2;
    }
    auto result = withOneMoment([&] {
        return makeCostingReport(route, ac, session.ensureLoading(), session.userName(), todayText(),
                                 session.legs());
    });
    if (result.refusal) {
        ui::showProblemText(*result.refusal);
        return 2;
    }
    TextReport report;
    report.title = "Costing Report";
    report.lines = std::move(result.lines);
    report.print = [&] { printReportText(costingPrintText(report.lines)); };
    report.save = [&] {
        saveReportText("Save Costing Report", "*.CST", ui::FileKind::CostingReport, costingFileText(report.lines));
    };
    return showTextReport(report);
}

}  // namespace cw::reports
