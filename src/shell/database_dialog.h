// The navigation database a pilot uses: the folder named in NAVDATA.CFG
// (see navdb/database_folder.h), applied at start and chosen from Chart
// Preferences.
#pragma once

#include <string>

#include "session/session.h"

namespace cw::shell {

// Links the chosen folder's database into the working directory; the
// problem to show the pilot (empty when none). Called at start before the
// chart is read.
std::string applyDatabaseSetting(session::Session& session);

// Chart Preferences' "Database" button: a dialog with the folder (empty:
// the working directory's own files). On OK the setting is saved and used
// at once; a folder that is missing or incomplete is reported. 2.
int databaseFolderCommand(session::Session& session);

}  // namespace cw::shell
