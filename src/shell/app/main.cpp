// cirrowend: one run of the program.
#include <iostream>
#include <string>
#include <vector>

#include "shell/critical_error.h"
#include "shell/options.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cw::shell::Options options = cw::shell::parseOptions(args);
    if (!options.error.empty()) {
        std::cerr << "cirrowend: " << options.error << "\n" << cw::shell::usageText();
        return cw::shell::kUsageErrorStatus;
    }
    if (options.showHelp) {
        std::cout << cw::shell::usageText();
        return 0;
    }
    if (options.showVersion) {
        std::cout << "Cirrowend " << CIRRO_VERSION << "\n";
        return 0;
    }
    return cw::shell::runProgram(options);
}
