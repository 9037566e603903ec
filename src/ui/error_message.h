// How a failed operation is told to the pilot: the one place that turns an
// error's kind into its number in the message table.
#pragma once

#include "platform/result.h"
#include "ui/messages.h"

namespace cw::ui {

// The message table's number for `kind`; -1 for Failed, whose reason is
// shown as it stands.
[[nodiscard]] MessageId messageFor(ErrorKind kind);

// Shows `error` in the problem box: its table text, else its reason.
void showError(const Error& error);

}  // namespace cw::ui
