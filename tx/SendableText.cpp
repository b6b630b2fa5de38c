// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/SendableText.h"

#include <cstdint>

#include "base/HellFont.h"

namespace sky {

// Passes CR, LF and space, then asks the font; as unsigned, bytes above 0x7F stay positive.
bool Unsendable(char byte) {
    const auto ch = static_cast<uint8_t>(byte);
    return ch != '\r' && ch != '\n' && ch != ' ' && GlyphFor(ch) == nullptr;
}

}  // namespace sky
