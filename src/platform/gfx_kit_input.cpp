// The graphics kit's input half: the mouse cursor, the event queue, waiting
// for the user and presenting frames through the backend.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/gfx_kit.h"
#include "platform/signals.h"

namespace cw::platform {

namespace {
// Non-forced presents at most this often (about 60 a second).
constexpr long long kPresentIntervalMs = 16;
}  // namespace

// --- Mouse cursor ----------------------------------------------------------

void GraphicsKit::hideCursor() { --cursorLevel_; }

void GraphicsKit::showCursor() {
    // Like the mouse driver's show, a surplus show never banks a level: the
    // cursor is visible and the next hide hides it.
    if (cursorLevel_ < 0) ++cursorLevel_;
}

void GraphicsKit::moveCursor(int x, int y) {
    mouseX_ = std::clamp(x, mouseLimit_.left, mouseLimit_.right);
    mouseY_ = std::clamp(y, mouseLimit_.top, mouseLimit_.bottom);
    if (backend_) backend_->warpPointer(mouseX_, mouseY_);
}

void GraphicsKit::limitCursor(const Rect& r) {
    Rect l{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
           std::max(r.top, r.bottom)};
    l.left = std::clamp(l.left, 0, kScreenWidth - 1);
    l.right = std::clamp(l.right, 0, kScreenWidth - 1);
    l.top = std::clamp(l.top, 0, kScreenHeight - 1);
    l.bottom = std::clamp(l.bottom, 0, kScreenHeight - 1);
    mouseLimit_ = l;
    mouseX_ = std::clamp(mouseX_, l.left, l.right);
    mouseY_ = std::clamp(mouseY_, l.top, l.bottom);
}

void GraphicsKit::mouseSpeed(int xRatio, int yRatio) {
    // The window system's pointer speed is the user's own; the ratio is kept
    // only so that it can be read back.
    speedX_ = xRatio;
    speedY_ = yRatio;
}

void GraphicsKit::defineCursor(int number, const CursorShape& shape) {
    if (number < 0 || number >= static_cast<int>(cursors_.size())) return;
    cursors_[number] = shape;
    cursors_[number].hotX = std::clamp(shape.hotX, 0, 15);
    cursors_[number].hotY = std::clamp(shape.hotY, 0, 15);
}

void GraphicsKit::selectCursor(int number) {
    if (number < 0 || number >= static_cast<int>(cursors_.size())) return;
    cursorShape_ = number;
}

void GraphicsKit::readMouse(int& x, int& y, int& buttons) const {
    x = mouseX_;
    y = mouseY_;
    buttons = buttons_;
}

// --- Events ----------------------------------------------------------------

void GraphicsKit::poll() {
    if (!backend_) return;
    // Long operations poll; keep their progress on screen.
    present(false);
    const size_t before = queue_.size();
    PumpResult r = backend_->pump(fb_, queue_, 0);
    trackMouse(before);
    handlePump(r);
}

bool GraphicsKit::waitEvent(int timeout_ms) {
    if (!backend_) return !queue_.empty();
    present(true);
    const size_t before = queue_.size();
    // Input already queued is not waited for; a script is advanced only
    // when the queue is empty, so it never runs ahead of the program.
    PumpResult r = backend_->pump(fb_, queue_, queue_.empty() ? std::max(timeout_ms, 0) : 0);
    trackMouse(before);
    handlePump(r);
    return !queue_.empty();
}

bool GraphicsKit::peekEvent(Event& e) const {
    if (queue_.empty()) return false;
    e = queue_.front();
    return true;
}

bool GraphicsKit::takeEvent(Event& e) {
    if (queue_.empty()) return false;
    e = queue_.front();
    queue_.pop_front();
    return true;
}

long long GraphicsKit::nowMs() {
    if (backend_) return backend_->nowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void GraphicsKit::trackMouse(size_t from) {
    // The pointer and buttons read back follow the events as they are queued,
    // held inside the cursor limits.
    for (size_t i = from; i < queue_.size(); ++i) {
        Event& e = queue_[i];
        if (e.kind != EventKind::Mouse) continue;
        e.x = static_cast<int16_t>(std::clamp<int>(e.x, mouseLimit_.left, mouseLimit_.right));
        e.y = static_cast<int16_t>(std::clamp<int>(e.y, mouseLimit_.top, mouseLimit_.bottom));
        mouseX_ = e.x;
        mouseY_ = e.y;
        buttons_ = e.buttons & (kLeftButton | kRightButton);
    }
}

void GraphicsKit::present(bool force) {
    if (!backend_) return;
    const long long now = backend_->nowMs();
    if (!force && lastPresentMs_ != 0 && now - lastPresentMs_ < kPresentIntervalMs &&
        now >= lastPresentMs_)
        return;
    lastPresentMs_ = now == 0 ? 1 : now;
    CursorOverlay overlay;
    if (cursorVisible()) {
        const CursorShape& shape = cursors_[cursorShape_];
        overlay.visible = true;
        overlay.x = mouseX_;
        overlay.y = mouseY_;
        overlay.hotX = shape.hotX;
        overlay.hotY = shape.hotY;
        overlay.image = shape.image.data();
        overlay.mask = shape.mask.data();
    }
    backend_->present(fb_, overlay);
}

void GraphicsKit::handlePump(PumpResult r) {
    if (terminationRequested()) {
        // The system ends the program: no question, nothing to answer it.
        if (!onTerminate_) std::exit(0);
        auto handler = std::move(onTerminate_);
        handler();
        return;
    }
    if (r != PumpResult::Leave) return;
    // Without a handler (a tool or test using the kit alone) leaving ends the
    // process quietly; the program's shell installs its own. A second leave
    // while the handler runs (the window closed again, or a script used up
    // during the Exit question) ends the process as well, rather than
    // spinning in a dialog no one can answer.
    if (!onLeave_ || inLeave_) std::exit(0);
    inLeave_ = true;
    onLeave_();
    inLeave_ = false;
}

}  // namespace cw::platform
