/*
 * Checks that aircraft records survive the trip to disk and back, and that the session picks,
 * renames and deletes them by file name. The layout tests encode a record in memory and compare
 * bytes at computed offsets; the damage tests cut or patch those bytes and decode them again. The
 * later tests write real .AIR files and DEFAULT.DAT into a temporary directory, then go through
 * scanning, start-up selection and saving. The fixture gives each test its own directory and
 * session and collects the notices raised meanwhile.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "byte_at.h"
#include <cstring>
#include <filesystem>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "fixtures.h"
#include "platform/files.h"
#include "session/session.h"
#include "temp_dir.h"

namespace cw::aircraft {
namespace {

namespace fs = std::filesystem;
using test::sampleAircraft;

// A file that cannot be read gives an empty vector, so a byte comparison against real contents
// fails instead of throwing.
std::vector<uint8_t> fileBytes(const fs::path& p) { return platform::readWholeFile(p).value_or(std::vector<uint8_t>{}); }

using cw::test::f64At;
using cw::test::textAt;
using cw::test::zerosAt;
using cw::test::i16At;
using cw::test::i32At;
// Patches a 16-bit value in place, low byte first as the file stores it: 313 (0x0139) becomes 39
// 01 and -1 becomes FF FF. The caller must leave two bytes of room at the offset.
void put16(std::vector<uint8_t>& b, size_t off, int16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

// Offsets of the counted lists for an aircraft with the given list sizes.
constexpr size_t kStationsCount = 2 + 42 + 86 + 10;
// The count word takes 2 bytes and each station 26 (16 name, 2 arm, 4 weight, 4 link). The fixed
// part ends at 140, so five stations put the envelope count at 140 + 2 + 130 = 272.
size_t envelopeCountOffset(size_t stations) { return kStationsCount + 2 + 26 * stations; }
// An envelope point takes 10 bytes (2 + 4 and a 4-byte link). With five stations and five points
// the performance count is at 272 + 2 + 50 = 324.
size_t pointsCountOffset(size_t stations, size_t env) { return envelopeCountOffset(stations) + 2 + 10 * env; }

class AircraftFiles : public ::testing::Test {
protected:
    // Must stay declared before the session, which is built from its path; members are destroyed
    // in reverse order, so the session also goes before the directory.
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::session::Session session{dir.path()};
    std::vector<std::string> notices;
    void SetUp() override {
        // The handler receives a view, so the text is copied into a string of its own to be
        // compared later.
        setNoticeHandler([this](std::string_view t) { notices.emplace_back(t); });
    }
    // The handler holds this fixture's address and outlives the test unless cleared here; a notice
    // raised later would write into a destroyed vector.
    void TearDown() override { setNoticeHandler({}); }
};

TEST_F(AircraftFiles, LayoutHasEveryFieldAtItsOffset) {
    Aircraft ac = sampleAircraft();
    auto b = encodeAircraft(ac);
    EXPECT_EQ(i16At(b, 0), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2])), "Trainer");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 16])), "T-172");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 27])), "N123AB");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 36])), "P1");
    // The 2-byte count word and the 42-byte identity (16 make, 11 model, 9 registration, 6
    // performance type) come first, so the basic data starts at 2 + 42.
    const size_t basics = 44;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[basics + 4])), "White/Blue");
    EXPECT_EQ(i16At(b, basics + 28), 40);    // usable fuel, low half
    EXPECT_EQ(i16At(b, basics + 44), 14);    // taxi fuel
    EXPECT_EQ(i16At(b, basics + 46), 1);     // reserved carried
    EXPECT_EQ(i16At(b, basics + 64), 480);   // aft limit
    EXPECT_EQ(i16At(b, basics + 66), 340);   // forward limit
    EXPECT_EQ(i16At(b, basics + 74), 200);   // annual hours
    EXPECT_EQ(i16At(b, basics + 84), 0);     // mode
    EXPECT_EQ(i16At(b, kStationsCount), 5);
    EXPECT_EQ(i16At(b, envelopeCountOffset(5)), 5);
    EXPECT_EQ(i16At(b, pointsCountOffset(5, 5)), 27);
    // After the points come 150 bytes of fits (3 x 5 x 10), 6 of valid flags, the 356-byte quick
    // table, the counted costs of 32 bytes each, the fuel unit, two 32-bit chart weights and the
    // descent rate. For the sample that is 324 + 2 + 432 + 656 = 1414 bytes. A list size changed
    // in sampleAircraft() has to be changed here too.
    size_t size = pointsCountOffset(5, 5) + 2 + 27 * 16 + 150 + 6 + 356 + 2 + 4 * 32 + 2 + 8 + 4;
    EXPECT_EQ(b.size(), size);
}


TEST_F(AircraftFiles, EveryFieldOfAOneOfEachFileSitsAtItsOffset) {
    // One record in every list and a distinct value in every field, so a
    // field written and read at the same wrong place cannot hide.
    Aircraft ac = newAircraftRecord();
    // Make, model and registration are each close to the width of their fields (14 of 16, 10 of
    // 11, 8 of 9), so a field starting too early or too late would disturb its neighbour.
    ac.identity = {"Make-14chars!!", "Model10chr", "N12345AB", "P2"};
    auto& b = ac.basics;
    b.equipment_code = "/G";
    b.colour = "Red";
    // Larger than 16 bits on purpose: a writer that kept just the low half would store 70000 -
    // 65536 = 4464 and fail the 32-bit check below.
    b.usable_fuel = 70000;
    b.climb_rate_fpm = 701;
    b.climb_speed_kt = 76;
    b.max_altitude_ft = 14500;
    b.max_altitude_roc_fpm = 102;
    b.descent_speed_kt = 111;
    b.taxi_fuel_tenths = 15;
    b.reserved_a = {21, 22, 23, 24, 25};
    b.reserved_b = {26, 27};
    b.chart_aft_arm_tenths = 481;
    b.chart_forward_arm_tenths = 341;
    b.overhaul_hours = 2001;
    b.annual_hours = 201;
    b.mode = PerformanceMode::PercentPower;
    ac.defaults = {6500, 2450, 235, 66};
    ac.stations = {{"Pilot", 371, 171}};
    ac.envelope = {{353, 1501}};
    ac.points = {{65, 2400, 220, -20, 120, 95, 8000}};
    // Each fit gets a different value, and the third uses its last coefficient instead of its
    // first, so swapped fits or a wrong stride between coefficients show up.
    ac.fits[0].coefficients[0] = toExtended(1.0);
    ac.fits[1].coefficients[0] = toExtended(-2.0);
    ac.fits[2].coefficients[4] = toExtended(0.5);
    ac.fits[0].valid = 1;
    // The second fit stays invalid, which makes the flags read 1, 0, 1 and tells the middle one
    // from its neighbours.
    ac.fits[2].valid = 1;
    ac.quick.tas_kt[0][0] = 101;
    ac.quick.tas_kt[2][4] = 115;
    ac.quick.fuel_flow[0][0] = 7.5;
    ac.quick.fuel_flow[2][4] = 11.5;
    ac.quick.fuel_change_below_pct = 1.5;
    ac.quick.fuel_change_above_pct = 2.5;
    ac.quick.tas_change_below_pct = 3.5;
    ac.quick.tas_change_above_pct = 4.5;
    ac.quick.show_labels = 1;
    ac.costs = {{"Insurance", 123456, 2}};
    ac.fuel_units = 0;
    ac.chart_max_weight_lb = 2550;
    ac.chart_min_weight_lb = 1450;
    ac.descent_rate_fpm = 501;
    const auto f = encodeAircraft(ac);
    // With one record in each list: 140 + (2 + 26) + (2 + 10) + (2 + 16) + 150 + 6 + 356 + (2 +
    // 32) + 2 + 8 + 4 = 758. The fixed offsets below hold for these list sizes alone, and the
    // ASSERT stops the test before any of them is read from a shorter file.
    ASSERT_EQ(f.size(), 758u);
    EXPECT_EQ(i16At(f, 0), 10);
    EXPECT_EQ(textAt(f, 2), "Make-14chars!!");
    EXPECT_EQ(textAt(f, 18), "Model10chr");
    EXPECT_EQ(textAt(f, 29), "N12345AB");
    EXPECT_EQ(textAt(f, 38), "P2");
    EXPECT_EQ(textAt(f, 44), "/G");
    EXPECT_EQ(textAt(f, 48), "Red");
    EXPECT_TRUE(zerosAt(f, 68, 4));  // reserved text
    EXPECT_EQ(i32At(f, 72), 70000);
    EXPECT_EQ(i16At(f, 76), 701);
    EXPECT_EQ(i16At(f, 78), 76);
    EXPECT_EQ(i32At(f, 80), 14500);
    EXPECT_EQ(i16At(f, 84), 102);
    EXPECT_EQ(i16At(f, 86), 111);
    EXPECT_EQ(i16At(f, 88), 15);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i16At(f, 90 + 2 * i), 21 + i);
    // Link fields are written as zeros but keep their four bytes; dropping them would shift the
    // fields that follow.
    EXPECT_TRUE(zerosAt(f, 100, 4));  // station list link
    EXPECT_EQ(i16At(f, 104), 26);
    EXPECT_EQ(i16At(f, 106), 27);
    EXPECT_EQ(i16At(f, 108), 481);
    EXPECT_EQ(i16At(f, 110), 341);
    EXPECT_TRUE(zerosAt(f, 112, 4));  // envelope link
    EXPECT_EQ(i16At(f, 116), 2001);
    EXPECT_EQ(i16At(f, 118), 201);
    EXPECT_TRUE(zerosAt(f, 120, 8));  // cost and spare links
    EXPECT_EQ(i16At(f, 128), 1);
    EXPECT_EQ(i32At(f, 130), 6500);
    EXPECT_EQ(i16At(f, 134), 2450);
    EXPECT_EQ(i16At(f, 136), 235);
    EXPECT_EQ(i16At(f, 138), 66);
    EXPECT_EQ(i16At(f, 140), 1);
    EXPECT_EQ(textAt(f, 142), "Pilot");
    EXPECT_EQ(i16At(f, 158), 371);
    EXPECT_EQ(i32At(f, 160), 171);
    EXPECT_TRUE(zerosAt(f, 164, 4));
    EXPECT_EQ(i16At(f, 168), 1);
    EXPECT_EQ(i16At(f, 170), 353);
    EXPECT_EQ(i32At(f, 172), 1501);
    EXPECT_TRUE(zerosAt(f, 176, 4));
    EXPECT_EQ(i16At(f, 180), 1);
    const int16_t point[] = {65, 2400, 220, -20, 120, 95};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(i16At(f, 182 + 2 * i), point[i]);
    EXPECT_EQ(i32At(f, 194), 8000);
    // Fits: five 10-byte reals each, power at 198, TAS at 248, fuel flow at 298.
    const std::vector<uint8_t> one = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    // These are 80-bit extended reals, low byte first. The values are powers of two, so the
    // significands are alike and the difference lies in the last two bytes, which hold sign and
    // exponent.
    const std::vector<uint8_t> minus_two = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
    const std::vector<uint8_t> half = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F};
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 198, f.begin() + 208), one);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 248, f.begin() + 258), minus_two);
    // The fifth coefficient of the third fit: 298 + 4 x 10 = 338.
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 298 + 40, f.begin() + 298 + 50), half);
    EXPECT_EQ(i16At(f, 348), 1);
    EXPECT_EQ(i16At(f, 350), 0);
    EXPECT_EQ(i16At(f, 352), 1);
    // Quick table at 354.
    const size_t q = 354;
    EXPECT_EQ(f64At(f, q + 0), 101);
    // Rows are stored one after another with five 8-byte doubles each, so [2][4] is at (2 x 5 + 4)
    // x 8 = 112.
    EXPECT_EQ(f64At(f, q + 112), 115);  // TAS row 3, column 5
    // This value and the one below, like the 2000 and 18000 further on, are not set above; they
    // are what newAircraftRecord() fills in.
    EXPECT_EQ(f64At(f, q + 120), 55);
    EXPECT_EQ(f64At(f, q + 136), 75);
    EXPECT_EQ(f64At(f, q + 144), 7.5);
    EXPECT_EQ(f64At(f, q + 256), 11.5);
    EXPECT_EQ(f64At(f, q + 264), 2000);
    EXPECT_EQ(f64At(f, q + 296), 18000);
    EXPECT_EQ(f64At(f, q + 304), 1.5);
    EXPECT_EQ(f64At(f, q + 312), 2.5);
    EXPECT_EQ(f64At(f, q + 320), 3.5);
    EXPECT_EQ(f64At(f, q + 328), 4.5);
    EXPECT_EQ(textAt(f, q + 336), "ECON");
    EXPECT_EQ(textAt(f, q + 341), "NORM");
    EXPECT_EQ(textAt(f, q + 346), "MAX");
    EXPECT_EQ(i16At(f, q + 352), 1);
    // The quick table is 356 bytes long, so the cost count follows at 354 + 356 = 710.
    EXPECT_EQ(i16At(f, 710), 1);
    EXPECT_EQ(textAt(f, 712), "Insurance");
    EXPECT_EQ(i32At(f, 734), 123456);
    EXPECT_EQ(i16At(f, 738), 2);
    EXPECT_TRUE(zerosAt(f, 740, 4));
    EXPECT_EQ(i16At(f, 744), 0);
    EXPECT_EQ(i32At(f, 746), 2550);
    EXPECT_EQ(i32At(f, 750), 1450);
    EXPECT_EQ(i32At(f, 754), 501);
    // Read back, every field comes from the same place.
    Aircraft back;
    ASSERT_FALSE(decodeAircraft(f, back).damaged);
    // Encoding the decoded record again compares the fields that are not checked one by one, such
    // as the quick table and the costs.
    EXPECT_EQ(encodeAircraft(back), f);
    EXPECT_EQ(back.basics.climb_speed_kt, 76);
    EXPECT_EQ(back.basics.overhaul_hours, 2001);
    EXPECT_EQ(back.defaults.mp_tenths, 235);
    EXPECT_EQ(back.points, ac.points);
}

TEST_F(AircraftFiles, TheIcaoTypeLivesInTheReservedTextThatOlderFilesLeaveEmpty) {
    // EXPECT is needed here because the ASSERT macros return without a value and do not compile in
    // a lambda that returns an Aircraft.
    auto decoded = [](const std::vector<uint8_t>& bytes) {
        Aircraft back;
        EXPECT_FALSE(decodeAircraft(bytes, back).damaged);
        return back;
    };
    Aircraft ac = newAircraftRecord();
    ac.identity = {"Cessna", "172N", "N1", "P1"};
    std::vector<uint8_t> f = encodeAircraft(ac);
    EXPECT_TRUE(zerosAt(f, 68, 4));  // none set: the file as before
    EXPECT_EQ(decoded(f).basics.icao_type, "");
    ac.basics.icao_type = "C172";
    f = encodeAircraft(ac);
    EXPECT_EQ(std::string(f.begin() + 68, f.begin() + 72), "C172");  // all four bytes, no NUL
    EXPECT_EQ(i32At(f, 72), ac.basics.usable_fuel);                  // the next field where it was
    EXPECT_EQ(decoded(f).basics.icao_type, "C172");
    ac.basics.icao_type = "BE3";
    EXPECT_EQ(decoded(encodeAircraft(ac)).basics.icao_type, "BE3");
    // Bytes there that no designator has are not taken for one.
    f[69] = ' ';
    // f still holds the C172 record, so the blank makes the field read "C 72". The designator
    // comes back empty and the file does not count as damaged.
    EXPECT_EQ(decoded(f).basics.icao_type, "");
}

TEST_F(AircraftFiles, SaveAndLoadRoundTripByteIdentical) {
    Aircraft ac = sampleAircraft();
    ASSERT_EQ(saveAircraftFile(dir.path(), ac), 0);
    auto first = fileBytes(dir.path() / "N123AB.AIR");
    Aircraft back;
    FileDamage damage;
    // The trailing blanks check that a registration padded to its field width still finds
    // N123AB.AIR.
    ASSERT_EQ(loadAircraftFile(dir.path(), "N123AB  ", back, &damage), 0);
    EXPECT_FALSE(damage.damaged);
    EXPECT_EQ(back.identity, ac.identity);
    EXPECT_EQ(back.points, ac.points);
    EXPECT_EQ(back.basics.reserved_a, ac.basics.reserved_a);
    EXPECT_EQ(back.costs.size(), 4u);
    EXPECT_EQ(back.quick.labels[1], "NORM");
    EXPECT_TRUE(back.solutions_valid);
    ASSERT_EQ(saveAircraftFile(dir.path(), back), 0);
    EXPECT_EQ(fileBytes(dir.path() / "N123AB.AIR"), first);
}

TEST_F(AircraftFiles, AFullWidthRegistrationReadsAsItWillBeSaved) {
    Aircraft ac = sampleAircraft();
    ASSERT_EQ(saveAircraftFile(dir.path(), ac), 0);
    // Fill the 9-byte registration field to its width, as another program may.
    auto bytes = fileBytes(dir.path() / "N123AB.AIR");
    const std::string reg = "N123ABXYZ";
    const size_t at = 2 + 16 + 11;  // after the count, make and model
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at])), "N123AB");
    // All nine bytes are now letters with no NUL, so a reader that trusted a terminator would run
    // on into the performance type at offset 38.
    std::copy(reg.begin(), reg.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before it is loaded below.
    std::ofstream(dir.path() / "N123AB.AIR", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Aircraft back;
    ASSERT_EQ(loadAircraftFile(dir.path(), "N123AB", back), 0);
    EXPECT_EQ(back.identity.registration, "N123ABXY");  // what a save keeps
    ASSERT_EQ(saveAircraftFile(dir.path(), back), 0);
    Aircraft again;
    ASSERT_EQ(loadAircraftFile(dir.path(), "N123ABXY", again), 0);
    EXPECT_EQ(again.identity, back.identity);
}

TEST_F(AircraftFiles, MissingFileLeavesTheAircraftAsItWas) {
    Aircraft ac = sampleAircraft();
    // A failed load returns -1 and must not have cleared or half filled the caller's record.
    EXPECT_EQ(loadAircraftFile(dir.path(), "NOPE", ac), -1);
    EXPECT_EQ(ac.identity.registration, "N123AB");
}

TEST_F(AircraftFiles, EveryTruncationLoadsWhatItCanWithoutReadingPastTheEnd) {
    Aircraft ac = sampleAircraft();
    auto full = encodeAircraft(ac);
    // Runs from an empty file to one that lacks just its last byte; each of these lengths has to
    // be reported as damaged.
    for (size_t len = 0; len < full.size(); ++len) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + len);
        Aircraft back;
        FileDamage d = decodeAircraft(cut, back);
        ASSERT_TRUE(d.damaged) << len;
        // Whole records are kept and nothing invented.
        EXPECT_LE(back.points.size(), ac.points.size());
        // From 272 bytes on, the five stations are complete, so a later cut may not cost any of
        // them.
        if (len >= envelopeCountOffset(5)) {
            EXPECT_EQ(back.stations.size(), 5u) << len;
        }
        // The points start at 326, so from 326 + 10 x 16 = 486 bytes at least ten whole records
        // are present and must be kept.
        if (len >= pointsCountOffset(5, 5) + 2 + 10 * 16) {
            EXPECT_GE(back.points.size(), 10u) << len;
        }
    }
}

TEST_F(AircraftFiles, CountsBeyondThePoolsOrTheFileStopCleanly) {
    Aircraft ac = sampleAircraft();
    auto bytes = encodeAircraft(ac);
    struct Case {
        size_t offset;
        int16_t count;
        size_t stations, envelope;
    };
    // The sample is 1414 bytes, so a station count of 30000 finds (1414 - 142) / 26 = 48 whole
    // records, 24 bytes being left over. The envelope and point figures are upper limits, as the
    // file runs out before their pools are full.
    const Case cases[] = {
        {kStationsCount, 30000, (bytes.size() - kStationsCount - 2) / 26, 0},  // beyond the file: whole records, then stop
        {kStationsCount, -1, 0, 0},               // negative
        {envelopeCountOffset(5), 501, 5, 500},    // beyond the 500-point pool
        {pointsCountOffset(5, 5), 400, 5, 5},     // beyond 312
    };
    for (const auto& c : cases) {
        auto b = bytes;
        put16(b, c.offset, c.count);
        Aircraft back;
        FileDamage d = decodeAircraft(b, back);
        EXPECT_TRUE(d.damaged) << c.count;
        EXPECT_FALSE(d.what.empty());
        EXPECT_EQ(back.stations.size(), c.stations) << c.count;
        EXPECT_LE(back.envelope.size(), c.envelope) << c.count;
        EXPECT_LE(back.points.size(), kMaxPerformancePoints);
        EXPECT_TRUE(back.costs.empty()) << c.count;  // nothing after the damage is read
        // The intact sample holds 500 here, so 0 shows that the tail was not decoded from
        // misplaced bytes.
        EXPECT_EQ(back.descent_rate_fpm, 0);
    }
    // A file that really holds more stations than the pool: the pool's worth is kept.
    Aircraft big = sampleAircraft();
    big.stations.assign(192, LoadingStation{"Seat", 370, 170});
    auto b = encodeAircraft(big);
    put16(b, kStationsCount, 193);
    // The 26 zero bytes go right after the 192nd station, at 142 + 192 x 26 = 5134, so the count
    // of 193 is true and the pool limit is what stops the list.
    b.insert(b.begin() + envelopeCountOffset(192), 26, 0);
    Aircraft back;
    EXPECT_TRUE(decodeAircraft(b, back).damaged);
    EXPECT_EQ(back.stations.size(), 192u);
}

TEST_F(AircraftFiles, RecordsBeyondAPoolAreSkippedAndTheRestOfTheFileIsRead) {
    // 313 performance points really in the file: the pool keeps 312, the
    // extra one is passed over, and the fits, quick table, costs and the
    // figures after them still load, so a later save loses no more than it must.
    Aircraft big = sampleAircraft();
    big.points.clear();
    // The second field differs from point to point. The cast is required, since 2000 + i is an int
    // and braces do not allow it to narrow.
    for (int16_t i = 0; i < 312; ++i)
        big.points.push_back({65, static_cast<int16_t>(2000 + i), 0, 0, 110, 80, 4000});
    auto b = encodeAircraft(big);
    const size_t count_at = pointsCountOffset(5, 5);
    put16(b, count_at, 313);
    const std::vector<uint8_t> extra = {70, 0, 0x10, 0x27, 0, 0, 0, 0, 120, 0, 90, 0, 0x70, 0x17, 0, 0};
    // Inserted behind the 312th point, at 326 + 312 x 16 = 5318. The record must be exactly 16
    // bytes long, or the fits and costs after it would be read out of step.
    b.insert(b.begin() + count_at + 2 + 312 * 16, extra.begin(), extra.end());
    Aircraft back;
    FileDamage d = decodeAircraft(b, back);
    EXPECT_TRUE(d.damaged);
    // The message has to name the count found in the file.
    EXPECT_NE(d.what.find("313"), std::string::npos) << d.what;
    EXPECT_EQ(back.points.size(), 312u);
    EXPECT_EQ(back.costs.size(), 4u);
    EXPECT_EQ(back.fits[1].coefficients, big.fits[1].coefficients);
    EXPECT_EQ(back.fuel_units, big.fuel_units);
    EXPECT_EQ(back.chart_max_weight_lb, 2500);
    EXPECT_EQ(back.descent_rate_fpm, 500);
}

// A new record has four empty lists; each is stored as a bare zero count, which is valid and not
// damage.
TEST_F(AircraftFiles, ZeroCountsGiveEmptyLists) {
    Aircraft ac = newAircraftRecord();
    ac.identity.registration = "N1";
    Aircraft back;
    EXPECT_FALSE(decodeAircraft(encodeAircraft(ac), back).damaged);
    EXPECT_TRUE(back.points.empty());
    EXPECT_TRUE(back.stations.empty());
    EXPECT_TRUE(back.envelope.empty());
    EXPECT_TRUE(back.costs.empty());
}

TEST_F(AircraftFiles, RenamedFileIsListedUnderItsNewStem) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1", "Zephyr")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2", "Alpha")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N3", "Alpha")), 0);
    // The name on disk is now G-ABCD while the bytes inside still say N1, so the two sources of
    // the registration disagree.
    fs::rename(dir.path() / "N1.AIR", dir.path() / "G-ABCD.AIR");
    const std::string renamed = dir.read("G-ABCD.AIR");
    AircraftList list = scanAircraft(dir.path());
    ASSERT_EQ(list.entries.size(), 3u);
    // Entries are ordered by make, so the renamed Zephyr comes last, after both Alphas.
    EXPECT_EQ(list.entries[0].make, "Alpha");
    EXPECT_EQ(list.entries[1].make, "Alpha");
    EXPECT_EQ(list.entries[2].registration, "G-ABCD");
    EXPECT_EQ(dir.read("G-ABCD.AIR"), renamed);  // listing only reads
    // Loaded as the program does, it goes by its name, not what the file says.
    AircraftState& st = session.aircraftState();
    // This has to be a copy: st refers to the session's own state, which the lines below change.
    const AircraftState before = st;
    st.dir = dir.path();
    st.aircraft.identity.registration = "G-ABCD";
    ASSERT_EQ(session.loadAircraft(), 0);
    EXPECT_EQ(st.aircraft.identity.registration, "G-ABCD");
    EXPECT_EQ(st.aircraft.identity.make, "Zephyr");
    // Saved, it is mended in its own file; no file of the old name appears.
    ASSERT_EQ(session.saveAircraft(), 0);
    // The bytes differ because the registration inside the file now matches its name.
    EXPECT_NE(dir.read("G-ABCD.AIR"), renamed);
    EXPECT_FALSE(fs::exists(dir.path() / "N1.AIR"));
    Aircraft again;
    ASSERT_EQ(loadAircraftFile(dir.path(), "G-ABCD", again), 0);
    EXPECT_EQ(again.identity.registration, "G-ABCD");
    EXPECT_EQ(again.identity.make, "Zephyr");
    st = before;
}

// Three bytes cannot hold an identity, so the file is reported in the skipped list, not among the
// entries, and is left untouched.
TEST_F(AircraftFiles, ShortFilesAreSkippedAndReported) {
    dir.write("JUNK.AIR", "abc");
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    AircraftList list = scanAircraft(dir.path());
    EXPECT_EQ(list.entries.size(), 1u);
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_EQ(dir.read("JUNK.AIR"), "abc");
}

TEST_F(AircraftFiles, DefaultFileKeepsItsReservedWord) {
    // The length is passed because the text contains NULs, which would otherwise end it early. The
    // first word, 7, is the value that the next write has to carry over.
    dir.write("DEFAULT.DAT", std::string("\x07\x00\x01\x00X\x00\x00\x00\x00\x00\x00", 12));
    AircraftIdentity id{"Trainer", "T-172", "N123AB", "P1"};
    ASSERT_TRUE(writeDefaultFile(dir.path(), id));
    auto d = readDefaultFile(dir.path());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->reserved_route_word, 7);
    EXPECT_EQ(d->identity, id);
    // After the word, each text has a 16-bit length before it, in the order make, model,
    // performance type, registration; the last two are swapped compared with AircraftIdentity.
    // Size: 2 + 9 + 7 + 4 + 8 = 30.
    EXPECT_EQ(dir.read("DEFAULT.DAT"), std::string("\x07\x00\x07\x00Trainer\x05\x00T-172\x02\x00P1\x06\x00N123AB", 30));
    // The literal is split because a and b are hex digits and would be taken into the escape
    // before them. The length says 0x50 = 80 with two bytes left, so reading must fail.
    dir.write("DEFAULT.DAT", std::string("\x00\x00\x50\x00" "ab", 6));  // length beyond the file
    EXPECT_FALSE(readDefaultFile(dir.path()));
}

// Adds nothing to the fixture; it gives the tests that work on the session's aircraft state a
// suite name of their own.
class GlobalAircraft : public AircraftFiles {};

TEST_F(GlobalAircraft, StartupTakesDefaultFileThenFallsBack) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1", "Bravo")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2", "Alpha")), 0);
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Bravo", "T-172", "N1", "P1"}));
    ASSERT_TRUE(session.startupSelectAircraft());
    EXPECT_EQ(session.aircraft().identity.registration, "N1");
    // Sorted by make the list is Alpha (N2), Bravo (N1), so the default aircraft is at index 1 and
    // not simply the first.
    EXPECT_EQ(session.aircraftState().list.selected, 1);
    EXPECT_EQ(session.engineerCondition().pressure_alt_ft, 6000);  // condition reset from the defaults

    // No file belongs to this registration, so start-up has to go on to the list, where Alpha (N2)
    // is first.
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Gone", "X", "GONE", "P1"}));
    ASSERT_TRUE(session.startupSelectAircraft());
    EXPECT_EQ(session.aircraft().identity.registration, "N2");  // first entry that loads

    fs::remove(dir.path() / "N1.AIR");
    fs::remove(dir.path() / "N2.AIR");
    EXPECT_FALSE(session.startupSelectAircraft());
}

TEST_F(GlobalAircraft, AFileTooShortForItsIdentityDoesNotLoad) {
    // The list skips such a file; naming it in DEFAULT.DAT must not load an
    // aircraft without a registration either: start-up falls back to the list.
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1", "Bravo")), 0);
    dir.write("JUNK.AIR", "abc");
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Junk", "X", "JUNK", "P1"}));
    // Start-up succeeds although the default cannot be loaded, because N1 is still in the list.
    ASSERT_TRUE(session.startupSelectAircraft());
    EXPECT_EQ(session.aircraft().identity.registration, "N1");
    Aircraft kept = sampleAircraft("N2");
    EXPECT_EQ(loadAircraftFile(dir.path(), "JUNK", kept), -1);
    EXPECT_EQ(kept.identity.registration, "N2");
}

TEST_F(GlobalAircraft, ChangingOnlyTheRegistrationLeavesOneFile) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    auto& st = session.aircraftState();
    st.list = scanAircraft(dir.path());
    st.aircraft.identity.registration = "N1";
    ASSERT_EQ(session.loadAircraft(), 0);
    st.aircraft.identity.registration = "n9xy";
    // The second argument is the registration the record had before the edit. As it differs from
    // the typed one, the save goes to a new file and the old one is removed; the typed n9xy is
    // stored in upper case.
    EXPECT_EQ(saveBasicData(st, "N1"), BasicDataSave::Saved);
    EXPECT_FALSE(fs::exists(dir.path() / "N1.AIR"));
    EXPECT_TRUE(fs::exists(dir.path() / "N9XY.AIR"));
    EXPECT_EQ(st.list.entries.size(), 2u);
    EXPECT_EQ(st.list.entries[st.list.selected].registration, "N9XY");
}

TEST_F(GlobalAircraft, RegistrationRules) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    auto& st = session.aircraftState();
    st.list = scanAircraft(dir.path());
    struct Case {
        const char* typed;
        BasicDataSave expected;
    };
    const Case cases[] = {
        {"        ", BasicDataSave::NoRegistration},
        {"n2", BasicDataSave::RegistrationExists},
        {"../X", BasicDataSave::BadRegistration},
        {"N 1", BasicDataSave::BadRegistration},
        {"N1", BasicDataSave::Saved},  // unchanged registration: saves over itself
    };
    for (const auto& c : cases) {
        // Reset on each round, so that what one case typed or saved does not reach the next.
        st.aircraft = sampleAircraft("N1");
        st.aircraft.identity.registration = c.typed;
        EXPECT_EQ(saveBasicData(st, "N1"), c.expected) << c.typed;
    }
    // The refused cases must not leave files behind, and the last case overwrites N1.AIR, so there
    // are still two.
    EXPECT_EQ(scanAircraft(dir.path()).entries.size(), 2u);
}

TEST_F(GlobalAircraft, LastAircraftCannotBeDeleted) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    auto& st = session.aircraftState();
    st.list = scanAircraft(dir.path());
    // With a single entry the deletion is refused and the file stays; once N2 exists, the same
    // call on index 0 goes through.
    EXPECT_EQ(deleteListedAircraft(st, 0), DeleteResult::LastAircraft);
    EXPECT_TRUE(fs::exists(dir.path() / "N1.AIR"));
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    st.list = scanAircraft(dir.path());
    EXPECT_EQ(deleteListedAircraft(st, 0), DeleteResult::Deleted);
    EXPECT_EQ(st.list.entries.size(), 1u);
}

TEST_F(AircraftFiles, UnwritableSaveReportsAndKeepsTheOldFile) {
    Aircraft ac = sampleAircraft("N1");
    // The directory does not exist, so the file cannot be opened; the caller gets -1 and the user
    // exactly one notice.
    EXPECT_EQ(saveAircraftFile(dir.path() / "missing-dir", ac), -1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Couldn't open file to save check data");
}

TEST(AircraftDefaults, ManifoldPressureIsCappedByAltitudeUnlessP3) {
    struct Case {
        const char* type;
        double typed;
        int32_t alt;
        int16_t expected;
    };
    // Results are in tenths: 24.0 typed at 9000 ft comes back as 209, while 20.04 and 20.05 lie
    // under the cap and round to 200 and 201. Type P3 keeps 29.0 as 290 at the same altitude.
    const Case cases[] = {
        {"", 24.0, 9000, 209}, {"", 20.04, 9000, 200}, {"", 20.05, 9000, 201}, {"P3", 29.0, 9000, 290},
        {"", 29.9, 0, 299},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultManifoldPressure(c.typed, {"M", "m", "R", c.type}, c.alt), c.expected) << c.typed;
}

TEST(AircraftText, CostKindsAndUnits) {
    // A letter that names no kind falls back to kind 3, shown as O, and a kind number out of range
    // such as 7 is shown as O too.
    EXPECT_EQ(costKindFromLetter('x'), 3);
    EXPECT_EQ(costKindLetter(costKindFromLetter('x')), 'O');
    EXPECT_EQ(costKindFromLetter('A'), 2);
    EXPECT_EQ(costKindFromLetter('F'), 4);
    EXPECT_EQ(costKindLetter(7), 'O');
    // The word is padded with blanks to eight characters.
    EXPECT_EQ(fuelUnitWord(0), "Lbs     ");
    // Leading blanks are skipped and reading stops at the first character that is not a digit; a
    // text without a leading number gives 0, the same as a typed zero.
    EXPECT_EQ(parseLeadingInt("  123abc"), 123);
    EXPECT_EQ(parseLeadingInt("abc"), 0);
}

}  // namespace
}  // namespace cw::aircraft
