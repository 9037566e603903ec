/*
 * Checks where the pilot's name comes from and how it is cleaned, kept and stored. Without
 * USER.NAM the account's entry supplies it; a saved name is cleaned before it reaches the session
 * and the file.
 */
#include "shell/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "temp_dir.h"

using namespace cw::shell;

namespace {

TEST(UserName, MissingFileGivesTheAccountName) {
    cw::test::TempDir dir;
    cw::session::Session session{dir.path()};
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    std::string name = loadUserName(session);
    EXPECT_FALSE(name.empty());
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    // The full name ends at the first comma. Without one, find gives npos and substr takes the
    // whole field.
    std::string full = cleanUserName(gecos.substr(0, gecos.find(',')));
    EXPECT_EQ(name, full.empty() ? cleanUserName(pw->pw_name) : full);
    EXPECT_EQ(session.userName(), name);
}

TEST(UserName, SavedNameComesBackCleaned) {
    cw::test::TempDir dir;
    cw::session::Session session{dir.path()};
    // Blanks go before the cut to 25 characters. The other way round, the two leading ones would
    // use up places and the final F would be lost.
    ASSERT_TRUE(saveUserName(session, "  Jane Q. Pilot of Cirrus Fields\t "));
    EXPECT_EQ(session.userName(), "Jane Q. Pilot of Cirrus F");
    EXPECT_EQ(session.userName().size(), kUserNameMax);
    EXPECT_EQ(dir.read("USER.NAM"), "Jane Q. Pilot of Cirrus F\n");
    EXPECT_EQ(loadUserName(session), "Jane Q. Pilot of Cirrus F");

    dir.write("USER.NAM", "Bob\r\nsecond line\r\n");
    EXPECT_EQ(loadUserName(session), "Bob");
    dir.write("USER.NAM", "");
    EXPECT_EQ(loadUserName(session), "");  // set to nothing on purpose
}

TEST(UserName, UnwritableFileKeepsTheNameForTheRun) {
    cw::test::TempDir dir;
    cw::session::Session session{dir.path()};
    std::filesystem::create_directory(dir.path() / "USER.NAM");
    EXPECT_FALSE(saveUserName(session, "Alice"));
    EXPECT_EQ(session.userName(), "Alice");
}

}  // namespace
