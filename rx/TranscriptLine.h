// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the character reader hands on: the characters read in one printed line of the
// raster, each with how sure the reader is of it. Fixed size, so that handing a line over
// allocates nothing.
#include <array>
#include <string>

namespace sky {

struct ReadCharacter {
    char ch = ' ';            // a code of the font, or ' ' for a space or a blank
    float confidence = 0.0f;  // 0..1: how likely the reader thinks ch is right
    bool certain = false;     // the confidence cleared the reader's line
};

// A watched call the reader found on the line as a whole word, however unsure it is of
// each of its letters: the sum over the places it may stand of how likely it stands there.
struct SpottedCall {
    static constexpr int kMaxLength = 15;
    std::array<char, kMaxLength + 1> call{};  // upper case, ends with '\0'
    int first = 0;                            // the character it most likely begins at
    float probability = 0.0f;
};

struct TranscriptLine {
    static constexpr int kMaxCharacters = 128;
    static constexpr int kMaxSpotted = 4;

    double startSeconds = 0.0;  // the line's first column, seconds since the input began
    double ageSeconds = 0.0;    // how long before the line was handed over it began
    int count = 0;              // characters used in `characters`
    std::array<ReadCharacter, kMaxCharacters> characters{};
    int spottedCount = 0;
    std::array<SpottedCall, kMaxSpotted> spotted{};

    // Appends one character; false when the line is full.
    bool Add(const ReadCharacter& c);
    // UTF-8, an uncertain character written as the placeholder "·" (U+00B7).
    std::string Text() const;
    // The lowest confidence of the line's characters; 1 for an empty line.
    float Confidence() const;
    bool AllCertain() const;
};

// The placeholder printed for a character the reader is not sure of.
inline constexpr const char* kUncertainMark = "\xC2\xB7";

}  // namespace sky
