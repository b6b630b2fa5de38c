// SPDX-License-Identifier: GPL-3.0-or-later
// The setup panel's station page: it opens with the station's choices, OK hands the fields
// to the station (and SKYPRINT.INI keeps them), fields that make no method keep the panel
// open, and Test PTT keys only while it is held down. The UDP messages' fields, and a
// server's Close taken by the window. The aircraft path and its feed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "config/PttChoice.h"
#include "peers/PeerMessages.h"
#include "station/Station.h"
#include "tests/gui/FormRig.h"

namespace sky::test {
namespace {

// Works the setup panel's station page by mouse clicks, typed keys and values set in its widgets,
// then compares three results: what the station reports, what the rig's ports and datagrams hold,
// and what SKYPRINT.INI says. Whatever the station has to find at startup is put in place before
// rig.Start(). Fields reach the station only through OK, which takes all of them or none. Test PTT
// is the exception: it opens the chosen PTT at once, so Cancel has to put the earlier one back.
class StationPanelTest : public ::testing::Test {
protected:
    // The text of SKEDTONE.INI. Its CR LF matters: a file the program has rewritten ends in a bare
    // LF, so ReadConfig() tells a rewritten file from an untouched one.
    StationPanelTest() : rig("PA0QQ COM2 COM2\r\n") {}
    MainWindow& f() { return rig.f(); }
    StationPanel& p() { return *rig.f().StationPage; }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A failed ASSERT returns from this helper only; the calling test runs on.
    void OpenSetup() {
        f().SetupItem->action()->trigger();
        ASSERT_TRUE(f().SetupPanel->isVisible());
        ASSERT_TRUE(p().isVisible());
    }
    // The enum value is used as the list index, so the items of pttKind must stand in the order of
    // PttChoiceKind.
    void ChooseKind(PttChoiceKind kind) { p().pttKind->setCurrentIndex(static_cast<int>(kind)); }
    // Reads the file as it is on disk at this moment. A file that cannot be opened gives an empty
    // string, so the searches in it fail.
    std::string Kept() const {
        std::ifstream in(rig.config.path() + "/SKYPRINT.INI");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    FormRig rig;
};

TEST_F(StationPanelTest, OpensBesideTheSetupPanelWithTheStationsChoices) {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before rig.Start() lets the station read it.
    std::ofstream(rig.config.path() + "/SKYPRINT.INI")
        << "input-device=Gone USB\noutput-device=alsa_output.usb-CODEC\n"
           "ptt=rigctld:10.0.0.5:4600\nwatchdog=0\n";
    rig.Start();
    OpenSetup();
    EXPECT_LE(p().geometry().right(), f().SetupPanel->geometry().left());
    // The first way of keying points at the COM ports where they stand: on the right.
    EXPECT_TRUE(p().pttKind->itemText(0).contains(QStringLiteral("on the right")))
        << p().pttKind->itemText(0).toStdString();
    EXPECT_TRUE(f().SetupPanel->geometry().intersects(f().RasterView->geometry()));

    // The default first, then each device of its direction; one that is gone stays chosen.
    ASSERT_EQ(p().inputDevice->count(), 3);
    // Three entries: the default, the one input device the rig has, and the kept name that matches
    // no device.
    EXPECT_EQ(p().inputDevice->itemText(0), "System default");
    EXPECT_EQ(p().inputDevice->itemText(1), "USB Audio CODEC");
    EXPECT_EQ(p().inputDevice->currentText(), "Gone USB (not found)");
    EXPECT_EQ(p().outputDevice->currentText(), "alsa_output.usb-CODEC");
    EXPECT_EQ(p().pttKind->currentIndex(), static_cast<int>(PttChoiceKind::Rigctld));
    EXPECT_EQ(p().rigctldHost->text(), "10.0.0.5");
    EXPECT_EQ(p().rigctldPort->value(), 4600);
    // text() and not value(): a watchdog of 0 is shown as a word.
    EXPECT_EQ(p().watchdog->text(), "off");

    Click(f().SetupCancelButton);
    EXPECT_FALSE(p().isVisible());
    EXPECT_FALSE(f().SetupPanel->isVisible());
}

TEST_F(StationPanelTest, OkHandsTheFieldsToTheStationAndTheyAreKept) {
    rig.Start();
    OpenSetup();
    EXPECT_EQ(p().inputDevice->currentIndex(), 0);  // nothing kept yet: the defaults
    EXPECT_EQ(p().pttKind->currentIndex(), static_cast<int>(PttChoiceKind::PanelPort));
    EXPECT_EQ(p().watchdog->value(), 10);

    p().outputDevice->setCurrentIndex(1);
    ChooseKind(PttChoiceKind::HamlibRig);
    // Found by model number and not by position, so the list may grow or be reordered. findData
    // gives -1 for a number that is not listed, which would leave nothing chosen.
    p().rigModel->setCurrentIndex(p().rigModel->findData(3073));
    p().rigDevice->setText("/dev/ttyUSB1");
    p().rigBaud->setCurrentIndex(p().rigBaud->findData(38400));
    p().watchdog->setValue(3);
    Click(f().SetupOkButton);
    EXPECT_FALSE(p().isVisible());

    const SetupChoice now = rig.station().CurrentSetup();
    EXPECT_EQ(now.inputDevice, "");
    EXPECT_EQ(now.outputDevice, "alsa_output.usb-CODEC");
    // Kind, model, device and baud rate joined by colons; the same string names the open rig and
    // is the value of ptt= in the file.
    EXPECT_EQ(now.pttMethod, "hamlib:3073:/dev/ttyUSB1:38400");
    EXPECT_EQ(now.watchdogMinutes, 3);
    EXPECT_EQ(rig.rigPtt.OpenName(), "hamlib:3073:/dev/ttyUSB1:38400");
    // Only one way of keying is open at a time: taking the rig has closed COM2.
    EXPECT_FALSE(rig.serial.IsOpen());
    const std::string kept = Kept();
    EXPECT_NE(kept.find("ptt=hamlib:3073:/dev/ttyUSB1:38400\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("output-device=alsa_output.usb-CODEC\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("watchdog=3\n"), std::string::npos) << kept;
    EXPECT_EQ(rig.ReadConfig(), "PA0QQ COM2 COM2\n");  // SKEDTONE.INI: its three words

    // Back to the COM port on the right: its port keys again.
    OpenSetup();
    ChooseKind(PttChoiceKind::PanelPort);
    Click(f().SetupOkButton);
    EXPECT_EQ(rig.station().CurrentSetup().pttMethod, "");
    EXPECT_EQ(rig.serial.OpenName(), "COM2");
    EXPECT_FALSE(rig.rigPtt.IsOpen());
    // Neither change of method raised a message.
    EXPECT_TRUE(rig.messages.messages.empty());
}

TEST_F(StationPanelTest, FieldsThatMakeNoMethodKeepThePanelOpenAndSayWhy) {
    // Lets the rig's serial port open this path. /dev/ttyS9, used further down, is left out and so
    // fails to open.
    rig.serial.existing.insert("/dev/ttyUSB0");
    rig.Start();
    OpenSetup();
    ChooseKind(PttChoiceKind::SerialRts);
    p().serialDevice->clear();
    Click(f().SetupOkButton);
    EXPECT_TRUE(p().isVisible());
    EXPECT_TRUE(f().SetupPanel->isVisible());
    EXPECT_TRUE(p().result->text().contains("serial port")) << p().result->text().toStdString();
    // The refused OK left the station's method alone.
    EXPECT_EQ(rig.station().CurrentSetup().pttMethod, "");

    p().serialDevice->setText("ttyUSB0");  // no /dev/: no method either
    Click(f().SetupOkButton);
    EXPECT_TRUE(p().isVisible());

    p().serialDevice->setText("/dev/ttyUSB0");
    Click(f().SetupOkButton);
    EXPECT_FALSE(p().isVisible());
    // The method is the device path with the line to key after a colon.
    EXPECT_EQ(rig.station().CurrentSetup().pttMethod, "/dev/ttyUSB0:RTS");
    EXPECT_EQ(rig.serial.Lines(), PttLines::Rts);

    // A port that does not open: said, and the one before keys again and stays kept.
    OpenSetup();
    ChooseKind(PttChoiceKind::SerialBoth);
    p().serialDevice->setText("/dev/ttyS9");
    Click(f().SetupOkButton);
    // Exactly one: the two refusals above were told in the page's result label, and only a port
    // that fails to open raises a message.
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_EQ(rig.messages.messages[0].text, "Cannot open COM Port\nno such port /dev/ttyS9");
    EXPECT_EQ(rig.station().CurrentSetup().pttMethod, "/dev/ttyUSB0:RTS");
    EXPECT_EQ(rig.serial.OpenName(), "/dev/ttyUSB0");
}

TEST_F(StationPanelTest, ACallsignThatIsNotOneKeepsBothPanelsOpenAndChangesNothing) {
    rig.Start();
    OpenSetup();
    // Typed keys are inserted at the caret, so the old call has to go first.
    f().CallsignBox->Clear();
    QTest::keyClicks(f().CallsignBox, "PA0-QQ");
    // A good value beside the bad call. It must not reach the station alone, which the check for
    // 10 minutes below proves.
    p().watchdog->setValue(3);
    Click(f().SetupOkButton);
    EXPECT_TRUE(p().isVisible());
    EXPECT_TRUE(f().SetupPanel->isVisible());
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    // rfind with position 0 is a test for a prefix; the rest of the message is left open.
    EXPECT_EQ(rig.messages.messages[0].text.rfind("\"PA0-QQ\" is not a callsign", 0), 0u)
        << rig.messages.messages[0].text;
    // Still CR LF, so the file was not written again.
    EXPECT_EQ(rig.ReadConfig(), "PA0QQ COM2 COM2\r\n");
    EXPECT_EQ(rig.station().Callsign(), "PA0QQ");
    EXPECT_EQ(rig.station().CurrentSetup().watchdogMinutes, 10);

    f().CallsignBox->Clear();
    QTest::keyClicks(f().CallsignBox, "PA0QR");
    Click(f().SetupOkButton);
    EXPECT_FALSE(p().isVisible());
    EXPECT_FALSE(f().SetupPanel->isVisible());
    EXPECT_EQ(rig.station().Callsign(), "PA0QR");
    // The 3 was never entered again: the refused OK left it in the field, and this one takes it
    // along.
    EXPECT_EQ(rig.station().CurrentSetup().watchdogMinutes, 3);
    EXPECT_EQ(rig.messages.messages.size(), 1u);
}

TEST_F(StationPanelTest, TestPttKeysWhileHeldAndCancelPutsTheChosenPttBack) {
    rig.Start();
    OpenSetup();
    ChooseKind(PttChoiceKind::Rigctld);
    // Press and release are sent apart, because the keyed state exists only between them.
    QTest::mousePress(p().testPtt, Qt::LeftButton);
    EXPECT_TRUE(rig.rigPtt.Keyed());
    EXPECT_EQ(rig.rigPtt.OpenName(), "rigctld");
    EXPECT_TRUE(p().result->text().startsWith("Keyed")) << p().result->text().toStdString();
    QTest::mouseRelease(p().testPtt, Qt::LeftButton);
    EXPECT_FALSE(rig.rigPtt.Keyed());
    EXPECT_EQ(p().result->text(), "Released.");

    // From here on the rig's PTT cannot be reached, so the next press has to fail.
    rig.rigPtt.reachable = false;
    ChooseKind(PttChoiceKind::Rigctld);
    p().rigctldPort->setValue(4999);
    QTest::mousePress(p().testPtt, Qt::LeftButton);
    QTest::mouseRelease(p().testPtt, Qt::LeftButton);
    EXPECT_FALSE(rig.rigPtt.Keyed());
    // Read after the release, which must not replace the reason for the failure with "Released."
    EXPECT_TRUE(p().result->text().startsWith("Did not key")) << p().result->text().toStdString();

    Click(f().SetupCancelButton);
    // The test had opened the rig's PTT in place of COM2. Cancel closes it and opens COM2 again,
    // though the station's choice never changed.
    EXPECT_EQ(rig.serial.OpenName(), "COM2");
    EXPECT_FALSE(rig.rigPtt.IsOpen());
    EXPECT_EQ(rig.station().CurrentSetup().pttMethod, "");
}

TEST_F(StationPanelTest, UdpFieldsAreCheckedKeptAndAServersCloseClosesWhenAllowed) {
    rig.Start();
    OpenSetup();
    EXPECT_FALSE(p().udp->isChecked());
    EXPECT_EQ(p().udpServer->placeholderText(), "127.0.0.1:2237");
    p().udp->setChecked(true);
    // An address without a port, so OK is refused and the UDP link stays off.
    p().udpServer->setText("239.255.0.1");
    Click(f().SetupOkButton);
    EXPECT_TRUE(p().isVisible());
    EXPECT_TRUE(p().result->text().contains("HOST:PORT")) << p().result->text().toStdString();
    EXPECT_FALSE(rig.station().Peers().On());

    p().udpServer->setText("239.255.0.1:2240");
    p().udpClose->setChecked(true);
    Click(f().SetupOkButton);
    EXPECT_FALSE(p().isVisible());
    EXPECT_TRUE(rig.station().Peers().On());
    EXPECT_TRUE(rig.datagrams.IsOpen());
    EXPECT_EQ(rig.datagrams.Server(), (DatagramAddress{"239.255.0.1", 2240}));
    const std::string kept = Kept();
    // The three lines are searched for as one string, so their order and adjacency are checked
    // too.
    EXPECT_NE(kept.find("udp=1\nudp-server=239.255.0.1:2240\nudp-close=1\n"), std::string::npos)
        << kept;

    // The server's Close, allowed to close unasked: the window closes, saying Close.
    WireWriter w;
    WritePeerMessage(w, "logger", CloseMessage{});
    rig.datagrams.Arrive(w.Bytes(), {"10.0.0.7", 2240});  // a group's server, anywhere
    // The window takes arrived datagrams on its timer, so the clock has to move before anything
    // happens.
    rig.clock.AdvanceMs(100);
    EXPECT_TRUE(WaitUntil([&] { return !f().isVisible(); }));
    ASSERT_FALSE(rig.datagrams.sent.empty());
    PeerDatagram last;
    const std::string& bytes = rig.datagrams.sent.back();
    // Asserted, since the next check reads the message this call fills in.
    ASSERT_EQ(ReadPeerDatagram(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), last),
              PeerRefusal::None);
    EXPECT_TRUE(std::holds_alternative<CloseMessage>(last.message));
    ASSERT_EQ(rig.messages.messages.size(), 1u);  // a notice, no box
    EXPECT_EQ(rig.messages.messages[0].text, "The UDP server asked the program to close");
}

TEST_F(StationPanelTest, AircraftPathAndFeedAreCheckedTakenKeptAndShownAgain) {
    rig.Start();
    OpenSetup();
    EXPECT_EQ(p().aircraftFeed->text(), "");  // no feed until the operator names one
    EXPECT_EQ(p().dxHeight->value(), 10);
    // Each row breaks one rule and keeps to the others; said is a piece of the expected reason. In
    // the third row the locators differ only in case and count as one square; in the last, 70000
    // is above 65535.
    const struct {
        const char* my;
        const char* dx;
        const char* feed;
        const char* said;
    } refused[] = {
        {"JO22A", "IO91WM", "", "Your locator is 6 characters"},
        {"JO22AB", "IO91", "", "partner's locator is 6 characters"},
        {"JO22AB", "jo22ab", "", "same square"},
        {"JO22AB", "IO91WM", "tcp 127.0.0.1:30003", "ADS-B feed"},
        {"JO22AB", "IO91WM", "sbs localhost:70000", "port from 1 to 65535"},
    };
    for (const auto& r : refused) {
        p().myLocator->setText(r.my);
        p().dxLocator->setText(r.dx);
        p().aircraftFeed->setText(r.feed);
        Click(f().SetupOkButton);
        EXPECT_TRUE(p().isVisible()) << r.said;
        EXPECT_TRUE(p().result->text().contains(r.said)) << p().result->text().toStdString();
        // Nothing is taken in part: from the second row on the own locator is good, yet the
        // station still has none.
        EXPECT_EQ(rig.station().AircraftPath().myLocator, "");
    }

    // Entered in lower case, as is the call below; the station holds and keeps both in capitals.
    p().myLocator->setText("jo22ab");
    p().myHeight->setValue(-3);
    p().dxCall->setText("g4abc");
    p().dxLocator->setText("IO91WM");
    p().dxHeight->setValue(120);
    // The field is in MHz and the station answers in Hz: 432.2 becomes 432.2e6, while the file
    // keeps 432.2.
    p().pathFrequency->setValue(432.2);
    // A file, so that the test reads no network: it is not there, which the feed says.
    p().aircraftFeed->setText("json /nonexistent/aircraft.json");
    p().aircraftSound->setChecked(false);
    Click(f().SetupOkButton);
    EXPECT_FALSE(p().isVisible());
    const Station& s = rig.station();
    EXPECT_EQ(s.AircraftPath(), (AircraftPathSetting{"JO22AB", -3, "G4ABC", "IO91WM", 120}));
    EXPECT_EQ(s.AircraftFeedWritten(), "json /nonexistent/aircraft.json");
    EXPECT_DOUBLE_EQ(s.AircraftFrequencyHz(), 432.2e6);
    EXPECT_FALSE(s.AircraftSound());
    // Naming a feed is enough to enable it, even one whose file does not exist.
    EXPECT_TRUE(s.Aircraft().enabled);
    const std::string kept = Kept();
    EXPECT_NE(kept.find("my-locator=JO22AB\nmy-height=-3\ndx-call=G4ABC\ndx-locator=IO91WM\n"
                        "dx-height=120\npath-frequency=432.2\n"
                        "aircraft-feed=json /nonexistent/aircraft.json\n"),
              std::string::npos)
        << kept;

    OpenSetup();
    // The page is filled from the station again, so the capitals show and not what was typed.
    EXPECT_EQ(p().myLocator->text(), "JO22AB");
    EXPECT_EQ(p().dxHeight->value(), 120);
    EXPECT_EQ(p().aircraftFeed->text(), "json /nonexistent/aircraft.json");
    EXPECT_FALSE(p().aircraftSound->isChecked());
}

TEST_F(StationPanelTest, TheWindowShowsThePttWhileTransmitting) {
    rig.Start();
    EXPECT_TRUE(f().PttReadout->text().isEmpty());
    // The button toggles: this click starts transmitting, the next one ends it and empties the
    // readout.
    Click(f().TransmitButton);
    EXPECT_EQ(f().PttReadout->text(), "PTT: COM2");
    EXPECT_TRUE(f().PttReadout->isVisible());
    Click(f().TransmitButton);
    EXPECT_TRUE(f().PttReadout->text().isEmpty());
}

}  // namespace
}  // namespace sky::test
