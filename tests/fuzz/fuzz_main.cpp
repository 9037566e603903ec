// The libFuzzer entry of one harness; CIRRO_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "targets.h"

namespace {
const cw::fuzz::FuzzTarget* target() {
    static const cw::fuzz::FuzzTarget* t = [] {
        const auto* found = cw::fuzz::findFuzzTarget(CIRRO_FUZZ_TARGET);
        if (!found) {
            std::fprintf(stderr, "no fuzz harness named %s\n", CIRRO_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return target()->run(data, size); }
