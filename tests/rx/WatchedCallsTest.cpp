// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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

// A call the reader spotted as a whole counts though its letters are unsure, once where
// it is also read letter by letter, and only if it is watched.
TEST(WatchedCalls, ACallSpottedAsAWholeCounts) {
    const struct {
        const char* line;
        const char* spotted;
        int first;
        const char* found;
    } cases[] = {
        {"DE ?A?A?? K", "PA3ABC", 3, "PA3ABC@3"},
        {"DE PA3ABC K", "PA3ABC", 3, "PA3ABC@3"},
        {"ON4XYZ DE ?????? K", "PA3ABC", 10, "ON4XYZ@0,PA3ABC@10"},
        {"DE ?????? K", "G4AAA", 3, ""},
    };
    const std::vector<std::string> calls = ParseWatchList("PA3ABC ON4XYZ");
    for (const auto& c : cases) {
        TranscriptLine line = LineOf(c.line);
        line.spottedCount = 1;
        std::copy_n(c.spotted, std::strlen(c.spotted), line.spotted[0].call.begin());
        line.spotted[0].first = c.first;
        line.spotted[0].probability = 0.995f;
        std::string found;
        for (const WatchHit& hit : FindWatchedCalls(line, calls))
            found += (found.empty() ? "" : ",") + hit.call + "@" + std::to_string(hit.first);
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
