// The input layer under every screen: the three program queues filled from
// the graphics kit's events, the key reader with the keys it handles itself
// (F1 help, Shift/Ctrl-F10 print screen, Ctrl-K keyboard pointer), the
// button-press readers and the one blocking wait every loop of the program
// uses, so that an idle program sleeps instead of spinning.
#pragma once

#include "ui/keys.h"

namespace cw::ui {

inline constexpr int kQueueCapacity = 25;

// Moves every pending kit event into the keyboard, left-press or
// right-press queue; other events, and events finding their queue full,
// are dropped. Never waits.
void pollInput();

// Waits up to timeout_ms for new input from the kit (presenting the screen
// first), then polls it into the queues. Returns true when the kit had an
// event. Callers look at their queues first and wait only when those are
// empty. Under the script backend every wait delivers the next script line.
bool waitForInput(int timeout_ms);
// Waits up to timeout_ms for a key or a button press and leaves it queued;
// pointer motion and releases do not end the wait. True when one came.
bool waitForKeyOrPress(int timeout_ms);

// The next key code (see keys.h), 0 when none; key::Consumed for keys the
// keyboard pointer used. Handles F1, Shift-F10, Ctrl-F10 and Ctrl-K itself
// and still returns their codes.
int readKey();

// Takes one queued press (with the keyboard pointer, the simulated button
// going down counts as a press at the pointer). False when none.
bool takeLeftPress(int& x, int& y);
bool takeRightPress(int& x, int& y);
// Modifiers held at the last left press taken: bit 0 Alt, bit 1 Ctrl.
int lastPressModifiers();
inline constexpr int kPressAlt = 1, kPressCtrl = 2;
// Where the last left press taken happened.
void lastPressPosition(int& x, int& y);
bool leftPressPending();
void flushLeftPresses();
void flushRightPresses();
void flushKeys();
// Keys typed ahead of a window that only asks for acknowledgement (the
// obsolete-data caution): set aside while it runs and given back afterwards,
// ahead of anything typed since, so they reach what they were typed for.
void holdTypedKeys();
void releaseTypedKeys();

// Pointer position in pixels.
void pointerPosition(int& x, int& y);
// Left button held, or the simulated one in keyboard-pointer mode.
bool leftButtonHeld();
bool rightButtonHeld();

// For long operations: consumes one key (so the keyboard pointer keeps
// working), gives the pointer position and returns true while the left
// button is held or when the key was Esc.
bool pollInterrupt(int& x, int& y);

// For "while the button is held" loops: waits briefly for input, lets the
// key reader run once, and returns whether the left button is still held.
bool stillHeld(int& x, int& y);

bool keyboardPointerMode();

// The close request: set when the user leaves the program from outside
// (closes its window, or a script is used up), it ends every running
// dialog with "closed from outside" (0x802), every text field and menu
// without a choice, and every "while held" loop.
void setCloseRequest(bool on);
bool closeRequest();

// What F1 and the print-screen keys run: the help viewer and printScreen()
// unless replaced; null runs nothing.
using KeyHook = void (*)();
void setHelpKeyHandler(KeyHook hook);
void setPrintScreenHandler(KeyHook hook);

// Back to the starting state: queues empty, keyboard pointer off. For a
// fresh start after a restart, and for tests.
void resetInput();

}  // namespace cw::ui
