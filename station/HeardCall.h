// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telling a call from a word in what the reader printed, so that Log contact can offer the
// call most recently read. Only words read with confidence count: a guessed call in the
// log is worse than an empty field.
#include <string>
#include <string_view>

#include "rx/TranscriptLine.h"

namespace sky {

// A word shaped like an amateur call: a prefix, a digit, a suffix of letters ("PA3ABC",
// "9A1XY", "DL/PA3ABC/P"). Reports ("599", "5NN"), Q-codes, "CQ" and locators ("JO22AB")
// are not.
bool LooksLikeCall(std::string_view word);
// `word` is the operator's own call, alone or with a prefix or suffix ("PA3ABC/P").
bool IsOwnCall(std::string_view word, std::string_view own);
// The last word of `line` read with confidence that looks like a call and is not `own`;
// "" when there is none.
std::string LastCallIn(const TranscriptLine& line, std::string_view own);

}  // namespace sky
