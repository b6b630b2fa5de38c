// SPDX-License-Identifier: GPL-3.0-or-later
// The notice line: each fault said once, stamped with the station's UTC time, on one line,
// kept in a bounded history; a count going up takes its own line's place.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/sim/SimControls.h"
#include "station/NoticeBoard.h"

namespace sky {
namespace {

using namespace std::chrono;

// Posts faults to a NoticeBoard under a clock the test sets by hand, and compares the label, the
// history and the message sink. The time is held at 2.9 s past the minute, so the expected stamp
// 04:15:02Z shows that fractions are cut off, not rounded. The fixture declares clock, label and
// sink ahead of the board that is built on them.
class FixedClock : public WallClock {
public:
    system_clock::time_point Now() const override { return now; }
    system_clock::time_point now = sys_days{2026y / 12 / 17} + 4h + 15min + 2s + 900ms;
};

struct Notices : ::testing::Test {
    FixedClock clock;
    SimLabel line{"", 0};
    SimMessageSink sink;
    NoticeBoard board{clock, line, sink};
};

TEST_F(Notices, AreStampedWithUtcOnOneLineAndReachTheSinkAsWritten) {
    // The line break becomes a dash on the label, while the sink receives the text with its break.
    board.Post("The PTT did not release: rigctld is gone\nThe transmitter may still be keyed.");
    EXPECT_EQ(line.Caption(),
              "04:15:02Z The PTT did not release: rigctld is gone - The transmitter may still be "
              "keyed.");
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].notice);
    EXPECT_EQ(sink.Count("The PTT did not release: rigctld is gone\nThe transmitter may still be "
                         "keyed."),
              1);
    // A warning from a pipeline is a notice too, never a box.
    clock.now += 1h;
    board.Warning("Cannot Open Audio Output Device", "Skyprint");
    EXPECT_EQ(line.Caption(), "05:15:02Z Cannot Open Audio Output Device");
    EXPECT_TRUE(sink.messages.back().notice);
}

TEST_F(Notices, ACountGoingUpReplacesItsOwnLineButNotAnotherFault) {
    board.Post("Sound output ran dry 1 time", NoticeBoard::Topic::Underruns);
    board.Post("Sound output ran dry 2 times", NoticeBoard::Topic::Underruns);
    board.Post("Cannot record: disk full");
    // Count 2 replaced count 1 because that was the newest entry. Here the disk fault lies
    // between, so count 3 gets an entry of its own.
    board.Post("Sound output ran dry 3 times", NoticeBoard::Topic::Underruns);
    const std::vector<std::string> h = board.History();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], "04:15:02Z Sound output ran dry 2 times");
    EXPECT_EQ(h[1], "04:15:02Z Cannot record: disk full");
    EXPECT_EQ(h[2], "04:15:02Z Sound output ran dry 3 times");
    // All four posts are counted, including the one whose line was replaced.
    EXPECT_EQ(board.Posted(), 4u);
}

TEST_F(Notices, TheHistoryKeepsTheNewestAndClearingTheLineKeepsThem) {
    // Five more than fit: faults 0 to 4 drop out, and fault 5 becomes the oldest kept.
    for (int i = 0; i < NoticeBoard::kHistory + 5; ++i) board.Post("fault " + std::to_string(i));
    const std::vector<std::string> h = board.History();
    ASSERT_EQ(h.size(), static_cast<size_t>(NoticeBoard::kHistory));
    EXPECT_EQ(h.front(), "04:15:02Z fault 5");
    EXPECT_EQ(h.back(), "04:15:02Z fault " + std::to_string(NoticeBoard::kHistory + 4));
    board.ClearLine();
    EXPECT_EQ(line.Caption(), "");
    EXPECT_EQ(board.History().size(), static_cast<size_t>(NoticeBoard::kHistory));
}

}  // namespace
}  // namespace sky
