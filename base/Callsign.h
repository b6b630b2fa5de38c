// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the station accepts as its callsign. It goes out in the Morse ident and <MYCALL>,
// so anything else read or typed in its place is refused rather than sent.
#include <string>
#include <string_view>

#include "base/Constants.h"

namespace sky {

// Said wherever a callsign is refused.
constexpr const char* kCallsignRule =
    "A callsign has letters, digits and '/', at most 16 characters.";
static_assert(kCallsignMax == 16, "kCallsignRule names the length");

// 1 to kCallsignMax characters, each a letter (either case), a digit or '/'.
bool IsCallsign(std::string_view text);

// A refused word as a message may quote it: quoted, at most 20 characters, anything
// unprintable as '?', and "..." after the quote when it was longer.
std::string QuoteForMessage(std::string_view word);

}  // namespace sky
