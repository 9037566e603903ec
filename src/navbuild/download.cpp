#include "navbuild/download.h"
#include "navbuild/shared_library.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace cw::navbuild {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> digestOfFile(const fs::path& file, const EVP_MD* md) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return std::nullopt;
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx.get(), out, &n);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        s += hex[out[i] >> 4];
        s += hex[out[i] & 15];
    }
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// A header value fit for one field of the manifest's tab-separated lines.
std::string fieldText(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }), s.end());
    return s;
}

// Hex of the SHA-256 a Repr-Digest ("sha-256=:BASE64:") or Digest
// ("SHA-256=BASE64") header gives; empty when it gives none.
std::string digestHeaderSha256(const std::string& value) {
    std::string v = value;
    size_t at = lower(v).find("sha-256=");
    if (at == std::string::npos) return {};
    std::string b64 = v.substr(at + 8);
    b64 = b64.substr(0, b64.find_first_of(", "));
    b64.erase(std::remove(b64.begin(), b64.end(), ':'), b64.end());
    auto hex = hexOfBase64(b64);
    return hex && hex->size() == 64 ? *hex : std::string();
}

// What the server said of one response.
struct Response {
    long status = 0;
    std::optional<uint64_t> length;
    std::optional<uint64_t> range_start;  // of a 206's Content-Range
    std::string etag, last_modified, sha256;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Response*>(user);
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        *r = Response{};  // a redirect's or a 100's headers are not the file's
        std::sscanf(line.c_str(), "HTTP/%*s %ld", &r->status);
        return size * count;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return size * count;
    std::string name = lower(line.substr(0, colon)), value = trimmed(line.substr(colon + 1));
    if (name == "etag") r->etag = fieldText(value);
    else if (name == "last-modified") r->last_modified = fieldText(value);
    else if (name == "content-length") {
        try {
            r->length = std::stoull(value);
        } catch (...) {
        }
    } else if (name == "content-range") {
        unsigned long long start = 0;
        if (std::sscanf(value.c_str(), "bytes %llu-", &start) == 1) r->range_start = start;
    } else if (name == "repr-digest" || name == "digest") {
        if (std::string d = digestHeaderSha256(value); !d.empty()) r->sha256 = d;
    }
    return size * count;
}

struct Sink {
    std::FILE* file = nullptr;
    Response* response = nullptr;
    uint64_t* have = nullptr;  // bytes of the part the request asked to continue
    bool refused = false;      // an error page, or a range that does not continue the part: not written
};

// The headers of a download: at their end, a 200 to a ranged request
// brings the whole file again (the part is emptied), and a 206 must
// continue the part exactly where it ends.
size_t onDownloadHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    onHeader(data, size, count, s->response);
    const Response& r = *s->response;
    if (size * count == 2 && data[0] == '\r' && r.status >= 200) {
        s->refused = false;
        if (r.status == 200 && *s->have > 0) {
            std::fflush(s->file);
            if (ftruncate(fileno(s->file), 0) != 0 || std::fseek(s->file, 0, SEEK_SET) != 0) return 0;
            *s->have = 0;
        } else if (r.status == 206 && r.range_start != *s->have) {
            s->refused = true;
        } else if (r.status != 200 && r.status != 206) {
            s->refused = true;
        }
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->refused) return size * count;
    return std::fwrite(data, size, count, s->file) * size;
}

struct ProgressState {
    const DownloadOptions* opt;
    const std::string* file;
    const uint64_t* offset;  // bytes kept from before this request
    bool stopped = false;
};

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* p = static_cast<ProgressState*>(user);
    if (!p->opt->progress) return 0;
    uint64_t all = total > 0 ? *p->offset + static_cast<uint64_t>(total) : 0;
    if (!p->opt->progress(*p->file, *p->offset + static_cast<uint64_t>(now), all)) {
        p->stopped = true;
        return 1;
    }
    return 0;
}

// libcurl's entry points, from the library opened at the first download.
struct CurlApi {
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_strerror) curl_easy_strerror;
    decltype(&::curl_global_cleanup) curl_global_cleanup;
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
};

