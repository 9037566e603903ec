// Little-endian field access over byte buffers, bounds-checked. Binary file
// formats are read and written field by field through these, never by
// casting a buffer onto a struct.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cw::platform {

// Reads fields in order. Reading past the end yields zeros and clears ok();
// callers check ok() once after a record.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    void seek(size_t pos) {
        if (pos > data_.size()) ok_ = false;
        pos_ = pos;
    }
    void skip(size_t n) { seek(pos_ + n); }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    int8_t i8() { return static_cast<int8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    int16_t i16() { return static_cast<int16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    int32_t i32() { return static_cast<int32_t>(take(4)); }
    float f32() {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64() {
        uint64_t bits = take(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Copies out.size() bytes into out, XORed with `mask`, as that many
    // u8() calls would: when fewer remain, those that do and then zeros
    // (XORed), and ok() is cleared.
    bool copyOut(std::span<uint8_t> out, uint8_t mask = 0) {
        if (!ok_ || out.size() > remaining()) {
            const size_t have = ok_ ? remaining() : 0;
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>((i < have ? data_[pos_ + i] : 0) ^ mask);
            ok_ = false;
            pos_ = data_.size();
            return false;
        }
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(data_[pos_ + i] ^ mask);
        pos_ += out.size();
        return true;
    }
    // n bytes as they stand (zeros past the end).
    std::vector<uint8_t> bytes(size_t n) {
        std::vector<uint8_t> out(n, 0);
        for (size_t i = 0; i < n; ++i) out[i] = u8();
        return out;
    }
    // A NUL-terminated text in an n-byte field: n bytes, of which at most
    // n-1 characters are kept, as its writer keeps them, so that a field
    // filled to its width by another program reads as it will be saved.
    std::string cText(size_t n) {
        std::string s = text(n);
        if (n > 0 && s.size() >= n) s.resize(n - 1);
        return s;
    }
    // A fixed-width text field: n bytes, cut at the first NUL.
    std::string text(size_t n) {
        if (ok_ && n <= remaining()) {
            const char* p = reinterpret_cast<const char*>(data_.data() + pos_);
            const void* nul = std::memchr(p, 0, n);
            pos_ += n;
            return std::string(p, nul ? static_cast<const char*>(nul) - p : n);
        }
        std::string s;
        bool ended = false;
        for (size_t i = 0; i < n; ++i) {
            char c = static_cast<char>(u8());
            if (c == '\0') ended = true;
            if (!ended) s.push_back(c);
        }
        return s;
    }

private:
    uint64_t take(size_t n) {
        if (!ok_ || n > remaining()) {
            ok_ = false;
            pos_ = data_.size();
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends fields in order.
class ByteWriter {
public:
    void u8(uint8_t v) { put(v, 1); }
    void i8(int8_t v) { put(static_cast<uint8_t>(v), 1); }
    void u16(uint16_t v) { put(v, 2); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void u32(uint32_t v) { put(v, 4); }
    void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof f);
        u32(bits);
    }
    void f64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        put(bits, 8);
    }
    void bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    // A fixed-width text field: the text cut or padded with `pad` to n bytes.
    void text(std::string_view s, size_t n, char pad = '\0') {
        for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }

    const std::vector<uint8_t>& data() const { return out_; }
    std::vector<uint8_t>& data() { return out_; }
    size_t size() const { return out_.size(); }

private:
    void put(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

}  // namespace cw::platform
