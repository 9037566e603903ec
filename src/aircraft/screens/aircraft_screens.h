// The aircraft screens: Select Aircraft with its new, delete and edit
// buttons, Basic Data, Costs, Check Data (stations and envelope), the
// performance entry screens, Defaults, and the Weight & Balance loading
// screen. Each command returns the program's command result (0 leave,
// 1 redraw the chart, 2 carry on); each dialog returns a dialog result.
#pragma once

#include "aircraft/widgets/screen_util.h"
#include "session/session.h"

namespace cw::aircraft::screens {

// Menu commands.
int selectAircraftCommand(session::Session& session);   // Aircraft / Select
int weightBalanceCommand(session::Session& session);    // Aircraft / Weight & Balance (F2)
int flightEngineer(session::Session& session);          // Aircraft / Performance (F3)

// The dialogs behind the Select Aircraft buttons; usable as commands of
// their own. Each returns 0x801 done or 0x800 cancelled.
int basicDataDialog(session::Session& session);
int costsDialog(session::Session& session);
int checkDataDialog(session::Session& session);
int performanceEntryDialog(session::Session& session);  // the entry screen of the aircraft's mode
int defaultsDialog(session::Session& session);
int whichInputModeDialog(session::Session& session);
int newAircraftSequence(session::Session& session);
int deleteSelectedAircraft(session::Session& session);
int newPerformanceTable(session::Session& session);
int loadingDialog(session::Session& session);


}  // namespace cw::aircraft::screens
