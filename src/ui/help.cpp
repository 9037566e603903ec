#include "ui/help.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "memory/swap_store.h"
#include "platform/files.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::ui {

namespace {

HelpState& hs() { return Context::current().help; }

Window& helpWindow() {
    std::optional<Window>& w = hs().window;
    if (!w) {
        Window h;
        h.left = 40;
        h.top = 42;
        h.right = 960;
        h.bottom = 978;
        h.frameColour = 1;
        h.bodyColour = 15;
        h.title = "Help";
        h.controls = {closeBox(), scrollBar(588, 42, 458), keyHandler(kActionHelpKeys)};
        w = std::move(h);
    }
    return *w;
}

void drawPage() {
    HelpState& s = hs();
    size_t pos = 0;
    for (int i = 0; i < s.first; ++i) readHelpLine(s.text, pos);
    tk::hidden([&] {
        for (int k = 0; k < kHelpPageLines; ++k) {
            std::string line = readHelpLine(s.text, pos);
            if (line.size() < 66) line.resize(66, ' ');
            tk::text(FontId::System16, line, 1, 15, 40, 60 + 20 * k);
        }
    });
}

}  // namespace

std::string readHelpLine(std::string_view buffer, size_t& pos) {
    if (pos >= buffer.size()) return {};
    size_t n = 0;
    bool lf = false;
    while (pos + n < buffer.size() && n < 81) {
        if (buffer[pos + n++] == '\n') {
            lf = true;
            break;
        }
    }
    std::string_view copied = buffer.substr(pos, n);
    pos += n;
    if (lf) {
        copied.remove_suffix(1);
        if (!copied.empty() && copied.back() == '\r') copied.remove_suffix(1);
        // An 80-character line with a bare LF fits the 81 read, but a line
        // holds 79 at most, as the 81st place is the string end's.
        if (copied.size() > 79) copied = copied.substr(0, 79);
        return std::string(copied);
    }
    if (n == 81) return std::string(copied.substr(0, 79));  // the next two are skipped
    return std::string(copied);  // the last line without a line end
}

int helpScroll(int first, int code, int lines) {
    switch (code) {
        case kNavPageBack: return std::max(first - kHelpPageLines, 0);
        case kNavPageForward:
            first += kHelpPageLines;
            if (lines < first + kHelpPageLines) first = std::max(lines - kHelpPageLines, 0);
            return first;
        case kNavLineBack: return std::max(first - 1, 0);
        case kNavLineForward: return lines < first + 1 + kHelpPageLines ? first : first + 1;
        default: return first;
    }
}

int helpFirstLine() { return hs().first; }
int helpLineCount() { return hs().lines; }
bool helpOpen() { return hs().open; }

void showHelp() {
    HelpState& s = hs();
    if (s.open) return;
    s.open = true;
    kit().hideCursor();
    Window& w = helpWindow();
    openWindow(w);

    // The first kHelpMaxBytes of a regular file; what stands in the way of
    // reading it is shown in its place.
    std::vector<char> file;
    std::string problem;
    if (const int fd = platform::openInputFile(Context::current().pathOf("HELP.TXT"), &problem); fd >= 0) {
        file.resize(kHelpMaxBytes);
        size_t got = 0;
        for (ssize_t n; got < file.size() && (n = ::read(fd, file.data() + got, file.size() - got)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        file.resize(got);
    } else if (!problem.empty()) {
        file.assign(problem.begin(), problem.end());
        file.push_back('\n');
    }
    // The text lives in a swap block while the window is open; without one
    // it is read from our own copy.
    const bool suspended = memory::swapSuspend() == 0;
    memory::SwapHandle block = -1;
    const char* data = file.data();
    if (!file.empty() && suspended) {
        block = memory::swapAlloc(static_cast<int32_t>(file.size()));
        if (block >= 0) {
            if (uint8_t* p = memory::swapLock(block)) {
                std::copy(file.begin(), file.end(), reinterpret_cast<char*>(p));
                data = reinterpret_cast<const char*>(p);
            }
        }
    }
    s.text = std::string_view(data, file.size());
    s.lines = static_cast<int>(std::count(s.text.begin(), s.text.end(), '\n'));
    s.first = 0;
    drawPage();

    registerKeyAction(kActionHelpKeys, 1, [](int, int code) {
        HelpState& h = hs();
        h.first = helpScroll(h.first, code, h.lines);
        drawPage();
        return int{kCarryOn};
    });
    const bool closeSaved = closeRequest();
    setCloseRequest(false);
    runDialog();
    setCloseRequest(closeSaved);

    if (block >= 0) {
        memory::swapUnlock(block);
        memory::swapFree(block);
    }
    if (suspended) memory::swapResume();
    s.text = {};
    closeWindow(w);
    kit().showCursor();
    s.open = false;
}

int helpCommand() {
    kit().showCursor();
    showHelp();
    kit().hideCursor();
    return 2;
}

}  // namespace cw::ui
