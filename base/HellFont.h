// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Hell glyph table: codes 0x21..0x7E, columns sent first to last, bit r-1 = row r.
// In base/ because the transmitter draws with it and the character reader reads by it.
#include <array>
#include <cstdint>

namespace sky {

struct HellGlyph {
    uint32_t width;                   // columns, counting the final blank one
    std::array<uint32_t, 9> columns;  // first `width` used, rest 0
};

extern const std::array<HellGlyph, 94> HellFont;  // index code - 0x21
// Row r (1..14) -> its bit; rows 0 and 15 read as off.
extern const std::array<uint32_t, 16> HellRowMask;

// The glyph for ch (lower case maps to upper case), or nullptr when ch has none.
const HellGlyph* GlyphFor(uint8_t ch);

}  // namespace sky
