// SPDX-License-Identifier: GPL-3.0-or-later
#include "peers/PeerWire.h"

#include <bit>
#include <cstring>

namespace sky {

namespace {
// The Julian day number of 1970-01-01.
constexpr int64_t kUnixEpochJulianDay = 2440588;
constexpr int64_t kMsPerDay = 86400000;
}  // namespace

PeerDateTime ToPeerDateTime(std::chrono::system_clock::time_point utc) {
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
    // Floor division: a moment before 1970 still has a time of day from 0.
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    // C++ division rounds toward zero: -1 ms gives day 0 and rest -1, put right here to day -1 and
    // 86399999.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    return {days + kUnixEpochJulianDay, static_cast<uint32_t>(rest)};
}

uint32_t MsOfDay(std::chrono::system_clock::time_point utc) {
    return ToPeerDateTime(utc).msOfDay;
}

PeerColor PeerColor::Rgb(uint8_t r, uint8_t g, uint8_t b) {
    // 8-bit components widen as Qt widens them: 0xab becomes 0xabab.
    auto wide = [](uint8_t v) { return static_cast<uint16_t>(v * 0x101); };
    return {1, 0xffff, wide(r), wide(g), wide(b), 0};
}

void WireWriter::U16(uint16_t v) {
    // High byte first makes the order big-endian whatever the machine: 0x1234 goes out as 0x12,
    // 0x34. The 32- and 64-bit writers are built on this one.
    U8(static_cast<uint8_t>(v >> 8));
    U8(static_cast<uint8_t>(v));
}
void WireWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v >> 16));
    U16(static_cast<uint16_t>(v));
}
void WireWriter::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v >> 32));
    U32(static_cast<uint32_t>(v));
}
void WireWriter::Double(double v) {
    U64(std::bit_cast<uint64_t>(v));
}
void WireWriter::Utf8(const std::string& text) {
    // The count is in bytes, not characters. An empty text writes 0, which stays distinct from the
    // null mark of NullUtf8.
    U32(static_cast<uint32_t>(text.size()));
    bytes_ += text;
}
void WireWriter::DateTime(const PeerDateTime& t) {
    I64(t.julianDay);
    U32(t.msOfDay);
    U8(1);  // UTC
}
void WireWriter::Color(const PeerColor& c) {
    I8(c.model);
    U16(c.alpha);
    U16(c.red);
    U16(c.green);
    U16(c.blue);
    U16(c.pad);
}

const uint8_t* WireReader::Take(size_t n) {
    // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n. A failed call leaves pos_ where it was.
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

uint8_t WireReader::U8() {
    const uint8_t* p = Take(1);
    return p != nullptr ? p[0] : 0;
}
uint16_t WireReader::U16() {
    const uint8_t* p = Take(2);
    return p != nullptr ? static_cast<uint16_t>(p[0] << 8 | p[1]) : 0;
}
uint32_t WireReader::U32() {
    const uint8_t* p = Take(4);
    if (p == nullptr) return 0;
    // Widened before shifting: as a plain int, a first byte of 0x80 or more would reach the sign
    // bit.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint64_t WireReader::U64() {
    // Read in a statement of its own, because the operands of | have no set order and the high
    // half must be taken first.
    const uint64_t high = U32();
    return high << 32 | U32();
}
double WireReader::Double() {
    return std::bit_cast<double>(U64());
}

std::string WireReader::Utf8(bool* null) {
    const uint32_t count = U32();
    // A count that could not be read is 0 and not a null text, hence ok_ in the test.
    if (null != nullptr) *null = ok_ && count == 0xffffffffu;
    if (!ok_ || count == 0xffffffffu) return {};
    // The count is checked against the bytes left before a string is made, so a false huge count
    // allocates nothing.
    const uint8_t* p = Take(count);
    if (p == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(p), count);
}

PeerDateTime WireReader::DateTime() {
    PeerDateTime t;
    t.julianDay = I64();
    t.msOfDay = U32();
    const uint8_t timeKind = U8();
    if (timeKind == 2) {
        // An offset from UTC: brought to UTC.
        const int64_t ms = int64_t{t.msOfDay} - int64_t{I32()} * 1000;
        // Rounds down, so that the time of day stays at 0 or above. 01:00 at an offset of 7200 s
        // gives ms = -3600000 and days = -1, hence 82800000, 23:00 the day before.
        const int64_t days = ms < 0 ? (ms - 86399999) / 86400000 : ms / 86400000;
        // Wrapping, not overflowing, for a day number no clock will ever show.
        t.julianDay =
            static_cast<int64_t>(static_cast<uint64_t>(t.julianDay) + static_cast<uint64_t>(days));
        t.msOfDay = static_cast<uint32_t>(ms - days * 86400000);
    } else if (timeKind == 3) {
        // The name must still be read off, or the message's next field would start in the middle
        // of it.
        Utf8();  // a time zone's name: the moment is taken as it stands
    }
    return t;
}

PeerColor WireReader::Color() {
    PeerColor c;
    // The reads must keep the order in which WireWriter::Color writes.
    c.model = I8();
    c.alpha = U16();
    c.red = U16();
    c.green = U16();
    c.blue = U16();
    c.pad = U16();
    return c;
}

}  // namespace sky
