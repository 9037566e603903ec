// The headless backend: no display, input replayed from a script, and a
// clock of its own that only waits advance, so scripted runs repeat exactly.
#include <filesystem>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/script.h"

namespace cw::platform {

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(std::vector<ScriptStep> steps) : player_(std::move(steps)) {}

    bool open(std::string&) override { return true; }
    void close() override {}
    void present(const Framebuffer&, const CursorOverlay&) override {}

    PumpResult pump(const Framebuffer& fb, std::deque<Event>& out, int timeout_ms) override {
        // Polls look at nothing: input is handed out only to a program that
        // waits for it, one event a wait.
        if (timeout_ms <= 0) return PumpResult::Ok;
        clockMs_ += timeout_ms;  // the wait "lasted" its full time
        return player_.wait(fb, out);
    }

    void warpPointer(int x, int y) override { player_.setPointer(x, y); }
    long long nowMs() override { return clockMs_; }

private:
    ScriptPlayer player_;
    long long clockMs_ = 0;
};

}  // namespace

// Far more input than any run takes.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

std::unique_ptr<Backend> makeHeadlessBackend(const std::string& scriptPath, std::string& error,
                                             const std::filesystem::path& shotFolder) {
    std::string text;
    if (!scriptPath.empty()) {
        std::string problem;
        auto read = readTextFile(scriptPath, kMaxScriptBytes, &problem);
        if (!read) {
            error = "cannot read the script " + scriptPath + (problem.empty() ? "" : ": " + problem);
            return nullptr;
        }
        text = std::move(*read);
    }
    auto steps = parseScript(text, error);
    if (!steps) return nullptr;
    for (ScriptStep& s : *steps)
        if (s.kind == ScriptStep::Kind::Shot) s.file = pathIn(shotFolder, s.file).string();
    return std::make_unique<HeadlessBackend>(std::move(*steps));
}

#ifndef CIRRO_WITH_SDL
// Built without SDL2: there is no window to open.
std::unique_ptr<Backend> makeSdlBackend(int, bool) { return nullptr; }
#endif

}  // namespace cw::platform
