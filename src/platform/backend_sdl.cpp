// The SDL2 window: the indexed frame converted through its palette and
// scaled by a whole factor, the cursor drawn over the converted picture,
// and keyboard and mouse input turned into the kit's PC-style events.
// Without --accelerated the scaled picture is written straight into the
// window's surface and only the changed rectangle is sent to the display.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/script.h"
#include "platform/signals.h"

// Last: it brings in Xlib's macros (None, Status, Bool...).
#include <SDL_syswm.h>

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
        // The surface is used only in a format the conversion writes
        // directly; any other goes through the renderer, which converts.
        if (window_ && !accelerated_) useSurface_ = usableSurface(SDL_GetWindowSurface(window_));
        if (window_ && !useSurface_) openRenderer();
        if (!window_ || (!useSurface_ && !texture_)) {
            error = std::string("cannot open a display: ") + SDL_GetError() + " — try --headless";
            close();
            return false;
        }
        xConnection_ = x11Connection(window_);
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
            surface_ = nullptr;
            useSurface_ = false;
            videoUp_ = false;
            return;
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        surface_ = nullptr;
        useSurface_ = false;
        xConnection_ = -1;
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp_ = false;
        shown_ = false;
    }

    void present(const Framebuffer& fb, const CursorOverlay& cursor) override {
        if (!window_ || (!useSurface_ && !texture_)) return;
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) {
            const Rgb16& c = fb.palette()[i];
            lut[i] = 0xFF000000u | (uint32_t(c.r >> 8) << 16) | (uint32_t(c.g >> 8) << 8) | (c.b >> 8);
        }
        SDL_Surface* surface = nullptr;
        if (useSurface_) {
            surface = SDL_GetWindowSurface(window_);
            if (!usableSurface(surface)) {
                // Its format changed under us: the renderer converts any.
                useSurface_ = false;
                surface_ = nullptr;
                if (!openRenderer()) return;
                shown_ = false;
            } else if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) {
                // A new surface holds nothing of the old picture.
                surface_ = surface;
                surfaceW_ = surface->w;
                surfaceH_ = surface->h;
                shown_ = false;
            }
        }
        Box dirty{0, 0, kScreenWidth, kScreenHeight};
        if (shown_ && std::memcmp(lut, lut_, sizeof lut) == 0) {
            // An unchanged picture is not sent again: an idle program that
            // waits in short steps then costs next to nothing.
            dirty = changedArea(fb.data(), lastFrame_.data());
            if (!sameCursor(cursor)) dirty = join(join(dirty, cursorBox(lastCursor_)), cursorBox(cursor));
            if (dirty.empty()) return;
        }
        std::memcpy(lut_, lut, sizeof lut);
        lastFrame_ = fb;
        lastCursor_ = cursor;
        if (cursor.image) std::memcpy(lastImage_, cursor.image, sizeof lastImage_);
        if (cursor.mask) std::memcpy(lastMask_, cursor.mask, sizeof lastMask_);

        const uint8_t* src = fb.data();
        for (int y = dirty.y0; y < dirty.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * kScreenWidth;
            for (int x = dirty.x0; x < dirty.x1; ++x) pixels_[row + x] = lut[src[row + x]];
        }
        // The whole cursor again: outside the changed area it lies over an
        // unchanged picture and writes what is already there.
        drawCursor(cursor);
        if (useSurface_) {
            putOnSurface(surface, dirty);
        } else {
            const SDL_Rect r{dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0};
            SDL_UpdateTexture(texture_, &r, pixels_.data() + static_cast<size_t>(r.y) * kScreenWidth + r.x,
                              kScreenWidth * 4);
            show();
        }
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
                // (SDL's wait is not ended by signals).
                const int slice = static_cast<int>(std::min<Uint64>(deadline - now, kSignalCheckMs));
                if (!waitEvent(ev, slice)) continue;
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
    // The file descriptor of the window's X connection, or -1 when it is
    // not on X11.
    static int x11Connection(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
        return ConnectionNumber(info.info.x11.display);
    }

    // The next event, waiting up to `ms` for one. On X11 we wait on the
    // connection ourselves, as SDL's own wait does, but without its wake-up:
    // each event queued during SDL's wait has a second connection send the
    // window a message, and one still on its way when the window is
    // destroyed fails at the server, which Xlib's default handler, on that
    // connection's close, turns into exit status 1. The program's status
    // tells the batch file what to run next, so SDL is given nothing to send.
    bool waitEvent(SDL_Event& ev, int ms) {
        if (xConnection_ < 0) return SDL_WaitEventTimeout(&ev, ms) != 0;
        // Events already read from the connection (by a repaint's round
        // trip, say) would not wake the poll.
        SDL_PumpEvents();
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            pollfd p{xConnection_, POLLIN, 0};
            poll(&p, 1, ms);  // a signal ends it early; the caller looks again
        }
        return SDL_PollEvent(&ev) != 0;
    }

    // A rectangle of screen pixels, ends exclusive.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };

    static Box join(const Box& a, const Box& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }

    static Box cursorBox(const CursorOverlay& c) {
        if (!c.visible) return {};
        const int x = c.x - c.hotX, y = c.y - c.hotY;
        Box b{std::max(x, 0), std::max(y, 0), std::min(x + 16, kScreenWidth), std::min(y + 16, kScreenHeight)};
        return b.empty() ? Box{} : b;
    }

    // The smallest rectangle holding every pixel that differs: the rows
    // first, then the columns within those rows.
    static Box changedArea(const uint8_t* now, const uint8_t* before) {
        auto row = [](const uint8_t* p, int y) { return p + static_cast<size_t>(y) * kScreenWidth; };
        int top = 0, bottom = kScreenHeight;
        while (top < bottom && std::memcmp(row(now, top), row(before, top), kScreenWidth) == 0) ++top;
        if (top == bottom) return {};
        while (std::memcmp(row(now, bottom - 1), row(before, bottom - 1), kScreenWidth) == 0) --bottom;
        int left = kScreenWidth, right = 0;
        for (int y = top; y < bottom; ++y) {
            const uint8_t* a = row(now, y);
            const uint8_t* b = row(before, y);
            int x = 0;
            while (x < left && a[x] == b[x]) ++x;
            if (x == kScreenWidth) continue;  // this row is unchanged
            left = std::min(left, x);
            x = kScreenWidth - 1;
            while (x >= right && a[x] == b[x]) --x;
            right = std::max(right, x + 1);
        }
        return {left, top, right, bottom};
    }

    // 32-bit pixels with red, green and blue where the lookup table puts them.
    static bool usableSurface(const SDL_Surface* s) {
        return s && s->format && s->pixels &&
               (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
    }

    bool openRenderer() {
        if (accelerated_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: crisp pixels
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
        return texture_ != nullptr;
    }

    // Scales the box of the converted picture into the window's surface
    // (each pixel scale_ wide, each row copied scale_ times) and sends it.
    void putOnSurface(SDL_Surface* s, const Box& box) {
        const int w = std::min(box.x1 * scale_, s->w) - box.x0 * scale_;
        if (w <= 0 || box.y0 * scale_ >= s->h) return;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        auto* base = static_cast<uint8_t*>(s->pixels);
        for (int y = box.y0; y < box.y1; ++y) {
            const int top = y * scale_;
            if (top >= s->h) break;
            auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(top) * s->pitch) + box.x0 * scale_;
            const uint32_t* in = pixels_.data() + static_cast<size_t>(y) * kScreenWidth;
            for (int x = 0; x < w; ++x) out[x] = in[box.x0 + x / scale_];
            for (int r = 1; r < scale_ && top + r < s->h; ++r)
                std::memcpy(base + static_cast<size_t>(top + r) * s->pitch + static_cast<size_t>(box.x0) * scale_ * 4,
                            out, static_cast<size_t>(w) * 4);
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        const SDL_Rect r{box.x0 * scale_, box.y0 * scale_, w,
                         std::min(box.y1 * scale_, s->h) - box.y0 * scale_};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }

    // The whole picture again, after the window system lost it.
    void repaint() {
        if (!shown_) return;
        if (!useSurface_) {
            show();
            return;
        }
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!usableSurface(s)) {
            shown_ = false;  // the next present decides what to do
            return;
        }
        surface_ = s;
        surfaceW_ = s->w;
        surfaceH_ = s->h;
        putOnSurface(s, {0, 0, kScreenWidth, kScreenHeight});
    }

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
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    repaint();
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
    int xConnection_ = -1;  // see waitEvent
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool useSurface_ = false;
    SDL_Surface* surface_ = nullptr;  // the window surface last drawn into
    int surfaceW_ = 0, surfaceH_ = 0;
    uint32_t lut_[256]{};  // the palette of the picture shown
    std::vector<uint32_t> pixels_;  // the picture shown, converted, cursor included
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
