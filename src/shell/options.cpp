#include "shell/options.h"

#include <cstdlib>

namespace cw::shell {

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    o.args = args;
    bool modeSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                o.error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (auto* v = value("--script")) {
                o.scriptPath = *v;
                o.headless = true;
            }
        } else if (a == "--scale") {
            if (auto* v = value("--scale")) {
                char* end = nullptr;
                long n = std::strtol(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || n < 1 || n > 8)
                    o.error = "--scale takes a whole number from 1 to 8";
                else
                    o.scale = static_cast<int>(n);
            }
        } else if (a == "--no-xms") {
            o.useExtendedMemory = false;
        } else if (a == "--accelerated") {
            o.accelerated = true;
        } else if (a == kAfterCriticalErrorOption) {
            o.afterCriticalError = true;
        } else if (a == kWithoutSessionOption) {
            o.withoutSession = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a.size() > 1 && a[0] == '-') {
            o.error = "unknown option " + a;
        } else if (!modeSeen) {
            modeSeen = true;
            if (!a.empty() && (a[0] == 'A' || a[0] == 'B')) o.startMode = a[0];
        } else {
            o.error = "unexpected argument " + a;
        }
        if (!o.error.empty()) break;
    }
    return o;
}

std::string usageText() {
    return "usage: cirrowend [A|B] [--scale N] [--headless] [--script FILE] [--no-xms] [--accelerated]\n"
           "  A, B          restart after a DUAT session (A) or another hand-over (B)\n"
           "  --scale N     window pixels per screen pixel (1-8, default 2)\n"
           "  --headless    no window; input from --script (see README)\n"
           "  --script FILE scripted input for a headless run\n"
           "  --no-xms      keep swap blocks in files instead of memory\n"
           "  --accelerated draw the window through the graphics card's renderer\n";
}

std::vector<std::string> restartArguments(const Options& o, char mode) {
    std::vector<std::string> out{std::string(1, mode)};
    const auto& a = o.args;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--script" || a[i] == "--scale") {
            // A restarted scripted run goes on with the rest of its input, so
            // the script is not passed again.
            if (a[i] == "--scale" && i + 1 < a.size()) {
                out.push_back(a[i]);
                out.push_back(a[i + 1]);
            }
            ++i;
        } else if (a[i] == "--headless" || a[i] == "--no-xms" || a[i] == "--accelerated") {
            out.push_back(a[i]);
        }
    }
    return out;
}

}  // namespace cw::shell
