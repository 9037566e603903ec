// The database-folder setting: NAVDATA.CFG names a folder whose files are
// linked into the working directory; only links are ever replaced or
// removed, and a folder that is missing or incomplete is reported.
#include <gtest/gtest.h>

#include <fstream>

#include "navdb/cycle.h"
#include "navdb/database_folder.h"
#include "temp_dir.h"

using namespace cw::navdb;
namespace fs = std::filesystem;

namespace {

void makeDatabase(const fs::path& dir, const std::string& marker, bool big_picture = false) {
    fs::create_directories(dir);
    for (auto name : databaseFileNames()) std::ofstream(dir / std::string(name)) << marker;
    if (big_picture) std::ofstream(dir / "BIG.DAT") << marker;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DatabaseSetting, ReadsTheFolderLine) {
    cw::test::TempDir tmp;
    EXPECT_FALSE(readDatabaseSetting(tmp.path()));
    struct Case {
        const char* text;
        std::optional<fs::path> folder;
    } cases[] = {
        {"folder = /data/europe\n", fs::path("/data/europe")},
        {"# mine\n  folder=regions/us   # the US one\n", tmp.path() / "regions/us"},
        {"folder =\n", std::nullopt},
        {"path = /x\n", std::nullopt},
    };
    for (const auto& c : cases) {
        std::ofstream(tmp.path() / "NAVDATA.CFG") << c.text;
        EXPECT_EQ(readDatabaseSetting(tmp.path()), c.folder) << c.text;
    }
    ASSERT_TRUE(writeDatabaseSetting(tmp.path(), "/data/asia"));
    EXPECT_EQ(readDatabaseSetting(tmp.path()), fs::path("/data/asia"));
    ASSERT_TRUE(writeDatabaseSetting(tmp.path(), ""));
    EXPECT_FALSE(fs::exists(tmp.path() / "NAVDATA.CFG"));
}

TEST(DatabaseSetting, ASettingThatCannotBeWrittenSaysSo) {
    cw::test::TempDir tmp;
    const fs::path nowhere = tmp.path() / "missing";
    std::filesystem::create_directories(tmp.path() / "locked" / "NAVDATA.CFG" / "inside");
    // A folder to write into that is not there, a setting to remove that is a non-empty folder.
    for (const auto& [work, folder] : {std::pair{nowhere, fs::path("/data/asia")}, std::pair{tmp.path() / "locked", fs::path()}}) {
        const cw::Status written = writeDatabaseSetting(work, folder);
        ASSERT_FALSE(written) << work;
        EXPECT_EQ(written.error().kind, cw::ErrorKind::Failed);
        EXPECT_EQ(written.error().reason, "The database setting could not be saved in NAVDATA.CFG.");
    }
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST(DatabaseSetting, SwitchesBetweenFoldersReplacingOnlyLinks) {
    cw::test::TempDir tmp;
    const fs::path work = tmp.path() / "work";
    makeDatabase(tmp.path() / "us", "us");
    makeDatabase(tmp.path() / "europe", "europe", true);
    fs::create_directories(work);
    std::ofstream(work / "BIG.DAT") << "mine";  // a Big Picture the pilot saved
    std::ofstream(work / "USER.DAT") << "waypoints";

    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "us"));
    auto state = useDatabaseSetting(work);
    EXPECT_TRUE(state.usable());
    EXPECT_EQ(databaseProblemText(state), "");
    EXPECT_EQ(contents(work / "APT.DAT"), "us");
    EXPECT_TRUE(fs::is_symlink(work / "APT.DAT"));

    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "europe"));
    state = useDatabaseSetting(work);
    EXPECT_TRUE(state.usable());
    EXPECT_EQ(contents(work / "WORLD4.DAT"), "europe");
    EXPECT_EQ(contents(work / "BIG.DAT"), "mine");
    EXPECT_EQ(contents(work / "USER.DAT"), "waypoints");

    // A file of the pilot's own stays and is reported.
    fs::remove(work / "MEAS.TXT");
    std::ofstream(work / "MEAS.TXT") << "own";
    state = useDatabaseSetting(work);
    EXPECT_EQ(contents(work / "MEAS.TXT"), "own");
    EXPECT_EQ(state.hidden, std::vector<std::string>{"MEAS.TXT"});
    EXPECT_EQ(databaseProblemText(state), "Your own MEAS.TXT in the working directory hide database folder europe's.");
}

TEST(DatabaseSetting, AMissingOrIncompleteFolderLeavesNoHalfDatabase) {
    cw::test::TempDir tmp;
    const fs::path work = tmp.path() / "work";
    makeDatabase(tmp.path() / "us", "us");
    fs::create_directories(work);
    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "us"));
    ASSERT_TRUE(useDatabaseSetting(work).usable());

    // Incomplete: the links to what the folder lacks go, the rest stay.
    fs::remove(tmp.path() / "us/NAMES.DAT");
    fs::remove(tmp.path() / "us/EWP.DAT");
    auto state = useDatabaseSetting(work);
    EXPECT_FALSE(state.usable());
    EXPECT_EQ(state.missing, (std::vector<std::string>{"NAMES.DAT", "EWP.DAT"}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "NAMES.DAT")));
    EXPECT_EQ(databaseProblemText(state),
              "Database folder us lacks NAMES.DAT and 1 more: empty chart, no search. See Chart Preferences.");

    // Missing: every link into a database goes; searches find nothing.
    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "nowhere"));
    state = useDatabaseSetting(work);
    EXPECT_TRUE(state.folder_missing);
    EXPECT_EQ(state.missing.size(), databaseFileNames().size());
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "APT.DAT")));
    EXPECT_EQ(databaseProblemText(state),
              "Database folder nowhere (NAVDATA.CFG) not found: empty chart, no search. See Chart Preferences.");
}

TEST(DatabaseSetting, TheWorkingDirectoryItselfOrNoSettingUsesItsFiles) {
    cw::test::TempDir tmp;
    makeDatabase(tmp.path(), "own");
    EXPECT_EQ(databaseProblemText(useDatabaseSetting(tmp.path())), "");  // no setting: nothing said
    ASSERT_TRUE(writeDatabaseSetting(tmp.path(), "."));
    auto state = useDatabaseSetting(tmp.path());
    EXPECT_TRUE(state.usable());
    EXPECT_TRUE(state.hidden.empty());
    EXPECT_FALSE(fs::is_symlink(tmp.path() / "APT.DAT"));
}

TEST(DatabaseSetting, TheSourceNoteComesWithItsDatabaseAndGoesWithIt) {
    cw::test::TempDir tmp;
    const fs::path work = tmp.path() / "work";
    makeDatabase(tmp.path() / "new", "new");
    std::ofstream(tmp.path() / "new" / kSourceNoteFile) << "source=OurAirports open data\ncycle=\n";
    makeDatabase(tmp.path() / "old", "old");  // compiled before the note was written
    fs::create_directories(work);
    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "new"));
    DatabaseState state = useDatabaseSetting(work);
    EXPECT_TRUE(state.usable());
    EXPECT_EQ(navDataSource(work).name, "OurAirports open data");
    ASSERT_TRUE(writeDatabaseSetting(work, tmp.path() / "old"));
    state = useDatabaseSetting(work);
    EXPECT_TRUE(state.usable());
    EXPECT_TRUE(state.hidden.empty());
    EXPECT_EQ(navDataSource(work).name, "unknown source");
}
