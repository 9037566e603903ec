// Reads go through a shared view of each file that is reused while the file
// stays the same; every search must still see the file as it is on disk at
// that moment, whichever way it was changed in between.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "navdb_fixture.h"
#include "navdb/search.h"
#include "platform/mapped_file.h"
#include "temp_dir.h"

using namespace cw::navdb;
using namespace cw::navdb::test;

namespace {

UserRecord user(std::string name, std::string ident) {
    UserRecord u;
    u.name = std::move(name);
    u.ident = std::move(ident);
    u.position.lat_deg = 40;
    u.position.lon_deg = 100;
    return u;
}

std::vector<uint8_t> userImage(const std::vector<UserRecord>& users) {
    return fileImage(kUserFile, 0, users, encodeUserRecord);
}

std::vector<std::string> userIdents(const std::filesystem::path& dir, std::string_view key) {
    SearchResults out;
    searchUserWaypoints(dir, key, out);
    std::vector<std::string> ids;
    for (const auto& r : out.records()) ids.push_back(r.ident);
    return ids;
}

// Overwrites the file's bytes in place: same inode, same size.
void rewriteInPlace(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

}  // namespace

TEST(FreshReads, EveryKindOfChangeIsSeenByTheNextSearch) {
    cw::test::TempDir tmp;
    const auto path = tmp.path() / "USER.DAT";
    writeBytes(path, userImage({user("Home pad", "HOME1")}));
    EXPECT_EQ(userIdents(tmp.path(), "HOME"), std::vector<std::string>{"HOME1"});

    // Written beside and renamed over, same size.
    writeBytes(tmp.path() / "USER.new", userImage({user("Hill pad", "HILL1")}));
    std::filesystem::rename(tmp.path() / "USER.new", path);
    EXPECT_TRUE(userIdents(tmp.path(), "HOME").empty());
    EXPECT_EQ(userIdents(tmp.path(), "HILL"), std::vector<std::string>{"HILL1"});

    // Rewritten in place at the same size, within the same clock tick.
    rewriteInPlace(path, userImage({user("Hope pad", "HOPE1")}));
    EXPECT_TRUE(userIdents(tmp.path(), "HILL").empty());
    EXPECT_EQ(userIdents(tmp.path(), "HOPE"), std::vector<std::string>{"HOPE1"});

    // Grown (a waypoint added) and shrunk again.
    writeBytes(path, userImage({user("Hope pad", "HOPE1"), user("Hope two", "HOPE2")}));
    EXPECT_EQ(userIdents(tmp.path(), "HOPE"), (std::vector<std::string>{"HOPE1", "HOPE2"}));
    writeBytes(path, userImage({user("Hope two", "HOPE2")}));
    EXPECT_EQ(userIdents(tmp.path(), "HOPE"), std::vector<std::string>{"HOPE2"});

    // Emptied to its header, then removed.
    writeBytes(path, userImage({}));
    EXPECT_TRUE(userIdents(tmp.path(), "HOPE").empty());
    std::filesystem::remove(path);
    EXPECT_TRUE(userIdents(tmp.path(), "HOPE").empty());
    writeBytes(path, userImage({user("Back again", "BACK1")}));
    EXPECT_EQ(userIdents(tmp.path(), "BACK"), std::vector<std::string>{"BACK1"});
}

TEST(FreshReads, TheNdbIdentifierIndexFollowsTheFile) {
    // NDB.DAT is searched through an index made in memory from the file:
    // each change, however made, must reach it.
    cw::test::TempDir tmp;
    const auto path = tmp.path() / "NDB.DAT";
    auto ndb = [](std::string ident) { return NdbRecord{std::move(ident), 300, {100000, 200000}, 0, "XX", "XXX"}; };
    auto image = [](const std::vector<NdbRecord>& r) { return fileImage(kNdbFile, 0, r, encodeNdbRecord); };
    auto idents = [&](std::string_view key) {
        SearchResults out;
        searchNdbsByIdent(tmp.path(), key, out);
        std::vector<std::string> ids;
        for (const auto& r : out.records()) ids.push_back(r.ident);
        return ids;
    };
    writeBytes(path, image({ndb("ABC"), ndb("AB"), ndb("XY"), ndb("ABD")}));
    // Prefix matches, in file order.
    EXPECT_EQ(idents("AB"), (std::vector<std::string>{"ABC", "AB", "ABD"}));
    EXPECT_EQ(idents("ABC"), std::vector<std::string>{"ABC"});
    EXPECT_TRUE(idents("ABCDE").empty());
    // Rewritten in place at the same size, within the same clock tick.
    rewriteInPlace(path, image({ndb("QQ"), ndb("AB"), ndb("XY"), ndb("ABD")}));
    EXPECT_EQ(idents("AB"), (std::vector<std::string>{"AB", "ABD"}));
    EXPECT_EQ(idents("Q"), std::vector<std::string>{"QQ"});
    // Replaced by a longer file, then removed.
    writeBytes(tmp.path() / "NDB.new", image({ndb("AB1"), ndb("QQ"), ndb("AB2"), ndb("AB"), ndb("ZZ")}));
    std::filesystem::rename(tmp.path() / "NDB.new", path);
    EXPECT_EQ(idents("AB"), (std::vector<std::string>{"AB1", "AB2", "AB"}));
    std::filesystem::remove(path);
    EXPECT_TRUE(idents("AB").empty());
}

TEST(FreshReads, AViewHeldAcrossAReplacementKeepsTheOldBytes) {
    cw::test::TempDir tmp;
    const auto path = tmp.path() / "NDB.DAT";
    writeBytes(path, {1, 2, 3});
    auto old_view = cw::platform::MappedFile::open(path);
    ASSERT_TRUE(old_view);
    writeBytes(tmp.path() / "NDB.new", {4, 5, 6, 7});
    std::filesystem::rename(tmp.path() / "NDB.new", path);
    auto new_view = cw::platform::MappedFile::open(path);
    ASSERT_TRUE(new_view);
    EXPECT_EQ(std::vector<uint8_t>(old_view->bytes().begin(), old_view->bytes().end()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(new_view->bytes().begin(), new_view->bytes().end()),
              (std::vector<uint8_t>{4, 5, 6, 7}));
    EXPECT_FALSE(cw::platform::MappedFile::open(tmp.path()));  // a folder is no file
    EXPECT_FALSE(cw::platform::MappedFile::open(tmp.path() / "MISSING.DAT"));
}

namespace {

// The same changes as above, each seen by the next five-kind search (which
// checks its files once): a file created where none was, rewritten in
// place, replaced through a link, removed.
void expectEveryChangeSeenBySearches() {
    cw::test::TempDir tmp;
    const auto other = tmp.path() / "other";
    std::filesystem::create_directories(other);
    auto idents = [&](std::string_view key) {
        std::vector<std::string> ids;
        for (const auto& r : searchWaypoints(tmp.path(), key)) ids.push_back(r.ident);
        return ids;
    };
    EXPECT_TRUE(idents("HOME").empty());  // no USER.DAT yet
    writeBytes(tmp.path() / "USER.DAT", userImage({user("Home pad", "HOME1")}));
    EXPECT_EQ(idents("HOME"), std::vector<std::string>{"HOME1"});
    rewriteInPlace(tmp.path() / "USER.DAT", userImage({user("Hope pad", "HOPE1")}));
    EXPECT_EQ(idents("HOPE"), std::vector<std::string>{"HOPE1"});
    // USER.DAT becomes a link into another folder, whose file then changes.
    writeBytes(other / "USER.DAT", userImage({user("Link pad", "LINK1")}));
    std::filesystem::remove(tmp.path() / "USER.DAT");
    std::filesystem::create_symlink(other / "USER.DAT", tmp.path() / "USER.DAT");
    EXPECT_EQ(idents("LINK"), std::vector<std::string>{"LINK1"});
    writeBytes(other / "USER.new", userImage({user("Link two", "LINK2")}));
    std::filesystem::rename(other / "USER.new", other / "USER.DAT");
    EXPECT_EQ(idents("LINK"), std::vector<std::string>{"LINK2"});
    rewriteInPlace(other / "USER.DAT", userImage({user("Lynx two", "LYNX2")}));
    EXPECT_EQ(idents("LYNX"), std::vector<std::string>{"LYNX2"});
    std::filesystem::remove(other / "USER.DAT");
    EXPECT_TRUE(idents("LYNX").empty());
}

}  // namespace

TEST(FreshReads, WithinOneSearchAndBetweenSearchesChangesAreSeen) {
    expectEveryChangeSeenBySearches();  // by change notification
}

TEST(FreshReads, WithoutChangeNotificationsEachSearchChecksItsFiles) {
    // As cirro runs: a stat() per file once a search instead of the watches.
    cw::platform::useChangeNotifications(false);
    expectEveryChangeSeenBySearches();
    // Turned on again, the watches take over from the files already cached.
    cw::platform::useChangeNotifications(true);
    expectEveryChangeSeenBySearches();
}

TEST(FreshReads, AFolderReachedThroughALinkedParentStillReportsItsChanges) {
    // The working directory reached as link/ (a link to real/): its files
    // are watched under both spellings, and a USER.DAT link replaced there
    // is seen.
    cw::test::TempDir tmp;
    const auto real = tmp.path() / "real", other = tmp.path() / "other", link = tmp.path() / "link";
    std::filesystem::create_directories(real);
    std::filesystem::create_directories(other);
    std::filesystem::create_directory_symlink(real, link);
    writeBytes(real / "NDB.DAT", {1, 0});  // a header only: a file of real/ itself
    writeBytes(other / "A.DAT", userImage({user("First pad", "FIRST")}));
    writeBytes(other / "B.DAT", userImage({user("Second pad", "SECND")}));
    std::filesystem::create_symlink(other / "A.DAT", real / "USER.DAT");
    auto idents = [&](std::string_view key) {
        std::vector<std::string> ids;
        for (const auto& r : searchWaypoints(link, key)) ids.push_back(r.ident);
        return ids;
    };
    EXPECT_EQ(idents("FIRST"), std::vector<std::string>{"FIRST"});
    std::filesystem::create_symlink(other / "B.DAT", real / "USER.new");
    std::filesystem::rename(real / "USER.new", real / "USER.DAT");
    EXPECT_TRUE(idents("FIRST").empty());
    EXPECT_EQ(idents("SECND"), std::vector<std::string>{"SECND"});
}
