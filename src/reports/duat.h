// The DUAT set-up DUAT.DAT: who the pilot is to the DUAT service, how the
// external DUAT program dials it and what it asks for. That program reads
// the file, so its 137-byte layout is fixed and the password and access
// code stand in it as typed; the file is therefore kept readable by its
// owner alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace cw::reports {

inline constexpr const char* kDuatFileName = "DUAT.DAT";
inline constexpr size_t kDuatFileBytes = 137;

// The installation's DUAT dial-in number, shown until the pilot types his
// own (a fictional number: the service's real one depends on the provider).
inline constexpr std::string_view kDefaultDuatPhone = "1-800-555-0100";

// The eight text fields in file order, with their block sizes in the file
// and the characters the dialog lets the pilot type.
enum DuatText { kFirstName, kMiddleInitial, kLastName, kPilotNumber, kPassword, kAccessCode, kDepartTime, kPhone,
                kDuatTextCount };
inline constexpr std::array<size_t, kDuatTextCount> kDuatTextBytes = {25, 5, 35, 12, 15, 10, 5, 20};
inline constexpr std::array<int, kDuatTextCount> kDuatTextWidths = {20, 1, 30, 9, 12, 9, 4, 19};

// The five options in file order.
enum DuatOption { kSpeed, kPort, kMode, kTimeZone, kPlainLanguage, kDuatOptionCount };
inline constexpr std::array<int, kDuatOptionCount> kDuatOptionChoices = {3, 4, 2, 4, 2};

struct DuatSetup {
    std::array<std::string, kDuatTextCount> texts;
    std::array<int16_t, kDuatOptionCount> options{0, 0, 0, 0, 1};
    bool operator==(const DuatSetup&) const = default;
};

// The texts of a missing file (blank fields of the dialog's widths, the
// installation's telephone number) with the given options.
[[nodiscard]] DuatSetup defaultDuatSetup(const std::array<int16_t, kDuatOptionCount>& options = {0, 0, 0, 0, 1});

// Each text NUL-terminated in its block (cut to block size - 1), zeros
// after it; the options as int16.
[[nodiscard]] std::vector<uint8_t> encodeDuatSetup(const DuatSetup& setup);
// Fields past the end of a short file keep their values in `into`.
void decodeDuatSetup(std::span<const uint8_t> bytes, DuatSetup& into);

// The five option values of this run: they start at 0, 0, 0, 0, 1 and keep
// what was last chosen or read, so a missing file brings those back.
std::array<int16_t, kDuatOptionCount>& duatOptions();

// DUAT.DAT in `dir` when it opens, else the defaults with this run's options.
// The options read become this run's.
[[nodiscard]] DuatSetup readDuatSetup(const std::filesystem::path& dir = ".");
// Writes beside and renames, permission bits 0600 whatever the old file had.
Status writeDuatSetup(const DuatSetup& setup, const std::filesystem::path& dir = ".");

}  // namespace cw::reports
