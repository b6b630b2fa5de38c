// SPDX-License-Identifier: GPL-3.0-or-later
// The window's choices kept in SKYPRINT.INI and restored at the next start.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "config/StationSettings.h"
#include "harness/SimForm.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

// Two SimForms built one after the other over the same directory stand for two runs of the
// program: what the first one kept is all that the second can know of it. GoogleTest makes a new
// fixture for each test.
struct Kept : ::testing::Test {
    // The callsign and port here are what the tests expect wherever no kept setting overrides
    // them: PA0XYZ, keyed on COM1.
    Kept() : dir("PA0XYZ COM1 COM1\r\n") {}
    std::string SettingsFile() const { return dir.path() + "/" + kSettingsFileName; }
    // Puts a settings file in place before a form starts. The temporary stream is closed at the
    // end of the statement, so the text is on disk by the time a form reads it.
    void WriteSettings(const std::string& text) const {
        std::ofstream(SettingsFile(), std::ios::binary) << text;
    }
    bool SettingsFileExists() const { return std::filesystem::exists(SettingsFile()); }
    // Without rememberSettings the station neither writes nor needs the file, so tests of the kept
    // settings must start their forms from these options.
    SimFormOptions Options() const {
        return {.configDirectory = dir.path(), .rememberSettings = true};
    }
    test::ConfigDir dir;
};

TEST_F(Kept, EveryChoiceComesBackAtTheNextStart) {
    {
        // The inner block ends this form before the next one starts, so the second run reads the
        // file only after the first has finished with it.
        SimForm form(Options());
        Station& s = form.station();
        s.FormActivate();
        // The speed is set before the waterfall click because the click's frequency depends on it:
        // column 300 is expected below as ClickFrequency at Cpm6, the speed of item 1.
        form.SetSpeed(1);
        form.SetWindowWidth(2);
        form.SetSensitivity(57);
        form.SetThreshold(33);
        s.WaterfallClick(300);
        ASSERT_TRUE(s.SetWatchdogMinutes(25));
        s.SetSoundDevices("USB Audio CODEC", "alsa_output.usb-CODEC");
        ASSERT_TRUE(s.SetPttMethod("COM2:RTS"));
        ASSERT_TRUE(form.messages.messages.empty());
    }
    SimForm form(Options());
    Station& s = form.station();
    s.FormActivate();
    EXPECT_TRUE(form.messages.messages.empty());
    EXPECT_EQ(form.SpeedGroup.ItemIndex(), 1);
    EXPECT_EQ(s.ReceiveState().SpeedIndex, Speed::Cpm6);
    EXPECT_EQ(form.WindowWidthGroup.ItemIndex(), 2);
    EXPECT_EQ(s.ReceiveState().HalfWidth, 200);
    EXPECT_EQ(form.SensitivitySlider.Position(), 57);
    // The slider position is squared and scaled, so 57 gives 57 * 57 * 0.01 = 32.49. The receiver
    // must get this derived value at the start, not just the slider its position.
    EXPECT_FLOAT_EQ(s.ReceiveState().Sensitivity, 57 * 57 * 0.01f);
    EXPECT_EQ(form.SensitivityEcho.Text(), "57");
    EXPECT_EQ(form.ThresholdSlider.Position(), 33);
    EXPECT_EQ(s.State().TxFrequency, ClickFrequency(Speed::Cpm6, 300));
    EXPECT_EQ(s.ReceiveState().MarkerX, MarkerFor(Speed::Cpm6, s.State().TxFrequency));
    EXPECT_EQ(s.WatchdogMinutes(), 25);
    EXPECT_EQ(form.input->DeviceName(), "USB Audio CODEC");
    EXPECT_EQ(form.output->DeviceName(), "alsa_output.usb-CODEC");
    // The kept method keys, not SKEDTONE.INI's port.
    EXPECT_EQ(form.serial.OpenName(), "COM2");
    EXPECT_EQ(form.serial.Lines(), PttLines::Rts);
    EXPECT_EQ(s.Callsign(), "PA0XYZ");
}

TEST_F(Kept, TheLastSkedsPlanComesBackAtTheNextStart) {
    {
        SimForm form(Options());
        Station& s = form.station();
        s.FormActivate();
        EXPECT_EQ(s.LastSkedPlan(), (SkedPlan{60, true}));  // until a sked is started
        // Both parts of the plan differ from the default {60, true}, so a plan that was lost or
        // only half kept would show. Stopping the sked does not reset its plan.
        ASSERT_TRUE(s.StartSked({45, false}));
        s.StopSked();
    }
    SimForm form(Options());
    form.station().FormActivate();
    EXPECT_TRUE(form.messages.messages.empty());
    EXPECT_EQ(form.station().LastSkedPlan(), (SkedPlan{45, false}));
}

