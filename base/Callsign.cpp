// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Callsign.h"

namespace sky {

namespace {
// By value, not by locale: the file's bytes mean the same on every machine.
bool IsCallsignCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}
}  // namespace

bool IsCallsign(std::string_view text) {
    // The length is compared as size_t, the type of size(). Lower case fails below, so typed text
    // goes through UpperCaseCallsign first.
    if (text.empty() || text.size() > static_cast<size_t>(kCallsignMax)) return false;
    for (char c : text)
        if (!IsCallsignCharacter(c)) return false;
    return true;
}

void UpperCaseCallsignKey(char& key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
}

std::string UpperCaseCallsign(std::string_view text) {
    std::string out(text);
    for (char& c : out) UpperCaseCallsignKey(c);
    return out;
}

bool CallsignSet(std::string_view callsign) {
    // kNoCallsign passes IsCallsign, so it has to be told apart here.
    return !callsign.empty() && callsign != kNoCallsign;
}

std::string QuoteForMessage(std::string_view word) {
    constexpr size_t kShown = 20;
    std::string out = "\"";
    for (size_t i = 0; i < word.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // Works byte by byte: a UTF-8 letter of two bytes shows as two question marks.
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    out += '"';
    // A word of 25 characters gives its first 20, the closing quote and then the dots; one of
    // exactly 20 gets no dots.
    if (word.size() > kShown) out += "...";
    return out;
}

}  // namespace sky
