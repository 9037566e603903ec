#include "reports/duat.h"

#include "platform/bytes.h"
#include "platform/files.h"

namespace cw::reports {

DuatSetup defaultDuatSetup(const std::array<int16_t, kDuatOptionCount>& options) {
    DuatSetup s;
    for (int i = 0; i < kDuatTextCount; ++i) s.texts[i] = std::string(static_cast<size_t>(kDuatTextWidths[i]), ' ');
    s.texts[kPhone] = std::string(kDefaultDuatPhone);
    s.options = options;
    return s;
}

std::vector<uint8_t> encodeDuatSetup(const DuatSetup& setup) {
    platform::ByteWriter w;
    for (int i = 0; i < kDuatTextCount; ++i) {
        const size_t n = kDuatTextBytes[i];
        w.text(std::string_view(setup.texts[i]).substr(0, n - 1), n);
    }
    for (int16_t v : setup.options) w.i16(v);
    return w.data();
}

void decodeDuatSetup(std::span<const uint8_t> bytes, DuatSetup& into) {
    platform::ByteReader r(bytes);
    for (int i = 0; i < kDuatTextCount; ++i) {
        const size_t n = kDuatTextBytes[i];
        if (r.remaining() < n) return;
        into.texts[i] = r.cText(n);
    }
    for (int16_t& v : into.options) {
        if (r.remaining() < 2) return;
        v = r.i16();
    }
}

std::array<int16_t, kDuatOptionCount>& duatOptions() {
    static std::array<int16_t, kDuatOptionCount> options{0, 0, 0, 0, 1};
    return options;
}

DuatSetup readDuatSetup(const std::filesystem::path& dir) {
    DuatSetup s = defaultDuatSetup(duatOptions());
    if (auto bytes = platform::readWholeFile(dir / kDuatFileName)) {
        decodeDuatSetup(*bytes, s);
        duatOptions() = s.options;
    }
    return s;
}

Status writeDuatSetup(const DuatSetup& setup, const std::filesystem::path& dir) {
    duatOptions() = setup.options;
    if (platform::writePrivateFileAtomically(dir / kDuatFileName, encodeDuatSetup(setup))) return {};
    return Error{ErrorKind::Failed, "The DUAT set-up cannot be saved in DUAT.DAT."};
}

}  // namespace cw::reports
