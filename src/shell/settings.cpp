#include "shell/settings.h"

#include "ui/printer_channel.h"

namespace cw::shell {

void applyPrinterSettings(const Settings& s) {
    ui::PrinterSettings p;
    p.port = s.printerPort;
    p.model = s.printerModel;
    p.mode = s.printMode;
    p.scaleH = s.printScaleH;
    p.scaleV = s.printScaleV;
    ui::setPrinterSettings(p);
}

FileLoad loadAndRewriteSetup(session::Session& session, bool* written) {
    const FileLoad how = session.loadAndRewriteSetup(written);
    applyPrinterSettings(session.settings());
    return how;
}

int PreferencesEdit::finish(bool confirmed, double span_deg, bool* saved) {
    if (!confirmed) session_.activeProfile() = saved_;
    const bool ok = session_.savePreferences(span_deg);
    if (saved) *saved = ok;
    return confirmed ? 1 : 2;
}

}  // namespace cw::shell
