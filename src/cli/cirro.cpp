// cirro: drives the program's computations without a screen.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "session/session.h"
#include "platform/mapped_file.h"

namespace {

void printHelp(std::ostream& out) {
    out << "usage: cirro COMMAND [ARGS...]\n"
           "       cirro --help | --version\n"
           "       cirro completion bash   (the bash completion script)\n\n"
           "Flight-planning computations of Cirrowend from the command line.\n"
           "cirro COMMAND --help shows the options of one command.\n\n"
           "Commands:\n";
    for (const auto& c : cw::cli::registeredCommands())
        out << "  cirro " << c.usage << "\n      " << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // One command and out: a stat() per open is cheaper than the change
    // watches' release at exit.
    cw::platform::useChangeNotifications(false);
    cw::cli::Args args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp(std::cerr);
        return 2;
    }
    const std::string word = args.front();
    if (word == "--help" || word == "-h" || word == "help") {
        printHelp(std::cout);
        return 0;
    }
    if (word == "completion" && args.size() == 2 && args[1] == "bash") return cw::cli::printBashCompletion();
    if (word == "--version") {
        std::cout << "cirro (Cirrowend) " << CIRRO_VERSION << "\n";
        return 0;
    }
    // The pilot's planning limits (fuel reserve, wind-station distance) and
    // units from SETUP.DAT in the working directory (units not chosen from
    // the locale), as the program uses them.
    (void)cw::session::Session(".").loadSetup();
    for (const auto& c : cw::cli::registeredCommands()) {
        if (c.name != word) continue;
        int status = c.run(cw::cli::Args(args.begin() + 1, args.end()));
        // A database file rewritten in place under the command: what it read
        // may lack records. Said, and no success.
        if (cw::platform::mappedFileFaults() != 0) {
            std::cerr << "cirro: a database file changed while it was read; the answer may be incomplete: "
                         "run the command again\n";
            if (status == 0) status = 1;
        }
        // A result lost on a full disk or a closed pipe is a failure.
        const int written = cw::cli::finishStdout();
        return status != 0 ? status : written;
    }
    return cw::cli::fail("unknown command '" + word + "' (see cirro --help)");
}
