// The program's command line: the start mode the launcher passes, and the
// options of our own (window scale, headless scripted runs, extended memory).
#pragma once

#include <string>
#include <vector>

namespace cw::shell {

struct Options {
    // ' ' normal start, 'A' restart after a DUAT session, 'B' any other restart.
    char startMode = ' ';
    bool headless = false;
    std::string scriptPath;  // --script FILE (implies --headless)
    int scale = 2;           // --scale N, window pixels per screen pixel
    bool useExtendedMemory = true;  // --no-xms keeps swap blocks on disk
    bool accelerated = false;  // --accelerated: the GPU renderer instead of the software one
    bool showHelp = false;
    bool showVersion = false;
    // Set on the restart after a critical error (--after-critical-error):
    // the same failure again during that start ends the program instead of
    // restarting it once more.
    bool afterCriticalError = false;
    // Set with it when no session could be saved for that restart
    // (--without-session): a TEMP.DAT there is an older one, not taken back.
    bool withoutSession = false;
    std::string error;       // non-empty: the command line is bad
    std::vector<std::string> args;  // as given, for a restart
};

// The start mode is the first character of the first argument that is not
// an option, when it is 'A' or 'B' (upper case only); anything else is a
// normal start.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

// The arguments for restarting in mode `mode`: the same display options
// (--scale, --headless, --no-xms), with the start-mode argument replaced.
std::vector<std::string> restartArguments(const Options& o, char mode);

inline constexpr const char* kAfterCriticalErrorOption = "--after-critical-error";
inline constexpr const char* kWithoutSessionOption = "--without-session";

}  // namespace cw::shell
