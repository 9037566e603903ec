/*
 * Keeps warnings and errors in one list in order of arrival, capping the stored warnings per file
 * name but not the errors.
 */
#include "navbuild/diagnostics.h"

#include <algorithm>

namespace cw::navbuild {

void Diagnostics::warn(const std::string& file, long line, const std::string& message) {
    ++warnings_;
    size_t same = static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [&](const Diagnostic& d) {
        return !d.fatal && d.file == file;
    }));
    // With the limit at 20, a file's 21st warning raises both counters but is not stored.
    if (same >= limit_) {
        ++suppressed_;
        return;
    }
    items_.push_back({file, line, message, false});
}

void Diagnostics::error(const std::string& file, long line, const std::string& message) {
    // Stays set for the object's lifetime.
    failed_ = true;
    items_.push_back({file, line, message, true});
}

std::string Diagnostics::format(const Diagnostic& d) {
    std::string s = d.file;
    if (d.line > 0) s += ":" + std::to_string(d.line);
    s += d.fatal ? ": error: " : ": warning: ";
    s += d.message;
    return s;
}

}  // namespace cw::navbuild
