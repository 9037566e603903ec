// Where the screen is shown and where input comes from. The graphics kit
// owns one backend; the SDL2 window and the headless script runner are the
// two implementations. Nothing outside src/platform sees a backend's types.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/events.h"
#include "platform/framebuffer.h"

namespace cw::platform {

// The pointer as the user sees it: drawn over the framebuffer when the
// frame is presented, never into it.
struct CursorOverlay {
    bool visible = false;
    int x = 0, y = 0;          // pointer position (the hot spot), pixels
    int hotX = 0, hotY = 0;    // hot spot inside the shape
    // 16 x 16 shape: a pixel is drawn where mask has its bit; it is white
    // where image has its bit too, black otherwise. Bit 15 is the left column.
    const uint16_t* image = nullptr;
    const uint16_t* mask = nullptr;
};

enum class PumpResult {
    Ok,       // events (possibly none) were delivered
    Leave,    // the user has left: window closed, or the script is used up
};

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the display. Returns false with a message for the console when
    // there is none (for example no X11/Wayland display).
    [[nodiscard]] virtual bool open(std::string& error) = 0;
    virtual void close() = 0;

    // Shows the frame with the cursor drawn over it.
    virtual void present(const Framebuffer& fb, const CursorOverlay& cursor) = 0;

    // Appends pending input to `out`. When nothing is pending and timeout_ms
    // is positive, blocks up to that long for input (the caller is waiting
    // for the user); timeout_ms == 0 only looks. The script runner advances
    // its script only on waits (timeout_ms > 0), so polling during a long
    // operation never eats input meant for later.
    virtual PumpResult pump(const Framebuffer& fb, std::deque<Event>& out, int timeout_ms) = 0;

    // Warps the pointer (the kit's "move cursor"); the backend reports
    // later positions relative to it.
    virtual void warpPointer(int x, int y) = 0;

    // Milliseconds since an arbitrary start; the headless backend advances
    // it by its own clock so that scripted runs are repeatable.
    virtual long long nowMs() = 0;

    // Puts text on the system clipboard, for pasting into other programs.
    // Without a desktop there is no clipboard: the text is only kept.
    virtual void setClipboardText(const std::string& text) { clipboard_ = text; }
    // What was last put there by this program.
    const std::string& clipboardText() const { return clipboard_; }

private:
    std::string clipboard_;
};

// The SDL2 window, scaled by an integer factor. Null when the build has no
// SDL2 support.
// The window draws through SDL's software renderer: a 640 x 480 frame
// scaled up needs no GPU, and the GL driver stack would triple the
// program's memory. `accelerated` asks for the GPU renderer instead (the
// software one when none can be had).
std::unique_ptr<Backend> makeSdlBackend(int scale, bool accelerated = false);

// The headless backend: no display, input from a script file (see README).
// An empty script path means no input at all (the program leaves at its
// first wait). Script lines are checked when the backend is made; on a bad
// line `error` names the line number and the result is null. Shots named
// without a folder are written in `shotFolder` (empty: the working
// directory).
std::unique_ptr<Backend> makeHeadlessBackend(const std::string& scriptPath, std::string& error,
                                             const std::filesystem::path& shotFolder = {});

}  // namespace cw::platform