CurlApi g_curl;

bool loadCurl(std::string& problem) {
    static bool loaded = false;
    if (loaded) return true;
    const SharedLibrary* lib = SharedLibrary::open("libcurl.so.4", problem);
    CurlApi api{};
    if (!lib || !(lib->entry("curl_easy_cleanup", api.curl_easy_cleanup, problem) &&
           lib->entry("curl_easy_getinfo", api.curl_easy_getinfo, problem) &&
           lib->entry("curl_easy_init", api.curl_easy_init, problem) &&
           lib->entry("curl_easy_perform", api.curl_easy_perform, problem) &&
           lib->entry("curl_easy_setopt", api.curl_easy_setopt, problem) &&
           lib->entry("curl_easy_strerror", api.curl_easy_strerror, problem) &&
           lib->entry("curl_global_cleanup", api.curl_global_cleanup, problem) &&
           lib->entry("curl_global_init", api.curl_global_init, problem) &&
           lib->entry("curl_slist_append", api.curl_slist_append, problem) &&
           lib->entry("curl_slist_free_all", api.curl_slist_free_all, problem)))
        return false;
    g_curl = api;
    return loaded = true;
}

// Valid once loadCurl has succeeded: every handle comes from easyFor.
const CurlApi& curl() { return g_curl; }

struct CurlGlobal {
    CurlGlobal() { curl().curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl().curl_global_cleanup(); }
};

using Easy = std::unique_ptr<CURL, decltype(&::curl_easy_cleanup)>;

// Why the last easyFor gave no handle.
std::string g_start_problem;

Easy easyFor(const std::string& url, const DownloadOptions& opt, Response& response) {
    if (!loadCurl(g_start_problem)) return Easy(nullptr, nullptr);
    static CurlGlobal global;
    Easy c(curl().curl_easy_init(), curl().curl_easy_cleanup);
    if (!c) {
        g_start_problem = "libcurl gave no handle";
        return c;
    }
    curl().curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl().curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
    curl().curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, opt.connect_timeout_s);
    curl().curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, opt.stall_timeout_s);
    curl().curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "cirro navdata");
    curl().curl_easy_setopt(c.get(), CURLOPT_HEADERFUNCTION, onHeader);
    curl().curl_easy_setopt(c.get(), CURLOPT_HEADERDATA, &response);
    return c;
}

bool unreachable(CURLcode rc) {
    return rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT;
}

// A transfer that broke off after it began: worth taking up where it stopped.
bool dropped(CURLcode rc) {
    return rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_OPERATION_TIMEDOUT ||
           rc == CURLE_GOT_NOTHING || rc == CURLE_SEND_ERROR || rc == CURLE_HTTP2_STREAM;
}

std::string failureText(const std::string& url, CURLcode rc, const char* detail) {
    std::string why = detail && *detail ? detail : curl().curl_easy_strerror(rc);
    if (unreachable(rc)) return url + ": cannot reach the server (" + why + "); is this computer offline?";
    return url + ": the download failed (" + why + ")";
}

std::string statusText(const std::string& url, long status) {
    if (status == 404) return url + ": the server has no such file (HTTP 404)";
    return url + ": the server refused the download (HTTP " + std::to_string(status) + ")";
}

// True when the file is a zip archive whose directory and entries agree.
bool zipIsWhole(const fs::path& file, std::string& why) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    zip_int64_t n = zip_get_num_entries(z, 0);
    zip_discard(z);
    if (n <= 0) {
        why = "it holds no file";
        return false;
    }
    return true;
}

KeptFile* entryOf(std::vector<KeptFile>& files, const std::string& name) {
    for (auto& f : files)
        if (f.file == name) return &f;
    return nullptr;
}

void putEntry(std::vector<KeptFile>& files, KeptFile k) {
    if (KeptFile* e = entryOf(files, k.file)) *e = std::move(k);
    else files.push_back(std::move(k));
}

