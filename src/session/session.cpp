#include "session/session.h"

#include <utility>

namespace cw::session {

int noCommand(Session&) { return 2; }

Session::Session(std::filesystem::path folder) : folder_(std::move(folder)) { commands_.fill(noCommand); }

void Session::bind(CommandId id, Command command) {
    const auto i = static_cast<size_t>(id);
    if (i < commands_.size()) commands_[i] = command ? command : noCommand;
}

Command Session::command(CommandId id) const {
    const auto i = static_cast<size_t>(id);
    return i < commands_.size() ? commands_[i] : noCommand;
}

}  // namespace cw::session
