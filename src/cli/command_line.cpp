#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <map>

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

void CommandLine::dirs(Dirs& dirs) {
    path("--data", dirs.data, "the navigation database directory (default: the working directory)");
    path("--dir", dirs.aircraft, "the directory of the aircraft files (default: the working directory)");
    impl_->checks.push_back([&dirs] { return existingDirectory(dirs.data); });
}

void CommandLine::dataDir(std::filesystem::path& dir) {
    dir = std::filesystem::current_path();
    path("--data", dir, "the navigation database directory (default: the working directory)");
    impl_->checks.push_back([&dir] { return existingDirectory(dir); });
}

std::optional<int> CommandLine::parse(const Args& args) {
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