void dropEntry(std::vector<KeptFile>& files, const std::string& name) {
    files.erase(std::remove_if(files.begin(), files.end(), [&](const KeptFile& f) { return f.file == name; }),
                files.end());
}

bool plainName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n != kManifestName &&
           n.find('\t') == std::string::npos && n.find('\n') == std::string::npos;
}

class Fetcher {
public:
    Fetcher(const DownloadOptions& opt, std::vector<KeptFile>& manifest) : opt_(opt), manifest_(manifest) {}

    bool fetch(const DownloadItem& item, DownloadOutcome& out, std::string& error) {
        const fs::path kept = opt_.dir / item.file;
        out.path = kept;
        if (isCurrent(item, kept, out, error)) return true;
        if (!error.empty()) return false;
        return download(item, kept, out, error);
    }

private:
    void say(const std::string& s) {
        if (opt_.say) opt_.say(s);
    }

    // The kept copy is whole and the server's validators say it did not
    // change: nothing is downloaded. `error` is set when the server could
    // not be asked at all.
    bool isCurrent(const DownloadItem& item, const fs::path& kept, DownloadOutcome& out, std::string& error) {
        KeptFile* e = entryOf(manifest_, item.file);
        std::error_code ec;
        if (!e || !fs::is_regular_file(kept, ec) || fs::file_size(kept, ec) != e->size) return false;
        auto sum = sha256OfFile(kept);
        if (!sum || *sum != e->sha256) {
            say(item.file + " kept before is damaged (its SHA-256 changed); downloading it again");
            return false;
        }
        if (item.immutable && e->url == item.url) {
            out.reused = true;
            out.size = e->size;
            out.sha256 = e->sha256;
            return true;
        }
        // What the publisher pins needs no question to the server.
        if (!item.sha256.empty() || !item.sha512.empty()) {
            if (matchesPublisher(item, kept)) {
                out.reused = true;
                out.size = e->size;
                out.sha256 = e->sha256;
                say(item.file + " kept before is the one published");
                return true;
            }
            return false;
        }
        Response r;
        Easy c = easyFor(item.url, opt_, r);
        if (!c) {
            error = "cannot start a download: " + g_start_problem;
            return false;
        }
        char detail[CURL_ERROR_SIZE] = "";
        curl().curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
        curl().curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L);
        CURLcode rc = curl().curl_easy_perform(c.get());
        if (rc != CURLE_OK) {
            error = failureText(item.url, rc, detail);
            return false;
        }
        curl().curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &r.status);
        if (r.status == 404) {
            error = statusText(item.url, r.status);
            return false;
        }
        if (r.status != 200) return false;  // a server that answers no HEAD: download it
        const bool same_length = !r.length || *r.length == e->size;
        const bool same_version = (!r.etag.empty() && r.etag == e->etag) ||
                                  (r.etag.empty() && !r.last_modified.empty() && r.last_modified == e->last_modified);
        const bool same_digest = r.sha256.empty() || r.sha256 == e->sha256;
        if (!same_length || !same_version || !same_digest) return false;
        out.reused = true;
        out.size = e->size;
        out.sha256 = e->sha256;
        say(item.file + " unchanged on the server; the copy kept before is used");
        return true;
    }

    bool matchesPublisher(const DownloadItem& item, const fs::path& file) {
        if (!item.sha256.empty() && sha256OfFile(file) != item.sha256) return false;
        if (!item.sha512.empty() && sha512OfFile(file) != item.sha512) return false;
        return true;
    }

    bool download(const DownloadItem& item, const fs::path& kept, DownloadOutcome& out, std::string& error) {
        const std::string part_name = item.file + ".part";
        const fs::path part = opt_.dir / part_name;
        std::error_code ec;
        KeptFile* pe = entryOf(manifest_, part_name);
        uint64_t have = fs::is_regular_file(part, ec) ? fs::file_size(part, ec) : 0;
        // A part is taken up only when the server can tell it is still the same file.
        std::string validator = pe && pe->url == item.url ? (!pe->etag.empty() ? pe->etag : pe->last_modified) : "";
        if (validator.empty()) have = 0;
        say((have > 0 ? "Resuming " : "Downloading ") + item.url);
        Response r;
        for (int attempt = 0;; ++attempt) {
            r = Response{};
            Easy c = easyFor(item.url, opt_, r);
            if (!c) {
                error = "cannot start a download: " + g_start_problem;
                return false;
            }
            std::FILE* f = std::fopen(part.c_str(), have > 0 ? "ab" : "wb");
            if (!f) {
                error = "cannot write " + part.string();
                return false;
            }
            Sink sink{f, &r, &have};
            ProgressState prog{&opt_, &item.file, &have};
            char detail[CURL_ERROR_SIZE] = "";
            curl_slist* headers = nullptr;
            if (have > 0) {
                // A plain Range header: with If-Range the server may answer
                // 200 and the whole file, which libcurl's own resume refuses.
                const std::string range = std::to_string(have) + "-";
                curl().curl_easy_setopt(c.get(), CURLOPT_RANGE, range.c_str());
                headers = curl().curl_slist_append(headers, ("If-Range: " + validator).c_str());
                curl().curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers);
            }
            curl().curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
            curl().curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, onBody);
            curl().curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
            curl().curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
            curl().curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
            curl().curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &prog);
            curl().curl_easy_setopt(c.get(), CURLOPT_HEADERFUNCTION, onDownloadHeader);
            curl().curl_easy_setopt(c.get(), CURLOPT_HEADERDATA, &sink);
            CURLcode rc = curl().curl_easy_perform(c.get());
            curl().curl_slist_free_all(headers);
            bool wrote = std::fclose(f) == 0;
            if (rc == CURLE_OK) curl().curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &r.status);
            if (prog.stopped) {
                rememberPart(item, part_name, r);
                error = "the download of " + item.file + " was stopped; the next update resumes it";
                return false;
            }
            if (rc == CURLE_OK && have > 0 && (r.status == 416 || (r.status == 206 && sink.refused))) {
                have = 0;  // the part no longer fits the file: start again
                continue;
            }
            if (rc == CURLE_OK && sink.refused) {
                fs::remove(part, ec);
                dropEntry(manifest_, part_name);
                writeManifest(opt_.dir, manifest_);
                error = statusText(item.url, r.status);
                return false;
            }
            if (!wrote) {
                error = "cannot write " + part.string();
                return false;
            }
            if (rc == CURLE_OK) break;
            uint64_t now = fs::is_regular_file(part, ec) ? fs::file_size(part, ec) : 0;
            if (dropped(rc) && attempt < opt_.resumes && now > 0 && (!r.etag.empty() || !r.last_modified.empty())) {
                rememberPart(item, part_name, r);
                validator = !r.etag.empty() ? r.etag : r.last_modified;
                have = now;
                say("The connection dropped after " + std::to_string(now) + " bytes; resuming " + item.file);
                continue;
            }
            if (now > 0) rememberPart(item, part_name, r);
            error = failureText(item.url, rc, detail);
            return false;
        }
        return accept(item, kept, part, part_name, r, out, error);
    }

    // A whole file: checked against what the publisher and the server say,
    // then kept under its name.
    bool accept(const DownloadItem& item, const fs::path& kept, const fs::path& part, const std::string& part_name,
                const Response& r, DownloadOutcome& out, std::string& error) {
        std::error_code ec;
        auto refuse = [&](const std::string& why) {
            fs::remove(part, ec);
            dropEntry(manifest_, part_name);
            writeManifest(opt_.dir, manifest_);
            error = item.url + ": " + why + "; it was not kept";
            return false;
        };
        const uint64_t size = fs::file_size(part, ec);
        auto sum = sha256OfFile(part);
        if (!sum) return refuse("the downloaded file cannot be read back");
        if (!item.sha256.empty() && *sum != item.sha256)
            return refuse("the downloaded file's SHA-256 is " + *sum + ", not the published " + item.sha256);
        if (!item.sha512.empty() && sha512OfFile(part) != item.sha512)
            return refuse("the downloaded file's SHA-512 is not the published one");
        if (!r.sha256.empty() && *sum != r.sha256)
            return refuse("the downloaded file's SHA-256 is " + *sum + ", not the " + r.sha256 + " the server gives");
        std::string why;
        if (item.zip && !zipIsWhole(part, why)) return refuse("the downloaded file is not a whole zip archive (" + why + ")");
        fs::rename(part, kept, ec);
        if (ec) {
            error = "cannot keep " + kept.string() + ": " + ec.message();
            return false;
        }
        dropEntry(manifest_, part_name);
        putEntry(manifest_, {item.file, size, *sum, r.etag, r.last_modified, item.url});
        if (!writeManifest(opt_.dir, manifest_)) {
            error = "cannot write " + (opt_.dir / kManifestName).string();
            return false;
        }
        out.size = size;
        out.sha256 = *sum;
        return true;
    }

    void rememberPart(const DownloadItem& item, const std::string& part_name, const Response& r) {
        if (r.etag.empty() && r.last_modified.empty()) return;
        putEntry(manifest_, {part_name, 0, "", r.etag, r.last_modified, item.url});
        writeManifest(opt_.dir, manifest_);
    }

    const DownloadOptions& opt_;
    std::vector<KeptFile>& manifest_;
};

}  // namespace

