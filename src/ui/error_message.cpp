#include "ui/error_message.h"

namespace cw::ui {

MessageId messageFor(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Failed: break;
        case ErrorKind::RouteMissing: return 9;             // "That route doesn't exist!"
        case ErrorKind::UserWaypointNotDeleted: return 28;  // "I am having problems deleting that user waypoint."
    }
    return -1;
}

void showError(const Error& error) {
    const MessageId id = messageFor(error.kind);
    if (id >= 0) showMessage(id);
    else showProblemText(error.reason);
}

}  // namespace cw::ui
