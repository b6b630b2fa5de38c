// PTT keying on the sim serial port: when the lines go up and down, and port names.
#include <gtest/gtest.h>

#include "harness/SimForm.h"
#include "support/ConfigDir.h"
#include "tx/PttKeyer.h"

namespace sky {
namespace {

using test::ConfigDir;

struct Ptt : ::testing::Test {
    explicit Ptt(const std::string& config = "QX7ZZ COM1 COM1\r\n")
        : dir(config), form({.configDirectory = dir.path()}) {}
    Station& station() { return form.station(); }
    int At(const std::string& event, int from = 0) const { return form.log.Find(event, from); }
    ConfigDir dir;
    SimForm form;
};

TEST_F(Ptt, KeyedAfterTheOutputOpensAndReleasedAfterTheInputReopens) {
    station().FormActivate();
    ASSERT_TRUE(station().PttPortOpen());
    EXPECT_FALSE(form.serial.Keyed());
    const int opened = At("ptt open COM1");
    EXPECT_GE(At("ptt off", opened), 0);  // the lines drop as soon as the port is open

    const int start = static_cast<int>(form.log.events.size());
    station().Button1Click();
    EXPECT_TRUE(form.serial.Keyed());
    const int on = At("ptt on", start);
    EXPECT_GT(on, At("output open", start));

    form.clock.AdvanceMs(2000);
    station().Button1Click();
    EXPECT_FALSE(form.serial.Keyed());
    const int close = At("output close", on);
    const int input = At("input open", close);
    ASSERT_GE(close, 0);
    ASSERT_GE(input, 0);
    EXPECT_EQ(At("ptt off", on), static_cast<int>(form.log.events.size()) - 1);
    EXPECT_GT(At("ptt off", on), input);
}

TEST_F(Ptt, SetupWhileTransmittingReopensThePortUnkeyed) {
    station().FormActivate();
    station().Button1Click();
    ASSERT_TRUE(form.serial.Keyed());
    station().SetUp1Click();
    form.RadioGroup1.SetItemIndex(1);
    station().BitBtn1Click();
    EXPECT_EQ(form.serial.OpenName(), "COM2");
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_TRUE(station().State().Transmit.TxActive);
    EXPECT_GE(At("ptt close"), 0);

    station().Button1Click();
    station().Button1Click();
    EXPECT_TRUE(form.serial.Keyed());  // keyed again only at the next start
}

TEST_F(Ptt, ReopeningTheOpenPortClosesItFirst) {
    station().FormActivate();
    station().SetUp1Click();
    form.RadioGroup1.SetItemIndex(0);
    station().BitBtn1Click();
    EXPECT_TRUE(station().PttPortOpen());
    EXPECT_EQ(form.serial.Opens(), 2);
    EXPECT_TRUE(form.messages.messages.empty());
}

TEST_F(Ptt, ChoosingNoneLeavesAnOpenPortInUse) {
    station().FormActivate();
    station().SetUp1Click();
    form.RadioGroup1.SetItemIndex(4);
    station().BitBtn1Click();
    EXPECT_EQ(station().PttPort(), "NONE");
    EXPECT_TRUE(form.serial.IsOpen());
    station().Button1Click();
    EXPECT_TRUE(form.serial.Keyed());
    station().Button1Click();
    EXPECT_FALSE(form.serial.Keyed());
}

TEST_F(Ptt, ShutdownWhileTransmittingUnkeysBeforeClosingTheDevices) {
    station().FormActivate();
    station().Button1Click();
    form.clock.AdvanceMs(1000);
    const int from = static_cast<int>(form.log.events.size());
    station().Shutdown();
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_FALSE(form.serial.IsOpen());
    EXPECT_FALSE(form.output->IsOpen());
    const int off = At("ptt off", from);
    ASSERT_GE(off, 0);
    EXPECT_LT(off, At("ptt close", from));
    EXPECT_LT(At("ptt close", from), At("output close", from));
}

struct PttMissing : Ptt {
    PttMissing() : Ptt("QX7ZZ COM7 COM7\r\n") {}
};

TEST_F(PttMissing, APortThatWillNotOpenWarnsAndTheStationSendsUnkeyed) {
    station().FormActivate();
    ASSERT_EQ(form.messages.Count("Cannot open COM Port"), 1);
    EXPECT_EQ(form.messages.messages.back().title, "QX7ZZ Skyscan Program");
    EXPECT_FALSE(station().PttPortOpen());
    station().Button1Click();
    station().Button1Click();
    EXPECT_EQ(At("ptt on"), -1);
    EXPECT_EQ(form.serial.Opens(), 0);
}

TEST(PttInUse, APortHeldElsewhereWarns) {
    SimForm form;
    form.serial.inUse.insert("COM1");
    EXPECT_FALSE(form.station().UsePttPort("COM1"));
    EXPECT_EQ(form.messages.Count("Cannot open COM Port"), 1);
    EXPECT_FALSE(form.station().PttPortOpen());
}

TEST(PttNone, NoPortNoWarningNoKeying) {
    SimForm form({.configDirectory = "/nonexistent-skyprint-dir"});
    form.station().FormActivate();  // no file: port NONE
    form.station().Button1Click();
    form.station().Button1Click();
    EXPECT_EQ(form.serial.Opens(), 0);
    EXPECT_EQ(form.messages.Count("Cannot open COM Port"), 0);
}

}  // namespace
}  // namespace sky
