#include "ui/context.h"

#include "platform/files.h"

namespace cw::ui {

namespace {
// The context startGraphics (or the first use of the toolkit) made.
std::unique_ptr<Context> gProgram;
}  // namespace

Context* Context::current_ = nullptr;

Context::Context() : previous_(current_) { current_ = this; }

Context::~Context() {
    if (current_ == this) {
        current_ = previous_;
        return;
    }
    // Ended out of turn: the context made after it goes back to the one before.
    for (Context* c = current_; c; c = c->previous_)
        if (c->previous_ == this) {
            c->previous_ = previous_;
            return;
        }
}

std::filesystem::path Context::pathOf(const std::filesystem::path& name) const {
    return platform::pathIn(folder_, name);
}

Context& Context::programContext() {
    gProgram = std::make_unique<Context>();
    return *gProgram;
}

void Context::endProgramContext() {
    if (gProgram && current_ == gProgram.get()) gProgram.reset();
}

}  // namespace cw::ui
