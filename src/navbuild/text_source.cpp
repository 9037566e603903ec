#include "navbuild/text_source.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/files.h"

namespace cw::navbuild {

std::string sourceTooLargeText() {
    return "is larger than a source file can be (" + std::to_string(kMaxSourceBytes) + " bytes)";
}

std::optional<std::string> readSourceText(const std::filesystem::path& path, std::string* problem) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        const std::string named = path.string() + " ";
        if (why.starts_with(named)) why.erase(0, named.size());
        if (problem) *problem = why.empty() ? "cannot be read" : why;
        return std::nullopt;
    };
    std::string why;
    const int fd = platform::openInputFile(path, &why);
    if (fd < 0) return refuse(why);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxSourceBytes) {
        ::close(fd);
        return refuse(sourceTooLargeText());
    }
    // gzdopen reads plain files unchanged, so one path serves both forms.
    gzFile f = gzdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return refuse("");
    }
    gzbuffer(f, 1 << 17);
    std::string out;
    std::vector<char> buf(1 << 18);
    for (;;) {
        int n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) {
            gzclose(f);
            return refuse("");
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > kMaxSourceBytes) {
            gzclose(f);
            return refuse("unpacks to more than a source file can be (" + std::to_string(kMaxSourceBytes) +
                          " bytes)");
        }
        out.append(buf.data(), static_cast<size_t>(n));
    }
    gzclose(f);
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string restFrom(std::string_view line, size_t index) {
    size_t i = 0, field = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (field == index) {
            std::string_view rest = line.substr(i);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
            return std::string(rest);
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        ++field;
    }
    return {};
}

std::optional<double> toDouble(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // strtod over a bounded copy: from_chars for double is not everywhere yet.
    std::string tmp(s);
    char* end = nullptr;
    double v = std::strtod(tmp.c_str(), &end);
    if (end != tmp.c_str() + tmp.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;  // "nan", "inf" and overflows are no source value
    return v;
}

std::optional<long> toLong(std::string_view s) {
    long v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace cw::navbuild
