#include "navbuild/unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace cw::navbuild {

namespace fs = std::filesystem;

namespace {

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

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
    while ((n = archive_read_data(a, buf.data(), buf.size())) > 0)
        ok = ok && std::fwrite(buf.data(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    ok = std::fclose(f) == 0 && ok;
    if (n < 0 || !ok) {
        error = n < 0 ? std::string(archive_error_string(a) ? archive_error_string(a) : "damaged data")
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
    while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        const char* path = archive_entry_pathname(e);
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
        error = name + ": " + (archive_error_string(a) ? archive_error_string(a) : "not an archive this program reads");
        return false;
    }
    if (written) *written = count;
    return true;
}

Archive tarReader() {
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_gnutar(a.get());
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
    return archive_read_data(n->outer, n->buf.data(), n->buf.size());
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
    Archive a = tarReader();
    if (archive_read_open_filename(a.get(), file.c_str(), 1 << 16) != ARCHIVE_OK) {
        error = file.string() + ": " + (archive_error_string(a.get()) ? archive_error_string(a.get()) : "cannot be read");
        return false;
    }
    return unpackEntries(a.get(), file.string(), place, error, written);
}

bool unpackDebianData(const fs::path& deb, const EntryPlace& place, std::string& error, size_t* written) {
    Archive outer(archive_read_new(), archive_read_free);
    archive_read_support_format_ar(outer.get());
    if (archive_read_open_filename(outer.get(), deb.c_str(), 1 << 20) != ARCHIVE_OK) {
        error = deb.string() + ": " +
                (archive_error_string(outer.get()) ? archive_error_string(outer.get()) : "cannot be read");
        return false;
    }
    archive_entry* e = nullptr;
    while (archive_read_next_header(outer.get(), &e) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(e);
        if (!name || std::string_view(name).rfind("data.tar", 0) != 0) continue;
        Nested nested{outer.get()};
        Archive inner = tarReader();
        if (archive_read_open(inner.get(), &nested, nullptr, readNested, nullptr) != ARCHIVE_OK) {
            error = deb.string() + ": " + name + ": " +
                    (archive_error_string(inner.get()) ? archive_error_string(inner.get()) : "cannot be read");
            return false;
        }
        return unpackEntries(inner.get(), deb.string() + ": " + name, place, error, written);
    }
    error = deb.string() + ": not a Debian package (no data.tar member)";
    return false;
}

}  // namespace cw::navbuild
