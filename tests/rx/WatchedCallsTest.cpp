// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "rx/WatchedCalls.h"

namespace sky {
namespace {

// A line from text: '?' stands for a character read without confidence.
TranscriptLine LineOf(const std::string& text) {
    TranscriptLine line;
    for (char c : text) {
        const bool sure = c != '?';
        line.Add({sure ? c : 'X', sure ? 0.99f : 0.3f, sure});
    }
    return line;
}

struct WatchCase {
    const char* line;
    const char* found;  // the calls found, joined by ','; "" for none
};

TEST(WatchedCalls, AWatchedCallCountsOnlyAsAWholeWordReadWithConfidence) {
    const std::vector<std::string> calls = ParseWatchList("pa3abc, ON4XYZ");
    const WatchCase cases[] = {
        {"CQ DE PA3ABC K", "PA3ABC"},
        {"PA3ABC", "PA3ABC"},
        {"ON4XYZ DE PA3ABC/P", "ON4XYZ,PA3ABC"},
        {"EA/PA3ABC", "PA3ABC"},
        {"PA3ABCD", ""},
        {"XPA3ABC", ""},
        {"PA3A?C", ""},   // one unsure letter
        {"?PA3ABC", ""},  // an unsure neighbour may be part of the word
        {"PA3ABC?", ""},
        {"PA3AB", ""},
        {"", ""},
    };
    for (const WatchCase& c : cases) {
        std::string found;
        for (const WatchHit& hit : FindWatchedCalls(LineOf(c.line), calls))
            found += (found.empty() ? "" : ",") + hit.call;
        EXPECT_EQ(found, c.found) << "line '" << c.line << "'";
    }
}

TEST(WatchedCalls, TheListIsReadAsUpperCaseWordsWithoutRepeats) {
    EXPECT_EQ(FormatWatchList(ParseWatchList(" pa3abc;ON4xyz  pa3abc,,EA/G4AAA ")),
              "PA3ABC,ON4XYZ,EA/G4AAA");
    EXPECT_TRUE(ParseWatchList(" ,; ").empty());
}

TEST(TranscriptLine, UncertainCharactersPrintAsThePlaceholderAndSetTheLinesConfidence) {
    TranscriptLine line = LineOf("AB?D");
    EXPECT_EQ(line.Text(),
              "AB\xC2\xB7"
              "D");
    EXPECT_FLOAT_EQ(line.Confidence(), 0.3f);
    EXPECT_FALSE(line.AllCertain());
    EXPECT_TRUE(LineOf("AB D").AllCertain());
    EXPECT_FLOAT_EQ(TranscriptLine{}.Confidence(), 1.0f);
    TranscriptLine full;
    for (int i = 0; i < TranscriptLine::kMaxCharacters; ++i) ASSERT_TRUE(full.Add({'E', 1, true}));
    EXPECT_FALSE(full.Add({'E', 1, true}));
}

}  // namespace
}  // namespace sky