// Typing in the beacon box writes nothing by itself; the beacon, a Tx ON or the program's
// end keeps the text as it stands, in UTF-8.
TEST_F(Kept, TheBeaconTextComesBackAtTheNextStart) {
    // Each way is a moment at which the typed text must reach the file. The first does nothing of
    // its own and leaves the saving to the form's destruction.
    const std::pair<const char*, std::function<void(SimForm&)>> ways[] = {
        {"the program's end", [](SimForm&) {}},
        {"Beacon ON", [](SimForm& f) { f.station().ToggleBeacon(); }},
        {"Tx ON", [](SimForm& f) { f.station().ToggleTransmit(); }},
    };
    for (const auto& [name, keep] : ways) {
        SCOPED_TRACE(name);
        // Removes what the previous way saved; otherwise its identical text could make this one
        // pass.
        std::filesystem::remove(SettingsFile());
        {
            SimForm form(Options());
            form.station().FormActivate();
            form.SetSpeed(1);  // a file, but not the text to come
            // The box takes single-byte characters, upper-cases the plain letters and turns \r
            // into \r\n. The literal is split before the e because a hex escape would otherwise
            // take it as another digit.
            form.TypeInto(form.BeaconBox,
                          "cq gr\xFC\xDF"
                          "e\r");
            keep(form);
            // At the program's end the text is written only when the form goes, so only the other
            // two ways can be checked in the file while the form still lives.
            if (std::string(name) != "the program's end") {
                std::ifstream in(SettingsFile(), std::ios::binary);
                const std::string file{std::istreambuf_iterator<char>(in), {}};
                // In the file the single byte FC becomes C3 BC and DF becomes C3 9F, and the line
                // break is spelled out as backslash escapes, which keeps the value on one line.
                EXPECT_NE(file.find("\nbeacon=CQ GR\xC3\xBC\xC3\x9F"
                                    "E\\r\\n\n"),
                          std::string::npos)
                    << file;
            }
        }
        SimForm form(Options());
        form.station().FormActivate();
        EXPECT_TRUE(form.messages.messages.empty());
        EXPECT_EQ(form.BeaconBox.Text(),
                  "CQ GR\xFC\xDF"
                  "E\r\n");
        EXPECT_FALSE(form.station().Tx().BeaconOn());  // the text, not the beacon's state
    }
}

// Reading defaults at the start must not count as a change: the file appears only once a choice
// differs from them.
TEST_F(Kept, AFirstStartIsTheFormsOwnAndWritesNothingUntilAChoice) {
    SimForm form(Options());
    form.station().FormActivate();
    EXPECT_TRUE(form.messages.messages.empty());
    EXPECT_EQ(form.station().State().TxFrequency, 1000.0f);
    EXPECT_EQ(form.station().WatchdogMinutes(), 10);
    EXPECT_EQ(form.serial.OpenName(), "COM1");
    EXPECT_FALSE(SettingsFileExists());
    form.SetSpeed(2);
    EXPECT_TRUE(SettingsFileExists());
}

TEST_F(Kept, OnlyTheWindowKeepsSettings) {
    SimForm form({.configDirectory = dir.path()});  // the tool's and the tests' station
    form.station().FormActivate();
    form.SetSpeed(2);
    form.station().WaterfallClick(100);
    EXPECT_FALSE(SettingsFileExists());
}

// The 12 chars/min waterfall starts at 0 Hz: a click on its first column tunes there, and
// the next start must take the kept frequency back rather than warn and forget it.
TEST_F(Kept, ATuneToZeroHertzComesBackAtTheNextStartWithoutAWarning) {
    {
        SimForm form(Options());
        form.station().FormActivate();
        form.SetSpeed(2);
        form.station().WaterfallClick(0);
        // A first start tunes to 1000 Hz, so finding 0 after the restart shows that zero was read
        // back as a real frequency and not taken for a missing one.
        ASSERT_EQ(form.station().State().TxFrequency, 0.0f);
    }
    SimForm form(Options());
    form.station().FormActivate();
    EXPECT_TRUE(form.messages.messages.empty());
    EXPECT_EQ(form.station().State().TxFrequency, 0.0f);
    EXPECT_EQ(form.station().ReceiveState().MarkerX, MarkerFor(Speed::Cpm12, 0.0f));
}

