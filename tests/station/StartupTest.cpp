// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "harness/SimForm.h"

namespace sky {
namespace {

// A directory that does not exist leaves activation without a configuration. It must still reach
// usable defaults, with "NONE" as the PTT port and one message. The increment is 2π × 1000 /
// 11025, about 0.5699 radians a sample.
TEST(Startup, FirstActivationSetsTheDefaults) {
    SimForm form({.configDirectory = "/nonexistent-skyprint-dir"});
    form.station().FormActivate();
    const StationState& s = form.station().State();
    EXPECT_FLOAT_EQ(s.TxFrequency, 1000.0f);
    EXPECT_EQ(form.station().ReceiveState().MarkerX, 223);
    EXPECT_FLOAT_EQ(form.station().TransmitState().PhaseIncrement, 0.56990343f);
    EXPECT_EQ(form.station().PttPort(), "NONE");
    EXPECT_FALSE(form.IdentButton.Enabled());
    EXPECT_TRUE(form.SendBox.HasFocus());
    EXPECT_EQ(form.messages.messages.size(), 1u);
}

}  // namespace
}  // namespace sky
