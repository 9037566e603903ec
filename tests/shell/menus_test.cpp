// The menu bar: its tree, keyboard and mouse menus, and its drawing.
#include "shell/menus.h"

#include "ui/keys.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::shell;
namespace key = cw::ui::key;
using C = CommandId;

class MenuTest : public UiTest {
protected:
    cw::session::Session session{dir.path()};  // holds the bar
    MenuState menus;                           // the test's own menus over it
    void SetUp() override { installMenuBar(menus, &mainMenuBar()); }

    MenuBar& mainMenuBar() { return cw::shell::mainMenuBar(session); }
    MenuItem* findMenuItem(CommandId id) { return cw::shell::findMenuItem(mainMenuBar(), id); }

    std::optional<CommandId> menuChoiceFromKey(int code) { return cw::shell::menuChoiceFromKey(menus, code); }
    std::optional<CommandId> menuChoiceFromPointer(int x, int y) {
        return cw::shell::menuChoiceFromPointer(menus, x, y);
    }
    const std::vector<int>& menuTitlesVisited() const { return cw::shell::menuTitlesVisited(menus); }
    void drawMenuBar() const { cw::shell::drawMenuBar(menus); }
    bool isMenuHotKey(int code) const { return cw::shell::isMenuHotKey(menus, code); }
};

TEST_F(MenuTest, TreeHasSevenTitlesAtTheirPlaces) {
    const MenuBar& bar = mainMenuBar();
    ASSERT_EQ(bar.size(), 7u);
    const std::vector<std::pair<std::string, int>> expected = {{"File", 1},   {"Aircraft", 49}, {"Chart", 129},
                                                               {"Route", 185}, {"Weather", 241}, {"Output", 313},
                                                               {"Help", 570}};
    size_t items = 0;
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_EQ(bar[i].text, expected[i].first);
        EXPECT_EQ(bar[i].x, expected[i].second);
        EXPECT_EQ(bar[i].hotKey, key::altLetter(expected[i].first[0]));
        items += bar[i].items.size();
    }
    // The Chart menu carries one item more than the DOS program's (Track),
    // the Output menu two (Export Route, Import Route).
    EXPECT_EQ(items, 10u + 3 + 9 + 8 + 4 + 7 + 2);
    EXPECT_EQ(bar[2].items.back().text, "Track");
    EXPECT_EQ(findMenuItem(C::Track)->hotLetter, 0);
    EXPECT_EQ(findMenuItem(C::Track)->hotKeys, (std::vector<int>{key::alt(platform::scan::T), 't', 'T'}));
    EXPECT_EQ(findMenuItem(C::SaveAs)->hotLetter, 2);
    EXPECT_EQ(findMenuItem(C::SizeMap)->hotLetter, 2);
    EXPECT_EQ(findMenuItem(C::Wayfetch)->hotLetter, 1);
    EXPECT_EQ(findMenuItem(C::CostingReport)->hotLetter, 8);
    EXPECT_EQ(findMenuItem(C::LowAltitudeAirways)->text, "Low Altitude Airways F6");
    EXPECT_EQ(findMenuItem(C::ExportRoute)->text, "Export Route");
    EXPECT_EQ(findMenuItem(C::ExportRoute)->hotLetter, 0);
    EXPECT_EQ(bar[5].items.back().text, "Import Route");  // Output's last item
    EXPECT_EQ(findMenuItem(C::ImportRoute)->hotLetter, 1);
    EXPECT_EQ(findMenuItem(C::FlipRoute)->text, "Flip Route ");
    EXPECT_EQ(findMenuItem(C::Exit)->hotKeys, (std::vector<int>{key::alt(platform::scan::X), 'x', 'X'}));
    EXPECT_TRUE(isMenuHotKey(key::altLetter('o')));
    EXPECT_FALSE(isMenuHotKey(key::altLetter('s')));
    EXPECT_FALSE(isMenuHotKey('f'));
}

TEST_F(MenuTest, RightVisitsEveryTitleAndWraps) {
    start("key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Left\nkey Left\nkey Esc\n");
    EXPECT_EQ(menuChoiceFromKey(key::altLetter('f')), std::nullopt);
    EXPECT_EQ(menuTitlesVisited(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 6, 5}));
}

struct PickCase {
    int title;  // hot key letter of the title
    const char* keys;
    std::optional<CommandId> chosen;
};

