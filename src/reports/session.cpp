#include "reports/session.h"

#include <zlib.h>

#include <cmath>

#include "platform/bytes.h"
#include "platform/files.h"

namespace cw::reports {

namespace {

using platform::ByteReader;
using platform::ByteWriter;

// This program's part after the classic layout: the mark, its version, the
// route file name and the winds file, the loading block, then a CRC-32 of everything before it.
constexpr std::string_view kMark = "CWSESS";
constexpr uint16_t kVersion = 1;
constexpr size_t kMaxFileName = 4096;

uint32_t checksum(std::span<const uint8_t> bytes) {
    return static_cast<uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

bool edgesUsable(const Session& s) {
    for (float v : {s.bottom, s.left, s.right, s.top})
        if (!std::isfinite(v)) return false;
    return s.top > s.bottom && s.left > s.right;
}

}  // namespace

std::vector<uint8_t> encodeSession(const Session& s) {
    ByteWriter w;
    aircraft::writeIdentity(w, s.identity);
    w.text(std::string_view(s.user_name).substr(0, kUserNameBytes - 1), kUserNameBytes);
    w.f32(s.bottom);
    w.f32(s.left);
    w.f32(s.right);
    w.f32(s.top);
    w.i16(s.reserved_word);
    const size_t count = std::min<size_t>(s.waypoints.size(), route::kMaxWaypoints);
    for (size_t i = 0; i < count; ++i) route::writeWaypoint(w, s.waypoints[i]);
    w.zeros((route::kMaxWaypoints - count) * route::kWaypointBytes);  // the unused slots
    w.i16(static_cast<int16_t>(count));
    for (int16_t v : s.layer_colours) w.i16(v);
    for (int16_t v : s.display_profile) w.i16(v);
    w.i16(s.adapter);
    w.i16(s.caution_shown);

    w.text(kMark, kMark.size());
    w.u16(kVersion);
    for (const std::string* text : {&s.route_file, &s.winds_file}) {
        const std::string_view name = std::string_view(*text).substr(0, kMaxFileName);
        w.u16(static_cast<uint16_t>(name.size()));
        w.text(name, name.size());
    }
    aircraft::writeLoadingBlock(w, s.loading);
    w.u32(checksum(w.data()));
    return w.data();
}

SessionRead decodeSession(std::span<const uint8_t> bytes, Session& out) {
    if (bytes.size() < kClassicSessionBytes + kMark.size() + 2) return SessionRead::Old;
    ByteReader r(bytes);
    r.seek(kClassicSessionBytes);
    if (r.text(kMark.size()) != kMark) return SessionRead::Old;
    if (r.u16() != kVersion) return SessionRead::Old;
    if (bytes.size() < 4 || checksum(bytes.first(bytes.size() - 4)) != ByteReader(bytes.last(4)).u32())
        return SessionRead::Damaged;

    Session s;
    r.seek(0);
    s.identity = aircraft::readIdentity(r);
    s.user_name = r.cText(kUserNameBytes);
    s.bottom = r.f32();
    s.left = r.f32();
    s.right = r.f32();
    s.top = r.f32();
    s.reserved_word = r.i16();
    const size_t slots = r.position();
    r.seek(slots + route::kMaxWaypoints * route::kWaypointBytes);
    const int16_t count = r.i16();
    if (count < 0 || count > route::kMaxWaypoints || !edgesUsable(s)) return SessionRead::Damaged;
    for (int16_t& v : s.layer_colours) v = r.i16();
    for (int16_t& v : s.display_profile) v = r.i16();
    s.adapter = r.i16();
    s.caution_shown = r.i16();
    const size_t after = r.position();
    r.seek(slots);
    for (int i = 0; i < count; ++i) s.waypoints.push_back(route::readWaypoint(r));
    r.seek(after + kMark.size() + 2);
    for (std::string* text : {&s.route_file, &s.winds_file}) {
        const uint16_t nameBytes = r.u16();
        if (nameBytes > kMaxFileName || nameBytes > r.remaining()) return SessionRead::Damaged;
        *text = r.text(nameBytes);
    }
    // The block holds its own count: size the loading to it, then take it.
    const size_t block = r.position();
    const int16_t stations = r.i16();
    if (stations < 0 || static_cast<size_t>(stations) > aircraft::kMaxLoadingStations) return SessionRead::Damaged;
    s.loading.resize(static_cast<size_t>(stations));
    r.seek(block);
    if (aircraft::readLoadingBlock(r, s.loading) != aircraft::LoadingBlockRead::Taken) return SessionRead::Damaged;
    if (!r.ok() || r.remaining() != 4) return SessionRead::Damaged;
    out = std::move(s);
    return SessionRead::Read;
}

Status writeSession(const Session& s, const std::filesystem::path& dir) {
    if (platform::writePrivateFileAtomically(dir / kSessionFileName, encodeSession(s))) return {};
    return Error{ErrorKind::Failed, std::string("The session cannot be saved in ") + kSessionFileName + "."};
}

SessionRead readSession(Session& out, const std::filesystem::path& dir) {
    auto bytes = platform::readWholeFile(dir / kSessionFileName);
    if (!bytes) return SessionRead::Missing;
    return decodeSession(*bytes, out);
}

std::string sessionRefusedText(SessionRead why) {
    // Short enough for the problem box.
    return std::string("The saved session (") + kSessionFileName + ") " +
           (why == SessionRead::Old ? "is from an older version and" : "is damaged and") + " was not restored.";
}

Status writeEditName(std::string_view name, const std::filesystem::path& dir) {
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    if (platform::writePrivateFileAtomically(dir / kEditNameFileName, bytes)) return {};
    return Error{ErrorKind::Failed, std::string("The name of the file to edit cannot be written to ") +
                                        kEditNameFileName + "."};
}

std::string editFileName(std::string_view picked) {
    std::string name(picked);
    if (name.find('.') == std::string::npos) name += ".LOG";
    return name;
}

}  // namespace cw::reports
