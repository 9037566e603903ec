// Writes the printer device table with the devices the program supports:
//   bdrvgen OUTPUT.PDT
#include <cstdio>

#include "platform/files.h"
#include "platform/printer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bdrvgen OUTPUT.PDT\n");
        return 2;
    }
    auto bytes = cw::platform::encodeDeviceTable(cw::platform::builtinDevices());
    if (!cw::platform::writeFileAtomically(argv[1], bytes)) {
        std::fprintf(stderr, "bdrvgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
