// The hand-over files: DUAT.DAT field by field and byte for byte, its
// defaults and its owner-only permissions; the session file TEMP.DAT, its
// classic layout, and why an old or damaged one is refused; TEMP1.DAT.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "reports/duat.h"
#include "reports/session.h"
#include "temp_dir.h"
#include "ui/window.h"

namespace fs = std::filesystem;
using namespace cw::reports;

namespace {

// A file that cannot be examined gives 0, which no expected mode equals, so a missing file fails
// the comparison with 0600. The mask drops the file type bits and keeps the nine permission bits.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Fields read straight out of a file image, apart from the program's reader.
int16_t i16At(const std::string& f, size_t at) {
    // The low byte comes first. Each byte passes through uint8_t because a plain char may be
    // signed, and a byte such as 0xFE would then spread its sign over the other half. Bytes FE FF
    // give 0xFFFE, which is -2. A file too short makes at() throw instead of reading past the end.
    return static_cast<int16_t>(static_cast<uint8_t>(f.at(at)) | static_cast<uint8_t>(f.at(at + 1)) << 8);
}
float f32At(const std::string& f, size_t at) {
    uint32_t u = 0;
    // Runs from byte 3 down to byte 0, so the last byte stored ends up highest: 00 40 07 43
    // becomes 0x43074000, which is 135.25.
    for (size_t i = 4; i-- > 0;) u = (u << 8) | static_cast<uint8_t>(f.at(at + i));
    float v;
    // Copying the bits keeps the float's exact pattern; a cast would convert the number instead.
    std::memcpy(&v, &u, sizeof v);
    return v;
}

DuatSetup filledSetup() {
    DuatSetup s;
    // "AC0987654" and "1430" fill their blocks of 10 and 5 bytes up to the terminator, while the
    // others leave spare bytes behind it. Blanks inside the password and the phone number must
    // survive too.
    s.texts = {"Amelia", "M", "Earhart-Putnam", "123456789", "pass word!12", "AC0987654", "1430", "1-555-0199 ext 12"};
    s.options = {2, 3, 1, 3, 0};
    return s;
}

}  // namespace

TEST(DuatFile, EveryFieldAtItsOffsetAndBackByteForByte) {
    cw::test::TempDir dir;
    const DuatSetup s = filledSetup();
    ASSERT_TRUE(writeDuatSetup(s, dir.path()));
    const std::string file = dir.read("DUAT.DAT");
    // Eight text blocks of 25, 5, 35, 12, 15, 10, 5 and 20 bytes make 127; five 16-bit options add
    // 10.
    ASSERT_EQ(file.size(), 137u);
    struct Field {
        size_t offset;
        std::string text;
    } fields[] = {{0, "Amelia"},      {25, "M"},         {30, "Earhart-Putnam"}, {65, "123456789"},
                  {77, "pass word!12"}, {92, "AC0987654"}, {102, "1430"},          {107, "1-555-0199 ext 12"}};
    for (const auto& f : fields) {
        EXPECT_EQ(file.substr(f.offset, f.text.size()), f.text) << f.offset;
        EXPECT_EQ(file[f.offset + f.text.size()], '\0') << f.offset;
    }
    // The bytes after each terminator are zeros.
    EXPECT_EQ(file.substr(6, 19), std::string(19, '\0'));
    const int16_t words[] = {2, 3, 1, 3, 0};  // speed, port, mode, time zone, plain language
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i16At(file, 127 + 2 * i), words[i]) << i;

    EXPECT_EQ(readDuatSetup(dir.path()), s);
    // Equal structures do not prove equal bytes, since padding is lost in reading. Writing the
    // result again shows that the padding is restored as well.
    ASSERT_TRUE(writeDuatSetup(readDuatSetup(dir.path()), dir.path()));
    EXPECT_EQ(dir.read("DUAT.DAT"), file);
}

TEST(DuatFile, AFileWrittenElsewhereReadsAndWritesBackTheSame) {
    cw::test::TempDir dir;
    // Every block filled to its last character, as another program may.
    std::string file;
    for (size_t n : kDuatTextBytes) file += std::string(n - 1, 'x') + '\0';
    // The length is given because the literal contains zeros: without it the string would end
    // after the first byte. The words are 1, 2, 1, 2, 0, low byte first.
    file += std::string("\x01\x00\x02\x00\x01\x00\x02\x00\x00\x00", 10);
    ASSERT_EQ(file.size(), 137u);
    dir.write("DUAT.DAT", file);
    ASSERT_TRUE(writeDuatSetup(readDuatSetup(dir.path()), dir.path()));
    EXPECT_EQ(dir.read("DUAT.DAT"), file);
}

