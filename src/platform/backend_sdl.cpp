// The SDL2 window: the indexed frame converted through its palette and
// scaled by a whole factor, the cursor drawn over the converted picture,
// and keyboard and mouse input turned into the kit's PC-style events.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/script.h"
#include "platform/signals.h"

namespace cw::platform {

// mapHidKey works on USB HID usages; SDL's scancodes are those numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_0 == 39 && SDL_SCANCODE_SLASH == 56);
static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88);
static_assert(SDL_SCANCODE_KP_PERIOD == 99 && SDL_SCANCODE_NONUSBACKSLASH == 100);

namespace {

uint8_t modifierBits(Uint16 m) {
    uint8_t bits = 0;
    if (m & KMOD_RSHIFT) bits |= kModRightShift;
    if (m & KMOD_LSHIFT) bits |= kModLeftShift;
    if (m & KMOD_CTRL) bits |= kModCtrl;
    if (m & KMOD_ALT) bits |= kModAlt;
    return bits;
}

// Set once the process is ending. Tearing the window down from a static
// destructor can hang when the display is already gone (Xlib ends the
// process on a lost connection), and the system reclaims it all anyway.
bool gExiting = false;

// How often a wait for input looks at the termination flag.
constexpr Uint64 kSignalCheckMs = 200;

class SdlBackend final : public Backend {
public:
    SdlBackend(int scale, bool accelerated) : scale_(std::clamp(scale, 1, 8)), accelerated_(accelerated) {}
    ~SdlBackend() override { close(); }

    bool open(std::string& error) override {
        if (window_) return true;
        // SIGINT and SIGTERM are the program's (they end it in order);
        // SDL would turn them into a window close, which asks a question.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!accelerated_) {
            // The window surface blitted by the CPU: no OpenGL (and its
            // driver libraries) is loaded behind the renderer or the surface.
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        // Video (with its events) only: no audio, joystick or haptic
        // subsystem is ever started.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a display: ") + SDL_GetError() + " — try --headless";
            return false;
        }
        videoUp_ = true;
        // Without a display SDL falls back to drivers that show nothing; a
        // window nobody can see would run forever, so say so instead.
        if (const char* driver = SDL_GetCurrentVideoDriver();
            driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
            error = "cannot open a display: no X11 or Wayland display is available — try --headless";
            close();
            return false;
        }
        // Registered after the kit that owns us was made, so it runs before
        // that kit's destructor.
        static const bool atExitSet = (std::atexit([] { gExiting = true; }), true);
        (void)atExitSet;
        window_ = SDL_CreateWindow("Cirrowend", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * scale_, kScreenHeight * scale_, SDL_WINDOW_SHOWN);
        if (window_) {
            if (accelerated_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: crisp pixels
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
        }
        if (!texture_) {
            error = std::string("cannot open a display: ") + SDL_GetError() + " — try --headless";
            close();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);  // ours is drawn into the picture
        SDL_StartTextInput();
        pixels_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
        return true;
    }

    void close() override {
        if (gExiting) {
            texture_ = nullptr;
            renderer_ = nullptr;
            window_ = nullptr;
            videoUp_ = false;
            return;
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp_ = false;
        shown_ = false;
    }

    void present(const Framebuffer& fb, const CursorOverlay& cursor) override {
        if (!texture_) return;
        // An unchanged picture is not sent again: an idle program that waits
        // in short steps then costs next to nothing.
        if (shown_ && fb == lastFrame_ && sameCursor(cursor)) return;
        lastFrame_ = fb;
        lastCursor_ = cursor;
        if (cursor.image) std::memcpy(lastImage_, cursor.image, sizeof lastImage_);
        if (cursor.mask) std::memcpy(lastMask_, cursor.mask, sizeof lastMask_);

        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) {
            const Rgb16& c = fb.palette()[i];
            lut[i] = 0xFF000000u | (uint32_t(c.r >> 8) << 16) | (uint32_t(c.g >> 8) << 8) | (c.b >> 8);
        }
        const uint8_t* src = fb.data();
        for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = lut[src[i]];
        drawCursor(cursor);
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * 4);
        show();
        shown_ = true;
    }

    PumpResult pump(const Framebuffer&, std::deque<Event>& out, int timeout_ms) override {
        if (!videoUp_) return PumpResult::Ok;
        const size_t before = out.size();
        bool leave = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) leave |= handle(ev, out);
        if (timeout_ms > 0 && out.size() == before && !leave) {
            // Sleep in the window system until input comes or the time is up;
            // events that give the program nothing (key releases, focus) do
            // not end the wait.
            const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
            for (;;) {
                const Uint64 now = SDL_GetTicks64();
                if (now >= deadline || terminationRequested()) break;
                // In slices, so that a termination signal is seen promptly
                // (the window system's wait is not ended by signals).
                const int slice = static_cast<int>(std::min<Uint64>(deadline - now, kSignalCheckMs));
                if (!SDL_WaitEventTimeout(&ev, slice)) continue;
                leave |= handle(ev, out);
                while (SDL_PollEvent(&ev)) leave |= handle(ev, out);
                if (out.size() != before || leave) break;
            }
        }
        return leave ? PumpResult::Leave : PumpResult::Ok;
    }

    void warpPointer(int x, int y) override {
        pointerX_ = x;
        pointerY_ = y;
        // Only a window the user is working in takes the system pointer along.
        if (window_ && (SDL_GetKeyboardFocus() == window_ || SDL_GetMouseFocus() == window_))
            SDL_WarpMouseInWindow(window_, x * scale_ + scale_ / 2, y * scale_ + scale_ / 2);
    }

    long long nowMs() override { return static_cast<long long>(SDL_GetTicks64()); }

    void setClipboardText(const std::string& text) override {
        Backend::setClipboardText(text);
        SDL_SetClipboardText(text.c_str());
    }

