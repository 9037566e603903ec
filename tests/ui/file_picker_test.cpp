// The file picker: wildcard matching, the sorted list, paging and clicks,
// drives and the default extensions, through the file dialog.
#include "ui/file_picker.h"

#include <filesystem>

#include "png_image.h"
#include "ui/messages.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

class Wildcards : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcards, MatchLikeDos) {
    EXPECT_EQ(wildcardMatch(GetParam().pattern, GetParam().name), GetParam().match);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcards,
    ::testing::Values(MatchCase{"*.RTE", "ROUTE1.RTE", true}, MatchCase{"*.RTE", "route1.rte", true},
                      MatchCase{"*.RTE", "ROUTE1.LOG", false}, MatchCase{"*.RTE", "ROUTE1.RTEX", false},
                      MatchCase{"R?UTE*.*", "ROUTE1.RTE", true}, MatchCase{"R?UTE", "RXUTE", true},
                      MatchCase{"R?UTE", "RUTE", false}, MatchCase{"*.*", "NOEXT", true},
                      MatchCase{"*", "A.B", true}, MatchCase{"A*B*C", "AxxBxxC", true},
                      MatchCase{"A*B*C", "AxxBxx", false}, MatchCase{"", "A", false}));

struct ExtCase {
    const char* name;
    FileKind kind;
    const char* result;
};

class Extensions : public ::testing::TestWithParam<ExtCase> {};

TEST_P(Extensions, AddedOnlyWithoutADot) {
    EXPECT_EQ(withDefaultExtension(GetParam().name, GetParam().kind), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Extensions,
    ::testing::Values(ExtCase{"C:ROUTE1", FileKind::Route, "C:ROUTE1.RTE"},
                      ExtCase{"C:ROUTE1.X", FileKind::Route, "C:ROUTE1.X"},
                      ExtCase{"TRIP", FileKind::FlightLog, "TRIP.LOG"}, ExtCase{"T", FileKind::Track, "T.TRK"},
                      ExtCase{"T", FileKind::CostingReport, "T.CST"}, ExtCase{"T", FileKind::AirportData, "T.APT"},
                      ExtCase{"T", FileKind::FaaForm, "T.FAA"}, ExtCase{"T", FileKind::GpsUpload, "T.TRB"},
                      ExtCase{"dir.d/T", FileKind::Route, "dir.d/T.RTE"}, ExtCase{"C:", FileKind::Route, "C:"}));

class PickerTest : public UiTest {
protected:
    void files(std::initializer_list<std::string> names) {
        for (const auto& n : names) dir.write(n, "x");
    }
    std::string pick(const std::string& pattern = "*.RTE") {
        Window w = fileDialog("Open Route", pattern, {{"Load", 'L'}});
        openWindow(w);
        std::string name = pickFile();
        closeWindow(w);
        return name;
    }
};

TEST_F(PickerTest, ListIsSortedByteWise) {
    files({"b.RTE", "A.RTE", "a.RTE", "B.RTE", "C.LOG", "LONGER_THAN_12.RTE", "LONGER_THAN_18X.RTE"});
    std::filesystem::create_directory(dir.path() / "D.RTE");
    start("shot picker.png\nkey Esc\n");
    EXPECT_EQ(pick(), "");
    // Names up to the 18 characters a dialog gives back are listed; a longer one could not be opened whole.
    EXPECT_EQ(fileList().names,
              (std::vector<std::string>{"A.RTE", "B.RTE", "LONGER_THAN_12.RTE", "a.RTE", "b.RTE"}));
}

TEST_F(PickerTest, AnEighteenCharacterNameIsShownAndGivenBackWhole) {
    // The name Save Route makes of LONGROUTENAME1, highlighted to its end.
    files({"A.RTE", "LONGROUTENAME1.RTE"});
    start("key Down\nshot long.png\nkey Enter\n");
    EXPECT_EQ(pick(), "C:LONGROUTENAME1.RTE");
    const int row = 135 + 16, last = 240 + 8 * 17;
    const Image shot = readPng((dir.path() / "long.png").string());
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.pixel(last + 7, row + 1), kBlue);  // the highlight reaches the eighteenth character
    EXPECT_EQ(shot.pixel(last + 9, row + 1), kWhite);
}

