// Which navigation database the program uses. The database's files are
// read from the working directory under their fixed names, as every reader
// (searches, chart layers, the airway builder) expects; a pilot who keeps
// several databases (one per region) names the folder of the one to use in
// NAVDATA.CFG, and at start (and when the setting changes) the folder's
// files are linked into the working directory. Only links are ever
// replaced or removed: database files of the pilot's own there (an update
// written in place) stay, and are reported as hiding the folder's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace cw::navdb {

// The files that make a database, all required.
const std::vector<std::string_view>& databaseFileNames();
// The region's Big Picture window, linked when the folder has one; a BIG.DAT
// the pilot saved stays.
inline constexpr std::string_view kBigPictureFile = "BIG.DAT";
inline constexpr std::string_view kDatabaseSettingFile = "NAVDATA.CFG";

// The folder NAVDATA.CFG in `work` names ("folder = PATH"; a relative path
// is taken from `work`); nullopt without the file or such a line.
// A NAVDATA.CFG that is no regular file, or too large, is said in `problem`.
std::optional<std::filesystem::path> readDatabaseSetting(const std::filesystem::path& work,
                                                         std::string* problem = nullptr);
// Writes the setting beside the old file and renames it over; an empty
// folder removes the setting. Failed, saying so, when it cannot be written.
Status writeDatabaseSetting(const std::filesystem::path& work, const std::filesystem::path& folder);

struct DatabaseState {
    std::optional<std::filesystem::path> folder;  // the setting, when there is one
    bool folder_missing = false;                  // the named folder is not there
    std::vector<std::string> missing;             // required files the database lacks
    std::vector<std::string> hidden;              // the pilot's own files kept in place of the folder's
    std::string setting_problem;                  // NAVDATA.CFG could not be read
    bool usable() const { return !folder_missing && missing.empty(); }
};

// Applies the setting of `work` (links the folder's files in, removes links
// to files the folder lacks, so that nothing of another database is left
// half in use) and reports what the database lacks. Without a setting only
// the check is made.
DatabaseState useDatabaseSetting(const std::filesystem::path& work);

// A message for the pilot when a folder is set and the database is not
// usable (or partly hidden); empty otherwise.
std::string databaseProblemText(const DatabaseState& state);

}  // namespace cw::navdb
