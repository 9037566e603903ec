// Small navigation databases written by the tests through the program's own
// encoders, in the test's temporary working directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "navdb/records.h"

namespace cw::navdb::test {

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class Record>
void writeNav(const std::filesystem::path& dir, const FileLayout& layout, const std::vector<Record>& records,
              void (*encode)(ByteWriter&, const Record&), uint16_t header = 0) {
    writeBytes(dir / std::string(layout.name), fileImage(layout, header, records, encode));
}

inline AptRecord apt(int32_t lat, int32_t lon, std::string ident, uint16_t name_entry = 0, uint16_t city_entry = 0) {
    AptRecord a;
    a.position = {lat, lon};
    a.ident = std::move(ident);
    a.name_entry = name_entry;
    a.city_entry = city_entry;
    a.state = "CA";
    a.country = "USA";
    a.var_text = "E17";
    a.longest_rwy_hundreds_ft = 50;
    a.elev_ft = 13;
    return a;
}

inline VhfRecord vor(int32_t lat, int32_t lon, std::string ident, char facility = 'V') {
    return VhfRecord{{lat, lon}, std::move(ident), "11580", facility, 'H', "E17", "CA", "USA"};
}

}  // namespace cw::navdb::test

namespace cw::navdb::test {

// A small database around Boston and San Francisco:
//   APT.DAT   1 KSFO  2 KOWD  3 KBOS  4 KBED (latitude order)
//   NAMES.DAT BEDFORD, BOSTON (KBOS), BOSTON (KOWD), BOSTON LOGAN INTL,
//             HANSCOM FIELD, NORWOOD MEMORIAL, SAN FRANCISCO,
//             SAN FRANCISCO INTL, SFO (KSFO)
//   VHF.DAT   SFO, OAK (type T: not a VOR), BOS, and a second VOR BOX
//             just north of BOS; NAMEVHF.DAT AAA (dangling), BOS, BOX, OAK, SFO, SGD (dangling)
//   NDB.DAT   SF, SFO, SFX, BO
//   EWP.DAT   ARCHI, SFOAA, SFOBB; NAMEINT.DAT over them
//   USER.DAT  "SFO HOME PAD" (U1), "My strip" (sfo2)
inline void writeSampleDatabase(const std::filesystem::path& dir) {
    AptRecord ksfo = apt(127619, 302375, "KSFO", 8, 7);
    ksfo.longest_rwy_hundreds_ft = 117;
    AptRecord kowd = apt(132190, 251190, "KOWD", 6, 3);
    kowd.state = "MA";
    AptRecord kbos = apt(132364, 251005, "KBOS", 4, 2);
    kbos.state = "MA";
    AptRecord kbed = apt(132469, 251289, "KBED", 5, 1);
    kbed.state = "MA";
    writeNav(dir, kAptFile, std::vector<AptRecord>{ksfo, kowd, kbos, kbed}, encodeAptRecord, 41);
    writeNav(dir, kNamesFile,
             std::vector<NamesEntry>{{"BEDFORD", 4},
                                     {"BOSTON", 3},
                                     {"BOSTON", 2},
                                     {"BOSTON LOGAN INTL", 3},
                                     {"HANSCOM FIELD", 4},
                                     {"NORWOOD MEMORIAL", 2},
                                     {"SAN FRANCISCO", 1},
                                     {"SAN FRANCISCO INTL", 1},
                                     {"SFO", 1}},
             encodeNamesEntry);
    writeNav(dir, kVhfFile,
             std::vector<VhfRecord>{vor(127624, 302373, "SFO"), vor(127700, 302200, "OAK", 'T'),
                                    vor(132357, 250990, "BOS"), vor(132360, 251000, "BOX")},
             encodeVhfRecord);
    writeNav(dir, kNameVhfFile,
             std::vector<IndexEntry>{{"AAA", 99}, {"BOS", 3}, {"BOX", 4}, {"OAK", 2}, {"SFO", 1}, {"SGD", 0}},
             encodeIndexEntry);
    writeNav(dir, kNdbFile,
             std::vector<NdbRecord>{{"SF", 379, {127500, 302300}, -172, "CA", "USA"},
                                    {"SFO", 375, {127600, 302350}, -172, "CA", "USA"},
                                    {"SFX", 260, {127650, 302400}, 165, "CA", "USA"},
                                    {"BO", 400, {132300, 251000}, 155, "MA", "USA"}},
             encodeNdbRecord);
    writeNav(dir, kEwpFile,
             std::vector<EwpRecord>{{"ARCHI", {127500, 302500}, 165, 1},
                                    {"SFOAA", {127610, 302360}, -172, 2},
                                    {"SFOBB", {127700, 302300}, -160, 3}},
             encodeEwpRecord);
    writeNav(dir, kNameIntFile, std::vector<IndexEntry>{{"ARCHI", 1}, {"SFOAA", 2}, {"SFOBB", 3}}, encodeIndexEntry);
    UserRecord home{"SFO HOME PAD", {1, 0, 37, 50, 122, 0, 30, 20}, 12300, 20, "U1", 1800, -17, ""};
    UserRecord strip{"My strip", {1, 0, 42, 0, 71, 0, 20, 10}, 0, 100, "sfo2", 2000, 15, "grass"};
    writeNav(dir, kUserFile, std::vector<UserRecord>{home, strip}, encodeUserRecord);
}

}  // namespace cw::navdb::test
