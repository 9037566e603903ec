// printf-style formatting into a std::string for the report texts, whose
// layouts are given as C format strings.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace cw::reports {

[[gnu::format(printf, 1, 2)]] inline std::string fmt(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

}  // namespace cw::reports
