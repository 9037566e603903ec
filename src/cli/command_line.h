// One subcommand's command line, parsed with CLI11 the same way for every
// cirro command: an option is given at most once, its value is neither empty
// nor another option, unknown options are refused, and --help prints the
// command's usage and options. Positional arguments are collected in order
// and checked by the command itself (negative numbers stay positional).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/output.h"

namespace CLI {
class App;
}

namespace cw::cli {

class CommandLine {
public:
    // `words` as typed after "cirro" ("route new"); `usage` is the usage line
    // after "cirro "; `summary` says what the command does.
    CommandLine(std::string words, std::string usage, std::string summary);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option with one value ("-o", "--aircraft"); `value` stays empty when absent.
    void option(const std::string& names, std::optional<std::string>& value, const std::string& type,
                const std::string& help);
    // An option with `count` values ("--window TOP BOTTOM LEFT RIGHT"), or
    // from `count` to `most` values (up to the next option).
    void option(const std::string& names, std::vector<std::string>& values, int count, const std::string& type,
                const std::string& help);
    void option(const std::string& names, std::vector<std::string>& values, int count, int most,
                const std::string& type, const std::string& help);
    void flag(const std::string& names, bool& value, const std::string& help);
    // The arguments that are not options, in order.
    void positionals(Args& values, const std::string& name, const std::string& help);
    // A directory option ("--dir DIR"); `value` keeps its default when absent.
    void path(const std::string& names, std::filesystem::path& value, const std::string& help);
    // --data DIR and --dir DIR; the database directory must exist. Without
    // --data the database is found as the program finds it (the folder
    // NAVDATA.CFG names, the working directory, the launcher's working
    // folder), else the working directory stands.
    void dirs(Dirs& dirs);
    // --data DIR alone, found the same way without it.
    void dataDir(std::filesystem::path& dir);

    // --format text|json (and csv when `csv`), default text.
    void format(Format& value, bool csv);

    // Parses the arguments after the command's words: nullopt to go on, else
    // the exit status (0 after --help, 2 after saying what is wrong).
    std::optional<int> parse(const Args& args);
    // The usage message of a bad argument count: "usage: cirro USAGE", status 2.
    int usageError() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Where the database was looked for when none was found without --data;
// empty otherwise.
const std::string& databaseSearchNote();
// fail(message, 1), saying where the database was looked for when none was found.
int failWithoutData(const std::string& message);

// "cirro completion bash": the bash completion script, from the options
// every command and subcommand registers.
int printBashCompletion();

// --help of a command with subcommands (cirro route --help): its registry
// usage and summary on stdout.
int printCommandHelp(const std::string& name);
bool isHelpWord(const std::string& word);

}  // namespace cw::cli
