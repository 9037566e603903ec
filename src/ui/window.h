// Windows, dialogs and input fields: every dialog, information window and
// panel is a described Window (rectangle, colours, title, labels, controls)
// opened over a saved copy of the screen, run by the modal dialog loop and
// closed again, restoring what was under it. Handlers are reached through
// action numbers (ui/actions.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memory/swap_store.h"
#include "ui/actions.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace cw::ui {

enum class ControlKind : int {
    PushButton = 0,
    ToolButton = 1,
    OptionButton = 2,
    CheckBox = 3,
    CloseBox = 5,
    KeyHandler = 6,
    ScrollBar = 7,
    PointerHandler = 8,
    TextField = 9,
    End = 10,
    Placeholder = 11,
    ListArea = 12,
    CharToggle = 13,
};

// Control flag bits.
enum : int { kPressed = 1, kDisabled = 2, kDefault = 4,
             kMasked = 8 };  // a text field showing '*' for each character (passwords)

// Navigation codes handed to a window's key handler.
enum : int { kNavPageBack = 2, kNavPageForward = 3, kNavLineBack = 4, kNavLineForward = 5,
             kNavLeft = 6, kNavRight = 7 };

struct Control {
    ControlKind kind = ControlKind::End;
    std::vector<int> hotKeys;
    int action = 0;
    int flags = 0;
    // Buttons, option buttons, check boxes, fields, toggles: position in
    // pixels. Scroll bar: x and y = its top.
    int x = 0, y = 0;
    // Button and box labels; a text field's contents (at most `width`
    // characters); a character toggle's one character.
    std::string text;
    int hotLetter = -1;  // underlined letter of a button, -1 for none
    int width = 0;       // text field: width in characters
    int capacity = 0;    // text field: characters it holds when more than its width (it scrolls)
    int bottom = 0;      // scroll bar: bottom y
    int state = 0;       // character toggle: 0 draws the cross over it
};

struct Label {
    int x = 0, y = 0;
    std::string text;
    int fg = 0, bg = 15;
    // 0 SYSTEM16 at (x, y); 1 SYSTEM08 transparent in fg; 2 BOSTON15 at
    // (x, y); 3 BOSTON15 ending at x.
    int kind = 0;
};

struct Window {
    int left = 0, top = 0, right = 0, bottom = 0;  // virtual 0..1000
    int frameColour = 1, bodyColour = 15;
    std::string title;
    std::vector<Label> labels;
    std::vector<Control> controls;
    int focus = -1;
    // Set while open.
    Window* previous = nullptr;
    std::vector<memory::SwapHandle> bands;
    std::vector<int> bandTops, bandBottoms;  // virtual rows of each band
    bool open = false;
};

// Hot-key list of a letter: Alt+letter, lower case, upper case.
std::vector<int> letterKeys(char c);

// Helpers to describe controls.
Control pushButton(int x, int y, std::string text, int hotLetter, int action, std::vector<int> hotKeys = {});
Control toolButton(int x, int y, std::string text, int hotLetter, int action, std::vector<int> hotKeys = {});
Control optionButton(int x, int y, std::string text, int action, bool selected = false);
Control checkBox(int x, int y, std::string text, int action, bool set = false);
Control closeBox();  // answers Esc
Control keyHandler(int action);
Control pointerHandler(int action);
Control scrollBar(int x, int top, int bottom);
Control textField(int x, int y, int width, std::string text, int action);
Control placeholder();
Control listArea(int action);
Control charToggle(int x, int y, char c, int state, int action);

// Pushes and draws the window (save-under, exploding rectangle, frame,
// title, labels, controls).
void openWindow(Window& w);
// Restores the screen under the topmost window and pops it (ignored for a
// window that is not the topmost).
void closeWindow(Window& w);
Window* topWindow();

// Draws every control of the window and marks the focused one.
void drawControls(Window& w);
void drawControl(Window& w, int index);
void drawLabels(const Window& w);

// Runs the topmost window until a result other than kCarryOn and returns it.
int runDialog();

// Edits a text field in place at pixel (x, y), `width` characters; returns
// the key or code that ended editing. `cursor` is the starting position.
// A masked field shows '*' for each character, also while it is edited.
// With a `capacity` above `width` it holds that many and scrolls.
int editField(int x, int y, int width, std::string& text, int cursor = 0, bool masked = false, int capacity = 0);
// What a field shows of `text`: at most `width` characters, '*' for each
// one up to the last non-blank when masked.
std::string fieldShows(std::string_view text, int width, bool masked);
bool fieldCommitted();
// What committed the last field: key::Enter, key::Tab or key::ShiftTab, or
// 0 for a click elsewhere (the field's action then runs before the click).
int fieldCommitKey();

// The topmost window's reaction to one key as the dialog loop gives it
// (hot keys, Enter, Tab, navigation) and to a click; for the main loop's
// left panel. Both return a dialog result.
int windowKey(int code);
int windowClick(int x, int y);
// First hot key of the topmost window's focused control (0 when none).
int focusedHotKey();
// Moves the topmost window's focus forward (+1) or back (-1).
void moveFocus(int direction);

// The current list action (the topmost window's list area, 0 when none).
int currentListAction();

// Pixel geometry of a window.
int pixelX(int v);
int pixelY(int v);

}  // namespace cw::ui
