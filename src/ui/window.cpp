/*
 * Runs modal windows: it draws them and their controls, keeps the pixels underneath, and turns
 * keys and clicks into actions. Open windows form a stack linked through their previous pointers,
 * and only the top one gets input. openWindow saves the background and pushes the window,
 * runDialog loops until a key, click or action gives something other than kCarryOn, and
 * closeWindow pops it and puts the background back. Windows must therefore close in reverse order
 * and stay at the same address while open. Window edges are thousandths of the screen; control
 * positions are pixels.
 */
#include "ui/window.h"

#include <algorithm>
#include <span>

#include "ui/context.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/tk_draw.h"

namespace cw::ui {

using platform::Rect;

namespace {

WindowStack& ts() { return Context::current().windows; }

constexpr int kBandBytes = memory::kSwapBufferBytes;
// Dialog loops and fields wake at least this often when idle.
constexpr int kIdleWaitMs = 1000;

bool focusable(const Control& c) {
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::ToolButton:
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
        case ControlKind::CloseBox:
        case ControlKind::TextField:
        case ControlKind::CharToggle: return true;
        default: return false;
    }
}

// Loops over controls use this count instead of the array size, so entries after an End element
// are neither drawn, clicked nor matched against keys.
int controlCount(const Window& w) {
    // The array may carry an explicit end element.
    for (size_t i = 0; i < w.controls.size(); ++i)
        if (w.controls[i].kind == ControlKind::End) return static_cast<int>(i);
    return static_cast<int>(w.controls.size());
}

// A Placeholder in front moves the starting focus to the second entry. The result can lie outside
// the array, as with a lone Placeholder, where it is 1 for a count of 1; code that uses the focus
// checks it against controlCount first.
int initialFocus(const Window& w) {
    return controlCount(w) > 0 && w.controls[0].kind == ControlKind::Placeholder ? 1 : 0;
}

// Returns 0 for no window or no list area, and callers take 0 as "nothing to dispatch".
int listActionOf(const Window* w) {
    if (!w) return 0;
    for (int i = 0; i < controlCount(*w); ++i)
        if (w->controls[i].kind == ControlKind::ListArea) return w->controls[i].action;
    return 0;
}

int findKind(const Window& w, ControlKind k) {
    for (int i = 0; i < controlCount(w); ++i)
        if (w.controls[i].kind == k) return i;
    return -1;
}

Rect closeBoxRect(const Window& w) {
    int x = pixelX(w.left), y = pixelY(w.top);
    return {x + 8, y + 7, x + 16, y + 15};
}

int textLen(const Control& c) { return static_cast<int>(c.text.size()); }

// Pixel rectangle a click must fall in; false for controls without one.
bool hitRect(const Window& w, const Control& c, Rect& r) {
    // These rectangles repeat the sizes used by the drawing functions below, so a change to a
    // control's look must be made here as well. A "Yes" button at (250, 304) has L = 3 and takes
    // clicks from x 248 to 282 and y 302 to 328, its black outline included.
    const int x = c.x, y = c.y, L = textLen(c);
    switch (c.kind) {
        case ControlKind::PushButton: r = {x - 2, y - 2, x + 8 * L + 8, y + 24}; return true;
        case ControlKind::ToolButton: r = {x, y, x + 63, y + 15}; return true;
        case ControlKind::OptionButton: r = {x, y - 2, x + 14 + 8 * L, y + 13}; return true;
        case ControlKind::CheckBox: r = {x, y - 2, x + 15 + 8 * L, y + 13}; return true;
        case ControlKind::CloseBox: r = closeBoxRect(w); return true;
        case ControlKind::ScrollBar: r = {x, y, x + 17, c.bottom}; return true;
        case ControlKind::TextField: r = {x - 2, y - 2, x + 8 * c.width + 2, y + 18}; return true;
        case ControlKind::CharToggle: r = {x, y, x + 13, y + 16}; return true;
        default: return false;
    }
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// --- Looks ------------------------------------------------------------------

void shade(int x1, int y1, int x2, int y2, int colour) {
    // Fill pattern 7 as an overlay: its set bits take the colour, the clear
    // ones leave the face as it is. The pattern is anchored to the screen.
    kit().fillPattern(7);
    // Transparency and pattern are settings of the shared kit. They are put back to off and
    // pattern 1 after the fill, or later fills would come out with this pattern too.
    kit().patternTransparent(true);
    kit().penColour(colour);
    kit().paintRect({x1, y1, x2, y2});
    kit().patternTransparent(false);
    kit().fillPattern(1);
}

void drawPushButton(const Window& w, const Control& c, bool focused, bool pressed) {
    const int x = c.x, y = c.y, L = textLen(c);
    const int R = x + 8 * L + 8, B = y + 24;
    tk::line(x - 1, y - 2, R - 1, y - 2, 0);
    tk::line(x - 1, B, R - 1, B, 0);
    tk::line(x - 2, y - 1, x - 2, B - 1, 0);
    tk::line(R, y - 1, R, B - 1, 0);
    tk::fill(x + 1, y + 1, x + 8 * L + 6, y + 22, 7);
    // Swapping the light and dark edges is what makes the button look pushed in.
    const int light = pressed ? 8 : 15, dark = pressed ? 15 : 8;
    tk::fill(x - 1, y - 1, R - 1, y, light);
    tk::fill(x - 1, y - 1, x, B - 1, light);
    tk::line(x + 1, B - 1, R - 1, B - 1, dark);
    tk::line(R - 1, y + 1, R - 1, B - 1, dark);
    tk::text(FontId::System16, c.text, 0, 7, x + 4, y + 4);
    if (c.hotLetter >= 0 && c.hotLetter < L)
        tk::line(x + 4 + 8 * c.hotLetter, y + 18, x + 11 + 8 * c.hotLetter, y + 18, 0);
    // Comes after the text so that the overlay dims the lettering as well as the face.
    if (c.flags & kDisabled) shade(x + 1, y + 1, x + 8 * L + 6, y + 22, 7);
    const bool marked = focused || (c.flags & kDefault);
    // An unmarked button still draws the outer ring, in the window's body colour, because that
    // wipes the ring left over from when it had the focus.
    const int m = marked ? 0 : w.bodyColour;
    tk::line(x - 2, y - 3, R, y - 3, m);
    tk::line(x - 2, B + 1, R, B + 1, m);
    tk::line(x - 3, y - 2, x - 3, B, m);
    tk::line(R + 1, y - 2, R + 1, B, m);
    for (auto [px, py] : {std::pair{x - 2, y - 2}, {R, y - 2}, {x - 2, B}, {R, B}}) tk::line(px, py, px, py, m);
}

void drawToolButton(const Control& c, bool focused) {
    const int x = c.x, y = c.y;
    tk::frame(x, y, x + 63, y + 15, 0);
    tk::fill(x + 1, y + 1, x + 62, y + 14, 7);
    tk::line(x + 1, y + 1, x + 62, y + 1, 15);
    tk::line(x + 1, y + 1, x + 1, y + 14, 15);
    tk::line(x + 1, y + 14, x + 62, y + 14, 8);
    tk::line(x + 62, y + 1, x + 62, y + 14, 8);
    tk::text(FontId::Font07, c.text, 0, 7, x + 4, y + 3);
    if (c.hotLetter >= 0 && c.hotLetter < textLen(c)) {
        // Font07 text is measured and not taken as 8 pixels per character, so the bold hot letter
        // lands on top of the plain one already drawn.
        const int hx = x + 4 + tk::textWidth(FontId::Font07, std::string_view(c.text).substr(0, c.hotLetter));
        tk::text(FontId::Font07, std::string(1, c.text[c.hotLetter]), 0, 7, hx, y + 3, platform::kFaceBold);
    }
    if (focused) tk::dottedFrame(x + 3, y + 2, x + 60, y + 13, 8);
    if (c.flags & kDisabled) shade(x + 2, y + 2, x + 61, y + 13, 7);
}

void drawLabelledMark(const Window& w, const Control& c, int labelX, bool focused) {
    tk::text(FontId::System16, c.text, 0, w.bodyColour, labelX, c.y - 2);
    tk::dottedFrame(labelX - 2, c.y - 3, labelX + 8 * textLen(c) + 1, c.y + 14, focused ? 8 : w.bodyColour);
    // Without the focus a solid frame in the body colour follows, so no dot of an earlier focus
    // frame is left.
    if (!focused) tk::frame(labelX - 2, c.y - 3, labelX + 8 * textLen(c) + 1, c.y + 14, w.bodyColour);
}

void drawOptionButton(const Window& w, const Control& c, bool focused) {
    const Rect r{c.x, c.y, c.x + 9, c.y + 9};
    kit().penColour((c.flags & kPressed) ? 1 : 15);
    kit().paintOval(r);
    kit().penColour(0);
    kit().frameOval(r);
    drawLabelledMark(w, c, c.x + 14, focused);
}

void drawCheckBox(const Window& w, const Control& c, bool focused) {
    const int x = c.x, y = c.y;
    tk::frame(x, y, x + 7, y + 7, 0);
    tk::fill(x + 1, y + 1, x + 6, y + 6, 15);
    if (c.flags & kPressed) {
        tk::line(x + 1, y + 1, x + 6, y + 6, 1);
        tk::line(x + 6, y + 1, x + 1, y + 6, 1);
    }
    drawLabelledMark(w, c, x + 15, focused);
}

void drawCloseBox(const Window& w, bool focused) {
    const Rect r = closeBoxRect(w);
    tk::fill(r.left, r.top, r.right, r.bottom, 15);
    tk::frame(r.left, r.top, r.right, r.bottom, 0);
    tk::line(r.left + 2, r.top + 4, r.right - 2, r.top + 4, 0);
    tk::dottedFrame(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, focused ? 8 : 15);
    if (!focused) tk::frame(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 15);
    tk::line(r.left + 2, r.top + 4, r.right - 2, r.top + 4, 0);
}

void triangle(int cx, int tipY, int baseY, int colour) {
    // Isosceles triangle, tip at (cx, tipY), base at baseY.
    const int h = std::abs(baseY - tipY), dir = baseY > tipY ? 1 : -1;
    // Each row is one pixel wider on both sides than the last. A tip at t + 5 with its base at t +
    // 13 gives nine rows, from 1 to 17 pixels wide.
    for (int i = 0; i <= h; ++i) tk::line(cx - i, tipY + dir * i, cx + i, tipY + dir * i, colour);
}

void drawScrollBar(const Control& c) {
    const int x = c.x, t = c.y, b = c.bottom;
    tk::fill(x, t, x + 17, b, 15);
    tk::frame(x, t, x + 17, b, 0);
    tk::line(x, t + 19, x + 17, t + 19, 0);
    tk::line(x, b - 19, x + 17, b - 19, 0);
    // The middle line halves the space between the two 20-pixel arrow boxes. For a bar from 100 to
    // 300 that is (120 + 280) / 2 = 200, and the double arrows are placed around rows 160 and 240.
    const int mid = (t + 20 + b - 20) / 2;
    tk::line(x, mid, x + 17, mid, 0);
    triangle(x + 8, t + 5, t + 13, 0);
    triangle(x + 8, b - 5, b - 13, 0);
    // Double arrows: page back in the upper half, page forward in the lower.
    const int up = (t + 20 + mid) / 2, down = (mid + b - 20) / 2;
    triangle(x + 8, up - 6, up - 2, 0);
    triangle(x + 8, up, up + 4, 0);
    triangle(x + 8, down + 6, down + 2, 0);
    triangle(x + 8, down, down - 4, 0);
}

// Pixel rows of a scroll bar part (navigation code) for the inverted look.
Rect scrollPart(const Control& c, int code) {
    // Uses the same division as scrollCode, so the part that is inverted is the one whose code is
    // sent; the dividing lines themselves are left out.
    const int x = c.x, t = c.y, b = c.bottom, mid = (t + 20 + b - 20) / 2;
    switch (code) {
        case kNavLineBack: return {x + 1, t + 1, x + 16, t + 18};
        case kNavLineForward: return {x + 1, b - 18, x + 16, b - 1};
        case kNavPageBack: return {x + 1, t + 20, x + 16, mid - 1};
        default: return {x + 1, mid + 1, x + 16, b - 20};
    }
}

int scrollCode(const Control& c, int y) {
    const int t = c.y, b = c.bottom;
    // For a bar from 100 to 300, rows up to 119 step a line back, 120 to 200 page back, 201 to 280
    // page forward, and rows from 281 on step a line forward.
    if (y < t + 20) return kNavLineBack;
    if (y > b - 20) return kNavLineForward;
    const int mid = (t + 20 + b - 20) / 2;
    return y <= mid ? kNavPageBack : kNavPageForward;
}

void drawTextFieldLook(const Control& c) {
    const int x = c.x, y = c.y, w = c.width;
    tk::frame(x - 2, y - 2, x + 8 * w + 2, y + 18, 0);
    tk::fill(x - 1, y - 1, x + 8 * w + 1, y + 17, 15);
    // Only a look: the text being typed is drawn by editField, in its own colours, while the field
    // has the focus.
    tk::text(FontId::System16, fieldShows(c.text, w, (c.flags & kMasked) != 0), 4, 15, x, y);
}

void drawCharToggle(const Window& w, const Control& c, bool focused) {
    const int x = c.x, y = c.y;
    tk::frame(x, y, x + 13, y + 16, 0);
    tk::fill(x + 1, y + 1, x + 12, y + 15, 15);
    tk::text(FontId::System16, c.text.substr(0, 1), 0, 15, x + 3, y + 1);
    // State 0 is shown as the character crossed out.
    if (c.state == 0) {
        tk::line(x + 1, y + 1, x + 12, y + 15, 0);
        tk::line(x + 12, y + 1, x + 1, y + 15, 0);
    }
    tk::frame(x - 2, y - 2, x + 15, y + 18, w.bodyColour);
    if (focused) tk::dottedFrame(x - 2, y - 2, x + 15, y + 18, 8);
}

// The focus mark follows from w.focus alone, so w.focus has to be updated before a control is
// redrawn. Kinds without a look, such as handlers and list areas, draw nothing.
void drawOne(Window& w, int i, bool pressed = false) {
    Control& c = w.controls[i];
    const bool f = (i == w.focus);
    switch (c.kind) {
        case ControlKind::PushButton: drawPushButton(w, c, f, pressed || (c.flags & kPressed)); break;
        case ControlKind::ToolButton: drawToolButton(c, f); break;
        case ControlKind::OptionButton: drawOptionButton(w, c, f); break;
        case ControlKind::CheckBox: drawCheckBox(w, c, f); break;
        case ControlKind::CloseBox: drawCloseBox(w, f); break;
        case ControlKind::ScrollBar: drawScrollBar(c); break;
        case ControlKind::TextField: drawTextFieldLook(c); break;
        case ControlKind::CharToggle: drawCharToggle(w, c, f); break;
        default: break;
    }
}

void setFocus(Window& w, int i) {
    if (i == w.focus) return;
    // The old control is redrawn after w.focus has changed, which removes its mark. Either index
    // may lie outside the array, for instance when nothing had the focus.
    const int old = w.focus;
    w.focus = i;
    tk::hidden([&] {
        if (old >= 0 && old < controlCount(w)) drawOne(w, old);
        if (i >= 0 && i < controlCount(w)) drawOne(w, i);
    });
}

// One KeyHandler action serves arrow keys, page keys and the scroll bar, since they all arrive
// here as the same navigation codes. Without such a control they do nothing.
int keyHandlerResult(Window& w, int code) {
    const int k = findKind(w, ControlKind::KeyHandler);
    return k < 0 ? kCarryOn : dispatchKeyAction(w.controls[k].action, code);
}

// --- Save-under -------------------------------------------------------------

void saveUnder(Window& w) {
    kit().setVirtualRect(1000, 1000);
    const Rect r{w.left - 5, w.top - 5, w.right + 5, w.bottom + 5};
    const long size = kit().imageSize(r);
    const int n = static_cast<int>(size / kBandBytes) + 2;
    const int h = r.bottom - r.top;
    w.bands.clear();
    w.bandTops.clear();
    w.bandBottoms.clear();
    const bool suspended = memory::swapSuspend() == 0;
    for (int i = 0; i < n; ++i) {
        // Each band ends on the row where the next one begins, and the extra row per band makes up
        // for the rounding of h / n. With h = 210 from row 295 in three bands, they are 295-366,
        // 366-437 and 437-508, which covers the end at 505.
        Rect band{r.left, r.top + (h / n + 1) * i, r.right, r.top + (h / n) * (i + 1) + i + 1};
        // Only the part on the screen is kept.
        band.left = std::max(band.left, 0);
        band.top = std::max(band.top, 0);
        band.right = std::min(band.right, 999);
        band.bottom = std::min(band.bottom, 999);
        memory::SwapHandle hdl = -1;
        // A refused suspension means other blocks are locked ten levels
        // deep: locking ours would overwrite theirs, so the band goes unsaved.
        if (suspended && band.top <= band.bottom && band.left <= band.right &&
            kit().imageSize(band) <= kBandBytes) {
            // The size test before this keeps readImage within the block, whatever band count the
            // estimate gave.
            hdl = memory::swapAlloc(kBandBytes);
            if (hdl >= 0) {
                uint8_t* p = memory::swapLock(hdl);
                bool ok = p && kit().readImage(band, std::span<uint8_t>(p, kBandBytes));
                if (p) memory::swapUnlock(hdl);
                if (!ok) {
                    memory::swapFree(hdl);
                    hdl = -1;
                }
            }
        }
        w.bands.push_back(hdl);
        w.bandTops.push_back(band.top);
        w.bandBottoms.push_back(band.bottom);
    }
    if (suspended) memory::swapResume();
}

void restoreUnder(Window& w) {
    kit().setVirtualRect(1000, 1000);
    const bool suspended = memory::swapSuspend() == 0;
    for (int i = static_cast<int>(w.bands.size()) - 1; i >= 0; --i) {
        memory::SwapHandle hdl = w.bands[i];
        if (hdl < 0) continue;
        // Left and right are worked out again from the window with the same margin and clipping as
        // in saveUnder, so these edges must not change while the window is open, or the image
        // would not fit its rectangle.
        const Rect band{std::max(w.left - 5, 0), w.bandTops[i], std::min(w.right + 5, 999), w.bandBottoms[i]};
        if (uint8_t* p = suspended ? memory::swapLock(hdl) : nullptr) {
            kit().writeImage(band, std::span<const uint8_t>(p, kBandBytes));
            memory::swapUnlock(hdl);
        }
        // Freed even when the band could not be locked and painted, so that no block is left
        // behind.
        memory::swapFree(hdl);
    }
    if (suspended) memory::swapResume();
    w.bands.clear();
    w.bandTops.clear();
    w.bandBottoms.clear();
    kit().setVirtualRect(platform::kScreenWidth, platform::kScreenHeight);
}

// --- Clicks -------------------------------------------------------------

int clickOn(Window& w, int x, int y) {
    // The search runs to the end, so where controls overlap the later one gets the click. A click
    // that hits none goes to the PointerHandler, if the window has one.
    int hit = -1;
    Rect r;
    for (int i = 0; i < controlCount(w); ++i)
        if (hitRect(w, w.controls[i], r) && inside(r, x, y)) hit = i;
    if (hit < 0) {
        const int p = findKind(w, ControlKind::PointerHandler);
        return p < 0 ? kCarryOn : dispatchPointerAction(w.controls[p].action, x, y);
    }
    Control& c = w.controls[hit];
    if (c.kind == ControlKind::PushButton) tk::hidden([&] { drawOne(w, hit, true); });
    // A scroll bar does not take the focus. For a text field this is all a click does; runDialog
    // starts editing on its next pass, because it finds the focus on a field.
    if (c.kind != ControlKind::ScrollBar) setFocus(w, hit);
    switch (c.kind) {
        case ControlKind::ScrollBar: {
            const int code = scrollCode(c, y);
            const Rect part = scrollPart(c, code);
            tk::hidden([&] { kit().invertRect(part); });
            int result = kCarryOn, px = x, py = y;
            // Runs the handler once before looking at the mouse button, so that even a short click
            // scrolls. Holding the button repeats the step until it is let go or the handler
            // returns something other than kCarryOn.
            do {
                result = keyHandlerResult(w, code);
            } while (result == kCarryOn && stillHeld(px, py));
            // The handler may have redrawn the bar; draw it afresh.
            tk::hidden([&] { drawOne(w, hit); });
            return result;
        }
        case ControlKind::PushButton: {
            hitRect(w, c, r);
            int px = x, py = y;
            bool shownPressed = true;
            while (stillHeld(px, py)) {
                const bool in = inside(r, px, py);
                // Redraws only when the pointer crosses the edge, which avoids flicker while the
                // button is held.
                if (in != shownPressed) {
                    shownPressed = in;
                    tk::hidden([&] { drawOne(w, hit, in); });
                }
            }
            int result = kCarryOn;
            // The place of release decides: letting go outside the button cancels the click.
            if (inside(r, px, py)) result = dispatchAction(c.action);
            // The action may have closed the window and brought back the screen beneath it;
            // drawing the button then would leave it on that screen.
            if (w.open) tk::hidden([&] { drawOne(w, hit); });
            return result;
        }
        case ControlKind::ToolButton: {
            hitRect(w, c, r);
            int px = x, py = y;
            while (stillHeld(px, py)) {
            }
            int result = inside(r, px, py) ? dispatchAction(c.action) : kCarryOn;
            if (w.open) tk::hidden([&] { drawOne(w, hit); });
            return result;
        }
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
        case ControlKind::CharToggle: {
            // Neither kPressed nor state is changed here. The action has to do that, and the
            // redraw after it shows the outcome.
            int result = c.action != 0 ? dispatchAction(c.action) : kCarryOn;
            if (w.open) tk::hidden([&] { drawOne(w, hit); });
            return result;
        }
        case ControlKind::CloseBox: return kCancelled;
        default: return kCarryOn;
    }
}

// Hot keys, Enter, Tab and navigation for one key; the dialog loop's step 4.
int keyOn(Window& w, int code) {
    if (code == key::Enter) {
        const int f = w.focus;
        if (f < 0 || f >= controlCount(w) || w.controls[f].hotKeys.empty()) return kCarryOn;
        // Enter becomes the first hot key of the focused control and then takes the ordinary path
        // below. In the question box the focused No button gives Alt-N, so Enter answers no. A
        // control without hot keys ignores Enter.
        code = w.controls[f].hotKeys.front();
    }
    // The last control that has the key wins, so two controls in a window should not share one.
    int match = -1;
    for (int i = 0; i < controlCount(w); ++i) {
        const Control& c = w.controls[i];
        if (c.kind == ControlKind::Placeholder) continue;
        if (std::find(c.hotKeys.begin(), c.hotKeys.end(), code) != c.hotKeys.end()) match = i;
    }
    if (match >= 0) {
        Control& c = w.controls[match];
        if (focusable(c)) setFocus(w, match);
        int result = kCarryOn;
        switch (c.kind) {
            case ControlKind::PushButton:
                tk::hidden([&] { drawOne(w, match, true); });
                result = dispatchAction(c.action);
                if (w.open) tk::hidden([&] { drawOne(w, match); });
                return result;
            case ControlKind::ToolButton:
                result = dispatchAction(c.action);
                if (w.open) tk::hidden([&] { drawOne(w, match); });
                return result;
            case ControlKind::OptionButton:
            case ControlKind::CheckBox:
                tk::hidden([&] { drawOne(w, match); });
                result = dispatchAction(c.action);
                // Show the state the action left.
                if (w.open) tk::hidden([&] { drawOne(w, match); });
                return result;
            case ControlKind::CharToggle:
                result = dispatchAction(c.action);
                if (w.open) tk::hidden([&] { drawOne(w, match); });
                return result;
            case ControlKind::CloseBox: return kCancelled;
            default: return kCarryOn;
        }
    }
    switch (code) {
        case key::Tab: moveFocus(+1); return kCarryOn;
        case key::ShiftTab: moveFocus(-1); return kCarryOn;
        case key::Up: return keyHandlerResult(w, kNavLineBack);
        case key::Down: return keyHandlerResult(w, kNavLineForward);
        case key::Left: return keyHandlerResult(w, kNavLeft);
        case key::Right: return keyHandlerResult(w, kNavRight);
        case key::PgUp: return keyHandlerResult(w, kNavPageBack);
        case key::PgDn: return keyHandlerResult(w, kNavPageForward);
        default: break;
    }
    // Results of actions also come through here, because runDialog hands what clickOn or a field's
    // action returned to this function as if it were a key. Codes in the result range pass
    // unchanged and can end the dialog; unknown keys become kCarryOn.
    if (code >= kCancelled && code <= kCarryOn) return code;
    return kCarryOn;
}

}  // namespace

// --- Public ---------------------------------------------------------------

int pixelX(int v) { return v * platform::kScreenWidth / 1000; }
int pixelY(int v) { return v * platform::kScreenHeight / 1000; }

// The Alt code comes first because Enter and focusedHotKey use the first entry. 'n' and 'N' give
// the same list, Alt-N, 'n', 'N'; a character that is no letter has 0 in front and itself twice.
std::vector<int> letterKeys(char c) {
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const char upper = static_cast<char>(lower >= 'a' && lower <= 'z' ? lower - 'a' + 'A' : lower);
    return {key::altLetter(lower), lower, upper};
}

Control pushButton(int x, int y, std::string text, int hotLetter, int action, std::vector<int> hotKeys) {
    Control c;
    c.kind = ControlKind::PushButton;
    c.x = x;
    c.y = y;
    c.text = std::move(text);
    c.hotLetter = hotLetter;
    c.action = action;
    c.hotKeys = std::move(hotKeys);
    return c;
}
Control toolButton(int x, int y, std::string text, int hotLetter, int action, std::vector<int> hotKeys) {
    Control c = pushButton(x, y, std::move(text), hotLetter, action, std::move(hotKeys));
    c.kind = ControlKind::ToolButton;
    return c;
}
Control optionButton(int x, int y, std::string text, int action, bool selected) {
    Control c;
    c.kind = ControlKind::OptionButton;
    c.x = x;
    c.y = y;
    c.text = std::move(text);
    c.action = action;
    c.flags = selected ? kPressed : 0;
    return c;
}
Control checkBox(int x, int y, std::string text, int action, bool set) {
    Control c = optionButton(x, y, std::move(text), action, set);
    c.kind = ControlKind::CheckBox;
    return c;
}
Control closeBox() {
    Control c;
    c.kind = ControlKind::CloseBox;
    // This hot key is what makes Esc cancel a dialog; a window without a close box needs some
    // other way out.
    c.hotKeys = {key::Esc};
    return c;
}
Control keyHandler(int action) {
    Control c;
    c.kind = ControlKind::KeyHandler;
    c.action = action;
    return c;
}
Control pointerHandler(int action) {
    Control c;
    c.kind = ControlKind::PointerHandler;
    c.action = action;
    return c;
}
Control scrollBar(int x, int top, int bottom) {
    Control c;
    c.kind = ControlKind::ScrollBar;
    c.x = x;
    c.y = top;
    c.bottom = bottom;
    return c;
}
Control textField(int x, int y, int width, std::string text, int action) {
    Control c;
    c.kind = ControlKind::TextField;
    c.x = x;
    c.y = y;
    c.width = width;
    c.text = std::move(text);
    c.action = action;
    return c;
}
// Has no look, click area or keys. In first place it makes the focus start on the control after
// it.
Control placeholder() {
    Control c;
    c.kind = ControlKind::Placeholder;
    return c;
}
Control listArea(int action) {
    Control c;
    c.kind = ControlKind::ListArea;
    c.action = action;
    return c;
}
Control charToggle(int x, int y, char ch, int state, int action) {
    Control c;
    c.kind = ControlKind::CharToggle;
    c.x = x;
    c.y = y;
    c.text = std::string(1, ch);
    c.state = state;
    c.action = action;
    return c;
}

Window* topWindow() { return ts().top; }

void drawLabels(const Window& w) {
    for (const Label& l : w.labels) {
        switch (l.kind) {
            case 1: drawTextClear(FontId::System08, l.text, l.fg, l.x, l.y); break;
            case 2: tk::text(FontId::Boston15, l.text, l.fg, l.bg, l.x, l.y, platform::kFaceBold); break;
            case 3: {
                // Kind 3 is aligned to the right: l.x is the edge where the text ends, so its
                // measured width is taken off.
                const int wdt = tk::textWidth(FontId::Boston15, l.text, platform::kFaceBold);
                tk::text(FontId::Boston15, l.text, l.fg, l.bg, l.x - wdt, l.y, platform::kFaceBold);
                break;
            }
            default: tk::text(FontId::System16, l.text, l.fg, l.bg, l.x, l.y); break;
        }
    }
}

void drawControls(Window& w) {
    // Corrects a focus that no longer fits, for example after the control list became shorter
    // while the window was open.
    if (w.focus < 0 || w.focus >= controlCount(w)) w.focus = initialFocus(w);
    tk::hidden([&] {
        for (int i = 0; i < controlCount(w); ++i) drawOne(w, i);
    });
}

void drawControl(Window& w, int index) {
    if (index < 0 || index >= controlCount(w)) return;
    tk::hidden([&] { drawOne(w, index); });
}

void openWindow(Window& w) {
    // Opening twice would save the window's own picture as its background and make it its own
    // previous window.
    if (w.open) return;
    kit().hideCursor();
    // Has to come before any painting, as it reads the screen that closeWindow will put back.
    saveUnder(w);
    kit().setVirtualRect(1000, 1000);
    // Exploding rectangle from the centre out.
    const int cx = (w.left + w.right) / 2, cy = (w.top + w.bottom) / 2;
    const int hw = (w.right - w.left) / 2, hh = (w.bottom - w.top) / 2;
    kit().fillPattern(1);
    kit().penColour(w.bodyColour);
    for (int i = 0; i < 7; ++i) {
        // Grows in sevenths of the half width and half height, and each step is presented so that
        // it can be seen; the full size follows after the loop.
        const int gx = hw * i / 7, gy = hh * i / 7;
        kit().paintRect({cx - gx, cy - gy, cx + gx, cy + gy});
        kit().present(false);
    }
    kit().paintRect({w.left, w.top, w.right, w.bottom});
    kit().penColour(w.frameColour);
    kit().penSize(5, 6);
    kit().frameRect({w.left, w.top, w.right, w.bottom});
    kit().penSize(1, 1);
    kit().paintRect({w.left, w.top, w.right, w.top + 37});
    kit().textAlign(0, 0);
    setDefaultTextColours(w.bodyColour, w.frameColour);
    w.previous = ts().top;
    ts().top = &w;
    w.open = true;
    kit().setVirtualRect(platform::kScreenWidth, platform::kScreenHeight);
    if (!w.title.empty()) {
        const int width = tk::textWidth(FontId::Boston15, w.title, platform::kFaceBoldTitle);
        // 0.64 and 0.48 turn thousandths into pixels of a 640 by 480 screen. For edges 300 and 700
        // the centre is 500 * 0.64 = 320, less half the title's width.
        const int x = static_cast<int>((w.left + w.right) * 0.5 * 0.64 - width / 2);
        const int y = static_cast<int>(w.top * 0.48 + 1);
        tk::text(FontId::Boston15, w.title, w.bodyColour, w.frameColour, x, y, platform::kFaceBoldTitle);
    }
    drawLabels(w);
    // A kept window may still have the focus of its last use; resetting it makes each opening
    // start on the same control.
    w.focus = initialFocus(w);
    drawControls(w);
    ts().listAction = listActionOf(&w);
    kit().showCursor();
}

void closeWindow(Window& w) {
    // A window that is not on top stays open: putting back its background would paint over the
    // windows above it.
    if (!w.open || ts().top != &w) return;
    kit().hideCursor();
    ts().top = w.previous;
    w.previous = nullptr;
    // Cleared so that an action which closed its own window can be noticed: the click and key code
    // tests this flag before it redraws a control.
    w.open = false;
    restoreUnder(w);
    ts().listAction = listActionOf(ts().top);
    // The window below becomes current again, so the default text colours must be its own, as they
    // were set when it opened.
    if (ts().top) setDefaultTextColours(ts().top->bodyColour, ts().top->frameColour);
    kit().showCursor();
}

bool fieldCommitted() { return ts().commit; }
int fieldCommitKey() { return ts().commitKey; }

std::string fieldShows(std::string_view text, int width, bool masked) {
    std::string shown(text.substr(0, static_cast<size_t>(std::max(width, 0))));
    if (masked) {
        // Stars stop at the last character that is not blank, so the padding of a field stays
        // empty: "A B  " shows as "***  ". A text of blanks alone is left as it is.
        const size_t end = shown.find_last_not_of(' ');
        for (size_t i = 0; end != std::string::npos && i <= end; ++i) shown[i] = '*';
    }
    return shown;
}

// Edits the text in place until a key, click or close request ends it, and returns why: 0 for a
// close request, 1 and 5 for leaving at the left and right end, 2 and 4 for Up and Down, otherwise
// the key or kCancelled for a click. The text is stored in each case; fieldCommitted tells whether
// the ending also counts as an entry. The field is left blank on the screen, so the caller redraws
// it.
int editField(int x, int y, int width, std::string& text, int cursor, bool masked, int capacity) {
    WindowStack& s = ts();
    if (width <= 0) return key::Enter;
    // A field holding more than it shows scrolls to keep the cursor in view.
    const int cap = std::max(width, capacity);
    std::string buf = text.substr(0, static_cast<size_t>(cap));
    // Padded with blanks to full capacity, so inserting and deleting need no length checks; the
    // padding is removed before the text is handed back.
    buf.resize(static_cast<size_t>(cap), ' ');
    const std::string saved = buf;
    int p = std::clamp(cursor, 0, cap - 1);
    int first = 0;  // the first character shown
    bool changed = false;
    s.commit = false;
    tk::hidden([&] { tk::fill(x, y, x + 8 * width - 1, y + 16, 0); });
    int ending = 0;
    while (ending == 0) {
        // Moves the view no further than needed. With five characters visible and the cursor at 7,
        // first is at least 3, so characters 3 to 7 are shown.
        first = std::clamp(first, std::max(0, p - width + 1), p);
        tk::hidden([&] {
            tk::text(FontId::System16, fieldShows(std::string_view(buf).substr(static_cast<size_t>(first)), width, masked),
                     15, 0, x, y);
        });
        const int bar = x + 8 * (p - first);
        // Wait for a key with the cursor bar blinking once a second.
        bool barOn = false;
        long long shownSecond = -1;
        int code = 0;
        for (;;) {
            code = readKey();
            if (code != key::None && code != key::Consumed) break;
            int px, py;
            if (takeLeftPress(px, py)) {
                // The list area gets the press here, ahead of the field's action, which runDialog
                // calls after the return.
                if (s.listAction) dispatchListAction(s.listAction, px, py);
                code = kCancelled;  // the click code
                break;
            }
            if (closeRequest()) {
                code = 0;  // left from outside: end without a key
                break;
            }
            const long long now = kit().nowMs();
            if (now / 1000 != shownSecond) {
                shownSecond = now / 1000;
                barOn = !barOn;
                tk::hidden([&] { tk::fill(bar, y + 13, bar + 7, y + 15, barOn ? 15 : 0); });
            }
            // Sleeps until the next full second, when the bar changes: at 12340 ms that is 660 ms.
            waitForInput(static_cast<int>(1000 - now % 1000));
        }
        // Take the bar away before the text is redrawn.
        tk::hidden([&] { tk::fill(bar, y + 13, bar + 7, y + 15, 0); });
        if (code == 0) break;
        if (code >= 32 && code <= 127) {
            // The first character typed replaces the rest of the old text from the cursor on: in
            // "1200" with the cursor at the start, typing 5 leaves "5". After any change, typing
            // inserts.
            if (!changed)
                for (int i = p; i < cap; ++i) buf[i] = ' ';
            changed = true;
            buf.insert(buf.begin() + p, static_cast<char>(code));
            // Cuts off the character that the insertion pushed past the capacity.
            buf.resize(static_cast<size_t>(cap));
            p = std::min(p + 1, cap - 1);
        } else if (code == key::Left) {
            if (p == 0) ending = 1;
            else --p;
        } else if (code == key::Right) {
            if (++p >= cap) {
                p = cap - 1;
                ending = 5;
            }
        } else if (code == key::Backspace) {
            if (p == 0) {
                ending = 1;
            } else {
                buf.erase(buf.begin() + (p - 1));
                buf.push_back(' ');
                --p;
                changed = true;
            }
        } else if (code == key::Delete) {
            buf.erase(buf.begin() + p);
            buf.push_back(' ');
            changed = true;
        } else if (code == key::Esc) {
            // The first Esc after a change only brings the old text back; Esc on an unchanged
            // field leaves it, and the dialog can then treat it as cancel.
            if (!changed) {
                ending = key::Esc;
            } else {
                buf = saved;
                p = 0;
                changed = false;
            }
        } else if (code == key::Enter || code == key::Tab || code == key::ShiftTab || code == kCancelled) {
            s.commit = true;
            // A click has no key of its own, so fieldCommitKey gives 0 for it.
            s.commitKey = code == kCancelled ? 0 : code;
            ending = code;
        } else if (code == key::Up) {
            ending = 2;
        } else if (code == key::Down) {
            // Codes above 0x400 are Alt keys. They end the edit without a commit so that the
            // window's hot keys work from inside a field.
            ending = 4;
        } else if (code == key::PgUp || code == key::PgDn || code > 0x400) {
            ending = code;
        }
    }
    while (!buf.empty() && buf.back() == ' ') buf.pop_back();
    text = buf;
    tk::hidden([&] { tk::fill(x, y, x + 8 * width - 1, y + 16, 15); });
    return ending;
}

int windowKey(int code) {
    Window* w = topWindow();
    return w ? keyOn(*w, code) : kCarryOn;
}

int windowClick(int x, int y) {
    Window* w = topWindow();
    return w ? clickOn(*w, x, y) : kCarryOn;
}

int focusedHotKey() {
    Window* w = topWindow();
    if (!w || w->focus < 0 || w->focus >= controlCount(*w) || w->controls[w->focus].hotKeys.empty()) return 0;
    return w->controls[w->focus].hotKeys.front();
}

void moveFocus(int direction) {
    Window* w = topWindow();
    if (!w) return;
    const int n = controlCount(*w);
    if (n == 0) return;
    // Without a focus, forward begins at the first control and backward at the last.
    int i = w->focus < 0 ? (direction > 0 ? -1 : 0) : w->focus;
    for (int step = 0; step < n; ++step) {
        // The second remainder handles stepping back from 0: with four controls, -1 % 4 is -1, and
        // adding 4 gives 3. After n steps each control has been tried once, so a window with
        // nothing to focus leaves the focus alone.
        i = ((i + direction) % n + n) % n;
        if (focusable(w->controls[i])) {
            setFocus(*w, i);
            return;
        }
    }
}

int currentListAction() { return ts().listAction; }

int runDialog() {
    WindowStack& s = ts();
    // Held for the whole loop: an action may open another window and run its own dialog on top,
    // and this loop then goes on with its own window.
    Window* w = s.top;
    if (!w) return kCancelled;
    // The pointer is shown while the dialog runs and left as it was found:
    // a surplus show banks nothing, so hiding at the end of a dialog that
    // found it shown would take away the caller's pointer.
    const bool wasVisible = kit().cursorVisible();
    kit().showCursor();
    int result = kCarryOn;
    do {
        // Set afresh on each pass, since an action may have changed the window's controls.
        s.listAction = listActionOf(w);
        int k = 0;
        const int f = w->focus;
        if (f >= 0 && f < controlCount(*w) && w->controls[f].kind == ControlKind::TextField) {
            Control& field = w->controls[f];
            const int r = editField(field.x, field.y, field.width, field.text, 0, (field.flags & kMasked) != 0,
                                    field.capacity);
            const int fieldAction = field.action;
            // editField blanks its area at the end, so the field is drawn again before any action
            // runs.
            drawControl(*w, f);
            if (r == kCancelled) {
                // A click committed the field; it takes effect before the click.
                if (s.commit) dispatchAction(fieldAction);
                int px, py;
                // editField has already taken the press, so its position is fetched again to find
                // the control that was clicked.
                lastPressPosition(px, py);
                k = clickOn(*w, px, py);
            } else if (r == 2 || r == 4 || r == key::PgUp || r == key::PgDn) {
                const int code = r == 2 ? kNavLineBack : r == 4 ? kNavLineForward
                               : r == key::PgUp ? kNavPageBack : kNavPageForward;
                k = keyHandlerResult(*w, code);
            } else if (r == key::Tab || r == key::ShiftTab) {
                if (s.commit) dispatchAction(fieldAction);
                k = r;
            } else {
                // Enter commits and runs the field's action, whose result goes on. Esc and Alt
                // keys arrive uncommitted and are passed to keyOn as ordinary keys.
                k = s.commit ? dispatchAction(fieldAction) : r;
            }
        } else {
            k = readKey();
            if (k == key::None || k == key::Consumed) {
                k = 0;
                int px, py;
                const bool pressed = takeLeftPress(px, py);
                if (pressed) k = clickOn(*w, px, py);
                // A list area follows the last press on every pass without a key.
                if (s.listAction && w->open) {
                    lastPressPosition(px, py);
                    dispatchListAction(s.listAction, px, py);
                }
                // Sleeps only when there was nothing to do; after a press the loop goes round at
                // once, as more input may be waiting.
                if (!pressed) waitForInput(kIdleWaitMs);
            }
        }
        // 0 means there was nothing to handle, so it never reaches keyOn, where it could match a 0
        // in a hot key list.
        result = k == 0 ? kCarryOn : keyOn(*w, k);
        // A result reached in the same pass wins over the request from outside.
        if (closeRequest() && result == kCarryOn) result = kClosedFromOutside;
    } while (result == kCarryOn);
    if (!wasVisible) kit().hideCursor();
    return result;
}

}  // namespace cw::ui
