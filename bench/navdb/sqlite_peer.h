// The benchmark's peer: the database's searchable records loaded into an
// in-memory SQLite database, with indices on identifier and name, and
// queried as a program built on SQLite would answer the same questions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct PeerRow {
    int kind;
    std::string ident, name, city, state, country;
    int32_t lat, lon;
};

class SqlitePeer {
public:
    // Loads airports (under their names, cities and identifiers), VORs, NDBs
    // and intersections of the database in `dir`.
    explicit SqlitePeer(const std::filesystem::path& dir);
    ~SqlitePeer();
    size_t rows() const { return rows_; }

    // The five-kind search's peer, the same question: the airports under a
    // NAMES.DAT entry (name, city or identifier) equal to the key or, for
    // the first entry above it, containing it; then the VORs, NDBs and
    // intersections whose identifier starts with the key.
    std::vector<PeerRow> identifierSearch(const std::string& key);
    // Airports with a name or city starting with the key.
    std::vector<PeerRow> nameSearch(const std::string& key);
    // Airports of a latitude band (lat codes), for the chart window.
    size_t airportsInBand(int32_t bottom, int32_t top, int32_t right, int32_t left);
    // The same window (strictly inside) through an R*Tree over the airports'
    // positions: how many, and their rows into `out` (cleared first).
    size_t airportsInWindowCount(int32_t bottom, int32_t top, int32_t right, int32_t left);
    void airportsInWindow(int32_t bottom, int32_t top, int32_t right, int32_t left, std::vector<PeerRow>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    size_t rows_ = 0;
};
