// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/HeardCall.h"

#include "base/Callsign.h"

namespace sky {

namespace {

bool IsLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two letters A-R, two digits, two letters A-X: a Maidenhead locator, not a call.
bool IsLocator(std::string_view w) {
    return w.size() == 6 && w[0] >= 'A' && w[0] <= 'R' && w[1] >= 'A' && w[1] <= 'R' &&
           IsDigit(w[2]) && IsDigit(w[3]) && w[4] >= 'A' && w[4] <= 'X' && w[5] >= 'A' &&
           w[5] <= 'X';
}

// The longest part between slashes: the call itself, without "DL/" or "/P".
std::string_view BaseOf(std::string_view word) {
    std::string_view best;
    size_t from = 0;
    while (from <= word.size()) {
        size_t to = word.find('/', from);
        if (to == std::string_view::npos) to = word.size();
        if (to - from > best.size()) best = word.substr(from, to - from);
        from = to + 1;
    }
    return best;
}

}  // namespace

bool LooksLikeCall(std::string_view word) {
    if (!IsCallsign(word) || word.find("//") != std::string_view::npos) return false;
    const std::string_view base = BaseOf(word);
    if (base.size() < 3 || IsLocator(base) || !IsLetter(base.back())) return false;
    // The last digit has a prefix before it and only letters after it.
    const size_t digit = base.find_last_of("0123456789");
    if (digit == std::string_view::npos || digit == 0) return false;
    for (size_t i = digit + 1; i < base.size(); ++i)
        if (!IsLetter(base[i])) return false;
    return true;
}

bool IsOwnCall(std::string_view word, std::string_view own) {
    if (own.empty()) return false;
    return word == own || BaseOf(word) == BaseOf(own);
}

std::string LastCallIn(const TranscriptLine& line, std::string_view own) {
    std::string last, word;
    bool sure = true;
    auto endWord = [&] {
        if (sure && LooksLikeCall(word) && !IsOwnCall(word, own)) last = word;
        word.clear();
        sure = true;
    };
    for (int i = 0; i < line.count; ++i) {
        const ReadCharacter& c = line.characters[static_cast<size_t>(i)];
        const char ch = UpperCaseCallsign(std::string_view(&c.ch, 1))[0];
        if (c.certain && !IsLetter(ch) && !IsDigit(ch) && ch != '/') {
            endWord();
            continue;
        }
        // An uncertain character inside a word makes the whole word unsure.
        if (!c.certain) sure = false;
        word += ch;
    }
    endWord();
    return last;
}

}  // namespace sky
