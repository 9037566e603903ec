#include "shell/commands.h"

#include <array>

namespace cw::shell {

int noCommand() { return 2; }

namespace {

struct Binding {
    CommandId id;
    Command command;
};

// The one table binding menu items and keys to the code that runs them.
constexpr Binding kBindings[] = {
    {CommandId::New, noCommand},
};

}  // namespace

Command commandFor(CommandId id) {
    for (const Binding& b : kBindings)
        if (b.id == id) return b.command;
    return noCommand;
}

}  // namespace cw::shell