private:
    bool sameCursor(const CursorOverlay& c) const {
        if (c.visible != lastCursor_.visible) return false;
        if (!c.visible) return true;
        return c.x == lastCursor_.x && c.y == lastCursor_.y && c.hotX == lastCursor_.hotX &&
               c.hotY == lastCursor_.hotY && c.image && c.mask &&
               std::memcmp(c.image, lastImage_, sizeof lastImage_) == 0 &&
               std::memcmp(c.mask, lastMask_, sizeof lastMask_) == 0;
    }

    void drawCursor(const CursorOverlay& c) {
        if (!c.visible || !c.image || !c.mask) return;
        for (int row = 0; row < 16; ++row) {
            const int y = c.y - c.hotY + row;
            if (y < 0 || y >= kScreenHeight) continue;
            for (int col = 0; col < 16; ++col) {
                const int x = c.x - c.hotX + col;
                const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
                if (x < 0 || x >= kScreenWidth || !(c.mask[row] & bit)) continue;
                pixels_[static_cast<size_t>(y) * kScreenWidth + x] =
                    (c.image[row] & bit) ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
    }

    void show() {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    int toScreen(int v, int limit) const { return std::clamp(v / scale_, 0, limit - 1); }

    void push(std::deque<Event>& out, Event e) {
        if (e.kind == EventKind::Key) {
            e.x = static_cast<int16_t>(pointerX_);
            e.y = static_cast<int16_t>(pointerY_);
        }
        out.push_back(e);
    }

    // Returns true when the user has closed the window.
    bool handle(const SDL_Event& ev, std::deque<Event>& out) {
        switch (ev.type) {
            case SDL_QUIT:
                return true;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return true;
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED && shown_) show();
                return false;
            case SDL_KEYDOWN: {
                const uint8_t mods = modifierBits(ev.key.keysym.mod);
                const KeyMapping m =
                    mapHidKey(ev.key.keysym.scancode, mods, (ev.key.keysym.mod & KMOD_NUM) != 0);
                if (m.scanCode == 0) return false;
                if (m.wantsText) {
                    // The character follows as text (it depends on the layout).
                    pendingScan_ = m.scanCode;
                    return false;
                }
                Event e;
                e.kind = EventKind::Key;
                e.scanCode = m.scanCode;
                e.character = m.character;
                e.modifiers = mods;
                push(out, e);
                return false;
            }
            case SDL_TEXTINPUT: {
                const uint8_t mods = modifierBits(SDL_GetModState());
                if (mods & (kModCtrl | kModAlt)) return false;  // the key event carried it
                // Plain ASCII only: the program's fonts and fields hold no more.
                for (const char* p = ev.text.text; *p; ++p) {
                    const auto u = static_cast<unsigned char>(*p);
                    if (u < 32 || u > 126) continue;
                    Event e;
                    e.kind = EventKind::Key;
                    e.character = u;
                    e.scanCode = pendingScan_ ? pendingScan_ : scan::ofCharacter(*p);
                    e.modifiers = mods;
                    pendingScan_ = 0;
                    push(out, e);
                }
                pendingScan_ = 0;
                return false;
            }
            case SDL_MOUSEMOTION: {
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
                Event e;
                e.kind = EventKind::Mouse;
                e.x = static_cast<int16_t>(toScreen(ev.motion.x, kScreenWidth));
                e.y = static_cast<int16_t>(toScreen(ev.motion.y, kScreenHeight));
                // The buttons as SDL sees them: a release outside the window
                // (which we never hear) does not leave a button stuck.
                held_ = static_cast<uint8_t>(((ev.motion.state & SDL_BUTTON_LMASK) ? kLeftButton : 0) |
                                             ((ev.motion.state & SDL_BUTTON_RMASK) ? kRightButton : 0));
                e.buttons = held_;
                e.modifiers = modifierBits(SDL_GetModState());
                pointerX_ = e.x;
                pointerY_ = e.y;
                push(out, e);
                return false;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                uint8_t button = 0, transition = 0;
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    button = kLeftButton;
                    transition = down ? kLeftPress : kLeftRelease;
                } else if (ev.button.button == SDL_BUTTON_RIGHT) {
                    button = kRightButton;
                    transition = down ? kRightPress : kRightRelease;
                } else {
                    return false;
                }
                if (down) held_ |= button;
                else held_ &= static_cast<uint8_t>(~button);
                Event e;
                e.kind = EventKind::Mouse;
                e.x = static_cast<int16_t>(toScreen(ev.button.x, kScreenWidth));
                e.y = static_cast<int16_t>(toScreen(ev.button.y, kScreenHeight));
                e.transitions = transition;
                e.buttons = held_;
                e.modifiers = modifierBits(SDL_GetModState());
                pointerX_ = e.x;
                pointerY_ = e.y;
                push(out, e);
                return false;
            }
            default:
                return false;
        }
    }

    int scale_;
    bool accelerated_;
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> pixels_;
    Framebuffer lastFrame_;
    CursorOverlay lastCursor_;
    uint16_t lastImage_[16]{}, lastMask_[16]{};
    bool shown_ = false;
    uint8_t pendingScan_ = 0;
    uint8_t held_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(int scale, bool accelerated) {
    return std::make_unique<SdlBackend>(scale, accelerated);
}

}  // namespace cw::platform
