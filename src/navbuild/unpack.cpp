#include "navbuild/unpack.h"
#include "navbuild/shared_library.h"

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace cw::navbuild {

namespace fs = std::filesystem;

namespace {

// libarchive's entry points, from the library opened at the first unpacking.
struct ArchiveApi {
    decltype(&::archive_read_free) archive_read_free;
    decltype(&::archive_entry_filetype) archive_entry_filetype;
    decltype(&::archive_entry_pathname) archive_entry_pathname;
    decltype(&::archive_error_string) archive_error_string;
    decltype(&::archive_read_data) archive_read_data;
    decltype(&::archive_read_new) archive_read_new;
    decltype(&::archive_read_next_header) archive_read_next_header;
    decltype(&::archive_read_open) archive_read_open;
    decltype(&::archive_read_open_filename) archive_read_open_filename;
    decltype(&::archive_read_support_filter_all) archive_read_support_filter_all;
    decltype(&::archive_read_support_format_ar) archive_read_support_format_ar;
    decltype(&::archive_read_support_format_gnutar) archive_read_support_format_gnutar;
    decltype(&::archive_read_support_format_tar) archive_read_support_format_tar;
    decltype(&::archive_set_error) archive_set_error;
};

ArchiveApi g_archive;

bool loadArchive(std::string& problem) {
    static bool loaded = false;
    if (loaded) return true;
    const SharedLibrary* lib = SharedLibrary::open("libarchive.so.13", problem);
    ArchiveApi api{};
    if (!lib || !(lib->entry("archive_read_free", api.archive_read_free, problem) &&
           lib->entry("archive_entry_filetype", api.archive_entry_filetype, problem) &&
           lib->entry("archive_entry_pathname", api.archive_entry_pathname, problem) &&
           lib->entry("archive_error_string", api.archive_error_string, problem) &&
           lib->entry("archive_read_data", api.archive_read_data, problem) &&
           lib->entry("archive_read_new", api.archive_read_new, problem) &&
           lib->entry("archive_read_next_header", api.archive_read_next_header, problem) &&
           lib->entry("archive_read_open", api.archive_read_open, problem) &&
           lib->entry("archive_read_open_filename", api.archive_read_open_filename, problem) &&
           lib->entry("archive_read_support_filter_all", api.archive_read_support_filter_all, problem) &&
           lib->entry("archive_read_support_format_ar", api.archive_read_support_format_ar, problem) &&
           lib->entry("archive_read_support_format_gnutar", api.archive_read_support_format_gnutar, problem) &&
           lib->entry("archive_read_support_format_tar", api.archive_read_support_format_tar, problem) &&
           lib->entry("archive_set_error", api.archive_set_error, problem)))
        return false;
    g_archive = api;
    return loaded = true;
}

// Valid once loadArchive has succeeded, as it has in both unpackers.
const ArchiveApi& la() { return g_archive; }

using Archive = std::unique_ptr<archive, decltype(&::archive_read_free)>;

const char* errorText(archive* a, const char* otherwise) {
    const char* e = la().archive_error_string(a);
    return e ? e : otherwise;
}

std::string_view withoutDotSlash(std::string_view s) {
    while (s.size() >= 2 && s[0] == '.' && s[1] == '/') s.remove_prefix(2);
    return s;
}

// Copies the current entry's data to `target`.
bool writeEntry(archive* a, const fs::path& target, std::string& error) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const fs::path tmp = target.string() + ".unpacking";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp.string();
        return false;
    }
    std::vector<char> buf(1 << 16);
    la_ssize_t n;
    bool ok = true;
    while ((n = la().archive_read_data(a, buf.data(), buf.size())) > 0)
        ok = ok && std::fwrite(buf.data(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    ok = std::fclose(f) == 0 && ok;
    if (n < 0 || !ok) {
        error = n < 0 ? std::string(errorText(a, "damaged data"))
                      : "cannot write " + tmp.string();
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot write " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool unpackEntries(archive* a, const std::string& name, const EntryPlace& place, std::string& error, size_t* written) {
    size_t count = 0;
    archive_entry* e = nullptr;
    int rc;
    while ((rc = la().archive_read_next_header(a, &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        if (la().archive_entry_filetype(e) != AE_IFREG) continue;
        const char* path = la().archive_entry_pathname(e);
        if (!path) continue;
        auto target = place(withoutDotSlash(path));
        if (!target) continue;
        std::string why;
        if (!writeEntry(a, *target, why)) {
            error = name + ": " + path + ": " + why;
            return false;
        }
        ++count;
    }
    if (rc != ARCHIVE_EOF) {
        error = name + ": " + errorText(a, "not an archive this program reads");
        return false;
    }
    if (written) *written = count;
    return true;
}

Archive tarReader() {
    Archive a(la().archive_read_new(), la().archive_read_free);
    la().archive_read_support_filter_all(a.get());
    la().archive_read_support_format_tar(a.get());
    la().archive_read_support_format_gnutar(a.get());
    return a;
}

// The inner archive reads what the outer one gives of its current entry.
struct Nested {
    archive* outer;
    std::vector<char> buf = std::vector<char>(1 << 20);
};

la_ssize_t readNested(archive*, void* user, const void** data) {
    auto* n = static_cast<Nested*>(user);
    *data = n->buf.data();
    return la().archive_read_data(n->outer, n->buf.data(), n->buf.size());
}

// An xz member is decompressed here on several threads (libarchive's own
// xz reader uses one, and the package's 1.3 GB take it half a minute); the
// inner archive then reads plain tar.
constexpr uint32_t kXzThreads = 4;
constexpr uint64_t kXzMemory = 512ull << 20;  // beyond it liblzma decodes on fewer threads

struct NestedXz {
    archive* outer;
    lzma_stream strm = LZMA_STREAM_INIT;
    std::vector<uint8_t> in = std::vector<uint8_t>(1 << 20), out = std::vector<uint8_t>(1 << 20);
    bool eof = false, done = false;
    ~NestedXz() { lzma_end(&strm); }
};

bool startXz(NestedXz& x) {
    lzma_mt mt{};
    mt.threads = std::clamp<uint32_t>(std::thread::hardware_concurrency(), 1, kXzThreads);
    mt.memlimit_threading = kXzMemory;
    mt.memlimit_stop = UINT64_MAX;
    return lzma_stream_decoder_mt(&x.strm, &mt) == LZMA_OK;
}

la_ssize_t readNestedXz(archive* inner, void* user, const void** data) {
    auto* x = static_cast<NestedXz*>(user);
    *data = x->out.data();
    if (x->done) return 0;
    x->strm.next_out = x->out.data();
    x->strm.avail_out = x->out.size();
    while (x->strm.avail_out == x->out.size()) {
        if (x->strm.avail_in == 0 && !x->eof) {
            la_ssize_t n = la().archive_read_data(x->outer, x->in.data(), x->in.size());
            if (n < 0) {
                la().archive_set_error(inner, EIO, "%s", errorText(x->outer, "cannot be read"));
                return -1;
            }
            x->eof = n == 0;
            x->strm.next_in = x->in.data();
            x->strm.avail_in = static_cast<size_t>(n);
        }
        lzma_ret rc = lzma_code(&x->strm, x->eof ? LZMA_FINISH : LZMA_RUN);
        if (rc == LZMA_STREAM_END) {
            x->done = true;
            break;
        }
        if (rc != LZMA_OK) {
            la().archive_set_error(inner, EIO, "damaged xz data (%d)", static_cast<int>(rc));
            return -1;
        }
    }
    return static_cast<la_ssize_t>(x->out.size() - x->strm.avail_out);
}

}  // namespace

std::optional<fs::path> safeEntryPath(std::string_view entry) {
    entry = withoutDotSlash(entry);
    if (entry.empty() || entry.front() == '/') return std::nullopt;
    fs::path p(entry);
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return p;
}

bool unpackArchive(const fs::path& file, const EntryPlace& place, std::string& error, size_t* written) {
    if (!loadArchive(error)) return false;
    Archive a = tarReader();
    if (la().archive_read_open_filename(a.get(), file.c_str(), 1 << 16) != ARCHIVE_OK) {
        error = file.string() + ": " + errorText(a.get(), "cannot be read");
        return false;
    }
    return unpackEntries(a.get(), file.string(), place, error, written);
}

bool unpackDebianData(const fs::path& deb, const EntryPlace& place, std::string& error, size_t* written) {
    if (!loadArchive(error)) return false;
    Archive outer(la().archive_read_new(), la().archive_read_free);
    la().archive_read_support_format_ar(outer.get());
    if (la().archive_read_open_filename(outer.get(), deb.c_str(), 1 << 20) != ARCHIVE_OK) {
        error = deb.string() + ": " + errorText(outer.get(), "cannot be read");
        return false;
    }
    archive_entry* e = nullptr;
    while (la().archive_read_next_header(outer.get(), &e) == ARCHIVE_OK) {
        const char* name = la().archive_entry_pathname(e);
        if (!name || std::string_view(name).rfind("data.tar", 0) != 0) continue;
        const std::string member = deb.string() + ": " + name;
        Nested nested{outer.get()};
        NestedXz xz{outer.get()};
        Archive inner = tarReader();  // freed before what it reads from
        const bool is_xz = std::string_view(name).ends_with(".xz");
        if (is_xz && !startXz(xz)) {
            error = member + ": cannot start the xz decoder";
            return false;
        }
        const int opened = is_xz ? la().archive_read_open(inner.get(), &xz, nullptr, readNestedXz, nullptr)
                                 : la().archive_read_open(inner.get(), &nested, nullptr, readNested, nullptr);
        if (opened != ARCHIVE_OK) {
            error = member + ": " + errorText(inner.get(), "cannot be read");
            return false;
        }
        return unpackEntries(inner.get(), member, place, error, written);
    }
    error = deb.string() + ": not a Debian package (no data.tar member)";
    return false;
}

}  // namespace cw::navbuild
