// SPDX-License-Identifier: GPL-3.0-or-later
// The note a recording carries for its decoder reads back as written, and nothing else
// reads as one.
#include "station/RecordingLead.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

TEST(RecordingLead, ReadsBackAsWrittenAndRefusesAnythingElse) {
    for (const RecordingLead lead :
         {RecordingLead{0, 27, 0}, RecordingLead{2, 0, 259}, RecordingLead{2, 13, 104}}) {
        const auto back = ParseRecordingLead(FormatRecordingLead(lead));
        ASSERT_TRUE(back.has_value()) << FormatRecordingLead(lead);
        EXPECT_EQ(*back, lead);
    }
    EXPECT_EQ(FormatRecordingLead({2, 13, 104}),
              "Skyprint lead-in blocks=2 hell-row=13 line-columns=104");
    for (const char* other :
         {"", "Recorded with another program", "Skyprint lead-in blocks=2 hell-row=13",
          "Skyprint lead-in blocks=9 hell-row=13 line-columns=104",
          "Skyprint lead-in blocks=2 hell-row=28 line-columns=104",
          "Skyprint lead-in blocks=2 hell-row=13 line-columns=260",
          "Skyprint lead-in blocks=2 hell-row=13 line-columns=104 and more"})
        EXPECT_FALSE(ParseRecordingLead(other).has_value()) << other;
}

}  // namespace
}  // namespace sky
