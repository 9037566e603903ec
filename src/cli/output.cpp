#include "cli/output.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/cli_util.h"
#include "navdb/geo_position.h"

namespace cw::cli {

namespace {
bool g_quiet = false;
bool g_stdoutTaken = false;  // the command's result went to standard output

// A stream that drops everything, for -q.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

void setQuiet(bool quiet) { g_quiet = quiet; }

std::ostream& progress() {
    static NullBuffer nothing;
    static std::ostream silent(&nothing);
    if (g_quiet) return silent;
    return g_stdoutTaken ? std::cerr : std::cout;
}

std::string outputPath(const std::string& out, std::string_view ext) {
    return isStdout(out) ? out : route::withDefaultExtension(out, ext);
}

void writeStdout(const std::string& bytes) {
    g_stdoutTaken = true;
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double latitudeOf(int32_t lat_code) { return rounded(navdb::latitudeDegreesNorth(lat_code)); }
double longitudeOf(int32_t lon_code) { return rounded(navdb::longitudeDegreesEast(lon_code)); }

std::string utf8Text(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0xF8) out += "\u00B0";
        else out += c < 0x20 || c >= 0x7f ? '?' : ch;
    }
    return out;
}

std::string jsonText(const JsonValue& value) { return value.dump(2, ' ', false, JsonValue::error_handler_t::replace) + "\n"; }

void printJson(const JsonValue& value) { std::cout << jsonText(value); }

namespace {
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}
void csvLine(std::string& out, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + csvField(fields[i]);
    out += "\r\n";
}
}  // namespace

std::string csvText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    csvLine(out, header);
    for (const auto& r : rows) csvLine(out, r);
    return out;
}

void printCsv(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    std::cout << csvText(header, rows);
}

std::string csvCell(const JsonValue& v) {
    if (v.is_null()) return "";
    if (v.is_string()) return printable(v.get<std::string>());
    if (v.is_number_float()) return numberText(v.get<double>());
    return v.dump();
}

std::vector<std::string> csvRow(const std::vector<std::string>& header, const JsonValue& object) {
    std::vector<std::string> row;
    for (const auto& key : header) row.push_back(csvCell(object.at(key)));
    return row;
}

std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

int finishStdout() {
    std::cout.flush();
    const bool ok = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (ok) return 0;
    std::cerr << "cirro: cannot write to standard output (disk full or output closed)\n";
    return 1;
}

}  // namespace cw::cli