TEST_F(PickerTest, ANameLongerThanTheDialogGivesIsRefusedAndKeptForCorrection) {
    // Each too-long name brings a message (the first Esc); the field still
    // holds the whole name, which is shortened at its end before it is taken.
    auto keys = [](const char* key, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += std::string("key ") + key + "\n";
        return s;
    };
    struct Case {
        std::optional<FileKind> kind;
        std::string script;
        const char* result;
    };
    const Case cases[] = {
        // 15 typed and ".RTE" make 19.
        {FileKind::Route, "type LONGROUTENAME12\nkey Enter\nkey Esc\n" + keys("Right", 15) + "key Backspace\nkey Enter\n",
         "LONGROUTENAME1.RTE"},
        // Past the field's width, through the button (a click goes back into the field): kept whole, not cut to 20.
        {std::nullopt, "type ABCDEFGHIJKLMNOPQRSTUVWXY\nkey Alt-L\nkey Esc\nclick 244 306\n" + keys("Right", 25) +
                           keys("Backspace", 7) + "key Alt-L\n",
         "ABCDEFGHIJKLMNOPQR"},
        // The drive does not count; 19 after it is one too many.
        {std::nullopt, "type C:ABCDEFGHIJKLMNOPQRS\nkey Enter\nkey Esc\nkey Esc\n", ""},
    };
    for (const auto& c : cases) {
        start(c.script);
        EXPECT_EQ(chooseFile("Save Route", "*.RTE", {{"Load", 'L'}}, c.kind), c.result) << c.script;
        EXPECT_EQ(ui::topWindow(), nullptr);
    }
}

