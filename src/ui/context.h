// The toolkit's state in one object: the graphics kit (with the backend it
// owns) and the fonts, the input queues and key hooks, the window stack,
// the action tables, the message boxes, the file picker's list, the help
// viewer and the printer channel.
//
// The toolkit's free functions (kit(), readKey(), openWindow(),
// showMessage(), ...) work on the current context. startGraphics makes the
// program's context when none is current and stopGraphics ends it again; a
// test makes a Context of its own for its run, so that nothing one test
// leaves behind reaches the next. Contexts nest: making one makes it
// current, ending it makes the one before current again.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/gfx_kit.h"
#include "platform/printer.h"
#include "ui/actions.h"
#include "ui/draw.h"
#include "ui/file_picker.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/printer_channel.h"
#include "ui/window.h"

namespace cw::ui {

// The drawing layer: the kit and what was loaded into it.
struct DrawState {
    std::unique_ptr<platform::GraphicsKit> kit;
    bool started = false;
    std::array<std::optional<platform::Font>, kFontCount> fonts;
    int defaultFg = 0, defaultBg = 15;
    std::array<platform::Rgb16, 16> savedPalette{};
    bool paletteSaved = false;
    int adapter = -1;
};

// The program queues, the keyboard pointer and the keys the reader handles.
struct InputState {
    std::deque<platform::Event> keys, lefts, rights;
    std::deque<platform::Event> held;  // typed-ahead keys set aside by holdTypedKeys
    int pressModifiers = 0;
    int lastX = 0, lastY = 0;
    bool pointerMode = false;
    bool simulatedDown = false;
    bool closeRequest = false;
    KeyHook helpKey = [] { showHelp(); };
    KeyHook printKey = [] { (void)printScreen(); };
};

// The window stack and the dialog loop's state.
struct WindowStack {
    Window* top = nullptr;
    bool commit = false;
    int commitKey = 0;  // see fieldCommitKey()
    int listAction = 0;
};

template <class H>
struct ActionSlot {
    H handler;
    int first = 0;
};

// Every action number's handler, one table per kind of handler.
struct ActionTables {
    ActionTables();  // 0 and 13 bound, the rest empty
    std::vector<ActionSlot<ActionHandler>> plain;
    std::vector<ActionSlot<PointerActionHandler>> pointer;
    std::vector<ActionSlot<KeyActionHandler>> key;
    std::vector<ActionSlot<PointerActionHandler>> list;
};

// The problem and question boxes.
struct MessageBoxes {
    int answer = 0;
    std::optional<Window> problem, question;  // laid out when first shown
    std::deque<std::string> pendingProblems;  // came up while the problem box was open
};

struct PickerState {
    FileListState list;
    uint8_t* records = nullptr;  // kMaxListEntries records of 24 bytes
    std::vector<uint8_t> fallback;
    std::string dirText;
    int button = 0;
    std::optional<FileKind> kind;  // whose default extension a typed name gets
};

struct HelpState {
    bool open = false;
    std::string_view text;
    int first = 0;
    int lines = 0;
    std::optional<Window> window;  // laid out when first opened
};

struct PrintJob {
    enum class State { None, Open, Refused };
    State state = State::None;
    platform::PrinterDestination dest;
    std::vector<uint8_t> bytes;
};

struct PrinterChannel {
    PrinterChannel();
    // An open job is not lost when the context ends without closing it.
    ~PrinterChannel();
    PrinterChannel(const PrinterChannel&) = delete;
    PrinterChannel& operator=(const PrinterChannel&) = delete;
    PrinterSettings settings;
    PrinterProblemHandler problem;
    PrintJob job;
};

class Context {
public:
    Context();   // becomes the current context
    ~Context();  // the context before it becomes current again
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context the toolkit's functions work on. With none current (code
    // that uses the toolkit before startGraphics) the program's context is
    // made, as startGraphics would make it.
    static Context& current() { return current_ ? *current_ : programContext(); }
    static bool any() { return current_ != nullptr; }

    // For stopGraphics: ends the program's context when it is the current
    // one; a test's own context outlives its graphics.
    static void endProgramContext();

    // The folder the toolkit works in: the file dialogs list it and hand
    // back names relative to it, and the fonts, HELP.TXT and DRIVES.TXT are
    // read there. "." (the working directory) unless set.
    const std::filesystem::path& folder() const { return folder_; }
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // `name` inside folder() (see platform::pathIn).
    std::filesystem::path pathOf(const std::filesystem::path& name) const;

    DrawState draw;
    InputState input;
    WindowStack windows;
    ActionTables actions;
    MessageBoxes messages;
    PickerState picker;
    HelpState help;
    PrinterChannel printer;

private:
    static Context& programContext();
    std::filesystem::path folder_ = ".";
    static Context* current_;
    Context* previous_;
};

}  // namespace cw::ui
