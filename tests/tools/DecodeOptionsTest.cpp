// SPDX-License-Identifier: GPL-3.0-or-later
// The display options that `decode` (and the live receive) take, and how they reach
// a station.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "tools/common/DisplayOptions.h"

namespace sky {
namespace {

// Options as main() would see them after the command name.
Options Parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    static std::vector<std::string> keep;
    keep = std::move(args);
    keep.insert(keep.begin(), "decode");
    for (std::string& a : keep) argv.push_back(a.data());
    return Options(static_cast<int>(argv.size()), argv.data(), 1, DisplayOptionNames(), {});
}

TEST(DecodeDisplayOptions, DefaultsAndLimitsAreAccepted) {
    DisplayOptions d;
    ASSERT_EQ(ParseDisplayOptions(Parse({}), d), "");
    EXPECT_EQ(d.speed, 0);
    EXPECT_EQ(d.freq, 1000.0);
    EXPECT_EQ(d.window, 0);
    EXPECT_EQ(d.sens, 20);
    EXPECT_EQ(d.threshold, 0);
    ASSERT_EQ(ParseDisplayOptions(Parse({"--speed", "2", "--freq", "1234.5", "--window", "2",
                                         "--sens", "1", "--threshold", "100"}),
                                  d),
              "");
    EXPECT_EQ(d.speed, 2);
    EXPECT_EQ(d.freq, 1234.5);
    EXPECT_EQ(d.window, 2);
    EXPECT_EQ(d.sens, 1);
    EXPECT_EQ(d.threshold, 100);
}

TEST(DecodeDisplayOptions, ValuesOutsideTheirRangeAreRefusedByName) {
    const std::vector<std::vector<std::string>> bad = {
        {"--speed", "-1"},
        {"--speed", "2.5"},
        {"--window", "3"},
        {"--sens", "0"},
        {"--sens", "1x"},
        {"--threshold", "-1"},
        {"--freq", "nan"},
        {"--freq", "5513"},
        {"--freq", "-1"},
        {"--freq", "inf"},
        {"--speed", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        DisplayOptions d;
        const std::string error = ParseDisplayOptions(Parse(args), d);
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
        EXPECT_EQ(d.speed, 0);
        EXPECT_EQ(d.freq, 1000.0);
    }
}

TEST(DecodeDisplayOptions, ApplyGoesThroughTheControlsAndHandlers) {
    SimForm form({.configDirectory = "/nonexistent/skyprint-decode-tests"});
    form.station().FormActivate();
    DisplayOptions d;
    d.speed = 1;
    d.freq = 1500.0;
    d.window = 2;
    d.sens = 50;
    d.threshold = 7;
    ApplyDisplayOptions(d, form);
    const StationState& s = form.station().State();
    EXPECT_EQ(form.SpeedGroup.ItemIndex(), 1);
    EXPECT_EQ(ItemOf(form.station().ReceiveState().SpeedIndex), 1);
    EXPECT_EQ(form.WaterfallView.Width(), 600);
    EXPECT_EQ(form.UpperEdgeLabel.Caption(), "2315 Hz");
    EXPECT_EQ(s.TxFrequency, 1500.0f);
    EXPECT_EQ(form.station().ReceiveState().MarkerX, 298);  // trunc(799.8047 * 600 / 1614.9901) + 1
    EXPECT_EQ(form.WindowWidthGroup.ItemIndex(), 2);
    EXPECT_EQ(form.station().ReceiveState().HalfWidth, 200);
    EXPECT_EQ(form.SensitivitySlider.Position(), 50);
    EXPECT_EQ(form.station().ReceiveState().Sensitivity, 25.0f);
    EXPECT_EQ(form.SensitivityEcho.Text(), "50");
    EXPECT_EQ(form.ThresholdSlider.Position(), 7);
    EXPECT_EQ(form.station().ReceiveState().Threshold, 7.0f);
    EXPECT_EQ(form.ThresholdEcho.Text(), "7");
    EXPECT_TRUE(form.SendBox.HasFocus());
}

// Settings left at their defaults cause no speed setting: the input keeps its
// buffer order and nothing is restarted.
TEST(DecodeDisplayOptions, DefaultsChangeNothing) {
    SimForm form({.configDirectory = "/nonexistent/skyprint-decode-tests"});
    form.station().FormActivate();
    const auto held = form.input->Held();
    const auto events = form.log.events;
    ApplyDisplayOptions(DisplayOptions{}, form);
    EXPECT_EQ(form.input->Held(), held);
    EXPECT_EQ(form.input->Completions(), 0);
    EXPECT_EQ(form.log.events, events);
    EXPECT_EQ(form.station().ReceiveState().MarkerX, 223);
}

}  // namespace
}  // namespace sky
