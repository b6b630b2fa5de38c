// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/TranscriptLine.h"

#include <algorithm>

namespace sky {

// Fills the line up to its fixed room and reads it back as text or as a verdict on the whole; the
// loops stop at count, so slots past it do not affect a result.
bool TranscriptLine::Add(const ReadCharacter& c) {
    if (count >= kMaxCharacters) return false;
    characters[static_cast<size_t>(count++)] = c;
    return true;
}

std::string TranscriptLine::Text() const {
    std::string text;
    // Room for the worst case: the mark for an uncertain character takes two bytes of UTF-8, a
    // certain one a single byte.
    text.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const ReadCharacter& c = characters[static_cast<size_t>(i)];
        if (c.certain)
            text += c.ch;
        else
            text += kUncertainMark;
    }
    return text;
}

float TranscriptLine::Confidence() const {
    float lowest = 1.0f;
    for (int i = 0; i < count; ++i)
        lowest = std::min(lowest, characters[static_cast<size_t>(i)].confidence);
    return lowest;
}

bool TranscriptLine::AllCertain() const {
    for (int i = 0; i < count; ++i)
        if (!characters[static_cast<size_t>(i)].certain) return false;
    return true;
}

}  // namespace sky