TEST(DuatFile, DefaultsWhenMissingKeepTheOptionsOfThisRun) {
    cw::test::TempDir dir;
    // These options are shared by the whole process, so the test sets them first, or its result
    // would depend on the tests run before it.
    duatOptions() = {0, 0, 0, 0, 1};
    DuatSetup d = readDuatSetup(dir.path());
    const std::array<std::string, 8> blanks = {std::string(20, ' '), " ", std::string(30, ' '), std::string(9, ' '),
                                               std::string(12, ' '), std::string(9, ' '), "    ",
                                               std::string(kDefaultDuatPhone)};
    EXPECT_EQ(d.texts, blanks);
    EXPECT_EQ(d.options, (std::array<int16_t, 5>{0, 0, 0, 0, 1}));

    // Chosen in this run, then the file goes: the choices stay.
    ASSERT_TRUE(writeDuatSetup(filledSetup(), dir.path()));
    fs::remove(dir.path() / "DUAT.DAT");
    d = readDuatSetup(dir.path());
    // Nothing was read between the write and the removal, so it is the write that stored the
    // options for this run. The texts are not kept in the same way and fall back to blanks.
    EXPECT_EQ(d.options, filledSetup().options);
    EXPECT_EQ(d.texts[kFirstName], std::string(20, ' '));
    // Puts the shared options back, as the write above left those of filledSetup() in them.
    duatOptions() = {0, 0, 0, 0, 1};
}

TEST(DuatFile, AShortFileKeepsWhatItHolds) {
    cw::test::TempDir dir;
    duatOptions() = {0, 0, 0, 0, 1};
    // The file is 32 bytes long: a full first block of 25, a full second one of 5, then 2 of the
    // 35 bytes of the last name. The explicit lengths keep the zeros inside the literals.
    dir.write("DUAT.DAT", std::string("Jo\0", 3) + std::string(22, '\0') + std::string("K\0\0\0\0", 5) + "Sm");
    DuatSetup d = readDuatSetup(dir.path());
    EXPECT_EQ(d.texts[kFirstName], "Jo");
    EXPECT_EQ(d.texts[kMiddleInitial], "K");
    EXPECT_EQ(d.texts[kLastName], std::string(30, ' '));  // the block is cut short: default
    // The options would start at byte 127, far past the end, so the value comes from
    // duatOptions().
    EXPECT_EQ(d.options[kPlainLanguage], 1);
}

TEST(DuatFile, OnlyItsOwnerCanReadIt) {
    cw::test::TempDir dir;
    // An older file and a left-over temporary one, both readable by all.
    dir.write("DUAT.DAT", std::string(137, '\0'));
    fs::permissions(dir.path() / "DUAT.DAT", fs::perms(0644));
    // The name carries the process id, so the left-over file matches only a writer running in this
    // same process.
    const std::string tmp = "DUAT.DAT.tmp-" + std::to_string(getpid());
    dir.write(tmp, "old");
    fs::permissions(dir.path() / tmp, fs::perms(0666));
    ASSERT_TRUE(writeDuatSetup(filledSetup(), dir.path()));
    // Both files were open to others beforehand, so 0600 can come neither from the old file nor
    // from the left-over one.
    EXPECT_EQ(modeOf(dir.path() / "DUAT.DAT"), 0600u);
    EXPECT_FALSE(fs::exists(dir.path() / tmp));
}

