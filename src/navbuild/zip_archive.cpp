#include "navbuild/zip_archive.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "navbuild/text_source.h"
#include "platform/files.h"

namespace cw::navbuild {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string baseName(const std::string& entry) {
    size_t slash = entry.find_last_of('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::string zipMessage(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string s = zip_error_strerror(&e);
    zip_error_fini(&e);
    return s;
}

// An archive held in memory (the buffer must outlive the handle).
ZipPtr openBuffer(const std::string& bytes, std::string& error) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
    if (!src) {
        error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!z) {
        error = zip_error_strerror(&e);
        zip_source_free(src);
    }
    zip_error_fini(&e);
    return ZipPtr(z);
}

ZipPtr openFile(const fs::path& path, std::string& error) {
    // A regular file only, opened without waiting (a FIFO put there since
    // the folder was listed is refused, not waited on).
    const int fd = platform::openInputFile(path, &error);
    if (fd < 0) {
        if (error.empty()) error = "cannot be opened";
        return nullptr;
    }
    int code = 0;
    zip_t* z = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!z) {
        ::close(fd);
        error = zipMessage(code);
    }
    return ZipPtr(z);
}

std::optional<std::string> readMember(zip_t* z, const std::string& entry, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "no member " + entry;
        return std::nullopt;
    }
    // The size is the archive's word: the reading below holds to the limit too.
    if (st.size > kMaxSourceBytes) {
        error = "member " + entry + " " + sourceTooLargeText();
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen(z, entry.c_str(), 0);
    if (!f) {
        error = zip_strerror(z);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.size));
    char buf[1 << 16];
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            error = zip_file_strerror(f);
            zip_fclose(f);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > st.size) {
            zip_fclose(f);
            error = "member " + entry + " is longer than the archive says";
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    zip_fclose(f);
    if (out.size() != st.size) {
        error = "member " + entry + " is cut short";
        return std::nullopt;
    }
    return out;
}

std::vector<std::string> members(zip_t* z) {
    std::vector<std::string> out;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0)) out.emplace_back(name);
    return out;
}

// The bytes of member `entry` of the zip archive held in `archive`;
// nullopt with `error` set when the archive or the member is damaged.
std::optional<std::string> readZipMember(const std::string& archive, const std::string& entry, std::string& error) {
    ZipPtr z = openBuffer(archive, error);
    if (!z) return std::nullopt;
    return readMember(z.get(), entry, error);
}

// The member names of the archive; nullopt with `error` when it is damaged.
std::optional<std::vector<std::string>> listZip(const std::string& archive, std::string& error) {
    ZipPtr z = openBuffer(archive, error);
    if (!z) return std::nullopt;
    return members(z.get());
}

}  // namespace

SourceFolder::SourceFolder(const fs::path& dir, const std::vector<std::string>& names, Diagnostics& diag) : names_(names) {
    std::error_code ec;
    std::vector<std::pair<fs::path, int>> files;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        // Whatever is no folder: a FIFO or a device is refused by name when read.
        if (!it->is_directory(ec)) files.emplace_back(it->path(), it.depth());
    }
    std::sort(files.begin(), files.end());  // the same folder always gives the same choice
    for (const auto& [p, depth] : files) {
        std::string file = p.filename().string();
        if (endsWith(upper(file), ".ZIP")) {
            std::string error;
            ZipPtr z = openFile(p, error);
            if (!z) {
                diag.warn(p.string(), 0, "not a readable zip archive (" + error + "); passed over");
                continue;
            }
            for (const std::string& m : members(z.get())) {
                if (endsWith(upper(m), ".ZIP")) {
                    auto bytes = readMember(z.get(), m, error);
                    if (!bytes) {
                        diag.warn(p.string() + ":" + m, 0, "cannot be read (" + error + "); passed over");
                        continue;
                    }
                    scanArchive(p, m, *bytes, depth + 1, diag);
                } else {
                    offer(baseName(m), {p, "", m, depth});
                }
            }
            continue;
        }
        std::string base = endsWith(file, ".gz") ? file.substr(0, file.size() - 3) : file;
        offer(base, {p, "", "", depth});
    }
}

void SourceFolder::scanArchive(const fs::path& file, const std::string& inner, const std::string& bytes, int depth,
                               Diagnostics& diag) {
    std::string error;
    auto list = listZip(bytes, error);
    if (!list) {
        diag.warn(file.string() + ":" + inner, 0, "not a readable zip archive (" + error + "); passed over");
        return;
    }
    for (const std::string& m : *list) offer(baseName(m), {file, inner, m, depth});
}

void SourceFolder::offer(const std::string& base, Place place) {
    std::string key = upper(base);
    bool wanted = std::any_of(names_.begin(), names_.end(), [&](const std::string& n) { return upper(n) == key; });
    if (!wanted) return;
    auto it = found_.find(key);
    // A plain file beats an archived one; then the shallowest, then the first found.
    auto rank = [](const Place& p) { return std::pair(p.entry.empty() ? 0 : 1, p.depth); };
    if (it == found_.end() || rank(place) < rank(it->second)) found_[key] = std::move(place);
}

std::optional<std::string> SourceFolder::where(const std::string& name) const {
    auto it = found_.find(upper(name));
    if (it == found_.end()) return std::nullopt;
    const Place& p = it->second;
    std::string s = p.file.string();
    if (!p.inner_zip.empty()) s += ":" + p.inner_zip;
    if (!p.entry.empty()) s += ":" + p.entry;
    return s;
}

std::optional<std::string> SourceFolder::read(const std::string& name, Diagnostics& diag) const {
    auto it = found_.find(upper(name));
    if (it == found_.end()) return std::nullopt;
    const Place& p = it->second;
    const std::string shown = *where(name);
    if (p.entry.empty()) {
        std::string why;
        auto text = readSourceText(p.file, &why);
        if (!text) diag.error(shown, 0, why);
        return text;
    }
    std::string error;
    ZipPtr z = openFile(p.file, error);
    std::optional<std::string> out;
    if (z && p.inner_zip.empty()) {
        out = readMember(z.get(), p.entry, error);
    } else if (z) {
        if (auto inner = readMember(z.get(), p.inner_zip, error)) out = readZipMember(*inner, p.entry, error);
    }
    if (!out) diag.error(shown, 0, "cannot be read (" + error + ")");
    return out;
}

}  // namespace cw::navbuild
