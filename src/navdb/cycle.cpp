#include "navdb/cycle.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "navdb/reader.h"
#include "platform/files.h"

namespace cw::navdb {

namespace {

constexpr std::array<const char*, 40> kOriginalCycles = {
    "01/01/91", "01/01/91", "02/06/91", "03/07/91", "04/04/91", "05/02/91", "05/30/91", "06/27/91",
    "07/25/91", "08/22/91", "09/19/91", "10/17/91", "11/14/91", "12/12/91", "01/09/92", "02/06/92",
    "03/05/92", "04/02/92", "04/30/92", "05/28/92", "06/25/92", "07/23/92", "08/20/92", "09/17/92",
    "10/15/92", "11/12/92", "12/10/92", "01/07/93", "02/04/93", "03/04/93", "04/01/93", "04/29/93",
    "05/27/93", "06/24/93", "07/22/93", "08/19/93", "09/16/93", "10/14/93", "11/11/93", "12/09/93",
};
constexpr int kCycleDays = 28;
constexpr int kPivotYear = 90;  // two-digit years from 90 are 19xx
constexpr int kLastYear = 1900 + kPivotYear + 99;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthDays(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

std::optional<int> digits(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

CivilDate civilFromDays(int days) {
    int z = days;
    // Howard Hinnant's days-to-civil algorithm.
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

namespace {

constexpr int kAiracDays = 28;
int airacReference() { return daysFromCivil({2020, 1, 2}); }

int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The first effective date on or after 1 January of `year`.
int firstAiracOf(int year) {
    const int ref = airacReference();
    const int jan1 = daysFromCivil({year, 1, 1});
    return ref + kAiracDays * -floorDiv(ref - jan1, kAiracDays);
}

}  // namespace

AiracCycle airacCycleOn(int days) {
    const int ref = airacReference();
    const int start = ref + kAiracDays * floorDiv(days - ref, kAiracDays);
    AiracCycle c;
    c.effective = civilFromDays(start);
    c.year = c.effective.year;
    c.number = (start - firstAiracOf(c.year)) / kAiracDays + 1;
    return c;
}

CivilDate airacEffectiveDate(int year, int number) {
    return civilFromDays(firstAiracOf(year) + kAiracDays * (number - 1));
}

std::optional<CivilDate> parseDate(std::string_view text) {
    if (text.size() != 8 && text.size() != 10) return std::nullopt;
    if (text[2] != '/' || text[5] != '/') return std::nullopt;
    auto m = digits(text.substr(0, 2));
    auto d = digits(text.substr(3, 2));
    auto y = digits(text.substr(6));
    if (!m || !d || !y) return std::nullopt;
    int year = *y;
    if (text.size() == 8) year += *y >= kPivotYear ? 1900 : 2000;
    if (*m < 1 || *m > 12 || *d < 1 || *d > monthDays(year, *m)) return std::nullopt;
    return CivilDate{year, *m, *d};
}

std::string formatDate(const CivilDate& date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);
    return buf;
}

int daysFromCivil(const CivilDate& date) {
    // Howard Hinnant's civil-to-days algorithm.
    const int y = date.year - (date.month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(date.month > 2 ? date.month - 3 : date.month + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(date.day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

std::optional<int> daysBetween(std::string_view from, std::string_view to) {
    auto a = parseDate(from);
    auto b = parseDate(to);
    if (!a || !b) return std::nullopt;
    return daysFromCivil(*b) - daysFromCivil(*a);
}

int lastNavDataCycle() {
    const int last_known = daysFromCivil(*parseDate(kOriginalCycles.back()));
    const int limit = daysFromCivil(CivilDate{kLastYear, 12, 31});
    return static_cast<int>(kOriginalCycles.size()) + (limit - last_known) / kCycleDays;
}

std::optional<CivilDate> navDataCycleDate(int cycle) {
    if (cycle < 1 || cycle > lastNavDataCycle()) return std::nullopt;
    const int table = static_cast<int>(kOriginalCycles.size());
    if (cycle <= table) return parseDate(kOriginalCycles[cycle - 1]);
    const int last_known = daysFromCivil(*parseDate(kOriginalCycles.back()));
    return civilFromDays(last_known + (cycle - table) * kCycleDays);
}

std::optional<std::string> navDataEffectiveDate(int cycle) {
    if (cycle >= 1 && cycle <= static_cast<int>(kOriginalCycles.size())) return kOriginalCycles[cycle - 1];
    auto date = navDataCycleDate(cycle);
    if (!date) return std::nullopt;
    return formatDate(*date);
}

NavDataSource navDataSource(const std::filesystem::path& data_dir) {
    NavDataSource out;
    auto bytes = platform::readWholeFile(data_dir / kSourceNoteFile);
    if (!bytes) return out;
    // A short note: what lies beyond 4 KB or outside printable ASCII is no part of it.
    std::string text(bytes->begin(), bytes->begin() + static_cast<long>(std::min<size_t>(bytes->size(), 4096)));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line;
        for (char c : text.substr(pos, end - pos))
            if (c >= 32 && c < 127) line.push_back(c);
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1, 60);
        if (line.compare(0, eq, "source") == 0 && !value.empty()) out.name = value;
        else if (line.compare(0, eq, "cycle") == 0) out.cycle = value;
    }
    return out;
}

std::string sourceNoteText(const NavDataSource& source) {
    return "source=" + source.name + "\ncycle=" + source.cycle + "\n";
}

std::optional<int> navDataCycleNumber(const std::filesystem::path& data_dir) {
    auto header = readFileHeader(data_dir, kAptFile);
    if (!header) return std::nullopt;
    return static_cast<int>(*header);
}

}  // namespace cw::navdb
