// SPDX-License-Identifier: GPL-3.0-or-later
// Five minutes on the air at speed 2: typed text, the transmitter keyed around it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "scenario/ExpectedTransmission.h"
#include "support/SentText.h"

namespace sky {
namespace {

TEST(TransmitScenario, TypedTextGoesOutGlyphAfterGlyphThenSpaces) {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skyprint-scenario-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // form starts.
    std::ofstream(dir + "/SKEDTONE.INI") << "TEST COM1 COM1\r\n";
    {
        SimForm form({.configDirectory = dir});
        Station& station = form.station();
        station.FormActivate();
        form.SetSpeed(2);
        form.TypeSend("CQ DE TEST");
        // Searches begin here, so events logged during activation cannot be taken for those of the
        // transmission.
        const int from = static_cast<int>(form.log.events.size());
        const Ticks start = form.clock.Now();
        station.ToggleTransmit();
        form.clock.AdvanceTo(start + 300 * kTicksPerSecond);
        station.ToggleTransmit();

        const std::vector<int16_t>& played = form.output->Played();
        // At 11025 samples a second, 300 s is 3,307,500 samples, or 807.5 blocks of 4096; the
        // half-played block is not counted.
        EXPECT_EQ(played.size(), 807u * 4096u);  // every block that ended within 300 s
        EXPECT_EQ(played, ExpectedTransmission(2, 1000.0f, "CQ DE TEST", played.size()));
        EXPECT_EQ(test::SentText(form.SentBox), "CQ DE TEST");
        EXPECT_EQ(form.SendBox.Text(), "");
        EXPECT_EQ(form.output->WholeBlockViolations(), 0);

        const SimEventLog& log = form.log;
        const int open = log.Find("output open", from);
        const int on = log.Find("ptt on", from);
        const int close = log.Find("output close", from);
        // Searched from the close onwards, so that an earlier opening of the input is not found
        // instead.
        const int input = log.Find("input open", close);
        const int off = log.Find("ptt off", from);
        // Keyed before any sound; unkeyed before any device is touched.
        ASSERT_GE(on, 0);
        // Together these demand the order on, open, off, close, input. As on is at least 0, the
        // later indexes must be positive, so each event was found.
        EXPECT_GT(open, on);
        EXPECT_GT(off, open);
        EXPECT_GT(close, off);
        EXPECT_GT(input, close);
        EXPECT_FALSE(form.serial.Keyed());
    }
    // Outside the inner scope, so the form is gone before its folder is.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sky