namespace {

Session sampleSession() {
    Session s;
    s.identity = {"Mooney", "M20J", "N201MJ", "P3"};
    s.user_name = "Jane Doe";
    // Quarters and halves are exact in binary, so the edges survive the round trip without
    // rounding. Bottom is less than top, a rule the decoder checks; left is greater than right,
    // and that is accepted.
    s.bottom = 135.25f;
    s.left = 303.5f;
    s.right = 297.75f;
    s.top = 138.5f;
    s.reserved_word = 7;
    for (const char* id : {"KSEA", "BTG", "KPDX"}) {
        cw::route::RouteWaypoint wp;
        wp.ident = id;
        // The size is taken before the push, so the three codes are 137000, 137500 and 138000.
        // Slots with different contents would show a mix-up in their order.
        wp.lat_code = 137000 + static_cast<int>(s.waypoints.size()) * 500;
        wp.lon_code = 302300;
        wp.kind = s.waypoints.empty() || std::string(id) == "KPDX" ? cw::route::kAirport : cw::route::kVor;
        wp.altitude_ft = 6500;
        wp.winds.speed_kt[1] = 14;
        wp.winds.direction_deg[1] = 270;
        wp.name = std::string(id) + " name";
        s.waypoints.push_back(wp);
    }
    s.layer_colours[0] = 3;
    // Index 28 is the last of the colour words, and a negative value shows that the sign is kept.
    s.layer_colours[28] = -2;
    s.display_profile[5] = 1;
    s.adapter = 0x31;
    s.caution_shown = 1;
    s.route_file = "TRIP.RTE";
    s.winds_file = "CUSTOM.ASC";
    s.loading = {{"Pilot", 370, 190}, {"Fuel", 480, 300}};
    return s;
}

// Puts a fresh checksum on a changed file, so that only the change shows.
void reseal(std::vector<uint8_t>& b) {
    // The checksum covers everything but the last four bytes, which hold it, low byte first. The
    // buffer must have at least four bytes, or the subtraction wraps around.
    const uint32_t crc = static_cast<uint32_t>(::crc32(0L, b.data(), static_cast<uInt>(b.size() - 4)));
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void putI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

}  // namespace

TEST(SessionFile, TheClassicLayoutComesFirst) {
    const Session s = sampleSession();
    const std::vector<uint8_t> b = encodeSession(s);
    const std::string f(b.begin(), b.end());
    EXPECT_EQ(f.substr(0, 6), "Mooney");
    EXPECT_EQ(f.substr(27, 6), "N201MJ");  // the registration in the 42-byte identity
    EXPECT_EQ(f.substr(42, 9), std::string("Jane Doe\0", 9));
    EXPECT_FLOAT_EQ(f32At(f, 67), 135.25f);  // bottom, left, right, top
    EXPECT_FLOAT_EQ(f32At(f, 71), 303.5f);
    EXPECT_FLOAT_EQ(f32At(f, 75), 297.75f);
    EXPECT_FLOAT_EQ(f32At(f, 79), 138.5f);
    EXPECT_EQ(i16At(f, 83), 7);
    EXPECT_EQ(f.substr(85, 4), "KSEA");
    EXPECT_EQ(f.substr(85 + 2 * 222, 4), "KPDX");
    // The layout has 50 slots of 222 bytes whatever the route's length. With three in use, 47 stay
    // zero, and the count follows at 85 + 50 * 222 = 11185.
    EXPECT_EQ(f.substr(85 + 3 * 222, 47 * 222), std::string(47 * 222, '\0'));  // unused slots
    EXPECT_EQ(i16At(f, 11185), 3);
    EXPECT_EQ(i16At(f, 11187), 3);
    // Words take two bytes, so colour 28 lies 56 bytes into its table, just as profile entry 5
    // lies 10 bytes into the next.
    EXPECT_EQ(i16At(f, 11187 + 56), -2);
    EXPECT_EQ(i16At(f, 11245 + 10), 1);
    EXPECT_EQ(i16At(f, 11303), 0x31);
    EXPECT_EQ(i16At(f, 11305), 1);
    EXPECT_EQ(f.substr(11307, 6), "CWSESS");
}

TEST(SessionFile, ComesBackAsItWasWritten) {
    cw::test::TempDir dir;
    const Session s = sampleSession();
    ASSERT_TRUE(writeSession(s, dir.path()));
    EXPECT_EQ(modeOf(dir.path() / "TEMP.DAT"), 0600u);
    Session back;
    ASSERT_EQ(readSession(back, dir.path()), SessionRead::Read);
    EXPECT_EQ(back, s);
    // Fifty waypoints fill every slot; an empty route none.
    Session full = s, empty = s;
    full.waypoints.assign(50, s.waypoints[1]);
    empty.waypoints.clear();
    empty.loading.clear();
    // The same `back` receives both sessions, the full one first: decoding the empty route must
    // clear the fifty waypoints left there.
    for (const Session& c : {full, empty}) {
        ASSERT_EQ(decodeSession(encodeSession(c), back), SessionRead::Read);
        EXPECT_EQ(back, c);
    }
}

TEST(SessionFile, AnOldOrDamagedFileIsRefusedWhole) {
    cw::test::TempDir dir;
    const std::vector<uint8_t> good = encodeSession(sampleSession());
    const size_t ext = kClassicSessionBytes;
    // Builds a variant of the good file. Unsealed, its checksum no longer fits; sealed, the
    // checksum is right, so a refusal must come from the check of the value itself, such as a
    // count of 51 or a bottom edge above the top.
    auto changed = [&](auto&& change, bool sealed) {
        std::vector<uint8_t> b = good;
        change(b);
        if (sealed) reseal(b);
        return b;
    };
    // Old stands for a file without the expected marker or version, even an empty one; Damaged for
    // one that has both but fails a later check. The long text shows that size alone does not make
    // a file current. The overlong name's length bytes FF 0F, low byte first, claim 4095
    // characters.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        SessionRead expected;
    } cases[] = {
        {"empty", {}, SessionRead::Old},
        {"the classic layout alone", std::vector<uint8_t>(good.begin(), good.begin() + ext), SessionRead::Old},
        {"another version", changed([&](auto& b) { b[ext + 6] = 9; }, true), SessionRead::Old},
        {"text", bytesOf(std::string(20000, 'x')), SessionRead::Old},
        {"a waypoint byte changed", changed([](auto& b) { b[85 + 40] ^= 0x10; }, false), SessionRead::Damaged},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 9), SessionRead::Damaged},
        {"bytes added", changed([](auto& b) { b.push_back(0); }, false), SessionRead::Damaged},
        {"a count past 50", changed([](auto& b) { putI16(b, 11185, 51); }, true), SessionRead::Damaged},
        {"a negative count", changed([](auto& b) { putI16(b, 11185, -1); }, true), SessionRead::Damaged},
        {"the chart upside down", changed([](auto& b) { std::swap_ranges(b.begin() + 67, b.begin() + 71, b.begin() + 79); }, true),
         SessionRead::Damaged},
        {"a file name longer than the file",
         changed([&](auto& b) { b[ext + 8] = 0xFF; b[ext + 9] = 0x0F; }, true), SessionRead::Damaged},
    };
    for (const auto& c : cases) {
        Session out = sampleSession();
        // Most cases derive from the same sample, so without a different name a partly filled
        // result could pass for an unchanged one.
        out.user_name = "untouched";
        const Session before = out;
        EXPECT_EQ(decodeSession(c.bytes, out), c.expected) << c.what;
        EXPECT_EQ(out, before) << c.what;
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // readSession opens it. Opening it also cuts off the previous case's contents.
        std::ofstream(dir.path() / "TEMP.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(readSession(out, dir.path()), c.expected) << c.what;
    }
    fs::remove(dir.path() / "TEMP.DAT");
    Session out;
    EXPECT_EQ(readSession(out, dir.path()), SessionRead::Missing);
    EXPECT_NE(sessionRefusedText(SessionRead::Old).find("older version"), std::string::npos);
    EXPECT_NE(sessionRefusedText(SessionRead::Damaged).find("damaged"), std::string::npos);
}

