// A fresh directory per test, removed afterwards. Sessions and toolkit
// contexts are built on it; the working directory stays as it is, unless a
// test asks for it (Cwd::Enter) because it needs one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cw::test {

class TempDir {
public:
    enum class Cwd { Keep, Enter };
    explicit TempDir(Cwd cwd = Cwd::Keep) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cirro-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
        if (cwd == Cwd::Enter) {
            old_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!old_.empty()) std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_, old_;  // old_: the working directory to go back to
};

// Runs a shell command, returning its exit status; output goes to `out`.
// With `dir` the command runs there.
int runCommand(const std::string& command, std::string* out = nullptr, const std::filesystem::path& dir = {});

}  // namespace cw::test

#include <array>
#include <cstdio>
#include <sys/wait.h>
inline int cw::test::runCommand(const std::string& command, std::string* out, const std::filesystem::path& dir) {
    std::string line = command;
    if (!dir.empty()) {
        std::string quoted = "'";
        for (const char c : dir.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line = "cd " + quoted + "' && " + command;
    }
    FILE* p = popen(line.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        if (out) out->append(buf.data(), n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
