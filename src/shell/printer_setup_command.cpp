// File / Printer Setup: the dialog over the printer fields of SETUP.DAT.
#include "chart/screens/print_commands.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "ui/messages.h"

namespace cw::shell {

int printerSetupCommand(session::Session& session) {
    // The channel holds what SETUP.DAT says (applyPrinterSettings).
    ui::PrinterSettings p = ui::printerSettings();
    if (!chart::printerSetupDialog(p)) return 2;
    Settings& s = session.settings();
    s.printerPort = static_cast<int16_t>(p.port);
    s.printerModel = static_cast<int16_t>(p.model);
    s.printMode = static_cast<int16_t>(p.mode);
    s.printScaleH = p.scaleH;
    s.printScaleV = p.scaleV;
    applyPrinterSettings(s);
    if (!session.saveSetup())
        ui::showProblemText("The printer settings could not be saved in SETUP.DAT; they are kept until you leave.");
    return 2;
}

}  // namespace cw::shell
