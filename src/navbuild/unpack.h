// Taking files out of archives as a stream through libarchive: a tarball
// (gzip, xz or plain), or the data member of a Debian package, which is
// read through without being held in memory or unpacked whole.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cw::navbuild {

// Where an entry of the archive goes (its path as the archive names it,
// without a leading "./"); nullopt leaves it out.
using EntryPlace = std::function<std::optional<std::filesystem::path>(std::string_view entry)>;

// Writes every regular file `place` wants (beside, then renamed into place,
// so a broken archive leaves no half file); the count in `written`. False
// with a message naming the archive when it cannot be read.
bool unpackArchive(const std::filesystem::path& archive, const EntryPlace& place, std::string& error,
                   size_t* written = nullptr);
// The same over the entries of a Debian package's data.tar.* member.
bool unpackDebianData(const std::filesystem::path& deb, const EntryPlace& place, std::string& error,
                      size_t* written = nullptr);

// An entry path that stays inside the folder it is unpacked into: relative,
// without "..", with a leading "./" dropped; nullopt otherwise.
std::optional<std::filesystem::path> safeEntryPath(std::string_view entry);

}  // namespace cw::navbuild
