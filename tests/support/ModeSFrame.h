// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mode S extended squitters (DF17) made bit by bit, as an aircraft's transponder sends them,
// so that a real ADS-B decoder can be fed aircraft we script: identification, airborne
// position with barometric altitude, and airborne velocity over ground.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/CprPosition.h"

namespace sky::test {

constexpr uint32_t kModeSGenerator = 0x1FFF409;  // x^24 + ... : the 25-bit CRC polynomial
constexpr int kDf17 = 17;
constexpr int kCapabilityAirborne = 5;

// A 112-bit frame: DF | CA | address | ME (56 bits) | parity (24 bits).
struct ModeSFrame {
    std::array<uint8_t, 14> bytes{};

    // Writes the `width` low bits of `value` from bit `first` (0 = the frame's first bit).
    void Put(int first, int width, uint64_t value) {
        for (int i = 0; i < width; ++i) {
            const int bit = first + i;
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
            if ((value >> (width - 1 - i)) & 1)
                bytes[bit / 8] |= mask;
            else
                bytes[bit / 8] &= static_cast<uint8_t>(~mask);
        }
    }
    uint64_t Get(int first, int width) const {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int bit = first + i;
            value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return value;
    }
    // The 28 hex digits, in capitals, as decoders print and read them.
    std::string Hex() const {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (const uint8_t b : bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
        }
        return text;
    }
};

// The remainder of the frame's first 88 bits times x^24, divided by the generator: what the
// transponder sends as parity.
inline uint32_t ModeSParity(const ModeSFrame& frame) {
    uint32_t crc = 0;
    for (int i = 0; i < 11; ++i) {
        crc ^= static_cast<uint32_t>(frame.bytes[i]) << 16;
        for (int b = 0; b < 8; ++b) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= kModeSGenerator;
        }
    }
    return crc & 0xFFFFFF;
}

inline bool ParityHolds(const ModeSFrame& frame) {
    return ModeSParity(frame) == frame.Get(88, 24);
}

// A frame's head (DF17, airborne, the address) with the 56-bit ME field; the parity is
// filled in last.
inline ModeSFrame ExtendedSquitter(uint32_t icao, uint64_t me) {
    ModeSFrame frame;
    frame.Put(0, 5, kDf17);
    frame.Put(5, 3, kCapabilityAirborne);
    frame.Put(8, 24, icao);
    frame.Put(32, 56, me);
    frame.Put(88, 24, ModeSParity(frame));
    return frame;
}

// The 6-bit character set of flight identities; -1 for a character it lacks.
inline int IdentityCode(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= '0' && c <= '9') return c - '0' + 48;
    if (c == ' ') return 32;
    return -1;
}

// Identification (type code 4, emitter category 0): eight characters, padded with spaces.
inline ModeSFrame IdentificationFrame(uint32_t icao, std::string_view flight) {
    uint64_t me = 4;  // type code
    me = (me << 3) | 0;
    for (int i = 0; i < 8; ++i) {
        const char c = i < static_cast<int>(flight.size()) ? flight[i] : ' ';
        const int code = IdentityCode(c);
        me = (me << 6) | static_cast<uint64_t>(code < 0 ? 32 : code);
    }
    return ExtendedSquitter(icao, me);
}

// The 12-bit altitude field in 25 ft steps (Q = 1): N = (ft + 1000) / 25, with the Q bit
// standing between N's upper seven and lower four bits.
inline uint32_t AltitudeCode(int altitudeFt) {
    const auto n = static_cast<uint32_t>(std::lround((altitudeFt + 1000) / 25.0));
    return ((n >> 4) << 5) | (1u << 4) | (n & 0xF);
}

// Airborne position with barometric altitude (type code 11), in the even or odd CPR format.
inline ModeSFrame AirbornePositionFrame(uint32_t icao, double lat, double lon, int altitudeFt,
                                        bool odd) {
    const CprCode cpr = CprEncode(lat, lon, odd);
    uint64_t me = 11;                            // type code
    me = (me << 2) | 0;                          // surveillance status
    me = (me << 1) | 0;                          // single antenna flag
    me = (me << 12) | AltitudeCode(altitudeFt);  // altitude
    me = (me << 1) | 0;                          // time: not UTC-synchronised
    me = (me << 1) | (odd ? 1u : 0u);            // CPR format
    me = (me << 17) | cpr.lat;
    me = (me << 17) | cpr.lon;
    return ExtendedSquitter(icao, me);
}

// Airborne velocity over ground (type code 19, subtype 1) from its east and north components
// in knots and the vertical rate in ft/min, each as the 1 kt and 64 ft/min steps carry them.
inline ModeSFrame AirborneVelocityFrame(uint32_t icao, double eastKt, double northKt,
                                        double verticalFtMin) {
    const auto east = static_cast<uint64_t>(std::lround(std::fabs(eastKt)));
    const auto north = static_cast<uint64_t>(std::lround(std::fabs(northKt)));
    const auto vertical = static_cast<uint64_t>(std::lround(std::fabs(verticalFtMin) / 64.0));
    uint64_t me = 19;                          // type code
    me = (me << 3) | 1;                        // subtype: ground speed, subsonic
    me = (me << 1) | 0;                        // intent change
    me = (me << 1) | 0;                        // IFR capability
    me = (me << 3) | 0;                        // velocity uncertainty
    me = (me << 1) | (eastKt < 0 ? 1u : 0u);   // 1 = towards the west
    me = (me << 10) | (east + 1);              // 0 would mean "not available"
    me = (me << 1) | (northKt < 0 ? 1u : 0u);  // 1 = towards the south
    me = (me << 10) | (north + 1);
    me = (me << 1) | 0;                              // vertical rate source: barometric
    me = (me << 1) | (verticalFtMin < 0 ? 1u : 0u);  // 1 = descending
    me = (me << 9) | (vertical + 1);
    me = (me << 2) | 0;  // reserved
    me = (me << 1) | 0;  // GNSS above barometric
    me = (me << 7) | 0;  // difference not available
    return ExtendedSquitter(icao, me);
}

}  // namespace sky::test
