/*
 * Checks how a session reads, merges and writes its two settings files, SETUP.DAT and PREFS.DAT,
 * down to single bytes. The tests put hand-made bytes into a temporary directory, load them
 * through the session or call the decode functions directly, then compare the fields in memory and
 * the bytes written back. Loading the setup also changes state outside the session, the platform
 * units and the printer settings, so some tests look there too. Two tests write a file behind the
 * session's back between its load and its save to exercise the merging.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "compute/planning_limits.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "ui/printer_channel.h"

namespace fs = std::filesystem;
using namespace cw::shell;
using namespace cw::chart;
using namespace cw::session;
using cw::platform::ByteReader;
using cw::platform::ByteWriter;

namespace {

// gtest builds a new fixture for each test, so directory and session are never shared. State
// outside the session, such as cw::platform::units(), does carry over from one test to the next.
class SettingsTest : public ::testing::Test {
protected:
    // The result is dereferenced at once, so the file has to exist: call this only after something
    // wrote it.
    std::vector<uint8_t> file(const char* name) { return *cw::platform::readWholeFile(dir.path() / name); }
    cw::test::TempDir dir;
    // Has to stay below dir: members are initialised in the order of declaration and destroyed in
    // reverse, so the directory is there before the session takes its path and goes only after the
    // session.
    cw::session::Session session{dir.path()};
};

// Two bytes a word; the damaged preference files that break off after a few words are built with
// it.
std::vector<uint8_t> words(std::initializer_list<int16_t> ws) {
    ByteWriter w;
    for (int16_t v : ws) w.i16(v);
    return w.data();
}

// --- SETUP.DAT -----------------------------------------------------------------------

TEST_F(SettingsTest, SetupOfFiveWordsTakesDefaultsForTheRest) {
    // The length is passed because the bytes contain zeros: built from the literal alone, the
    // string would end at the first zero, after one byte.
    dir.write("SETUP.DAT", std::string("\x02\x00\x01\x00\x07\x00\x08\x00\x09\x00", 10));
    EXPECT_EQ(session.loadSetup(), FileLoad::Read);
    Settings expected;
    expected.displayVariant = 2;
    expected.printerPort = 1;
    expected.reserved3 = 7;
    expected.reserved4 = 8;
    expected.reserved5 = 9;
    EXPECT_EQ(session.settings(), expected);
    EXPECT_EQ(session.settings().printerModel, 0);
    EXPECT_EQ(session.settings().printScaleH, 1.0);
    EXPECT_EQ(session.settings().printScaleV, 1.0);
    EXPECT_EQ(session.settings().userWaypointCounter, 0);
}

// Moves the end of the file through the fields. A field counts only when all its bytes are there,
// and those behind the cut keep their defaults. Six words take 12 bytes, the two scales 8 each,
// which makes 28, then a word and a four-byte number end at 34. So 19 bytes hold the printer model
// but lack the last byte of printScaleH, which stays 1.0.
TEST_F(SettingsTest, SetupFieldsCutShortKeepTheirDefaults) {
    Settings full{2, 1, -3, 4, 5, 6, 1.25, 0.5, 9, 123456};
    std::vector<uint8_t> bytes = encodeSetup(full);
    ASSERT_EQ(bytes.size(), kSetupBytes);
    // Of these lengths only 10 and 34 are Read: five words are a complete file in their own right.
    // The others are Short, yet the whole fields they hold are still taken.
    struct Case {
        size_t length;
        FileLoad how;
        Settings expected;
    } cases[] = {
        {34, FileLoad::Read, full},
        {0, FileLoad::Short, Settings{}},
        {3, FileLoad::Short, Settings{2, 0, 0, 1, 1, 0, 1.0, 1.0, 0, 0}},
        {10, FileLoad::Read, Settings{2, 1, -3, 4, 5, 0, 1.0, 1.0, 0, 0}},
        {19, FileLoad::Short, Settings{2, 1, -3, 4, 5, 6, 1.0, 1.0, 0, 0}},
        {28, FileLoad::Short, Settings{2, 1, -3, 4, 5, 6, 1.25, 0.5, 0, 0}},
        {33, FileLoad::Short, Settings{2, 1, -3, 4, 5, 6, 1.25, 0.5, 9, 0}},
    };
    for (const Case& c : cases) {
        FileLoad how;
        Settings got = decodeSetup(std::span(bytes).first(c.length), &how);
        EXPECT_EQ(got, c.expected) << c.length;
        EXPECT_EQ(how, c.how) << c.length;
    }
    // The 16 added bytes do not begin with a block tag such as CWL1 either, so the optional
    // settings keep their defaults too.
    bytes.resize(50, 0xEE);  // bytes after the last field are ignored
    EXPECT_EQ(decodeSetup(bytes), full);
}

// The limits travel in an optional block behind the 34 classic bytes: the tag CWL1 and two words,
// low byte first, 8 bytes in all. encodeSetup leaves the block out while both limits have their
// defaults, 30 and 150.
TEST_F(SettingsTest, PlanningLimitsFollowTheClassicFieldsOnlyWhenSet) {
    // The defaults write the file as it always was.
    EXPECT_EQ(encodeSetup(Settings{}).size(), kSetupBytes);
    Settings set;
    set.fuelReserveMin = 45;
    set.windStationLimitNm = 200;
    const std::vector<uint8_t> bytes = encodeSetup(set);
    ASSERT_EQ(bytes.size(), kSetupBytes + kSetupLimitsBytes);
    // The classic fields are untouched, so an older copy reads them alike.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kSetupBytes), encodeSetup(Settings{}));
    EXPECT_EQ(std::string(bytes.begin() + kSetupBytes, bytes.begin() + kSetupBytes + 4), "CWL1");
    EXPECT_EQ(decodeSetup(bytes), set);
    // A block cut short is dropped as a whole, so the complete 45 in it is not taken. In a whole
    // block each value is checked by itself: 0xFF 0xFF is -1 and falls back to 30 while the 200
    // beside it stands; 0x30 0x75 is 30000 and falls back to 150 while the 45 stands. Zero is in
    // range and must not be taken for unset.
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
        int16_t reserve, limit;
    } cases[] = {
        {"no block", {}, 30, 150},
        {"another tag", {'X', 'W', 'L', '1', 45, 0, 200, 0}, 30, 150},
        {"a block cut short", {'C', 'W', 'L', '1', 45, 0}, 30, 150},
        {"a reserve out of range", {'C', 'W', 'L', '1', 0xFF, 0xFF, 200, 0}, 30, 200},
        {"a limit out of range", {'C', 'W', 'L', '1', 45, 0, 0x30, 0x75}, 45, 150},
        {"zero is a value", {'C', 'W', 'L', '1', 0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        // Default settings encode to the classic bytes alone, so the tail lands exactly where
        // decodeSetup looks for the first block.
        std::vector<uint8_t> file = encodeSetup(Settings{});
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        const Settings got = decodeSetup(file);
        EXPECT_EQ(got.fuelReserveMin, c.reserve) << c.what;
        EXPECT_EQ(got.windStationLimitNm, c.limit) << c.what;
    }
    // Loading hands them to the computations' screens.
    dir.write("SETUP.DAT", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(session.loadSetup(), FileLoad::Read);
    EXPECT_EQ(session.planningLimits().reserve_min, 45);
    EXPECT_EQ(session.planningLimits().wind_station_limit_nm, 200);
    std::filesystem::remove(dir.path() / "SETUP.DAT");
    // A missing file puts the defaults back instead of keeping what was loaded last, and the
    // planning limits follow: 45 becomes 30 again.
    EXPECT_EQ(session.loadSetup(), FileLoad::Missing);
    EXPECT_EQ(session.planningLimits().reserve_min, 30);
}

// The units have a block of their own, the tag CWU1 and three words for fuel, paper and dates, 10
// bytes in all. It does not depend on the limits block: without one it follows the classic bytes
// directly.
TEST_F(SettingsTest, UnitsFollowTheirOwnBlockOnlyWhenChosen) {
    using cw::platform::DateOrder;
    using cw::platform::FuelUnit;
    using cw::platform::PaperSize;
    Settings set;
    set.fuelUnit = FuelUnit::Kilograms;
    set.paperSize = PaperSize::A4;
    set.dateOrder = DateOrder::DayMonth;
    const std::vector<uint8_t> units = encodeSetup(set);
    ASSERT_EQ(units.size(), kSetupBytes + kSetupUnitsBytes);
    // The classic bytes stay, and an older program finds no limits block there.
    EXPECT_EQ(std::vector<uint8_t>(units.begin(), units.begin() + kSetupBytes), encodeSetup(Settings{}));
    EXPECT_EQ(std::string(units.begin() + kSetupBytes, units.begin() + kSetupBytes + 4), "CWU1");
    EXPECT_EQ(decodeSetup(units), set);
    // Both blocks: limits first, where older programs look for them.
    set.fuelReserveMin = 45;
    // One changed limit brings in the whole limits block, with the other limit still reading back
    // as 150, and moves the units block 8 bytes further on.
    const std::vector<uint8_t> both = encodeSetup(set);
    ASSERT_EQ(both.size(), kSetupBytes + kSetupLimitsBytes + kSetupUnitsBytes);
    EXPECT_EQ(std::string(both.begin() + kSetupBytes, both.begin() + kSetupBytes + 4), "CWL1");
    EXPECT_EQ(decodeSetup(both), set);
    // Zero means FromLocale, so "litres only" leaves paper and dates open. Eight of the ten bytes
    // drop the whole block, though two of its values are complete. In a whole block 9 and -1 fall
    // back while the A4 between them stays. An unknown tag ends the reading: the CWU1 behind it is
    // not searched for.
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
        FuelUnit fuel;
        PaperSize paper;
        DateOrder dates;
    } cases[] = {
        {"no block", {}, FuelUnit::FromLocale, PaperSize::FromLocale, DateOrder::FromLocale},
        {"litres only", {'C', 'W', 'U', '1', 2, 0, 0, 0, 0, 0}, FuelUnit::Litres, PaperSize::FromLocale,
         DateOrder::FromLocale},
        {"cut short", {'C', 'W', 'U', '1', 2, 0, 2, 0}, FuelUnit::FromLocale, PaperSize::FromLocale,
         DateOrder::FromLocale},
        {"values out of range", {'C', 'W', 'U', '1', 9, 0, 2, 0, 0xFF, 0xFF}, FuelUnit::FromLocale, PaperSize::A4,
         DateOrder::FromLocale},
        {"behind an unknown block", {'X', 'Y', 'Z', '1', 'C', 'W', 'U', '1', 2, 0, 2, 0, 2, 0}, FuelUnit::FromLocale,
         PaperSize::FromLocale, DateOrder::FromLocale},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = encodeSetup(Settings{});
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        const Settings got = decodeSetup(file);
        EXPECT_EQ(got.fuelUnit, c.fuel) << c.what;
        EXPECT_EQ(got.paperSize, c.paper) << c.what;
        EXPECT_EQ(got.dateOrder, c.dates) << c.what;
    }
    // Loading hands them to the reports: chosen ones as they are.
    dir.write("SETUP.DAT", std::string(units.begin(), units.end()));
    EXPECT_EQ(session.loadSetup(), FileLoad::Read);
    // units() takes no session: a load sets it for the whole process. The load without a file
    // further down also clears this choice again for the tests that follow.
    EXPECT_EQ(cw::platform::units(), (cw::platform::Units{FuelUnit::Kilograms, PaperSize::A4, DateOrder::DayMonth}));
    std::filesystem::remove(dir.path() / "SETUP.DAT");
    EXPECT_EQ(session.loadSetup(), FileLoad::Missing);
    EXPECT_EQ(cw::platform::units(), cw::platform::Units{});  // the test runs in the C locale
}

TEST(LocaleUnits, DefaultsComeFromTheLocale) {
    using cw::platform::DateOrder;
    using cw::platform::FuelUnit;
    using cw::platform::PaperSize;
    // LC_ALL decides all three units when it is set, so C wins over a German LANG. Otherwise fuel
    // follows LC_MEASUREMENT, the page LC_PAPER and dates LC_TIME, with LANG for what is left. The
    // three are separate answers, not one metric switch: en_CA gives litres and day before month,
    // but Letter paper. Endings such as .UTF-8 or @euro make no difference.
    struct Case {
        const char *lc_all, *measurement, *paper, *time, *lang;
        FuelUnit fuel;
        PaperSize page;
        DateOrder dates;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr, FuelUnit::UsGallons, PaperSize::Letter, DateOrder::MonthDay},
        {"C", nullptr, nullptr, nullptr, "de_DE.UTF-8", FuelUnit::UsGallons, PaperSize::Letter, DateOrder::MonthDay},
        {nullptr, nullptr, nullptr, nullptr, "POSIX", FuelUnit::UsGallons, PaperSize::Letter, DateOrder::MonthDay},
        {nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8", FuelUnit::UsGallons, PaperSize::Letter, DateOrder::MonthDay},
        {nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8", FuelUnit::Litres, PaperSize::A4, DateOrder::DayMonth},
        {"fr_FR@euro", nullptr, nullptr, nullptr, "en_US.UTF-8", FuelUnit::Litres, PaperSize::A4, DateOrder::DayMonth},
        {nullptr, nullptr, nullptr, nullptr, "en_CA.UTF-8", FuelUnit::Litres, PaperSize::Letter, DateOrder::DayMonth},
        // Each category from its own variable before LANG.
        {nullptr, "en_GB.UTF-8", "", "en_US.UTF-8", "en_US.UTF-8", FuelUnit::Litres, PaperSize::Letter,
         DateOrder::MonthDay},
        {"", "en_US.UTF-8", "en_AU.UTF-8", "en_GB", "en_US", FuelUnit::UsGallons, PaperSize::A4, DateOrder::DayMonth},
    };
    for (const auto& c : cases) {
        // A lambda without captures can become a plain function pointer, and it may still read a
        // static local. So the row reaches it through this pointer, which has to be set anew
        // before each call.
        static const Case* now;
        now = &c;
        const auto got = cw::platform::unitsFromLocale([](const char* name) -> const char* {
            const std::string n = name;
            return n == "LC_ALL" ? now->lc_all : n == "LC_MEASUREMENT" ? now->measurement : n == "LC_PAPER" ? now->paper
                 : n == "LC_TIME" ? now->time : n == "LANG" ? now->lang : nullptr;
        });
        // The dash stands in for null, from which a std::string must not be built.
        const std::string what = std::string(c.lang ? c.lang : "-") + " / " + (c.lc_all ? c.lc_all : "-");
        EXPECT_EQ(got.fuel, c.fuel) << what;
        EXPECT_EQ(got.paper, c.page) << what;
        EXPECT_EQ(got.dates, c.dates) << what;
    }
}

TEST(LocaleUnits, FuelFromEitherAircraftUnitAndDatesInEitherOrder) {
    using cw::platform::FuelUnit;
    // gallons tells the unit of amount: true for gallons, false for pounds. A gallon counts as 6
    // lb, so 60 lb become 10 gal and then 37.854 litres, and 10 gal become 60 lb and then 27.216
    // kg. With UsGallons as the target nothing is converted.
    struct Case {
        FuelUnit to;
        double amount;
        bool gallons;
        double want;
    } cases[] = {
        {FuelUnit::UsGallons, 10, true, 10},     // as the aircraft keeps it
        {FuelUnit::UsGallons, 60, false, 60},    // pounds stay pounds
        {FuelUnit::Litres, 10, true, 37.854},
        {FuelUnit::Litres, 60, false, 37.854},   // 60 lb of avgas are 10 gal
        {FuelUnit::Kilograms, 10, true, 27.216},
        {FuelUnit::Kilograms, 60, false, 27.216},
        {FuelUnit::Litres, -2, true, -7.571},    // a shortfall keeps its sign
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cw::platform::fuelIn(c.to, c.amount, c.gallons), c.want, 0.001)
            << cw::platform::fuelUnitName(c.to) << " " << c.amount << (c.gallons ? " gal" : " lb");
    EXPECT_EQ(cw::platform::dateText(2027, 1, 2, cw::platform::DateOrder::MonthDay), "01/02/27");
    EXPECT_EQ(cw::platform::dateText(2027, 1, 2, cw::platform::DateOrder::DayMonth), "02/01/27");
    EXPECT_EQ(cw::platform::dateText(127, 12, 31, cw::platform::DateOrder::DayMonth), "31/12/27");  // years since 1900
}

TEST_F(SettingsTest, StartUpWritesSetupBackAtOnce) {
    // The result is that of the load, not of the write: Missing comes back although the file
    // exists afterwards.
    EXPECT_EQ(loadAndRewriteSetup(session), FileLoad::Missing);
    EXPECT_EQ(file("SETUP.DAT"), encodeSetup(Settings{}));

    // A short file comes back whole, its reserved words unchanged.
    dir.write("SETUP.DAT", std::string("\x00\x00\x02\x00\xFE\xFF\x2A\x00\x00\x80", 10));
    // The words are signed with the low byte first: FE FF is -2 and 00 80 is -32768, the lowest
    // value a word can hold. Reserved words pass through without a range check.
    EXPECT_EQ(loadAndRewriteSetup(session), FileLoad::Read);
    std::vector<uint8_t> back = file("SETUP.DAT");
    ASSERT_EQ(back.size(), kSetupBytes);
    ByteReader r(back);
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(r.i16(), 2);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i16(), 42);
    EXPECT_EQ(r.i16(), -32768);
    // The ten bytes ended before this word and the scale after it, so both were filled in from the
    // defaults before the write.
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(r.f64(), 1.0);
    // The printer channel now prints to LPT3.
    EXPECT_EQ(cw::ui::printerSettings().port, 2);
}

TEST_F(SettingsTest, SetupThatCannotBeWrittenKeepsTheRunGoing) {
    // A directory in the file's place makes the write fail for every user, even root, whom
    // permission bits would not stop.
    fs::create_directory(dir.path() / "SETUP.DAT");
    EXPECT_EQ(session.loadSetup(), FileLoad::Missing);  // a directory reads as nothing
    EXPECT_FALSE(session.saveSetup());
    EXPECT_EQ(loadAndRewriteSetup(session), FileLoad::Missing);
    EXPECT_EQ(session.settings(), Settings{});
}

// Another program (cirro settings, a second window) saved SETUP.DAT after
// this one read it: a save keeps the other's changes and this one's, and a
// user waypoint number is taken on from the other's.
TEST_F(SettingsTest, ASaveKeepsWhatAnotherProgramChangedSince) {
    // The load that follows fixes the state later saves compare with: a field that differs from it
    // in memory is this program's change, the others are taken from the file.
    ASSERT_TRUE(cw::platform::writeFileAtomically(dir.path() / "SETUP.DAT", encodeSetup(Settings{})));
    ASSERT_EQ(session.loadSetup(), FileLoad::Read);
    Settings other;
    other.fuelReserveMin = 45;
    other.userWaypointCounter = 7;
    ASSERT_TRUE(cw::platform::writeFileAtomically(dir.path() / "SETUP.DAT", encodeSetup(other)));

    session.settings().printerPort = 2;
    // Taking a number also saves, with no call of saveSetup. The count goes on from the file's 7,
    // not from the 0 in memory, and 8 is stored for the next taker. The port changed in memory
    // just before goes out with the same write.
    EXPECT_EQ(session.takeUserWaypointNumber(), 7);
    Settings saved = decodeSetup(file("SETUP.DAT"));
    EXPECT_EQ(saved.printerPort, 2);
    EXPECT_EQ(saved.fuelReserveMin, 45);
    EXPECT_EQ(saved.userWaypointCounter, 8);
    // The merge works both ways: the session takes over the other's fields as well and passes the
    // new reserve on to the planning limits.
    EXPECT_EQ(session.settings(), saved);
    EXPECT_EQ(session.planningLimits().reserve_min, 45);

    // A field both changed takes this program's value, the one saved last.
    saved.printerPort = 1;
    saved.windStationLimitNm = 200;
    ASSERT_TRUE(cw::platform::writeFileAtomically(dir.path() / "SETUP.DAT", encodeSetup(saved)));
    // The comparison is with the 2 this session saved last, not with the default. Zero is the
    // default port, yet it counts as a change here and wins over the 1 in the file.
    session.settings().printerPort = 0;
    ASSERT_TRUE(session.saveSetup());
    saved = decodeSetup(file("SETUP.DAT"));
    EXPECT_EQ(saved.printerPort, 0);
    EXPECT_EQ(saved.windStationLimitNm, 200);
    EXPECT_EQ(saved.fuelReserveMin, 45);
}

// --- PREFS.DAT -----------------------------------------------------------------------

TEST_F(SettingsTest, DefaultTableRows) {
    const PreferenceTable& t = defaultPreferences();
    // Level 0 is the widest view. The thresholds must fall from level to level, since levelForSpan
    // relies on that order.
    const float thresholds[] = {20.0f, 12.0f, 7.0f, 4.0f, 2.0f, 1.0f, 0.5f};
    const int16_t minRunway[] = {100, 50, 25, 0, 0, 0, 0};
    const int16_t vorClasses[] = {1, 1, 1, 1, 3, 3, 3};
    for (int i = 0; i < kProfileLevels; ++i) {
        EXPECT_EQ(t[i].threshold_deg, thresholds[i]);
        EXPECT_EQ(t[i].aptMinRunway_100ft, minRunway[i]);
        EXPECT_EQ(t[i].vorClasses, vorClasses[i]);
        EXPECT_EQ(t[i].meaUpper_100ft, 999);
        EXPECT_EQ(t[i].geography, 1);
        EXPECT_EQ(t[i].grid, 0);
        EXPECT_EQ(t[i].aptSecondRunway_100ft, 0);
    }
    // The detail switches on as the view narrows, so these look at both sides of a step: high
    // airways are off at level 4 and on at 5, labels off at 3 and on at 4.
    EXPECT_EQ(t[3].vorIdent, 1);
    EXPECT_EQ(t[4].lowAirways, 1);
    EXPECT_EQ(t[4].highAirways, 0);
    EXPECT_EQ(t[5].highAirways, 1);
    EXPECT_EQ(t[5].reserved28, 0);
    EXPECT_EQ(t[6].reserved28, 1);
    EXPECT_EQ(t[6].intIdent, 1);
    EXPECT_EQ(t[3].suaLabels, 0);
    EXPECT_EQ(t[4].suaLabels, 1);
}

// The level is the number of thresholds at or above the span, at most 6. For 7.5 those are 20 and
// 12, so level 2; exactly 7.0 adds a third and gives 3. At 0.5 all seven count, and the limit
// keeps the index inside the table.
TEST_F(SettingsTest, LevelForSpan) {
    struct Case {
        double span;
        int level;
    } cases[] = {{100.0, 0}, {20.01, 0}, {20.0, 1}, {12.0, 2}, {7.5, 2}, {7.0, 3}, {4.0, 4},
                 {2.5, 4},   {1.5, 5},   {1.0, 6},  {0.51, 6}, {0.5, 6}, {0.4, 6}, {0.0, 6}};
    for (const Case& c : cases) EXPECT_EQ(levelForSpan(c.span, session.preferences()), c.level) << c.span;
}

// A version-1 file: 22 words and the threshold per level, no version word.
std::vector<uint8_t> versionOneFile() {
    ByteWriter w;
    for (int level = 0; level < kProfileLevels; ++level) {
        // Word 7 is the minimum runway. The others alternate between 0 and 1, shifted by one each
        // level, so a reader that is off by a word or a record gets wrong values. With the
        // threshold a record is 48 bytes.
        for (int i = 0; i < 22; ++i) w.i16(static_cast<int16_t>(i == 7 ? 10 * level : (i + level) % 2));
        w.f32(30.0f - level);
    }
    return w.data();
}

// Fields that version 1 lacks get fixed values, not those of the default table: labels are 0 on
// every level, though the defaults turn them on at level 4. The upper MEA limit becomes 999, since
// 0 would leave no range.
TEST_F(SettingsTest, VersionOnePreferencesReadAndSavedAsVersionThree) {
    std::vector<uint8_t> v1 = versionOneFile();
    ASSERT_EQ(v1.size(), 7 * kProfileBytesV1);
    dir.write("PREFS.DAT", std::string(v1.begin(), v1.end()));
    ASSERT_EQ(session.loadPrefs(), FileLoad::Read);
    for (int level = 0; level < kProfileLevels; ++level) {
        const DisplayProfile& p = session.preferences()[level];
        EXPECT_EQ(p.vorDisplay, level % 2);
        EXPECT_EQ(p.vorIdent, (1 + level) % 2);
        EXPECT_EQ(p.aptMinRunway_100ft, 10 * level);
        EXPECT_EQ(p.threshold_deg, 30.0f - level);
        EXPECT_EQ(p.meaLower_100ft, 0);
        EXPECT_EQ(p.meaUpper_100ft, 999);
        EXPECT_EQ(p.suaLabels, 0);
        EXPECT_EQ(p.grid, 0);
        EXPECT_EQ(p.userWaypoints, 0);
    }
    PreferenceTable read = session.preferences();
    ASSERT_TRUE(session.savePrefs());
    std::vector<uint8_t> v3 = file("PREFS.DAT");
    EXPECT_EQ(v3.size(), 2 + 7 * kProfileBytesV3);
    EXPECT_EQ(ByteReader(v3).i16(), 3);
    // Puts other values in the table first, so the comparison passes only if the load really
    // brings the saved ones back.
    session.preferences() = defaultPreferences();
    ASSERT_EQ(session.loadPrefs(), FileLoad::Read);
    EXPECT_EQ(session.preferences(), read);
}

TEST_F(SettingsTest, VersionTwoSkipsTheWordAfterEachRecord) {
    // Version 2 files come with and without a spare word after each record, 54 or 52 bytes, under
    // the same version word. The decoder has to tell them apart itself.
    for (bool padded : {true, false}) {
        ByteWriter w;
        w.i16(2);
        for (int level = 0; level < kProfileLevels; ++level) {
            for (int i = 0; i < 22; ++i) w.i16(1);
            w.f32(static_cast<float>(level));
            w.i16(static_cast<int16_t>(20 + level));  // MEA lower
            w.i16(static_cast<int16_t>(150 + level));  // MEA upper
            // No checked field expects 77, so a spare word read as data would show up.
            if (padded) w.i16(77);
        }
        auto t = decodePreferences(w.data());
        ASSERT_TRUE(t.has_value()) << padded;
        for (int level = 0; level < kProfileLevels; ++level) {
            EXPECT_EQ((*t)[level].threshold_deg, level) << padded;
            EXPECT_EQ((*t)[level].meaLower_100ft, 20 + level) << padded;
            EXPECT_EQ((*t)[level].meaUpper_100ft, 150 + level) << padded;
            EXPECT_EQ((*t)[level].suaLabels, 0) << padded;
            EXPECT_EQ((*t)[level].vorDisplay, 1) << padded;
        }
    }
}

// A damaged file changes nothing: the table is replaced as a whole or not at all, even when only
// the last byte of the last record is missing.
TEST_F(SettingsTest, DamagedPreferencesLeaveTheTable) {
    std::vector<uint8_t> good = encodePreferences(defaultPreferences());
    std::vector<std::vector<uint8_t>> damaged = {
        {},
        {0x03},
        std::vector<uint8_t>(good.begin(), good.end() - 1),  // last record cut short
        words({3, 1, 1}),
        words({9, 0, 0, 0}),  // unknown version
        std::vector<uint8_t>(7 * kProfileBytesV1 - 1, 0),
    };
    PreferenceTable mine = defaultPreferences();
    // Makes the table differ from the defaults, so falling back to them would not pass for leaving
    // it alone.
    mine[2].grid = 1;
    for (const auto& bytes : damaged) {
        session.preferences() = mine;
        dir.write("PREFS.DAT", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(session.loadPrefs(), FileLoad::Damaged) << bytes.size();
        EXPECT_EQ(session.preferences(), mine) << bytes.size();
    }
    fs::remove(dir.path() / "PREFS.DAT");
    // Unlike loadSetup, which returns to the defaults when its file is missing, loadPrefs keeps
    // the table in memory.
    EXPECT_EQ(session.loadPrefs(), FileLoad::Missing);
    EXPECT_EQ(session.preferences(), mine);
}

// Each changed field has a value other than its default, so one left out by the encoder or the
// decoder breaks the comparison. 3.25 is exact in binary, which lets the threshold be compared for
// equality.
TEST_F(SettingsTest, Version3RoundTripKeepsEveryField) {
    PreferenceTable t = defaultPreferences();
    t[0].aptSecondRunway_100ft = 45;
    t[1].reserved32 = -7;
    t[5].meaLower_100ft = 60;
    t[5].meaUpper_100ft = 180;
    t[6].grid = 1;
    t[6].userWaypoints = 1;
    t[3].threshold_deg = 3.25f;
    auto back = decodePreferences(encodePreferences(t));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
    std::vector<uint8_t> bytes = encodePreferences(t);
    ByteReader r(bytes);
    // Fixed offsets pin the layout on disk, which a round trip cannot: encoder and decoder could
    // swap two fields alike and still agree. After the version word come 58-byte records, so this
    // is byte 2 + 290 + 48 = 340.
    r.seek(2 + 58 * 5 + 48);  // level 5, MEA lower limit
    EXPECT_EQ(r.i16(), 60);
    r.seek(2 + 58 * 6 + 54);  // level 6, grid lines
    EXPECT_EQ(r.i16(), 1);
}

// --- The dialog's model ---------------------------------------------------------------

TEST_F(SettingsTest, HundredsFieldsReadAndShow) {
    // The text is read as a number up to the first character that does not fit, then divided by
    // 100 and cut toward zero: 3050 gives 30, and "150 ft" gives 1. 9999999 would give 99999 and
    // is held at 32767, the most an int16_t takes.
    struct Case {
        const char* text;
        int16_t value;
    } cases[] = {{"3000", 30},  {" 3050", 30}, {"", 0},        {"abc", 0},     {"99", 0},
                 {"-500", -5},  {"150 ft", 1}, {"9999999", 32767}, {"2.5e3", 25}};
    for (const Case& c : cases) EXPECT_EQ(parseHundreds(c.text), c.value) << c.text;
    // Shown in full feet, right-aligned to five places: 30 becomes 3000 with one blank before it.
    EXPECT_EQ(formatHundreds(30), " 3000");
    EXPECT_EQ(formatHundreds(0), "    0");
    EXPECT_EQ(formatHundreds(999), "99900");
}

TEST_F(SettingsTest, CancelRestoresTheProfileAndStillSaves) {
    session.activeProfile() = session.preferences()[1];
    // Opened before the fields change, while the active profile is still the one a cancel has to
    // bring back.
    PreferencesEdit edit(session);
    session.activeProfile().vorDisplay = 0;
    session.activeProfile().aptMinRunway_100ft = parseHundreds("3000");
    // 2 is the result of a cancel, 1 that of a confirm. Either way PREFS.DAT is written, here with
    // the table unchanged.
    EXPECT_EQ(edit.finish(false, 20.0), 2);
    EXPECT_EQ(session.activeProfile(), defaultPreferences()[1]);
    ASSERT_TRUE(fs::exists(dir.path() / "PREFS.DAT"));
    auto saved = decodePreferences(file("PREFS.DAT"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, defaultPreferences());
}

TEST_F(SettingsTest, ConfirmStoresTheProfileAtTheLevelOfTheSpan) {
    session.activeProfile() = session.preferences()[1];
    PreferencesEdit edit(session);
    session.activeProfile().aptMinRunway_100ft = parseHundreds("3000");
    session.activeProfile().grid = 1;
    // A span of exactly 20.0 belongs to level 1, the level the profile was taken from, so level 0
    // must come through untouched.
    EXPECT_EQ(edit.finish(true, 20.0), 1);
    EXPECT_EQ(session.preferences()[1].aptMinRunway_100ft, 30);
    EXPECT_EQ(formatHundreds(session.preferences()[1].aptMinRunway_100ft), " 3000");
    session.preferences() = defaultPreferences();
    ASSERT_EQ(session.loadPrefs(), FileLoad::Read);
    EXPECT_EQ(session.preferences()[1].aptMinRunway_100ft, 30);
    EXPECT_EQ(session.preferences()[1].grid, 1);
    EXPECT_EQ(session.preferences()[0], defaultPreferences()[0]);
}

// Saving one level's profile keeps the levels another program saved since.
TEST_F(SettingsTest, SavingALevelKeepsTheOthersAsTheFileHasThem) {
    // Gives the session a saved state to compare with before the other program's write.
    ASSERT_TRUE(session.savePrefs());
    PreferenceTable other = defaultPreferences();
    other[0].grid = 1;
    ASSERT_TRUE(cw::platform::writeFileAtomically(dir.path() / "PREFS.DAT", encodePreferences(other)));
    session.activeProfile() = session.preferences()[1];
    session.activeProfile().vorDisplay = 0;
    ASSERT_TRUE(session.savePreferences(20.0));
    auto saved = decodePreferences(file("PREFS.DAT"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)[0].grid, 1);
    EXPECT_EQ((*saved)[1].vorDisplay, 0);
    // The session also takes over the other's level 0, so its next save does not undo it.
    EXPECT_EQ(*saved, session.preferences());
}

}  // namespace
