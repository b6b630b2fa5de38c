// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the station accepts as its callsign. It goes out in the Morse ident and <MYCALL>,
// and is the first word of SKEDTONE.INI, so anything else read or typed in its place is
// refused rather than sent or saved. Callsigns are kept in capitals, as they go out.
#include <string>
#include <string_view>

#include "base/Constants.h"

namespace sky {

// Said wherever a callsign is refused.
constexpr const char* kCallsignRule =
    "A callsign has the letters A to Z, the digits 0 to 9 and '/', no spaces, and at most 16 "
    "characters.";
static_assert(kCallsignMax == 16, "kCallsignRule names the length");

// What SKEDTONE.INI holds in the callsign's place when none is set, so that the file always
// has its three words. The station reads it back as a callsign, and sends it, as ever.
constexpr const char* kNoCallsign = "NOCALL";

// 1 to kCallsignMax characters, each A-Z, 0-9 or '/'.
bool IsCallsign(std::string_view text);

// a-z made capitals, every other byte as it was: a callsign typed or read in lower case.
std::string UpperCaseCallsign(std::string_view text);
// The same for one typed key (the callsign box's key filter).
void UpperCaseCallsignKey(char& key);

// True for a callsign the operator set: not empty and not kNoCallsign.
bool CallsignSet(std::string_view callsign);

// A refused word as a message may quote it: quoted, at most 20 characters, anything
// unprintable as '?', and "..." after the quote when it was longer.
std::string QuoteForMessage(std::string_view word);

}  // namespace sky
