// SPDX-License-Identifier: GPL-3.0-or-later
// Two stations on one virtual clock: A transmits Hell, B's raster prints it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "rx/HellReading.h"
#include "support/RasterBands.h"

namespace sky {
namespace {

constexpr const char* kNoConfig = "/nonexistent/skyprint-link-tests";

// A and B; A's output goes on the air and B listens to it.
struct Link {
    VirtualClock clock;
    SimAir air;
    AirSource heard{air};
    SimForm a{{.configDirectory = kNoConfig, .sharedClock = &clock}};
    SimForm b{{.configDirectory = kNoConfig, .sharedClock = &clock}};

    Link() {
        a.output->air = &air;
        b.input->source = &heard;
        a.station().FormActivate();
        b.station().FormActivate();
    }
    // Sends text from A as the operator would, and stops once all of it has been on
    // the air; B keeps listening a little longer so that the tail is analysed.
    void Send(const std::string& text) {
        a.TypeSend(text);
        a.station().ToggleTransmit();
        for (int ms = 0; ms < 120000; ms += 10) {
            clock.AdvanceMs(10);
            if (a.SendBox.GetTextLen() == 0 && a.station().Tx().Queue().Level() == 0) break;
        }
        clock.AdvanceMs(1000);  // the two output blocks in flight
        a.station().ToggleTransmit();
        clock.AdvanceMs(3000);
    }
    // What B's raster holds of the current line, one level per frame.
    std::vector<int> Received(int& copyFaults) {
        const HellRaster& raster = b.station().Receiving().Raster();
        const Bitmap& image = raster.Image();
        return test::BandLevels([&](int x, int y) { return image.Pixel(x, y); },
                                test::CurrentLine(raster.LineColumns(), raster.HellRow()),
                                &copyFaults);
    }
};

TEST(Link, BsRasterPrintsTheTextThatASends) {
    struct Case {
        int speed;
        const char* text;
    };
    // At 1000 Hz, the frequency both stations start on.
    for (const Case c : {Case{2, "CQ"}, Case{1, "E"}, Case{0, "K"}}) {
        SCOPED_TRACE(c.text);
        Link link;
        link.a.SetSpeed(c.speed);
        link.b.SetSpeed(c.speed);
        link.Send(c.text);
        ASSERT_GT(link.a.output->BlocksPlayed(), 10);
        int copyFaults = 0;
        const std::vector<int> got = link.Received(copyFaults);
        EXPECT_EQ(copyFaults, 0);
        const std::vector<bool> want = hellread::GlyphFrames(c.text);
        ASSERT_GT(got.size(), want.size() + 8);
        const hellread::Comparison r = hellread::Compare(got, want);
        EXPECT_EQ(r.wrong, 0) << "sent|received per frame, a glyph column a line:\n" << r.picture;
    }
}

}  // namespace
}  // namespace sky
