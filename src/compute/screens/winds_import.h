// The Import Winds command: a briefing text ("*.ASC") chosen with the file
// picker, its winds-aloft forecast copied into the route's legs.
#pragma once

#include <filesystem>

#include "session/session.h"

namespace cw::compute {

// Weather menu "Import Winds"; stations are placed with the airport index
// in the session's folder. 1 when the winds changed (the route panel
// redraws), else 2.
int importWindsCommand(session::Session& session);

// The same for a named file (the DUAT session file after a restart); shows
// the no-winds message when the file holds no usable forecast.
int importWindsFrom(session::Session& session, const std::filesystem::path& path);

}  // namespace cw::compute
