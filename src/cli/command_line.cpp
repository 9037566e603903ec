#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "navdb/database_folder.h"

namespace cw::cli {

namespace {

// The help text starts with the command's own usage line and summary.
class UsageFormatter : public CLI::Formatter {
public:
    UsageFormatter(std::string usage, std::string summary) : usage_(std::move(usage)), summary_(std::move(summary)) {}
    std::string make_description(const CLI::App*) const override { return ""; }
    std::string make_usage(const CLI::App*, std::string) const override {
        return "usage: cirro " + usage_ + "\n\n" + summary_ + "\n";
    }

private:
    std::string usage_, summary_;
};

// A value such as "--data" or "-o" is a forgotten value, not a file named so;
// negative numbers are values.
bool looksLikeOption(const std::string& v) { return v.size() > 1 && v[0] == '-' && !parseDouble(v); }

const CLI::Validator kValue(
    [](std::string& v) -> std::string {
        if (v.empty()) return "needs a value, not an empty text";
        if (looksLikeOption(v)) return "needs a value, not the option '" + v + "'";
        return {};
    },
    "");

namespace fs = std::filesystem;

// Where the launcher runs the program: $CIRROWEND_HOME, else its working
// folder under the XDG data home.
fs::path launcherWorkFolder() {
    if (const char* home = std::getenv("CIRROWEND_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "cirrowend" / "work";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/cirrowend/work";
    return {};
}

bool holdsDatabase(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::exists(dir / "APT.DAT", ec);
}

std::string g_searchNote;  // where the database was looked for in vain

// While the completion is generated, parse() only records each command's
// words and options.
std::map<std::string, std::vector<std::string>>* g_described = nullptr;

// The database without --data, found as the program finds it: the folder
// NAVDATA.CFG of the working directory names, else the working directory,
// else the launcher's working folder (its NAVDATA.CFG, then its files).
fs::path findDatabase() {
    const fs::path here = fs::current_path();
    std::vector<fs::path> looked;
    for (const fs::path& work : {here, launcherWorkFolder()}) {
        if (work.empty()) continue;
        if (auto set = navdb::readDatabaseSetting(work)) {
            if (holdsDatabase(*set)) return *set;
            looked.push_back(*set);
        }
        if (holdsDatabase(work)) return work;
        looked.push_back(work);
    }
    g_searchNote = "no navigation database found (looked in";
    for (size_t i = 0; i < looked.size(); ++i) g_searchNote += (i ? ", " : " ") + looked[i].string();
    g_searchNote += "); give --data DIR";
    return here;
}

bool existingDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    fail("database directory '" + dir.string() + "' does not exist");
    return false;
}

}  // namespace

struct CommandLine::Impl {
    std::string words, usage;
    CLI::App app;
    std::map<std::string, std::string> needs;  // option name -> what its values are, for messages
    std::vector<std::function<bool()>> checks;  // run after parsing; false after a message