std::optional<std::string> hexOfBase64(std::string_view b64) {
    if (b64.empty() || b64.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> raw(b64.size() / 4 * 3 + 1);
    int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding's bytes too.
    for (size_t k = b64.size(); k > 0 && b64[k - 1] == '='; --k) --n;
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += hex[raw[static_cast<size_t>(i)] >> 4];
        s += hex[raw[static_cast<size_t>(i)] & 15];
    }
    return s;
}

std::optional<std::string> sha256OfFile(const fs::path& file) { return digestOfFile(file, EVP_sha256()); }
std::optional<std::string> sha512OfFile(const fs::path& file) { return digestOfFile(file, EVP_sha512()); }

std::vector<KeptFile> readManifest(const fs::path& dir) {
    std::vector<KeptFile> files;
    std::ifstream in(dir / kManifestName);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream words(line);
        for (std::string w; std::getline(words, w, '\t');) f.push_back(w);
        if (f.size() != 6 || !plainName(f[0]) || f[1].empty() ||
            !std::all_of(f[1].begin(), f[1].end(), [](char c) { return c >= '0' && c <= '9'; }) || f[1].size() > 19)
            continue;  // a damaged line only costs that file a new download
        files.push_back({f[0], std::stoull(f[1]), f[2], f[3], f[4], f[5]});
    }
    return files;
}

