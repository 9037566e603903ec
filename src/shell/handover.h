// The hand-overs to programs outside Cirrowend (the editor, the nav-data
// update, the DUAT programs): the session is saved in TEMP.DAT, the program
// shuts down and ends with the exit status that tells the launcher what to
// run; the launcher then starts it again in mode A or B, and start-up takes
// the session back.
#pragma once

#include "reports/session.h"
#include "session/session.h"

namespace cw::shell {

// Exit statuses of the hand-overs.
enum HandOverStatus : int {
    kEditFileStatus = 1,
    kWayfetchStatus = 2,
    kContelDuatStatus = 3,
    kDialDuatStatus = 4,
    kCustomWeatherStatus = 5,
};

// The session as it stands: aircraft and loading, route, chart window,
// display profile, the data-age caution flag.
[[nodiscard]] reports::Session captureSession(session::Session& session);
// Puts a session back through the owners of each part. An aircraft that is
// no longer on file is said, and the loaded one stays.
void applySession(session::Session& session, const reports::Session& s);

// Start-up in modes A and B: reads TEMP.DAT and applies it. A missing file
// restores nothing; an old or damaged one is refused with a message (and
// left as it is), and false tells the caller to carry on as a normal start.
// A session taken back is removed: it is resumed once only.
[[nodiscard]] bool resumeSession(session::Session& session);

// Saves the session, shuts down and ends the program with `status`. When
// the session cannot be saved the pilot is asked first; his no returns 2.
int handOver(session::Session& session, int status);

// The menu commands.
int editFileCommand(session::Session& session);       // File / Edit File: 1
int wayfetchCommand(session::Session& session);       // Weather / Wayfetch: 2
int contelDuatCommand(session::Session& session);     // Weather / Contel DUAT: 3
int dialDuatCommand(session::Session& session);       // Weather / Dial DUAT: 4, after the set-up dialog
int customWeatherCommand(session::Session& session);  // Weather / Custom Weather: 5

}  // namespace cw::shell