    Impl(std::string w, std::string u, const std::string& summary) : words(std::move(w)), usage(u), app(summary, words) {
        app.formatter(std::make_shared<UsageFormatter>(u, summary));
        app.allow_extras();  // unknown options are reported by parse() in cirro's words
        app.add_flag_callback("-q,--quiet", [] { setQuiet(true); }, "no progress lines");
    }
    CLI::Option* named(CLI::Option* opt, const std::string& type, std::string need) {
        opt->type_name(type)->check(kValue);
        needs[opt->get_name()] = std::move(need);
        return opt;
    }
};

CommandLine::CommandLine(std::string words, std::string usage, std::string summary)
    : impl_(std::make_unique<Impl>(std::move(words), std::move(usage), summary)) {}

CommandLine::~CommandLine() = default;

void CommandLine::option(const std::string& names, std::optional<std::string>& value, const std::string& type,
                         const std::string& help) {
    impl_->named(impl_->app.add_option_function<std::string>(
                     names, [&value](const std::string& v) { value = v; }, help),
                 type, "a value");
}

void CommandLine::option(const std::string& names, std::vector<std::string>& values, int count, const std::string& type,
                         const std::string& help) {
    option(names, values, count, count, type, help);
}

void CommandLine::option(const std::string& names, std::vector<std::string>& values, int count, int most,
                         const std::string& type, const std::string& help) {
    // The value names say how many there are; CLI11 would add " x 4".
    impl_->named(impl_->app.add_option(names, values, help)->expected(count, most), type, type)->option_text(type);
}

void CommandLine::format(Format& value, bool csv) {
    const std::string choices = csv ? "text|json|csv" : "text|json";
    impl_->named(impl_->app.add_option_function<std::string>(
                     "--format",
                     [&value](const std::string& v) {
                         value = v == "json" ? Format::Json : v == "csv" ? Format::Csv : Format::Text;
                     },
                     csv ? "the output: text (default), json or csv" : "the output: text (default) or json"),
                 choices, "a value")
        ->check(CLI::Validator(
            [csv, choices](std::string& v) -> std::string {
                if (v == "text" || v == "json" || (csv && v == "csv")) return {};
                return "is one of " + choices + ", not '" + v + "'";
            },
            ""));
}

void CommandLine::flag(const std::string& names, bool& value, const std::string& help) {
    if (names == "--quiet") {
        // A command's own quiet flag is the common -q, --quiet as well.
        impl_->app.remove_option(impl_->app.get_option("--quiet"));
        impl_->app.add_flag_callback("-q,--quiet", [&value] { value = true, setQuiet(true); }, help);
        return;
    }
    impl_->app.add_flag(names, value, help);
}

void CommandLine::positionals(Args& values, const std::string& name, const std::string& help) {
    impl_->app.add_option(name, values, help)->type_name("");
}

void CommandLine::path(const std::string& names, std::filesystem::path& value, const std::string& help) {
    impl_->named(impl_->app.add_option_function<std::string>(
                     names, [&value](const std::string& v) { value = v; }, help),
                 "DIR", "a value");
}

namespace {

// --data DIR into `dir`, else the database found as the program finds it;
// the folder must exist.
void addDataOption(CommandLine::Impl& impl, std::filesystem::path& dir) {
    auto* data = impl.named(impl.app.add_option_function<std::string>(
                                "--data", [&dir](const std::string& v) { dir = v; },
                                "the navigation database directory (default: the folder NAVDATA.CFG names, the "
                                "working directory, or the launcher's working folder)"),
                            "DIR", "a value");
    impl.checks.push_back([&dir, data] {
        if (data->count() == 0) dir = findDatabase();
        return existingDirectory(dir);
    });
}

}  // namespace

void CommandLine::dirs(Dirs& dirs) {
    addDataOption(*impl_, dirs.data);
    path("--dir", dirs.aircraft, "the directory of the aircraft files (default: the working directory)");
}

void CommandLine::dataDir(std::filesystem::path& dir) { addDataOption(*impl_, dir); }

const std::string& databaseSearchNote() { return g_searchNote; }

int failWithoutData(const std::string& message) {
    if (g_searchNote.empty()) return fail(message, 1);
    std::string m = message;
    if (!m.empty() && m.back() == '.') m.pop_back();
    return fail(m + ": " + g_searchNote, 1);
}

std::optional<int> CommandLine::parse(const Args& args) {
    if (g_described) {
        auto& names = (*g_described)[impl_->words];
        names.clear();
        for (const CLI::Option* opt : impl_->app.get_options()) {
            for (const auto& s : opt->get_snames()) names.push_back("-" + s);
            for (const auto& l : opt->get_lnames()) names.push_back("--" + l);
        }
        return 0;
    }
    Args reversed(args.rbegin(), args.rend());  // CLI11 takes a vector last argument first
    for (auto& a : reversed)
        if (a.size() > 2 && a[0] == '-' && a[1] == '.' && parseDouble(a)) a.insert(1, "0");  // "-.5" is a number
    auto& app = impl_->app;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::string what = e.what();
        const size_t colon = what.find(": ");
        const std::string name = colon == std::string::npos ? "" : what.substr(0, colon);
        auto need = impl_->needs.find(name);
        if (need == impl_->needs.end()) return fail(what);
        if (dynamic_cast<const CLI::ValidationError*>(&e)) return fail(name + " " + what.substr(colon + 2));
        if (what.find("At Most") != std::string::npos) return fail(name + " is given more than once");
        return fail(name + " needs " + need->second);
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;  // CLI11 keeps the end-of-options mark among the extras
        if (extra.size() > 1 && extra[0] == '-')
            return fail("unknown option '" + extra + "' (see cirro " + impl_->words + " --help)");
        return fail("unexpected argument '" + extra + "'");
    }
    for (const auto& check : impl_->checks)
        if (!check()) return 2;
    return std::nullopt;
}

int CommandLine::usageError() const { return fail("usage: cirro " + impl_->usage); }

int printBashCompletion() {
    std::map<std::string, std::vector<std::string>> described;
    g_described = &described;
    // Each command is run on nothing and on each lower-case word of its
    // usage line: the subcommands among them reach parse() and say so.
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    for (const auto& c : registeredCommands()) {
        std::vector<std::string> tries = {""};
        std::string word;
        for (char ch : c.usage + " ") {
            const auto u = static_cast<unsigned char>(ch);
            if (std::islower(u) || (!word.empty() && (ch == '-' || std::isdigit(u)))) {
                word += ch;
                continue;
            }
            if (word.size() > 1 && word != c.name) tries.push_back(word);
            word.clear();
        }
        for (const auto& t : tries) (void)c.run(t.empty() ? Args{} : Args{t});
    }
    std::cerr.rdbuf(err);
    g_described = nullptr;

    auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& w : v) s += (s.empty() ? "" : " ") + w;
        return s;
    };
    std::vector<std::string> commands = {"--help", "--version"};
    for (const auto& c : registeredCommands()) commands.push_back(c.name);
    std::ostringstream out;
    out << "# bash completion of cirro, generated by \"cirro completion bash\" from its option tables.\n"
           "_cirro() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=\"\"\n"
           "    if [[ $prev == --format ]]; then\n"
           "        words=\"text json csv\"\n"
           "    elif ((COMP_CWORD == 1)); then\n"
           "        words=\"" << joined(commands) << "\"\n"
           "    else\n"
           "        case \"${COMP_WORDS[1]}\" in\n";
    for (const auto& c : registeredCommands()) {
        std::vector<std::string> subs;
        for (const auto& [words, names] : described)
            if (words.rfind(c.name + " ", 0) == 0) subs.push_back(words.substr(c.name.size() + 1));
        out << "            " << c.name << ")\n";
        if (subs.empty()) {
            auto own = described.find(c.name);
            if (own != described.end()) out << "                words=\"" << joined(own->second) << "\" ;;\n";
            else out << "                ;;\n";
            continue;
        }
        out << "                if ((COMP_CWORD == 2)); then\n"
               "                    words=\"--help " << joined(subs) << "\"\n"
               "                else\n"
               "                    case \"${COMP_WORDS[2]}\" in\n";
        for (const auto& s : subs)
            out << "                        " << s << ") words=\"" << joined(described[c.name + " " + s]) << "\" ;;\n";
        out << "                    esac\n"
               "                fi ;;\n";
    }
    out << "        esac\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
           "}\n"
           "complete -o default -F _cirro cirro\n";
    std::cout << out.str();
    return 0;
}

bool isHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

int printCommandHelp(const std::string& name) {
    for (const auto& c : registeredCommands()) {
        if (c.name != name) continue;
        std::cout << "usage: cirro " << c.usage << "\n\n" << c.summary << "\n";
        return 0;
    }
    return fail("unknown command '" + name + "'");
}

}  // namespace cw::cli
