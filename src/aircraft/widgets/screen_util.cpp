/*
 * Formats text, draws list rows and puts messages on screen for the aircraft screens. A message
 * arrives as plain text, goes to the observer first and is then looked up in the message table. A
 * match is shown by its number, anything else as free text; questions take the same path and come
 * back as a bool.
 */
#include "aircraft/widgets/screen_util.h"

#include <cstdio>
#include <vector>

#include "aircraft/aircraft.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

std::string format(const char* fmt, ...) {
    // Room for 255 characters and the terminator; vsnprintf cuts a longer result silently.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

ui::Label label(int x, int y, std::string text, int fg, int bg) {
    ui::Label l;
    l.x = x;
    l.y = y;
    l.text = std::move(text);
    l.fg = fg;
    l.bg = bg;
    l.kind = 0;
    return l;
}

void drawRow(int x, int y, std::string_view text, int chars, bool highlighted, int bg) {
    // Cut or padded to exactly chars: with 5, "AB" becomes AB and three blanks.
    std::string s(text.substr(0, std::min<size_t>(text.size(), chars)));
    s.resize(chars, ' ');
    ui::tk::hidden([&] {
        ui::tk::text(ui::FontId::System16, s, highlighted ? 15 : 0, highlighted ? 0 : bg, x, y);
    });
}

namespace {
// Linear search for an exact match; the first of equal texts wins. Empty entries are skipped, so
// an empty text gives -1.
int messageNumber(std::string_view text) {
    for (int id = 0; id < ui::kMessageCount; ++id)
        if (!ui::messageText(id).empty() && ui::messageText(id) == text) return id;
    return -1;
}
}  // namespace

namespace {
void (*g_observer)(const char*) = nullptr;
void observe(std::string_view text) {
    // The copy adds the terminating null that a view may lack; the pointer is good only during the
    // call.
    if (g_observer) g_observer(std::string(text).c_str());
}
}  // namespace

void setShownMessageObserver(void (*observer)(const char* text)) { g_observer = observer; }

void showText(std::string_view text) {
    observe(text);
    int id = messageNumber(text);
    if (id >= 0) ui::showMessage(id);
    else ui::showProblemText(text);
}

bool askText(std::string_view text) {
    observe(text);
    int id = messageNumber(text);
    return (id >= 0 ? ui::askYesNo(id, ui::kAskWarning) : ui::askYesNoText(text, ui::kAskWarning)) == 1;
}

long fieldLong(const ui::Control& c) { return parseLeadingInt(c.text); }
double fieldDouble(const ui::Control& c) { return parseLeadingDouble(c.text); }

void installAircraftNotices() {
    setNoticeHandler([](std::string_view t) { showText(t); });
}

}  // namespace cw::aircraft::screens
