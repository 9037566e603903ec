#include "navdb/database_folder.h"

#include <sstream>

#include "navdb/cycle.h"
#include "platform/files.h"

namespace cw::navdb {

namespace fs = std::filesystem;

const std::vector<std::string_view>& databaseFileNames() {
    static const std::vector<std::string_view> names = {
        "APT.DAT",     "APT1.DAT",    "NAMES.DAT",   "VHF.DAT",     "NAMEVHF.DAT", "NDB.DAT",      "EWP.DAT",
        "NAMEINT.DAT", "city.dat",    "RUNWAY.DAT",  "COMM.DAT",    "MAGVAR.DAT",  "NEW_W.DAT",    "NEW_PT.DAT",
        "NEW_NAME.DAT", "MEAS.TXT",   "HEADER.DAT",  "SEGMENT.DAT", "cHEADER.DAT", "cSEGMENT.DAT", "WORLD1.DAT",
        "WORLD3.DAT",  "WORLD4.DAT"};
    return names;
}

namespace {

std::string trim(std::string s) {
    const char* blanks = " \t\r\n";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

// Makes `work/name` a link to `target`, unless a real file of the pilot's
// is there. Returns false when it kept such a file.
bool linkInto(const fs::path& work, std::string_view name, const fs::path& target) {
    const fs::path at = work / std::string(name);
    std::error_code ec;
    auto st = fs::symlink_status(at, ec);
    if (fs::exists(st) && !fs::is_symlink(st)) return false;
    if (fs::is_symlink(st) && fs::read_symlink(at, ec) == target) return true;
    // Made beside and renamed over, so the name never points nowhere.
    const fs::path tmp = work / ("." + std::string(name) + ".link");
    fs::remove(tmp, ec);
    fs::create_symlink(target, tmp, ec);
    if (!ec) fs::rename(tmp, at, ec);
    if (ec) fs::remove(tmp, ec);
    return true;
}

void unlinkFrom(const fs::path& work, std::string_view name) {
    std::error_code ec;
    const fs::path at = work / std::string(name);
    if (fs::is_symlink(fs::symlink_status(at, ec))) fs::remove(at, ec);
}

}  // namespace

std::optional<fs::path> readDatabaseSetting(const fs::path& work, std::string* problem) {
    const auto text = platform::readTextFile(work / std::string(kDatabaseSettingFile), platform::kMaxSettingsTextBytes,
                                             problem);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line.substr(0, line.find('#')));
        auto eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != "folder") continue;
        std::string value = trim(line.substr(eq + 1));
        if (value.empty()) return std::nullopt;
        fs::path p(value);
        return p.is_absolute() ? p : work / p;
    }
    return std::nullopt;
}

Status writeDatabaseSetting(const fs::path& work, const fs::path& folder) {
    const fs::path file = work / std::string(kDatabaseSettingFile);
    bool written = false;
    if (folder.empty()) {
        std::error_code ec;
        fs::remove(file, ec);
        written = !ec;
    } else {
        std::string text =
            "# The navigation database the program uses (cirro navdata build --out FOLDER makes one).\n"
            "folder = " + folder.string() + "\n";
        written = platform::writeFileAtomically(file, text);
    }
    if (written) return {};
    return Error{ErrorKind::Failed, "The database setting could not be saved in " + std::string(kDatabaseSettingFile) + "."};
}

DatabaseState useDatabaseSetting(const fs::path& work) {
    DatabaseState state;
    state.folder = readDatabaseSetting(work, &state.setting_problem);
    std::error_code ec;
    if (state.folder) {
        state.folder_missing = !fs::is_directory(*state.folder, ec);
        const fs::path folder = fs::absolute(*state.folder, ec).lexically_normal();
        // The working directory itself named: its files are the database.
        const bool here = !state.folder_missing && fs::equivalent(folder, work, ec);
        auto names = databaseFileNames();
        names.push_back(kBigPictureFile);
        names.push_back(kSourceNoteFile);  // optional too: older databases have none
        for (std::string_view name : here ? std::vector<std::string_view>{} : names) {
            const fs::path target = folder / std::string(name);
            if (!state.folder_missing && fs::is_regular_file(target, ec)) {
                if (!linkInto(work, name, target) && name != kBigPictureFile && name != kSourceNoteFile)
                    state.hidden.emplace_back(name);
            } else {
                // A link into another database would mix two of them.
                unlinkFrom(work, name);
            }
        }
    }
    for (std::string_view name : databaseFileNames())
        if (!fs::is_regular_file(work / std::string(name), ec)) state.missing.emplace_back(name);
    return state;
}

std::string databaseProblemText(const DatabaseState& state) {
    if (!state.setting_problem.empty()) return state.setting_problem + "; the database setting is not used.";
    // Without a setting the working directory's files are used as they are.
    if (!state.folder || (state.usable() && state.hidden.empty())) return {};
    // The message box holds four short lines: the folder by its last part.
    std::string where = state.folder->lexically_normal().filename().string();
    if (where.empty()) where = state.folder->lexically_normal().parent_path().filename().string();
    if (where.size() > 20) where = where.substr(0, 19) + "~";
    auto some = [](const std::vector<std::string>& names) {
        return names.front() + (names.size() > 1 ? " and " + std::to_string(names.size() - 1) + " more" : "");
    };
    if (state.folder_missing)
        return "Database folder " + where + " (NAVDATA.CFG) not found: empty chart, no search. See Chart Preferences.";
    if (!state.missing.empty())
        return "Database folder " + where + " lacks " + some(state.missing) +
               ": empty chart, no search. See Chart Preferences.";
    return "Your own " + some(state.hidden) + " in the working directory hide database folder " + where + "'s.";
}

}  // namespace cw::navdb