TEST_F(PickerTest, PageForwardOnFifteenFiles) {
    for (int i = 0; i < 15; ++i) dir.write("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".RTE", "");
    start("key PgDn\nshot paged.png\nkey Enter\n");
    EXPECT_EQ(pick(), "C:F14.RTE");
    EXPECT_EQ(fileList().first, 5);
    EXPECT_EQ(fileList().selected, 14);
}

struct NavCase {
    const char* keys;
    int first, selected;
};

class PickerNav : public PickerTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(PickerNav, KeysMoveTheSelection) {
    for (int i = 0; i < 25; ++i) dir.write("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".RTE", "");
    start(std::string(GetParam().keys) + "key Esc\n");
    pick();
    EXPECT_EQ(fileList().first, GetParam().first);
    EXPECT_EQ(fileList().selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PickerNav,
    ::testing::Values(NavCase{"", 0, 0}, NavCase{"key Down\nkey Down\n", 0, 2}, NavCase{"key Up\n", 0, 0},
                      NavCase{"key PgDn\n", 10, 10}, NavCase{"key PgDn\nkey PgDn\n", 15, 24},
                      NavCase{"key PgDn\nkey PgDn\nkey PgUp\n", 5, 14},
                      NavCase{"key PgDn\nkey Up\n", 9, 9},
                      NavCase{"key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                              "key Down\nkey Down\n",
                              1, 10},
                      // Clicks on rows: row 2; the eleventh row position changes nothing.
                      NavCase{"click 300 170\n", 0, 2}, NavCase{"click 300 297\n", 0, 0},
                      // The scroll bar's halves page.
                      NavCase{"click 415 250\n", 10, 10}));

TEST_F(PickerTest, ThousandsOfFilesStayWithinTheList) {
    for (int i = 0; i < 2000; ++i) dir.write("R" + std::to_string(10000 + i) + ".RTE", "");
    start("key Esc\n");
    pick();
    EXPECT_EQ(fileList().count, kMaxListEntries);
    EXPECT_EQ(fileList().names.size(), static_cast<size_t>(kMaxListEntries));
    EXPECT_TRUE(std::is_sorted(fileList().names.begin(), fileList().names.end()));
}

TEST_F(PickerTest, TypedNameWithoutDotIsAcceptedAsTyped) {
    files({"A.RTE"});
    start("type ROUTE1\nkey Enter\n");
    const std::string name = pick();
    EXPECT_EQ(name, "C:ROUTE1");
    EXPECT_EQ(filePath(withDefaultExtension(name, FileKind::Route)), "ROUTE1.RTE");
}

TEST_F(PickerTest, DownThenButtonPicksTheSelectedFile) {
    files({"A.RTE", "B.RTE", "C.RTE"});
    start("key Down\nkey Alt-L\n");
    EXPECT_EQ(pick(), "C:B.RTE");
    EXPECT_EQ(pickedButton(), 0);
}

TEST_F(PickerTest, NewPatternRefreshesTheList) {
    files({"A.RTE", "X.LOG", "Y.LOG"});
    start("type *.LOG\nkey Enter\nkey Down\nkey Enter\n");
    EXPECT_EQ(pick(), "C:Y.LOG");
}

TEST_F(PickerTest, MappedDriveListsItsDirectory) {
    std::filesystem::create_directory(dir.path() / "floppy");
    dir.write("floppy/TRIP.RTE", "x");
    dir.write("DRIVES.TXT", "# our drives\r\na=floppy\r\n");
    start("type A:*.RTE\nkey Enter\nkey Enter\n");
    const std::string name = pick();
    EXPECT_EQ(name, "A:TRIP.RTE");
    EXPECT_EQ(filePath(name), "floppy/TRIP.RTE");
}

TEST_F(PickerTest, UnmappedDriveIsRefusedWithAMessage) {
    files({"A.RTE"});
    // The message box takes the first Esc, the dialog the second.
    start("type B:*.RTE\nkey Enter\nshot refused.png\nkey Esc\nkey Esc\n");
    EXPECT_EQ(pick(), "");
    std::string problem;
    EXPECT_EQ(filePath("B:X.RTE", &problem), "");
    EXPECT_NE(problem.find("DRIVES.TXT"), std::string::npos);
    EXPECT_LE(wrapMessage(problem).size(), 4u);
}

TEST_F(PickerTest, SecondButtonIsReported) {
    start("type DATA\nkey Tab\nkey Tab\nkey Enter\n");
    Window w = fileDialog("Save Airport Data", "*.APT", {{"Save", 'S'}, {"Append", 'A'}});
    openWindow(w);
    const std::string name = pickFile();
    closeWindow(w);
    EXPECT_EQ(name, "C:DATA");
    EXPECT_EQ(pickedButton(), 1);
}

// Typed names stay on their drive: the root is the drive's folder, and a
// name that climbs out of it is refused with a message.
TEST(FilePaths, NamesResolveInsideTheirDriveOrAreRefused) {
    TempDir d;
    Context context;
    context.setFolder(d.path());
    std::filesystem::create_directory(d.path() / "floppy");
    d.write("DRIVES.TXT", "A=floppy\n");
    struct Case {
        const char* typed;
        const char* path;  // empty: refused
    } cases[] = {
        {"C:/abs/X.RTE", "abs/X.RTE"},     {"\\X.RTE", "X.RTE"},           {"A:\\X.RTE", "floppy/X.RTE"},
        {"SUB\\..\\X.RTE", "X.RTE"},     {"..\\..\\X", ""},            {"A:..\\..\\X", ""},
        {"C:sub/../../X", ""},             {"A:/../X", ""},                {"..", ""},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(filePath(c.typed, &problem), c.path) << c.typed;
        EXPECT_EQ(problem.empty(), *c.path != '\0') << c.typed << ": " << problem;
        if (*c.path) EXPECT_TRUE(onADrive(c.path)) << c.path;
    }
    // Paths as session files keep them.
    const std::string here = d.path().string();
    struct Kept {
        std::string path;
        bool inside;
    } kept[] = {{"TRIP.RTE", true},         {here + "/TRIP.RTE", true},  {here + "/floppy/X.RTE", true},
                {"floppy/X.RTE", true},     {"/etc/passwd", false},      {"../X.RTE", false},
                {here + "/../X.RTE", false}, {here, false},               {"", false}};
    for (const auto& c : kept) EXPECT_EQ(onADrive(c.path), c.inside) << c.path;
}

TEST(FilePaths, LetterCaseOfAnExistingFileIsFound) {
    TempDir d;
    Context context;
    context.setFolder(d.path());
    d.write("route1.rte", "x");
    EXPECT_EQ(filePath("C:ROUTE1.RTE"), "route1.rte");
    EXPECT_EQ(filePath("NEW.RTE"), "NEW.RTE");
    EXPECT_EQ(filePath("C:"), "");
    EXPECT_EQ(filePath("sub\\X.RTE"), "sub/X.RTE");
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

TEST_F(PickerTest, ChooseFileGivesAPlainPathWithItsExtension) {
    files({"trip.rte"});
    start("type TRIP\nkey Enter\nkey Esc\ntype x\nkey Enter\n");
    EXPECT_EQ(chooseFile("Open Route", "*.RTE", {{"Load", 'L'}}, FileKind::Route), "trip.rte");
    EXPECT_EQ(chooseFile("Save Route", "*.RTE", {{"Save", 'S'}}, FileKind::Route), "");
    EXPECT_EQ(chooseFile("Edit File", "*.LOG", {{"Edit", 'E'}}, std::nullopt, true), "x");
    EXPECT_EQ(ui::topWindow(), nullptr);
}

}  // namespace
}  // namespace cw::test
