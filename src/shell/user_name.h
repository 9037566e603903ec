// The user's name, printed as the pilot's name on the navigation log, the
// costing report and the flight-plan forms. Kept in USER.NAM (one line of
// plain text) in the working directory; until the user sets one it is taken
// from his account (the full name recorded for it, else the login name).
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace cw::shell {

inline constexpr const char* kUserNameFile = "USER.NAM";
inline constexpr size_t kUserNameMax = 25;

// Reads USER.NAM in the session's folder (or the account's name when the
// file is missing) into the session's user name and returns it. Control
// characters are dropped and the text is cut to 25 characters.
const std::string& loadUserName(session::Session& session);
// Cleans and stores the name in the session and USER.NAM. False when the
// file cannot be written (the name still holds for this run).
[[nodiscard]] bool saveUserName(session::Session& session, std::string_view name);

// The cleaned form every name passes through.
std::string cleanUserName(std::string_view name);

}  // namespace cw::shell
