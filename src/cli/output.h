// How cirro commands write what they make: a file or, for "-o -", standard
// output; progress lines that -q silences; and the machine-readable forms
// (--format json|csv) with decimal degrees and named units, so that scripts
// never parse the screen layouts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace cw::cli {

using JsonValue = nlohmann::ordered_json;

enum class Format { Text, Json, Csv };

// Set by -q: no progress lines.
void setQuiet(bool quiet);
// Where "wrote FILE" lines go: standard output, standard error once
// standard output carries the result itself, nowhere under -q.
std::ostream& progress();

// "-" names standard output.
inline bool isStdout(const std::string& out) { return out == "-"; }
// The output name with `ext` added when it has no extension; "-" stays.
std::string outputPath(const std::string& out, std::string_view ext);
// Writes `bytes` to standard output (for "-o -").
void writeStdout(const std::string& bytes);

// A position code's decimal degrees, north and east positive, rounded to
// the code's thousandth of a degree.
double latitudeOf(int32_t lat_code);
double longitudeOf(int32_t lon_code);

// A database text (code page 437, as the screens show it) in UTF-8: the
// degree sign as such, control characters and other graphics as '?'.
std::string utf8Text(const std::string& text);

// A JSON value, two blanks of indent, and a newline.
std::string jsonText(const JsonValue& value);
// A CSV table (RFC 4180 quoting, CR LF) with its header line.
std::string csvText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);
// Both on standard output.
void printJson(const JsonValue& value);
void printCsv(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);
// A table's cell as CSV shows it: texts printable, numbers without trailing
// zeros, null empty.
std::string csvCell(const JsonValue& v);
// The cells of an object's members named by `header`, in that order.
std::vector<std::string> csvRow(const std::vector<std::string>& header, const JsonValue& object);
// A number as CSV and JSON texts show it: no trailing zeros.
std::string numberText(double v);

// Checks that standard output took everything (a full disk, a closed
// pipe); 0 when it did, else 1 after the message.
int finishStdout();

}  // namespace cw::cli