TEST(EditName, TheNameAndItsTerminatorOnly) {
    cw::test::TempDir dir;
    ASSERT_TRUE(writeEditName("C:NOTES.LOG", dir.path()));
    EXPECT_EQ(dir.read("TEMP1.DAT"), std::string("C:NOTES.LOG\0", 12));
    EXPECT_EQ(modeOf(dir.path() / "TEMP1.DAT"), 0600u);
    // ".LOG" is added only to a name without a dot. A final dot counts as one, so "C:README."
    // stays as it is.
    struct Case {
        const char* picked;
        const char* name;
    } cases[] = {{"C:NOTES", "C:NOTES.LOG"}, {"C:NOTES.TXT", "C:NOTES.TXT"}, {"A:BRIEF.SES", "A:BRIEF.SES"},
                 {"C:TRIP.2024.LOG", "C:TRIP.2024.LOG"}, {"C:README.", "C:README."}};
    for (const auto& c : cases) EXPECT_EQ(editFileName(c.picked), c.name) << c.picked;
}

TEST(HandOverFiles, AFailedWriteSaysWhichFileWasNotWritten) {
    cw::test::TempDir dir;
    const fs::path nowhere = dir.path() / "missing";
    struct Case {
        cw::Status status;
        const char* reason;
    };
    // The three writes run here, while the table is being filled; the loop below only looks at the
    // results they left.
    const Case cases[] = {
        {writeDuatSetup(filledSetup(), nowhere), "The DUAT set-up cannot be saved in DUAT.DAT."},
        {writeSession(Session{}, nowhere), "The session cannot be saved in TEMP.DAT."},
        {writeEditName("C:NOTES.LOG", nowhere), "The name of the file to edit cannot be written to TEMP1.DAT."},
    };
    for (const Case& c : cases) {
        // Must stop the test if a write succeeded, as the error read next exists only after a
        // failure.
        ASSERT_FALSE(c.status) << c.reason;
        EXPECT_EQ(c.status.error().kind, cw::ErrorKind::Failed);
        EXPECT_EQ(c.status.error().reason, c.reason);
    }
    // A failed write must not create the folder it was pointed at.
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST(MaskedField, ShowsAStarForEveryCharacter) {
    EXPECT_EQ(cw::ui::fieldShows("secret", 12, true), "******");
    // The blank between the words is starred, but trailing blanks count as padding and stay: nine
    // stars, then three blanks.
    EXPECT_EQ(cw::ui::fieldShows("two words   ", 12, true), "*********   ");
    EXPECT_EQ(cw::ui::fieldShows("            ", 12, true), "            ");
    // The width limits the stars: 18 characters in a field of 6 show six.
    EXPECT_EQ(cw::ui::fieldShows("a much longer text", 6, true), "******");
    EXPECT_EQ(cw::ui::fieldShows("visible", 12, false), "visible");
}
