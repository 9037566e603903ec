// Reading source text files, plain or gzip-compressed (decided by content,
// not by name), and splitting lines into whitespace-separated fields.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::navbuild {

// The whole (decompressed) file, or nullopt when it cannot be read.
std::optional<std::string> readSourceText(const std::filesystem::path& path);

// Calls fn(line_number, line) for each line, CR LF or LF ended.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
    long number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        fn(number, line);
        pos = end + 1;
    }
}

std::vector<std::string_view> splitFields(std::string_view line);
// The rest of the line from field `index` on, as written (names with blanks).
std::string restFrom(std::string_view line, size_t index);

std::optional<double> toDouble(std::string_view s);
std::optional<long> toLong(std::string_view s);

}  // namespace cw::navbuild
