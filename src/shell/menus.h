// The menu bar with its pull-down menus: the seven titles, every item with
// its hot letter and command, the bar's drawing, and the mouse- and
// keyboard-driven menus that turn a pick into a command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/commands.h"

namespace cw::shell {

struct MenuItem {
    std::string text;
    int check = 0;  // 1 draws a tick before the text
    std::vector<int> hotKeys;
    CommandId command = CommandId::Count;
    int hotLetter = -1;  // index of the underlined letter, -1 for none
    std::vector<MenuItem> sub;
};

struct MenuTitle {
    std::string text;
    int hotKey = 0;
    int x = 0, y = 0;
    int fg = 0, bg = 15;
    std::vector<MenuItem> items;
};

using MenuBar = std::vector<MenuTitle>;

// The session's menu bar, made on first use (its check flags may be changed
// by the commands that toggle a mode).
MenuBar& mainMenuBar(session::Session& session);
// The item naming a command anywhere in `bar`, or null.
MenuItem* findMenuItem(MenuBar& bar, CommandId id);

// The bar in use and where its menus are; the program keeps one.
struct MenuState {
    MenuBar* bar = nullptr;
    int title = -1;
    int item = -1;
    int subItem = -1;
    int nav = 0;  // 0 done, 1 previous title, 2 next title, 3 opening
    std::vector<int> visited;
};

// Makes the bar current (null: none) and clears the menu state.
void installMenuBar(MenuState& menus, MenuBar* bar);
MenuBar* installedMenuBar(const MenuState& menus);
void drawMenuBar(const MenuState& menus);

// Whether the key opens a title of the installed bar.
bool isMenuHotKey(const MenuState& menus, int key);

// Mouse-driven menu for a left press at (x, y) on the bar; the chosen
// command, or null. A click released on the bar goes on by keyboard.
Command menuFromPointer(MenuState& menus, const session::Session& session, int x, int y);
// Keyboard-driven menu opened by a title's hot key; the chosen command or null.
Command menuFromKey(MenuState& menus, const session::Session& session, int key);
// The same, giving the chosen item's id (for the shell and tests).
std::optional<CommandId> menuChoiceFromPointer(MenuState& menus, int x, int y);
std::optional<CommandId> menuChoiceFromKey(MenuState& menus, int key);

// Titles shown by the last keyboard menu, in order (for tests).
const std::vector<int>& menuTitlesVisited(const MenuState& menus);

}  // namespace cw::shell
