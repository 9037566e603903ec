// Downloading data files over HTTP(S) through libcurl into a folder that
// keeps them between updates. A small manifest beside the kept files
// records each one's size, SHA-256 and the server's validators (ETag,
// Last-Modified), so that a later download asks the server first and
// fetches a file again only when it changed. A download that stops half
// way is kept as NAME.part and resumed (HTTP Range) by the next try.
// Nothing here draws: progress goes to a callback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::navbuild {

struct DownloadItem {
    std::string url;
    std::string file;  // its name in the kept folder (a plain name)
    // What the publisher says the file is; empty when it says nothing.
    std::string sha256;  // lower-case hex
    std::string sha512;  // lower-case hex
    bool zip = false;    // a zip archive: its directory is checked before it is kept
    // The address always gives the same bytes (a published package
    // version): a kept copy that matches its manifest is used unasked.
    bool immutable = false;
};

struct DownloadOptions {
    std::filesystem::path dir;  // the kept files and their manifest
    // One line per step ("Downloading …", "airports.csv unchanged").
    std::function<void(const std::string&)> say;
    // While a file comes in: bytes so far and in all (0 when unknown).
    // Returning false stops the download (it is kept for resuming).
    std::function<bool(const std::string& file, uint64_t done, uint64_t total)> progress;
    int resumes = 5;  // how often a dropped connection is taken up again within one download
    long connect_timeout_s = 20;
    long stall_timeout_s = 60;  // no byte for this long counts as a dropped connection
};

struct DownloadOutcome {
    std::filesystem::path path;
    bool reused = false;  // the kept copy was current: no body was downloaded
    uint64_t size = 0;
    std::string sha256;
};

// Brings every item up to date in options.dir. False with a message naming
// the address in `error` at the first that failed; the kept copies of the
// others and every file outside options.dir stay as they were.
bool downloadFiles(const std::vector<DownloadItem>& items, const DownloadOptions& options,
                   std::vector<DownloadOutcome>& outcomes, std::string& error);

// The manifest: one line per kept file.
struct KeptFile {
    std::string file;
    uint64_t size = 0;
    std::string sha256, etag, last_modified, url;
};
inline constexpr const char* kManifestName = "MANIFEST.TXT";
std::vector<KeptFile> readManifest(const std::filesystem::path& dir);
bool writeManifest(const std::filesystem::path& dir, const std::vector<KeptFile>& files);

// Lower-case hex digests of a file's bytes; nullopt when it cannot be read.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);
std::optional<std::string> sha512OfFile(const std::filesystem::path& file);

// "47DEQpj8…=" → lower-case hex of the bytes; nullopt for text that is not base64.
std::optional<std::string> hexOfBase64(std::string_view b64);

// The publisher's address with its scheme and host replaced by `base` when
// base is not empty ("http://127.0.0.1:8080"): how tests and mirrors point
// the downloads elsewhere while the paths stay the publishers'.
std::string rebased(const std::string& url, const std::string& base);

}  // namespace cw::navbuild
