/*
 * Shows texts from a fixed table in two modal boxes, one that reports a problem and one that asks
 * yes or no. Both are built on first use, kept in the current Context and fitted to the wrapped
 * text before they open; runDialog then holds the caller until the user is done. A problem raised
 * while the problem box is up is queued and shown after it, while a question raised over another
 * gets a second box. Yes and No report through an answer slot in the Context, which the asking
 * function reads once the dialog ends.
 */
#include "ui/messages.h"

#include <algorithm>
#include <array>

#include "platform/framebuffer.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/printer_channel.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::ui {

namespace {

// The position is the message number, so no entry may be inserted or removed in the middle: later
// numbers, and the constants in messages.h, would then point at other texts. Entries 35 to 47 must
// stay together because showCriticalError adds its code to 35.
constexpr std::array<std::string_view, kMessageCount> kTexts = {
    /* 0 */ "WARNING! You need to select at least two waypoints.",
    /* 1 */ "WARNING! You don't have any aircraft data loaded.",
    /* 2 */ "You cannot delete the last airplane.",
    /* 3 */ "A Scale has not been defined yet!",
    /* 4 */ "You cannot scale in that close.",
    /* 5 */ "You must select an airport to takeoff or land.",
    /* 6 */ "You must select at least one waypoint.",
    /* 7 */ "No route has been created yet!",
    /* 8 */ "No route name was entered!",
    /* 9 */ "That route doesn't exist!",
    /* 10 */ "You don't have enough performance data points.",
    /* 11 */ "Your data point's don't create valid performance solutions.",
    /* 12 */ "Unable to create a victor route, try a wider width.",
    /* 13 */ "You have not defined the annual hours for this aircraft.",
    /* 14 */ "You may not add any more lines to this screen.",
    /* 15 */ "",
    /* 16 */ "Unable to find a different entry and exit point, try another route.",
    /* 17 */ "Unable to find anything with your selection.",
    /* 18 */ "The winds for this route are greater than your true air speed.",
    /* 19 */ "",
    /* 20 */ "You must have a distance greater than 25 NM to complete this function.",
    /* 21 */ "You have not entered the maximum altitude.",
    /* 22 */ "You are outside of the moment envelope.",
    /* 23 */ "Your empty fuel CG is outside of the moment envelope.",
    /* 24 */ "There is no route, I cannot size the map.",
    /* 25 */ "Couldn't open file to save check data",
    /* 26 */ "I could not determine which line segment you were trying to select.",
    /* 27 */ "I was unable to determine which waypoint you wish to use.",
    /* 28 */ "I am having problems deleting that user waypoint.",
    /* 29 */ "There are no winds available for this route.",
    /* 30 */ "I could not find that waypoint.",
    /* 31 */ "I could not find an airway that contains that waypoint.",
    /* 32 */ "You can not have more than 50 waypoints in your route.",
    /* 33 */ "",
    /* 34 */ "Internal Error: If you get this message, please contact Tarnwick Software.",
    /* 35 */ "write-protected diskette",
    /* 36 */ "unknown unit",
    /* 37 */ "device not ready",
    /* 38 */ "unknown command",
    /* 39 */ "data error (CRC)",
    /* 40 */ "bad request structure length",
    /* 41 */ "seek error",
    /* 42 */ "unknown media type",
    /* 43 */ "sector not found",
    /* 44 */ "printer out of paper",
    /* 45 */ "Printer or Disk Problem",
    /* 46 */ "read fault",
    /* 47 */ "general failure",
    /* 48 */ "",
    /* 49 */ "Pattern altitude should not be above the cruising altitude.",
    /* 50 */ "",
    /* 51 */ "No Registration Number was given, I can not save your aircraft data with out an registration number.",
    /* 52 */ "That registration number exists, you should select a different registration number",
    /* 53 */ "The bottom latitude must be more south than the top latitude.",
    /* 54 */ "The left longitude must be more west than the right longitude.",
    /* 55 */ "No leg has been selected. You should select the leg you wish to use.",
    /* 56 */ "You should have a route that begins and ends at an airport or user waypoint.",
    /* 57 */ "There is a problem with the printer, please check the printer settings and the printer.",
    /* 58 */ "There are no VORTACs during a portion of the requested route.",
    /* 59 */ "File Exists! Do you want to over write it?",
    /* 60 */ "Are you sure you want to delete this route?",
    /* 61 */ "",
    /* 62 */ "Do you really want to delete this aircraft?",
    /* 63 */ "You will lose all of your current performance data, is this OK?",
    /* 64 */ "You will lose your current route if you do this, do you want to continue?",
    /* 65 */ "You are about to exit the program, do you really want to quit?",
    /* 66 */ "You are about to delete a user waypoint, do you want to do this?",
    /* 67 */ "Do you really want to remove your current route?",
    /* 68 */ "Do you want to abandon the input of this aircraft?",
    /* 69 */ "",
    /* 70 */ "",
};

// System16 cells are 8 pixels wide, so 28 characters take 224 pixels: a line that starts at x 210
// ends at 434, inside a box whose right edge of 700 thousandths lies at 448 on a 640-pixel-wide
// screen.
constexpr size_t kLineChars = 28;

MessageBoxes& boxes() { return Context::current().messages; }
int& answer() { return boxes().answer; }

constexpr int kFirstLineY = 170;
constexpr int kLineStep = 16;

// Needs the box to be open already, since openWindow fills the body. Background 14 is the body
// colour of both boxes, so the text cells do not stand out; lines past max_lines are dropped.
void drawLines(std::string_view text, size_t max_lines = 99) {
    const auto lines = wrapMessage(text);
    tk::hidden([&] {
        for (size_t k = 0; k < lines.size() && k < max_lines; ++k)
            tk::text(FontId::System16, lines[k], 4, 14, 210, kFirstLineY + kLineStep * static_cast<int>(k));
    });
}

// Presses made while a box was up and not used by it must not reach the window underneath, so both
// boxes call this as soon as their dialog ends.
void discardPresses() {
    flushLeftPresses();
    flushRightPresses();
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view messageText(MessageId id) {
    if (id < 0 || id >= kMessageCount) return {};
    return kTexts[static_cast<size_t>(id)];
}

std::vector<std::string> wrapMessage(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The subtraction cannot wrap below zero, because start never passes the end of the text. A
    // text of 28 characters or fewer, the empty one included, skips the loop and gives exactly one
    // line.
    while (text.size() - start > kLineChars) {
        // The search begins one past a full line, so a blank at that spot still allows 28
        // characters. In message 0, text[28] is the 'a' of "at" and the blank before it is at 27,
        // so the first line becomes "WARNING! You need to select".
        size_t pos = start + kLineChars;
        while (pos > start && text[pos] != ' ') --pos;
        if (pos == start) {
            // No blank to break at: cut the word at the line length.
            lines.emplace_back(text.substr(start, kLineChars));
            start += kLineChars;
            continue;
        }
        lines.emplace_back(text.substr(start, pos - start));
        // Steps over the blank so that the next line does not begin with it.
        start = pos + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

// The close box is the only control and so holds the focus. Enter is turned into its hot key, Esc,
// so either key ends the dialog, as does a click on the box.
Window problemBox() {
    Window w;
    w.left = 300;
    w.top = 300;
    w.right = 700;
    w.bottom = 500;
    w.frameColour = 1;
    w.bodyColour = 14;
    w.title = "ERROR";
    w.controls = {closeBox()};
    return w;
}

Window questionBox() {
    Window w;
    w.left = 300;
    w.top = 300;
    w.right = 700;
    w.bottom = 700;
    w.frameColour = 1;
    w.bodyColour = 14;
    // No stands first because the focus starts on the first control, which makes Enter answer no.
    // Button positions are pixels, whereas the window edges above are thousandths of the screen.
    w.controls = {pushButton(350, 304, "No", 0, kActionNo, letterKeys('n')),
                  pushButton(250, 304, "Yes", 0, kActionYes, letterKeys('y')), closeBox()};
    return w;
}

// The question box laid out for a text of `lines` wrapped lines: eight fit
// above the buttons; a longer text moves them down and makes the box taller,
// to the screen's bottom. Returns the lines shown.
int layoutQuestion(Window& box, int lines) {
    constexpr int kButtonY = 304, kButtonsToBottom = 32, kTextToButtons = 8;
    // On a 480-row screen this gives (480 - 1 - 32 - 8 - 170) / 16 = 16 lines.
    const int max_lines = (platform::kScreenHeight - 1 - kButtonsToBottom - kTextToButtons - kFirstLineY) / kLineStep;
    lines = std::min(lines, max_lines);
    // Starts from the fixed minimum, not from the buttons' current y, because the box is kept
    // between questions and a short text after a long one must bring them back up. Nine lines give
    // 170 + 144 + 8 = 322.
    const int button_y = std::max(kButtonY, kFirstLineY + kLineStep * lines + kTextToButtons);
    for (Control& c : box.controls)
        if (c.kind == ControlKind::PushButton) c.y = button_y;
    const int bottom_px = button_y + kButtonsToBottom;
    // Rounds up so that pixelY, which rounds down, gets back to the wanted row. With nine lines
    // and 480 rows, bottom_px 354 becomes 738, and 738 * 480 / 1000 is 354 again.
    box.bottom = std::max(700, (bottom_px * 1000 + platform::kScreenHeight - 1) / platform::kScreenHeight);
    return lines;
}

void showProblemBox(Window& box, std::string_view text) {
    // Four lines fit the box as it stands; a longer text makes it taller, down
    // to the screen's bottom, instead of running out of it.
    const int max_lines = (platform::kScreenHeight - 1 - 6 - kFirstLineY) / kLineStep;
    const int lines = std::min(static_cast<int>(wrapMessage(text).size()), max_lines);
    const int bottom_px = kFirstLineY + kLineStep * lines + 6;
    // On a 480-row screen five lines need row 170 + 80 + 6 = 256, which becomes 534 thousandths;
    // four lines need row 240, exactly the 500 that the box has at least.
    box.bottom = std::max(500, (bottom_px * 1000 + platform::kScreenHeight - 1) / platform::kScreenHeight);
    openWindow(box);
    drawLines(text, static_cast<size_t>(max_lines));
    runDialog();
    discardPresses();
    closeWindow(box);
}

}  // namespace

// The box's open flag tells a nested call from the outermost one. The nested call queues a copy of
// its text and returns before the user has seen it; the outermost call then shows the queue in
// order of arrival.
void showProblemText(std::string_view text) {
    std::optional<Window>& kept = boxes().problem;
    if (!kept) kept = problemBox();
    Window& box = *kept;
    if (box.open) {
        // One box at a time: a problem that comes up while one is shown (a
        // printer problem from a print screen inside it, say) follows it.
        boxes().pendingProblems.emplace_back(text);
        return;
    }
    showProblemBox(box, text);
    while (!boxes().pendingProblems.empty()) {
        // Taken out of the queue before the box opens, as more problems may be appended while it
        // is up; the loop then shows those too.
        const std::string next = std::move(boxes().pendingProblems.front());
        boxes().pendingProblems.pop_front();
        showProblemBox(box, next);
    }
}

void showMessage(MessageId id) { showProblemText(messageText(id)); }

void showCriticalError(int code) {
    // Code 9 gives message 44, "printer out of paper"; a code outside the range ends at 35 + 12 =
    // 47.
    if (code < 0 || code > 12) code = 12;  // general failure
    showMessage(kMsgFirstCriticalError + code);
}

int askYesNoText(std::string_view text, int kind) {
    std::optional<Window>& kept = boxes().question;
    if (!kept) kept = questionBox();
    // A question asked while one is open waits for its own answer, in a box
    // of its own over the first.
    Window second;
    // openWindow puts the address of its window on the stack, so this one has to live until
    // closeWindow below has taken it off again.
    if (kept->open) second = questionBox();
    Window& box = kept->open ? second : *kept;
    // The handlers capture nothing, so the choice travels through the Context's answer slot;
    // returning kDone ends the dialog.
    registerAction(kActionYes, 1, [](int) {
        answer() = 1;
        return int{kDone};
    });
    registerAction(kActionNo, 1, [](int) {
        answer() = 0;
        return int{kDone};
    });
    box.title = kind == kAskProblem ? "PROBLEM" : "WARNING";
    // Preset to no, for a dialog that ends without either button being chosen.
    answer() = 0;
    // The layout has to be settled before openWindow, which saves the pixels underneath and draws
    // the buttons from these values.
    const int lines = layoutQuestion(box, static_cast<int>(wrapMessage(text).size()));
    openWindow(box);
    drawLines(text, static_cast<size_t>(lines));
    const int result = runDialog();
    const int a = result == kCancelled ? 0 : answer();
    discardPresses();
    closeWindow(box);
    return a == 1 ? 1 : 0;
}

int askYesNo(MessageId id, int kind) { return askYesNoText(messageText(id), kind); }

void installMessageHandlers() {
    // Hide and show form a pair, so the cursor state is balanced when reportProblem goes on. The
    // pointer is visible in the box because runDialog shows it for as long as it runs.
    setPrinterProblemHandler([] {
        kit().hideCursor();
        showMessage(kMsgPrinterProblem);
        kit().showCursor();
    });
}

}  // namespace cw::ui
