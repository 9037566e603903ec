// A small database for the airport-information tests, written through the
// program's own encoders into the test's working directory:
//   APT.DAT   1 S50 (no fuel bits, comm records 7-8), 2 KTWR (towered,
//             comm records 1-6), 3 KNON (no comm records)
//   NAMES.DAT 1 "AUBURN", 2 "AUBURN MUNI", 3 "KTWR", 4 "S50",
//             5 "TOWER FIELD", 6 "TOWNSVILLE"
//   COMM.DAT  KTWR: ATI, TWR (sectorized 090-270), GND, UNI, TWR, XYZ;
//             S50: UNI, MUL
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "navdb_fixture.h"
#include "navdb/records.h"

namespace cw::navdb::test {

inline CommRecord comm(std::string type, std::string whole, std::string fraction, std::string description,
                       std::string ident, std::string from = "   ", std::string to = "   ") {
    return CommRecord{std::move(type), std::move(whole), std::move(fraction), std::move(description),
                      std::move(ident), std::move(from), std::move(to)};
}

inline std::vector<CommRecord> sampleComm() {
    return {comm("ATI", "118", "00", "SEATTLE", "KTWR"),
            comm("TWR", "119", "90", "SEATTLE", "KTWR", "090", "270"),
            comm("GND", "121", "70", "SEATTLE", "KTWR"),
            comm("UNI", "122", "95", "", "KTWR"),
            comm("TWR", "120", "95", "SEATTLE", "KTWR"),
            comm("XYZ", "130", "10", "COMPANY OPS", "KTWR"),
            comm("UNI", "122", "70", "AUBURN", "S50"),
            comm("MUL", "122", "90", "AUBURN", "S50")};
}

inline AptRecord towered() {
    AptRecord a = apt(137450, 302300, "KTWR", 5, 6);
    a.state = "WA";
    a.elev_ft = 433;
    a.var_text = "E20";
    a.longest_rwy_hundreds_ft = 119;
    a.ifr_flag = 'Y';
    a.public_flag = 'Y';
    a.fee_flag = 'Y';
    a.surface = '1';
    a.pattern_height_ft = 1000;
    a.fuel_bits = (1 << 3) | (1 << 8);  // 100LL, Jet A
    a.oxygen_bits = 1 << 1;
    a.repair_bits = (1 << 0) | (1 << 3);
    a.comm_record = 1;
    return a;
}

inline AptRecord strip() {
    AptRecord a = apt(137300, 302230, "S50", 2, 1);
    a.state = "WA";
    a.elev_ft = 63;
    a.longest_rwy_hundreds_ft = 36;
    a.ifr_flag = 'N';
    a.public_flag = 'N';
    a.fee_flag = 'N';
    a.surface = '0';
    a.comm_record = 7;
    return a;
}

inline void writeAirportDatabase(const std::filesystem::path& dir, uint16_t cycle = 41) {
    AptRecord none = apt(137500, 302000, "KNON", 2, 1);
    none.surface = '7';
    writeNav(dir, kAptFile, std::vector<AptRecord>{strip(), towered(), none}, encodeAptRecord, cycle);
    writeNav(dir, kNamesFile,
             std::vector<NamesEntry>{{"AUBURN", 1}, {"AUBURN MUNI", 1}, {"KTWR", 2}, {"S50", 1}, {"TOWER FIELD", 2}, {"TOWNSVILLE", 2}},
             encodeNamesEntry);
    writeNav(dir, kCommFile, sampleComm(), encodeCommRecord);
}

}  // namespace cw::navdb::test
