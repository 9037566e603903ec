/*
 * Builds a lookup from station identifier to position by searching the airport index and accepting
 * only an exact identifier, the bare key being tried on all records before its K form.
 */
#include <cctype>

#include "compute/winds.h"
#include "navdb/search.h"

namespace cw::compute {

StationLocator airportStationLocator(const std::filesystem::path& data_dir) {
    // The directory is captured by value because the locator outlives this call.
    return [data_dir](std::string_view ident) -> std::optional<navdb::GeoPosition> {
        std::string key;
        for (char c : ident) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key.empty()) return std::nullopt;
        navdb::SearchResults found;
        navdb::searchAirportsByName(data_dir, key, found);
        // The index also files US airports under their three-letter form.
        for (const std::string& id : {key, "K" + key})
            for (const auto& rec : found.records())
                if (rec.ident == id) return rec.position;
        return std::nullopt;
    };
}

}  // namespace cw::compute
