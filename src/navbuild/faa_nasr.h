// Reader for the FAA's 28-day NASR subscription in its CSV form:
// APT_BASE.csv (airports and their facts), APT_RWY.csv and APT_RWY_END.csv
// (runways), FRQ.csv (airport frequencies), NAV_BASE.csv (VORs and NDBs),
// FIX_BASE.csv (fixes) and AWY_SEG_ALT.csv (airway segments with their
// minimum en-route altitudes).
//
// Columns are found by their header names, so added or reordered columns do
// no harm; a file without a column the reader needs stops the build. A row
// that is damaged (too few fields, a number that does not parse, a position
// off the globe) is reported with its file and line and skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/diagnostics.h"
#include "navbuild/xplane.h"

namespace cw::navbuild {

struct NamedText {
    std::string file;  // as shown in messages
    std::string text;
};

// One CSV table: the header's columns and the rows after it.
class CsvTable {
public:
    CsvTable(std::string_view text, std::string file);
    // The column's index, or -1.
    int column(std::string_view name) const;
    // Calls fn(line, fields) for each data row; a row with fewer fields than
    // the header is reported and skipped. Quoted fields may hold commas and
    // doubled quotes; a field is handed over trimmed of blanks.
    template <class Fn>
    void forEachRow(Diagnostics& diag, Fn&& fn) const;
    const std::string& file() const { return file_; }

private:
    bool nextRow(size_t& pos, long& line, std::vector<std::string>& fields) const;
    std::string_view text_;
    std::string file_;
    std::vector<std::string> header_;
    size_t body_ = 0;
    long body_line_ = 1;
};

template <class Fn>
void CsvTable::forEachRow(Diagnostics& diag, Fn&& fn) const {
    size_t pos = body_;
    long line = body_line_;
    std::vector<std::string> fields;
    for (;;) {
        long at = line;
        if (!nextRow(pos, line, fields)) break;
        if (fields.size() == 1 && fields[0].empty()) continue;  // blank line
        if (fields.size() < header_.size()) {
            diag.warn(file_, at, "row has " + std::to_string(fields.size()) + " of " + std::to_string(header_.size()) +
                                     " fields; skipped");
            continue;
        }
        fn(at, fields);
    }
}

struct NasrData {
    AptData apt;
    NavData nav;
    FixData fix;
    AwyData awy;
    bool has_airports = false, has_navaids = false, has_fixes = false, has_airways = false;
};

struct NasrFiles {
    std::optional<NamedText> apt_base, apt_rwy, apt_rwy_end, frq, nav_base, fix_base, awy_seg_alt;
};

// False when a table present lacks a column it cannot do without (error
// reported). Tables left unset are simply not read.
bool parseNasr(const NasrFiles& files, Diagnostics& diag, NasrData& out);

// AIRAC year and number (1-13) of the cycle in force on a date
// ("2026/01/22" or "2026-01-22"); false when the text is no date.
bool airacCycleOf(std::string_view date, int& year, int& number);

}  // namespace cw::navbuild
