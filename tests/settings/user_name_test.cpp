#include "shell/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "temp_dir.h"

using namespace cw::shell;

namespace {

TEST(UserName, MissingFileGivesTheAccountName) {
    cw::test::TempDir dir;
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    std::string name = loadUserName();
    EXPECT_FALSE(name.empty());
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    std::string full = cleanUserName(gecos.substr(0, gecos.find(',')));
    EXPECT_EQ(name, full.empty() ? cleanUserName(pw->pw_name) : full);
    EXPECT_EQ(userName(), name);
}

TEST(UserName, SavedNameComesBackCleaned) {
    cw::test::TempDir dir;
    ASSERT_TRUE(saveUserName("  Jane Q. Pilot of Cirrus Fields\t "));
    EXPECT_EQ(userName(), "Jane Q. Pilot of Cirrus F");
    EXPECT_EQ(userName().size(), kUserNameMax);
    EXPECT_EQ(dir.read("USER.NAM"), "Jane Q. Pilot of Cirrus F\n");
    EXPECT_EQ(loadUserName(), "Jane Q. Pilot of Cirrus F");

    dir.write("USER.NAM", "Bob\r\nsecond line\r\n");
    EXPECT_EQ(loadUserName(), "Bob");
    dir.write("USER.NAM", "");
    EXPECT_EQ(loadUserName(), "");  // set to nothing on purpose
}

TEST(UserName, UnwritableFileKeepsTheNameForTheRun) {
    cw::test::TempDir dir;
    std::filesystem::create_directory("USER.NAM");
    EXPECT_FALSE(saveUserName("Alice"));
    EXPECT_EQ(userName(), "Alice");
}

}  // namespace
