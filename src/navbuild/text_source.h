// Reading source text files, plain or gzip-compressed (decided by content,
// not by name), and splitting lines into whitespace-separated fields.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::navbuild {

// No published source file comes near this, packed or unpacked (the world's
// apt.dat of X-Plane is about half of it): a larger one, or one that unpacks
// to more, is refused before it fills the memory.
inline constexpr size_t kMaxSourceBytes = size_t{768} << 20;

// The whole (decompressed) file, or nullopt when it cannot be read; it must
// be a regular file (a FIFO or a device is refused at once). `problem` then
// says why, after the file's name.
std::optional<std::string> readSourceText(const std::filesystem::path& path, std::string* problem = nullptr);
// What is said of a source or archive member larger than kMaxSourceBytes.
std::string sourceTooLargeText();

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
