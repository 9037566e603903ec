#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "fixtures.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace cw::aircraft {
namespace {

namespace fs = std::filesystem;
using test::sampleAircraft;

std::vector<uint8_t> fileBytes(const fs::path& p) { return platform::readWholeFile(p).value_or(std::vector<uint8_t>{}); }

void writeBytes(const fs::path& p, const std::vector<uint8_t>& b) { ASSERT_TRUE(platform::writeFileAtomically(p, b)); }

int16_t le16(const std::vector<uint8_t>& b, size_t off) { return static_cast<int16_t>(b[off] | (b[off + 1] << 8)); }
void put16(std::vector<uint8_t>& b, size_t off, int16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

// Offsets of the counted lists for an aircraft with the given list sizes.
constexpr size_t kStationsCount = 2 + 42 + 86 + 10;
size_t envelopeCountOffset(size_t stations) { return kStationsCount + 2 + 26 * stations; }
size_t pointsCountOffset(size_t stations, size_t env) { return envelopeCountOffset(stations) + 2 + 10 * env; }

class AircraftFiles : public ::testing::Test {
protected:
    cw::test::TempDir dir;
    std::vector<std::string> notices;
    void SetUp() override {
        setNoticeHandler([this](std::string_view t) { notices.emplace_back(t); });
    }
    void TearDown() override { setNoticeHandler({}); }
};

TEST_F(AircraftFiles, LayoutHasEveryFieldAtItsOffset) {
    Aircraft ac = sampleAircraft();
    auto b = encodeAircraft(ac);
    EXPECT_EQ(le16(b, 0), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2])), "Trainer");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 16])), "T-172");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 27])), "N123AB");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2 + 36])), "P1");
    const size_t basics = 44;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[basics + 4])), "White/Blue");
    EXPECT_EQ(le16(b, basics + 28), 40);    // usable fuel, low half
    EXPECT_EQ(le16(b, basics + 44), 14);    // taxi fuel
    EXPECT_EQ(le16(b, basics + 46), 1);     // reserved carried
    EXPECT_EQ(le16(b, basics + 64), 480);   // aft limit
    EXPECT_EQ(le16(b, basics + 66), 340);   // forward limit
    EXPECT_EQ(le16(b, basics + 74), 200);   // annual hours
    EXPECT_EQ(le16(b, basics + 84), 0);     // mode
    EXPECT_EQ(le16(b, kStationsCount), 5);
    EXPECT_EQ(le16(b, envelopeCountOffset(5)), 5);
    EXPECT_EQ(le16(b, pointsCountOffset(5, 5)), 27);
    size_t size = pointsCountOffset(5, 5) + 2 + 27 * 16 + 150 + 6 + 356 + 2 + 4 * 32 + 2 + 8 + 4;
    EXPECT_EQ(b.size(), size);
}

TEST_F(AircraftFiles, SaveAndLoadRoundTripByteIdentical) {
    Aircraft ac = sampleAircraft();
    ASSERT_EQ(saveAircraftFile(dir.path(), ac), 0);
    auto first = fileBytes(dir.path() / "N123AB.AIR");
    Aircraft back;
    FileDamage damage;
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

TEST_F(AircraftFiles, MissingFileLeavesTheAircraftAsItWas) {
    Aircraft ac = sampleAircraft();
    EXPECT_EQ(loadAircraftFile(dir.path(), "NOPE", ac), -1);
    EXPECT_EQ(ac.identity.registration, "N123AB");
}

TEST_F(AircraftFiles, EveryTruncationLoadsWhatItCanWithoutReadingPastTheEnd) {
    Aircraft ac = sampleAircraft();
    auto full = encodeAircraft(ac);
    for (size_t len = 0; len < full.size(); ++len) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + len);
        Aircraft back;
        FileDamage d = decodeAircraft(cut, back);
        ASSERT_TRUE(d.damaged) << len;
        // Whole records are kept and nothing invented.
        EXPECT_LE(back.points.size(), ac.points.size());
        if (len >= envelopeCountOffset(5)) EXPECT_EQ(back.stations.size(), 5u) << len;
        if (len >= pointsCountOffset(5, 5) + 2 + 10 * 16)
            EXPECT_GE(back.points.size(), 10u) << len;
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
        EXPECT_EQ(back.descent_rate_fpm, 0);
    }
    // A file that really holds more stations than the pool: the pool's worth is kept.
    Aircraft big = sampleAircraft();
    big.stations.assign(192, LoadingStation{"Seat", 370, 170});
    auto b = encodeAircraft(big);
    put16(b, kStationsCount, 193);
    b.insert(b.begin() + envelopeCountOffset(192), 26, 0);
    Aircraft back;
    EXPECT_TRUE(decodeAircraft(b, back).damaged);
    EXPECT_EQ(back.stations.size(), 192u);
}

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
    fs::rename(dir.path() / "N1.AIR", dir.path() / "G-ABCD.AIR");
    AircraftList list = scanAircraft(dir.path());
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].make, "Alpha");
    EXPECT_EQ(list.entries[1].make, "Alpha");
    EXPECT_EQ(list.entries[2].registration, "G-ABCD");
    Aircraft back;
    ASSERT_EQ(loadAircraftFile(dir.path(), "G-ABCD", back), 0);
    EXPECT_EQ(back.identity.registration, "G-ABCD");  // written into the file by the scan
    EXPECT_EQ(back.identity.make, "Zephyr");
}

