// SPDX-License-Identifier: GPL-3.0-or-later
// The speed profiles' frequency mapping, the marker and the tone step, in exact figures.
#include <gtest/gtest.h>

#include <cmath>

#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "harness/SimForm.h"

namespace sky {
namespace {

// A station as the operator finds it after start-up, without reading any configuration.
struct Activated {
    Activated() {
        form.SetSpeed(0);  // the first speed setting, as the start-up sequence makes it
    }
    SimForm form;
    const StationState& state() { return form.station().State(); }
};

TEST(SpeedFrequency, AThousandHertzMarksEachSpeedAndStepsTheTone) {
    Activated a;
    EXPECT_EQ(a.state().TxFrequency, 1000.0f);
    EXPECT_EQ(a.form.station().TransmitState().PhaseIncrement, 0.56990343f);
    const int expected[3] = {223, 112, 186};
    for (int speed = 0; speed < 3; ++speed) {
        a.form.SetSpeed(speed);
        EXPECT_EQ(a.form.station().ReceiveState().MarkerX, expected[speed]) << "speed " << speed;
        EXPECT_EQ(a.state().TxFrequency, 1000.0f);
    }
}

// Where the marker lands after a click on each column: column x or x + 1.
TEST(SpeedFrequency, ClickedColumnsPutTheMarkerWhereTheRuleSays) {
    struct Case {
        int speed, first, last;
        int onNext, onSame;  // marker at x + 1, at x
    };
    const Case cases[] = {{0, 0, 599, 592, 8}, {1, 0, 599, 314, 286}, {2, 1, 512, 0, 512}};
    for (const Case& c : cases) {
        int next = 0, same = 0;
        for (int x = c.first; x <= c.last; ++x) {
            const int marker =
                MarkerFor(SpeedFromItem(c.speed), ClickFrequency(SpeedFromItem(c.speed), x));
            if (marker == x + 1) ++next;
            if (marker == x) ++same;
        }
        EXPECT_EQ(next, c.onNext) << "speed " << c.speed;
        EXPECT_EQ(same, c.onSame) << "speed " << c.speed;
    }
    EXPECT_EQ(MarkerFor(SpeedFromItem(2), ClickFrequency(SpeedFromItem(2), 0)), 1);
}

TEST(SpeedFrequency, ASpeedChangeKeepsTheClickedFrequencyAndMovesTheMarker) {
    struct Case {
        int clickSpeed, column;
        float frequency;
        int markerThere, nextSpeed, markerAfter;
    };
    const Case cases[] = {
        {2, 19, 102.2827f, 19, 0, -443},     // below the low band: truncation toward zero
        {1, 599, 2312.4937f, 599, 0, 1199},  // far right of the speed 0 band
    };
    for (const Case& c : cases) {
        Activated a;
        a.form.SetSpeed(c.clickSpeed);
        a.form.station().WaterfallClick(c.column);
        EXPECT_NEAR(a.state().TxFrequency, c.frequency, 1e-4);
        EXPECT_EQ(a.form.station().ReceiveState().MarkerX, c.markerThere);
        const float step = a.form.station().TransmitState().PhaseIncrement;
        a.form.SetSpeed(c.nextSpeed);
        EXPECT_EQ(a.state().TxFrequency, ClickFrequency(SpeedFromItem(c.clickSpeed), c.column));
        EXPECT_EQ(a.form.station().TransmitState().PhaseIncrement, step);
        EXPECT_EQ(a.form.station().ReceiveState().MarkerX, c.markerAfter);
    }
}

TEST(SpeedFrequency, RampRisesFromNearZeroToExactlyOne) {
    RampTable ramp{};
    FillRampTable(ramp);
    EXPECT_EQ(ramp[99], 1.0f);
    EXPECT_NEAR(ramp[0], 0.000247, 1e-6);
    for (size_t i = 1; i < ramp.size(); ++i) EXPECT_GT(ramp[i], ramp[i - 1]) << i;
    EXPECT_NEAR(ramp[49], 0.5f, 1e-6);  // halfway up at the middle entry
}

}  // namespace
}  // namespace sky