bool writeManifest(const fs::path& dir, const std::vector<KeptFile>& files) {
    const fs::path tmp = dir / (std::string(kManifestName) + ".new");
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& f : files)
            out << f.file << '\t' << f.size << '\t' << f.sha256 << '\t' << f.etag << '\t' << f.last_modified << '\t'
                << f.url << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, dir / kManifestName, ec);
    return !ec;
}

std::string rebased(const std::string& url, const std::string& base) {
    if (base.empty()) return url;
    size_t scheme = url.find("://");
    size_t path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b + (path == std::string::npos ? "/" : url.substr(path));
}

bool downloadFiles(const std::vector<DownloadItem>& items, const DownloadOptions& opt,
                   std::vector<DownloadOutcome>& outcomes, std::string& error) {
    std::error_code ec;
    fs::create_directories(opt.dir, ec);
    if (ec || !fs::is_directory(opt.dir, ec)) {
        error = "cannot create " + opt.dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::vector<KeptFile> manifest = readManifest(opt.dir);
    Fetcher fetcher(opt, manifest);
    outcomes.clear();
    for (const auto& item : items) {
        if (!plainName(item.file)) {
            error = "\"" + item.file + "\" is not a plain file name";
            return false;
        }
        DownloadOutcome out;
        if (!fetcher.fetch(item, out, error)) return false;
        outcomes.push_back(out);
    }
    return true;
}

}  // namespace cw::navbuild
