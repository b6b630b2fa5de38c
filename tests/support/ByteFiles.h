// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files as bytes, for tests that build or damage recordings and settings by hand.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace sky::test {

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Little-endian fields, as RIFF and WAV headers hold them.
inline std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

}  // namespace sky::test