class MenuPick : public MenuTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(MenuPick, KeysChooseItems) {
    start(GetParam().keys);
    EXPECT_EQ(menuChoiceFromKey(key::altLetter(static_cast<char>(GetParam().title))), GetParam().chosen);
    EXPECT_EQ(ui::topWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuPick,
    ::testing::Values(PickCase{'f', "key s\n", C::Save}, PickCase{'f', "key v\n", C::SaveAs},
                      PickCase{'f', "key x\n", C::Exit}, PickCase{'f', "key X\n", C::Exit},
                      PickCase{'f', "key Alt-N\n", C::New}, PickCase{'f', "key Enter\n", C::New},
                      PickCase{'f', "key Down\nkey Enter\n", C::Open},
                      PickCase{'f', "key Up\nkey Enter\n", C::Exit}, PickCase{'f', "key q\nkey Esc\n", std::nullopt},
                      // Up from Quick Plan wraps to Edit Route; Down from Edit Route back to Quick Plan.
                      PickCase{'r', "key Up\nkey Enter\n", C::EditRoute},
                      PickCase{'r', "key Up\nkey Down\nkey Enter\n", C::QuickPlan},
                      // Enter on Automatic opens its sub-menu; Esc there leaves the Route menu open.
                      PickCase{'r', "key Down\nkey Enter\nkey Esc\nkey Down\nkey Enter\n", C::WaypointInfo},
                      PickCase{'r', "key Down\nkey Enter\nkey Down\nkey Enter\n", C::LowAltitudeAirways},
                      PickCase{'r', "key a\nkey p\n", C::PointToPoint}, PickCase{'r', "key p\n", C::Profile},
                      // Right from inside a sub-menu moves on to the next title.
                      PickCase{'r', "key a\nkey Right\nkey c\n", C::ContelDuat},
                      PickCase{'c', "key z\n", C::SizeMap}, PickCase{'w', "key a\n", C::Wayfetch},
                      // W in every form is Custom Weather's, never Wayfetch's (a long download).
                      PickCase{'w', "key w\n", C::CustomWeather}, PickCase{'w', "key W\n", C::CustomWeather},
                      PickCase{'w', "key Alt-W\n", C::CustomWeather}, PickCase{'w', "key A\n", C::Wayfetch},
                      PickCase{'o', "key Left\nkey Enter\n", C::Wayfetch}, PickCase{'h', "key h\n", C::Help},
                      PickCase{'h', "key Right\nkey f\n", C::About},
                      // A click picks an item of the open menu; a click elsewhere closes it.
                      PickCase{'f', "click 30 70\n", C::Save}, PickCase{'f', "click 400 400\n", std::nullopt},
                      PickCase{'f', "click 60 5\nkey s\n", C::SelectAircraft}));

struct PointerCase {
    int x, y;
    const char* script;
    std::optional<CommandId> chosen;
};

class PointerMenu : public MenuTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerMenu, DragsAndClicks) {
    const PointerCase& c = GetParam();
    start(std::string("press ") + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + c.script);
    ui::waitForInput(10);
    int x, y;
    ASSERT_TRUE(ui::takeLeftPress(x, y));
    EXPECT_EQ(menuChoiceFromPointer(x, y), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, PointerMenu,
    ::testing::Values(
        // Into an item and released there: its command.
        PointerCase{20, 5, "move 30 70\nrelease 30 70\n", C::Save},
        // Released outside every item: nothing.
        PointerCase{20, 5, "move 30 70\nmove 400 300\nrelease 400 300\n", std::nullopt},
        // Across the bar to another title.
        PointerCase{20, 5, "move 140 5\nmove 140 30\nrelease 140 30\n", C::ScaleChart},
        // Released on the bar: the menu stays open for the keyboard.
        PointerCase{20, 5, "release 20 5\nkey Down\nkey Down\nkey Enter\n", C::Save},
        // Into the Automatic sub-menu.
        PointerCase{200, 5, "move 200 50\nmove 400 60\nrelease 400 60\n", C::LowAltitudeAirways},
        // Between titles: nothing opens.
        PointerCase{450, 5, "release 450 5\n", std::nullopt}));

TEST_F(MenuTest, BarAndFileMenuLookAsDrawn) {
    start("shot file-menu.png\nkey Shift-F10\nkey Esc\n");
    drawMenuBar();
    EXPECT_EQ(px(300, 16), 0);
    EXPECT_EQ(px(300, 10), 15);
    // First letters underlined at y + 13.
    EXPECT_EQ(px(1, 13), 0);
    EXPECT_EQ(px(8, 13), 0);
    EXPECT_EQ(px(49, 13), 0);
    static platform::Framebuffer seen;
    ui::setPrintScreenHandler([] { seen = ui::kit().framebuffer(); });
    menuChoiceFromKey(key::altLetter('f'));
    ui::setPrintScreenHandler(nullptr);
    // File: ten items, longest 15 characters: box 1..150 x 16..230, framed
    // one pixel inside.
    EXPECT_EQ(seen.at(2, 100), 0);
    EXPECT_EQ(seen.at(149, 100), 0);
    EXPECT_EQ(seen.at(80, 229), 0);
    EXPECT_EQ(seen.at(150, 100), 15);
    EXPECT_EQ(seen.at(151, 100), 15);
    // "New" highlighted: white on black over the padded text at (17, 26).
    EXPECT_EQ(seen.at(17 + 8 * 14, 26), 0);
    EXPECT_EQ(seen.at(17 + 8 * 14, 46), 15);
    // The highlighted item's hot letter (N) is underlined in its text colour,
    // white on the black highlight.
    EXPECT_EQ(seen.at(17, 41), 15);
    EXPECT_EQ(seen.at(17 + 8, 41), 0);
    // The hot letter of "Save As" (v, index 2) is underlined on row 21 + 60 + 20.
    EXPECT_EQ(seen.at(17 + 16, 101), 0);
    EXPECT_EQ(seen.at(17 + 8, 101), 15);
    // Closed again: the screen under it is back.
    EXPECT_EQ(px(80, 229), 15);
    EXPECT_EQ(px(2, 100), 15);
}

}  // namespace
}  // namespace cw::test
