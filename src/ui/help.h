// The help viewer: HELP.TXT of the working directory in a large scrolling
// window, opened from the Help menu or with F1 wherever keys are read.
#pragma once

#include <string>
#include <string_view>

namespace cw::ui {

inline constexpr int kHelpPageLines = 19;
inline constexpr int kHelpMaxBytes = 32768;

// Opens the viewer and returns when it is closed; does nothing while the
// viewer is already open.
void showHelp();
// The Help menu's command: shows the cursor, runs showHelp, hides it; 2.
int helpCommand();

// The line reader over a help buffer: the line starting at `pos` (advanced
// past it). Lines hold at most 79 characters; CR LF and LF ends are dropped.
std::string readHelpLine(std::string_view buffer, size_t& pos);
// First visible line after a navigation code, for a text of `lines` lines.
int helpScroll(int first, int code, int lines);
// While the viewer is open: its first visible line and line count.
int helpFirstLine();
int helpLineCount();
bool helpOpen();

}  // namespace cw::ui