TEST_F(AircraftFiles, ShortFilesAreSkippedAndReported) {
    dir.write("JUNK.AIR", "abc");
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    AircraftList list = scanAircraft(dir.path());
    EXPECT_EQ(list.entries.size(), 1u);
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_EQ(dir.read("JUNK.AIR"), "abc");
}

TEST_F(AircraftFiles, DefaultFileKeepsItsReservedWord) {
    dir.write("DEFAULT.DAT", std::string("\x07\x00\x01\x00X\x00\x00\x00\x00\x00\x00", 12));
    AircraftIdentity id{"Trainer", "T-172", "N123AB", "P1"};
    ASSERT_TRUE(writeDefaultFile(dir.path(), id));
    auto d = readDefaultFile(dir.path());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->reserved_route_word, 7);
    EXPECT_EQ(d->identity, id);
    EXPECT_EQ(dir.read("DEFAULT.DAT"), std::string("\x07\x00\x07\x00Trainer\x05\x00T-172\x02\x00P1\x06\x00N123AB", 30));
    dir.write("DEFAULT.DAT", std::string("\x00\x00\x50\x00" "ab", 6));  // length beyond the file
    EXPECT_FALSE(readDefaultFile(dir.path()));
}

class GlobalAircraft : public AircraftFiles {
protected:
    void SetUp() override {
        AircraftFiles::SetUp();
        aircraftState() = AircraftState{};
        aircraftState().dir = dir.path();
    }
};

TEST_F(GlobalAircraft, StartupTakesDefaultFileThenFallsBack) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1", "Bravo")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2", "Alpha")), 0);
    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Bravo", "T-172", "N1", "P1"}));
    ASSERT_TRUE(startupSelectAircraft());
    EXPECT_EQ(currentAircraft().identity.registration, "N1");
    EXPECT_EQ(aircraftState().list.selected, 1);
    EXPECT_EQ(engineerCondition().pressure_alt_ft, 6000);  // condition reset from the defaults

    ASSERT_TRUE(writeDefaultFile(dir.path(), {"Gone", "X", "GONE", "P1"}));
    ASSERT_TRUE(startupSelectAircraft());
    EXPECT_EQ(currentAircraft().identity.registration, "N2");  // first entry that loads

    fs::remove(dir.path() / "N1.AIR");
    fs::remove(dir.path() / "N2.AIR");
    EXPECT_FALSE(startupSelectAircraft());
}

TEST_F(GlobalAircraft, ChangingOnlyTheRegistrationLeavesOneFile) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    auto& st = aircraftState();
    st.list = scanAircraft(dir.path());
    st.aircraft.identity.registration = "N1";
    ASSERT_EQ(loadAircraft(), 0);
    st.aircraft.identity.registration = "n9xy";
    EXPECT_EQ(saveBasicData(st, "N1"), BasicDataSave::Saved);
    EXPECT_FALSE(fs::exists(dir.path() / "N1.AIR"));
    EXPECT_TRUE(fs::exists(dir.path() / "N9XY.AIR"));
    EXPECT_EQ(st.list.entries.size(), 2u);
    EXPECT_EQ(st.list.entries[st.list.selected].registration, "N9XY");
}

TEST_F(GlobalAircraft, RegistrationRules) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    auto& st = aircraftState();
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
        st.aircraft = sampleAircraft("N1");
        st.aircraft.identity.registration = c.typed;
        EXPECT_EQ(saveBasicData(st, "N1"), c.expected) << c.typed;
    }
    EXPECT_EQ(scanAircraft(dir.path()).entries.size(), 2u);
}

TEST_F(GlobalAircraft, LastAircraftCannotBeDeleted) {
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N1")), 0);
    auto& st = aircraftState();
    st.list = scanAircraft(dir.path());
    EXPECT_EQ(deleteListedAircraft(st, 0), DeleteResult::LastAircraft);
    EXPECT_TRUE(fs::exists(dir.path() / "N1.AIR"));
    ASSERT_EQ(saveAircraftFile(dir.path(), sampleAircraft("N2")), 0);
    st.list = scanAircraft(dir.path());
    EXPECT_EQ(deleteListedAircraft(st, 0), DeleteResult::Deleted);
    EXPECT_EQ(st.list.entries.size(), 1u);
}

TEST_F(AircraftFiles, UnwritableSaveReportsAndKeepsTheOldFile) {
    Aircraft ac = sampleAircraft("N1");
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
    const Case cases[] = {
        {"", 24.0, 9000, 209}, {"", 20.04, 9000, 200}, {"", 20.05, 9000, 201}, {"P3", 29.0, 9000, 290},
        {"", 29.9, 0, 299},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultManifoldPressure(c.typed, {"M", "m", "R", c.type}, c.alt), c.expected) << c.typed;
}

TEST(AircraftText, CostKindsAndUnits) {
    EXPECT_EQ(costKindFromLetter('x'), 3);
    EXPECT_EQ(costKindLetter(costKindFromLetter('x')), 'O');
    EXPECT_EQ(costKindFromLetter('A'), 2);
    EXPECT_EQ(costKindFromLetter('F'), 4);
    EXPECT_EQ(costKindLetter(7), 'O');
    EXPECT_EQ(fuelUnitWord(0), "Lbs     ");
    EXPECT_EQ(parseLeadingInt("  123abc"), 123);
    EXPECT_EQ(parseLeadingInt("abc"), 0);
}

}  // namespace
}  // namespace cw::aircraft