TEST_F(Kept, SettersRefuseWhatTheFileCouldNotHoldAndKeepTheOldValue) {
    SimForm form(Options());
    Station& s = form.station();
    s.FormActivate();
    // The frequency limits are tried just outside and exactly on the edge: 5512.5 is taken,
    // 5512.51 is not. Each accepted case must also differ from the value then in force, since the
    // loop expects the settings to change.
    const struct {
        const char* name;
        std::function<bool()> set;
        bool taken;
    } cases[] = {
        {"a frequency below 0 Hz", [&] { return s.SetTxFrequency(-0.001f); }, false},
        {"a frequency past half the rate", [&] { return s.SetTxFrequency(5512.51f); }, false},
        {"no frequency at all", [&] { return s.SetTxFrequency(std::nanf("")); }, false},
        {"a speed item too many", [&] { return s.SetSpeed(3); }, false},
        {"a speed item below the first", [&] { return s.SetSpeed(-1); }, false},
        {"a window item too many", [&] { return s.SetWindowWidth(3); }, false},
        {"a watchdog past an hour", [&] { return s.SetWatchdogMinutes(61); }, false},
        {"a negative watchdog", [&] { return s.SetWatchdogMinutes(-1); }, false},
        {"the highest frequency", [&] { return s.SetTxFrequency(5512.5f); }, true},
        {"the last speed", [&] { return s.SetSpeed(2); }, true},
        {"the last window", [&] { return s.SetWindowWidth(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, because the accepted ones at the end change the settings for
        // those that follow.
        const StationSettings before = s.Settings();
        EXPECT_EQ(c.set(), c.taken);
        if (!c.taken) {
            EXPECT_EQ(s.Settings(), before);
            // A refusal must leave the controls alone too, or the window would show an item the
            // station does not use.
            EXPECT_EQ(form.SpeedGroup.ItemIndex(), before.speedItem);
            EXPECT_EQ(form.WindowWidthGroup.ItemIndex(), before.windowItem);
        } else {
            EXPECT_NE(s.Settings(), before);
        }
        // Whatever was taken reads back from the file as it stands.
        EXPECT_TRUE(ReadSettings(SettingsFile(), DefaultSettings()).problems.empty());
    }
    EXPECT_TRUE(form.messages.messages.empty());
}

TEST_F(Kept, BadValuesWarnOnceAndTheRestStillCounts) {
    // Two bad lines stand among two good ones: the speed falls back to item 0 and the PTT to COM1,
    // while sensitivity 64 and 1500 Hz are still taken.
    WriteSettings("speed=7\nsensitivity=64\nptt=COM1:XYZ\nfrequency=1500\n");
    SimForm form(Options());
    form.station().FormActivate();
    ASSERT_EQ(form.messages.messages.size(), 1u);
    const std::string& text = form.messages.messages[0].text;
    EXPECT_NE(text.find("speed=7"), std::string::npos) << text;
    EXPECT_NE(text.find("ptt=COM1:XYZ"), std::string::npos) << text;
    EXPECT_EQ(form.SpeedGroup.ItemIndex(), 0);
    EXPECT_EQ(form.SensitivitySlider.Position(), 64);
    EXPECT_EQ(form.station().State().TxFrequency, 1500.0f);
    EXPECT_EQ(form.serial.OpenName(), "COM1");  // SKEDTONE.INI's port keys instead
}

TEST_F(Kept, AFileThatCannotBeWrittenWarnsOnceAndTheStationGoesOn) {
    // A directory under the file's name defeats both reading and writing, which gives one warning
    // at the start and one more at the first change.
    std::filesystem::create_directory(SettingsFile());  // no file can go there
    SimForm form(Options());
    form.station().FormActivate();
    const size_t startWarnings = form.messages.messages.size();  // unreadable: one warning
    EXPECT_EQ(startWarnings, 1u);
    form.SetSpeed(1);
    form.SetSpeed(2);
    form.SetSensitivity(30);
    ASSERT_EQ(form.messages.messages.size(), startWarnings + 1);
    EXPECT_NE(form.messages.messages.back().text.find("Cannot keep the settings"),
              std::string::npos);
    // The last speed chosen is in force although it could not be saved.
    EXPECT_EQ(form.station().ReceiveState().SpeedIndex, Speed::Cpm12);
}

TEST_F(Kept, AKeptDeviceThatIsGoneWarnsOnceNamingItAndTheDefaultServes) {
    WriteSettings("input-device=USB Audio CODEC\noutput-device=USB Out\n");
    SimForm form(Options());
    // The devices must be marked missing before FormActivate, which already opens the input. The
    // output is opened only at Tx ON, so its warning comes later.
    form.input->missing = {"USB Audio CODEC"};
    form.output->missing = {"USB Out"};
    form.station().FormActivate();
    ASSERT_EQ(form.messages.messages.size(), 1u);
    EXPECT_EQ(form.messages.messages[0].text,
              "The input device \"USB Audio CODEC\" is not there; using the default input "
              "instead");
    EXPECT_TRUE(form.input->IsOpen());

    form.station().ToggleTransmit();  // Tx ON: said out loud, never a silent switch
    EXPECT_TRUE(form.output->IsOpen());
    ASSERT_EQ(form.messages.messages.size(), 2u);
    EXPECT_NE(form.messages.messages[1].text.find("\"USB Out\""), std::string::npos);
    // Off, on, off: the second Tx ON meets the same missing output without a new message, and the
    // test ends with the transmitter off.
    form.station().ToggleTransmit();
    form.station().ToggleTransmit();
    form.station().ToggleTransmit();
    EXPECT_EQ(form.messages.messages.size(), 2u);  // the same news only once
}

TEST_F(Kept, TestPttKeysTheMethodUnderTestInReceiveOnlyAndCancelPutsTheChosenOneBack) {
    SimForm form(Options());
    Station& s = form.station();
    s.FormActivate();
    s.OpenSetup();
    // An empty method means the port from SKEDTONE.INI, both for a test and as a setting.
    EXPECT_TRUE(s.TestPtt("", true));  // the port the panel shows: SKEDTONE.INI's COM1
    EXPECT_TRUE(form.serial.Keyed());
    EXPECT_TRUE(s.TestPtt("", false));
    EXPECT_FALSE(form.serial.Keyed());

    // Another method is opened for the test, and closed (released) by Cancel.
    EXPECT_TRUE(s.TestPtt("rigctld:127.0.0.1:4599", true));
    EXPECT_TRUE(form.rig.Keyed());
    EXPECT_FALSE(form.serial.IsOpen());
    s.CancelSetup();
    EXPECT_FALSE(form.rig.Keyed());
    EXPECT_FALSE(form.rig.IsOpen());
    EXPECT_EQ(form.serial.OpenName(), "COM1");
    // Still empty: a method that was only tested never becomes the chosen one.
    EXPECT_EQ(s.Settings().pttMethod, "");

    EXPECT_FALSE(s.TestPtt("COM1:XYZ", true));
    ASSERT_EQ(form.messages.messages.size(), 1u);
    EXPECT_NE(form.messages.messages[0].text.find("COM1:XYZ"), std::string::npos);
    // Cleared so that the refusal by SetPttMethod below is counted by itself.
    form.messages.messages.clear();

    EXPECT_FALSE(s.SetPttMethod("COM1:XYZ"));
    EXPECT_EQ(form.messages.messages.size(), 1u);
    EXPECT_EQ(s.Settings().pttMethod, "");
    EXPECT_EQ(form.serial.OpenName(), "COM1");

    ASSERT_TRUE(s.SetPttMethod("rigctld:127.0.0.1:4599"));
    EXPECT_EQ(form.rig.OpenName(), "rigctld:127.0.0.1:4599");
    s.ToggleTransmit();
    EXPECT_TRUE(form.rig.Keyed());
    // Had this been obeyed, it would have unkeyed the rig in the middle of a transmission; it is
    // refused and the rig stays keyed.
    EXPECT_FALSE(s.TestPtt("", false));  // not while transmitting
    EXPECT_TRUE(form.rig.Keyed());
    s.ToggleTransmit();
    EXPECT_FALSE(form.rig.Keyed());

    // Choosing the empty method closes the rig connection as well as reopening the port, so just
    // one keying device is open.
    ASSERT_TRUE(s.SetPttMethod(""));  // back to SKEDTONE.INI's port
    EXPECT_EQ(form.serial.OpenName(), "COM1");
    EXPECT_FALSE(form.rig.IsOpen());
}

}  // namespace
}  // namespace sky
