// Problems met while reading the sources, each with the file and line it
// came from. Skipped lines are warnings; a source the build cannot do
// without is an error that stops it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cw::navbuild {

struct Diagnostic {
    std::string file;
    long line = 0;  // 0: the file as a whole
    std::string message;
    bool fatal = false;
};

class Diagnostics {
public:
    void warn(const std::string& file, long line, const std::string& message);
    void error(const std::string& file, long line, const std::string& message);
    bool failed() const { return failed_; }
    const std::vector<Diagnostic>& all() const { return items_; }
    size_t warnings() const { return warnings_; }
    // "FILE:LINE: message" as printed by the command line.
    static std::string format(const Diagnostic& d);
    // At most `limit` warnings per file are kept; the rest are only counted,
    // so a file in a foreign format does not flood the terminal.
    void setLimitPerFile(size_t limit) { limit_ = limit; }
    size_t suppressed() const { return suppressed_; }

private:
    std::vector<Diagnostic> items_;
    size_t warnings_ = 0, suppressed_ = 0, limit_ = 20;
    bool failed_ = false;
};

}  // namespace cw::navbuild
