/*
 * Checks how errno values become critical error codes, which text belongs to each code, and when
 * the installed handler is called. The fixture installs a handler that appends each code to a
 * shared vector, so a test can compare the exact sequence raised, and afterwards puts the former
 * handler back. The text and table tests call plain functions and do without the fixture. The last
 * test goes through the file helpers, where a missing path is an ordinary failure but an I/O error
 * reaches the handler.
 */
#include "platform/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "temp_dir.h"

using namespace cw::platform;

namespace {

std::vector<int> g_raised;
void record(int code) { g_raised.push_back(code); }

class CriticalErrors : public ::testing::Test {
protected:
    void SetUp() override {
        g_raised.clear();
        // Installing a handler returns the one it replaces, which TearDown needs to undo the
        // change.
        previous_ = setCriticalErrorHandler(record);
    }
    void TearDown() override { setCriticalErrorHandler(previous_); }
    CriticalErrorHandler previous_ = nullptr;
};

TEST(CriticalErrorText, ThirteenTextsInCodeOrder) {
    const char* expected[] = {"write-protected diskette", "unknown unit", "device not ready",
                              "unknown command", "data error (CRC)", "bad request structure length",
                              "seek error", "unknown media type", "sector not found",
                              "printer out of paper", "Printer or Disk Problem", "read fault",
                              "general failure"};
    // The bound comes from the header, so a new code needs a text in the array too, or the loop
    // reads past its end.
    for (int code = 0; code < kCriticalErrorCodes; ++code)
        EXPECT_EQ(criticalErrorText(code), expected[code]) << code;
    EXPECT_EQ(criticalErrorText(-1), "");
    EXPECT_EQ(criticalErrorText(13), "");
}

// EIO depends on the direction: 11 when reading, 12 when writing. A code of -1 means the error is
// not critical.
TEST(CriticalErrorTable, MapsDeviceFailuresAndLeavesOrdinaryOnes) {
    struct Case {
        int err;
        bool reading;
        int code;
    } cases[] = {
        {EROFS, false, 0},       {ENODEV, true, 2},      {ENXIO, false, 2},
        {ENOMEDIUM, true, 2},    {EBADMSG, true, 4},     {EMEDIUMTYPE, false, 7},
        {EIO, true, 11},         {EIO, false, 12},       {EUCLEAN, true, 12},
        {ENOENT, true, -1},      {EACCES, false, -1},    {EPERM, false, -1},
        {ENOSPC, false, -1},     {EDQUOT, false, -1},    {EISDIR, true, -1},
        {EEXIST, false, -1},     {0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(criticalCodeForErrno(c.err, c.reading), c.code) << "errno " << c.err;
}

TEST_F(CriticalErrors, CheckRaisesTheHandlerOnlyForCriticalErrors) {
    EXPECT_TRUE(checkCriticalErrno(EROFS, false));
    EXPECT_FALSE(checkCriticalErrno(ENOENT, true));
    EXPECT_FALSE(checkCriticalErrno(ENOSPC, false));
    EXPECT_TRUE(checkCriticalErrno(EIO, true));
    EXPECT_EQ(g_raised, (std::vector<int>{0, 11}));
}

TEST_F(CriticalErrors, HandlerCanBeRestored) {
    // Passing nullptr selects the default handler, so the EROFS below is critical yet leaves
    // g_raised empty.
    CriticalErrorHandler mine = setCriticalErrorHandler(nullptr);
    EXPECT_EQ(mine, &record);
    checkCriticalErrno(EROFS, false);  // default: text on stderr
    EXPECT_TRUE(g_raised.empty());
    setCriticalErrorHandler(record);
}

TEST_F(CriticalErrors, FileHelpersRaiseOnDeviceFailuresOnly) {
    cw::test::TempDir dir;
    EXPECT_FALSE(readWholeFile(dir.path() / "missing.dat").has_value());
    EXPECT_TRUE(g_raised.empty());
    EXPECT_FALSE(writeFileAtomically(dir.path() / "nodir/x.dat", std::string("x")));
    EXPECT_TRUE(g_raised.empty());
    // Reading unmapped memory through /proc fails with an I/O error.
    EXPECT_FALSE(readWholeFile("/proc/self/mem").has_value());
    // Code 11 is EIO while reading, and the single entry shows it was raised once.
    EXPECT_EQ(g_raised, (std::vector<int>{11}));
}

}  // namespace
