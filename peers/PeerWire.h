// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte layout the station's neighbour programs (loggers, alert and map programs) read
// and write: Qt's data stream as WSJT-X uses it. Big-endian numbers; a text is a 32-bit
// byte count then its UTF-8 bytes, the count 0xffffffff marking a null text; a time of
// day is milliseconds since midnight; a date and time (stream version 3) is a Julian day,
// the milliseconds and the kind of time; a colour is its model then five 16-bit values.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sky {

// A moment in UTC as the wire carries it.
struct PeerDateTime {
    int64_t julianDay = 0;
    uint32_t msOfDay = 0;
    bool operator==(const PeerDateTime&) const = default;
};
PeerDateTime ToPeerDateTime(std::chrono::system_clock::time_point utc);
// Milliseconds since midnight UTC.
uint32_t MsOfDay(std::chrono::system_clock::time_point utc);

// A colour: model 0 is "no colour" (a highlight taken away), 1 is RGB. The components are
// 16-bit as on the wire; the 8-bit value is the high byte.
struct PeerColor {
    int8_t model = 0;
    uint16_t alpha = 0, red = 0, green = 0, blue = 0, pad = 0;
    bool Valid() const { return model != 0; }
    static PeerColor Rgb(uint8_t r, uint8_t g, uint8_t b);
    bool operator==(const PeerColor&) const = default;
};

// Appends fields to a byte string. Reusing one writer (Clear) keeps its capacity.
class WireWriter {
public:
    void Clear() { bytes_.clear(); }
    const std::string& Bytes() const { return bytes_; }

    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void Double(double v);
    void Utf8(const std::string& text);
    void NullUtf8() { U32(0xffffffffu); }
    void DateTime(const PeerDateTime& t);
    void Color(const PeerColor& c);

private:
    std::string bytes_;
};

// Reads fields off a datagram. Every read checks the bytes left: one that runs past the
// end fails the reader for good, and every later read gives zero. What follows the fields
// a message is known to have is left unread, as later versions append fields.
class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    size_t Left() const { return ok_ ? size_ - pos_ : 0; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    // Any byte but 0 is true, as Qt reads it.
    bool Bool() { return U8() != 0; }
    double Double();
    // A null text reads as empty; `null` (if given) says which it was.
    std::string Utf8(bool* null = nullptr);
    PeerDateTime DateTime();
    PeerColor Color();

private:
    // The next n bytes, or nullptr (and the reader failed) when fewer are left.
    const uint8_t* Take(size_t n);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace sky
