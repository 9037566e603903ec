#include "scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cw::fuzz {

namespace {
std::filesystem::path g_dir;
void removeScratch() {
    std::error_code ec;
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
}
}  // namespace

const std::filesystem::path& scratchDir() {
    if (g_dir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cirro-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_dir = tmpl;
        std::atexit(removeScratch);
    }
    return g_dir;
}

void writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();  // the scratch folder is ours: this cannot fail but for a full disk
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

void clearScratchDir() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir(), ec))
        std::filesystem::remove(entry.path(), ec);
}

}  // namespace cw::fuzz
