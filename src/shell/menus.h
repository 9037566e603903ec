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

// The program's menu bar (its check flags may be changed by the commands
// that toggle a mode).
MenuBar& mainMenuBar();
// The item naming a command anywhere in the main bar, or null.
MenuItem* findMenuItem(CommandId id);

// Makes the bar current (null: none) and clears the menu state.
void installMenuBar(MenuBar* bar);
MenuBar* installedMenuBar();
void drawMenuBar();

// Whether the key opens a title of the installed bar.
bool isMenuHotKey(int key);

// Mouse-driven menu for a left press at (x, y) on the bar; the chosen
// command, or null. A click released on the bar goes on by keyboard.
Command menuFromPointer(const session::Session& session, int x, int y);
// Keyboard-driven menu opened by a title's hot key; the chosen command or null.
Command menuFromKey(const session::Session& session, int key);
// The same, giving the chosen item's id (for the shell and tests).
std::optional<CommandId> menuChoiceFromPointer(int x, int y);
std::optional<CommandId> menuChoiceFromKey(int key);

// Titles shown by the last keyboard menu, in order (for tests).
const std::vector<int>& menuTitlesVisited();

}  // namespace cw::shell
