// Internal helpers of the record codecs: one record's bytes in and out,
// with the file's scrambling applied, and the shared field forms.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "navdb/records.h"

namespace cw::navdb {

namespace detail {

// A record's bytes as plain bytes: taken from the outer reader (which goes
// not-ok when the record is short) and unscrambled when the file is.
// The bytes live on the stack: decoding allocates nothing but the record's
// own strings.
class RecordIn {
public:
    static constexpr size_t kMaxRecordBytes = 128;  // the largest layout is 74

    RecordIn(ByteReader& outer, const FileLayout& layout)
        : size_(layout.record_bytes <= kMaxRecordBytes ? layout.record_bytes : 0),
          reader_(std::span<const uint8_t>(bytes_.data(), size_)) {
        if (size_ == 0) {
            reader_.seek(1);  // a layout too large to hold: an unreadable record
            return;
        }
        outer.copyOut(std::span<uint8_t>(bytes_.data(), size_), layout.scrambled ? kScrambleByte : 0);
    }
    ByteReader& reader() { return reader_; }

private:
    std::array<uint8_t, kMaxRecordBytes> bytes_;  // the first size_ are always written
    size_t size_;
    ByteReader reader_;
};

// Collects one record's plain bytes, pads it to the record size and appends
// it to the file image, scrambled when the file is.
class RecordOut {
public:
    explicit RecordOut(const FileLayout& layout) : layout_(layout) {}
    ByteWriter& writer() { return rec_; }
    void finish(ByteWriter& out) {
        auto& bytes = rec_.data();
        bytes.resize(layout_.record_bytes, 0);
        if (layout_.scrambled) unscrambleRecord(bytes);
        out.bytes(bytes);
    }

private:
    const FileLayout& layout_;
    ByteWriter rec_;
};

inline std::string trimBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Fixed-width code fields (state, country) are copied as exactly so many
// characters.
inline std::string code(ByteReader& r, size_t width, size_t chars) { return r.text(width).substr(0, chars); }

inline GeoPosition position(ByteReader& r) {
    GeoPosition p;
    p.lat_code = r.i32();
    p.lon_code = r.i32();
    return p;
}
inline void position(ByteWriter& w, const GeoPosition& p) {
    w.i32(p.lat_code);
    w.i32(p.lon_code);
}

inline char ch(ByteReader& r) { return static_cast<char>(r.u8()); }
inline void ch(ByteWriter& w, char c) { w.u8(static_cast<uint8_t>(c)); }

}  // namespace detail


}  // namespace cw::navdb
