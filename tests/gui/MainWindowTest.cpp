// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the operator meets it: layout, toggles, focus, typing, tuning, setup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenuBar>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "station/Station.h"
#include "support/NoticeText.h"
#include "tests/gui/FormRig.h"
#include "ui/NoticeHistory.h"

namespace sky::test {
namespace {

constexpr const char* kMissingConfig =
    "No Configuration File !\nRun Set Up if you want to\n use program to  Transmit";

class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(const std::string& config = {}) : rig(config) { rig.Start(); }
    TForm1& f() { return rig.f(); }
    Station& station() { return rig.station(); }
    bool FocusOnSendBox() {
        return f().Memo4->HasFocus() && QApplication::focusWidget() == f().Memo4;
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    FormRig rig;
};

TEST_F(MainWindowTest, LaysOutEveryControlWhereTheFormPutsIt) {
    EXPECT_EQ(f().windowTitle(), "Skyprint for Aircraft Scatter V1.3");
    EXPECT_EQ(f().client()->size(), QSize(kClientWidth, kClientHeight));
    struct Place {
        const char* name;
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {"Image3", f().Image3, {0, 16, 600, 81}},
        {"Image2", f().Image2, {8, 104, 521, 433}},
        {"TrackBar1", f().TrackBar1, {616, 24, 121, 27}},
        {"Memo1", f().Memo1, {752, 24, 33, 25}},
        {"TrackBar3", f().TrackBar3, {616, 72, 121, 29}},
        {"Memo2", f().Memo2, {752, 72, 32, 25}},
        {"Panel2", f().Panel2, {536, 104, 185, 13}},
        {"RadioGroup3", f().RadioGroup3, {528, 120, 129, 65}},
        {"Panel3", f().Panel3, {664, 128, 49, 57}},
        {"Panel4", f().Panel4, {720, 128, 65, 57}},
        {"RadioGroup2", f().RadioGroup2, {528, 192, 129, 57}},
        {"Button2", f().Button2, {536, 264, 97, 25}},
        {"Memo6", f().Memo6, {528, 312, 257, 33}},
        {"Memo5", f().Memo5, {528, 368, 257, 33}},
        {"Memo4", f().Memo4, {528, 424, 257, 81}},
        {"Button1", f().Button1, {528, 512, 75, 25}},
        {"Button3", f().Button3, {600, 512, 75, 25}},
        {"Button9", f().Button9, {672, 512, 89, 25}},
        {"Panel1", f().Panel1, {248, 120, 169, 217}},
        {"Memo3", f().Memo3, {32, 56, 81, 17}},
        {"RadioGroup1", f().RadioGroup1, {40, 88, 73, 89}},
        {"BitBtn1", f().BitBtn1, {16, 184, 65, 25}},
        {"BitBtn2", f().BitBtn2, {96, 184, 65, 25}},
    };
    for (const Place& p : places) EXPECT_EQ(p.widget->geometry(), p.rect) << p.name;
    // Labels keep their place and grow to their caption.
    struct Text {
        QtLabel* label;
        const char* caption;
        QPoint at;
    };
    const Text labels[] = {
        {f().Label3, "700 Hz", {0, 0}},
        {f().Label5, "1506 Hz", {568, 0}},
        {f().Label8, "Waterfall Sens.", {616, 8}},
        {f().Label11, "Hell Plot Threshold", {616, 56}},
        {f().Label4, "Mouse Pointed Freq. =", {0, 0}},
        {f().Label7, "", {112, 0}},
        {f().Label6, "Hz", {168, 0}},
        {f().Label12, "Data for Beaconing", {528, 296}},
        {f().Label9, "Sent Data", {528, 352}},
        {f().Label10, "Data to send", {528, 408}},
        {f().Label1, "SETUP OPTIONS", {16, 8}},
        {f().Label2, "Enter Callsign", {16, 32}},
    };
    for (const Text& t : labels) {
        EXPECT_EQ(t.label->Caption(), t.caption);
        EXPECT_EQ(t.label->pos(), t.at) << t.caption;
    }
    // The readout's caption ends before its value.
    EXPECT_LE(f().Label4->x() + f().Label4->fontMetrics().horizontalAdvance(f().Label4->text()),
              f().Label7->x());
    // Every control lies inside the client area.
    for (QWidget* w : f().client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(f().client()->rect().contains(w->geometry())) << w->metaObject()->className();
}

TEST_F(MainWindowTest, StartsInReceiveWithTheFormsInitialContent) {
    EXPECT_EQ(f().Button1->Caption(), "Tx ON");
    EXPECT_EQ(f().Button2->Caption(), "Beacon ON");
    EXPECT_EQ(f().Button3->Caption(), "CW I/D");
    EXPECT_EQ(f().Button9->Caption(), "Tune Up");
    EXPECT_TRUE(f().Button1->isEnabled());
    EXPECT_FALSE(f().Button3->isEnabled());  // locked by the start-up sequence
    EXPECT_FALSE(f().Button9->isEnabled());
    EXPECT_FALSE(f().Panel3->Visible());
    EXPECT_EQ(f().Panel3->caption(), "TX ON");
    EXPECT_EQ(f().Panel3->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(f().Panel4->Visible());
    EXPECT_EQ(f().Panel4->caption(), "Beacon ON");
    EXPECT_EQ(f().Panel4->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(f().Panel2->Visible());
    EXPECT_EQ(f().Panel2->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_FALSE(f().Panel1->Visible());
    EXPECT_EQ(f().RadioGroup3->title(), "Speed");
    EXPECT_EQ(f().RadioGroup3->item(2)->text(), "12 Char/min.");
    EXPECT_EQ(f().RadioGroup3->ItemIndex(), 0);
    EXPECT_EQ(f().RadioGroup2->title(), "Window Width");
    EXPECT_EQ(f().RadioGroup2->item(1)->text(), "250Hz.");
    EXPECT_EQ(f().RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(f().RadioGroup1->title(), "PTT Function");
    EXPECT_EQ(f().RadioGroup1->ItemIndex(), 4);
    EXPECT_EQ(f().TrackBar1->minimum(), 1);
    EXPECT_EQ(f().TrackBar1->maximum(), 100);
    EXPECT_EQ(f().TrackBar1->Position(), 20);
    EXPECT_EQ(f().TrackBar3->minimum(), 0);
    EXPECT_EQ(f().TrackBar3->Position(), 0);
    EXPECT_EQ(f().Memo1->Text(), "20");
    EXPECT_EQ(f().Memo2->Text(), "0");
    EXPECT_EQ(f().Memo4->Text(), "");
    EXPECT_TRUE(FocusOnSendBox());
    EXPECT_EQ(f().BitBtn1->text(), "OK");
    EXPECT_FALSE(f().BitBtn1->icon().isNull());
    EXPECT_EQ(f().BitBtn2->text(), "Cancel");
    EXPECT_FALSE(f().BitBtn2->icon().isNull());
}

TEST_F(MainWindowTest, MenuBarHasFileSetUpOperateHelpAbout) {
    QStringList top;
    for (QAction* a : f().menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, QStringList({"File", "SetUp", "Operate", "Help", "About"}));
    QStringList help;
    for (QAction* a : f().Help1->actions()) help << a->text();
    EXPECT_EQ(help, QStringList({"Help (English)", "Help (Dutch)"}));
    QStringList file;
    for (QAction* a : f().File1->actions()) file << a->text();
    EXPECT_EQ(file, QStringList({"Save raster", "Record audio", "Notices", "Exit"}));
}

// Showing the window activates it, and only the first activation loads the file.
TEST_F(MainWindowTest, MissingConfigurationWarnsOnceAtStartUp) {
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_EQ(rig.messages.messages[0].text, kMissingConfig);
}

TEST_F(MainWindowTest, TransmitToggleSwitchesCaptionsPanelAndControls) {
    Click(f().Button1);
    EXPECT_EQ(f().Button1->Caption(), "Tx OFF");
    EXPECT_TRUE(f().Panel3->isVisible());
    EXPECT_TRUE(f().Button3->isEnabled());
    EXPECT_TRUE(f().Button9->isEnabled());
    EXPECT_FALSE(f().RadioGroup3->isEnabled());
    EXPECT_FALSE(f().SetUp1->action()->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
    f().SetUp1->action()->trigger();  // disabled: does nothing
    EXPECT_FALSE(f().Panel1->Visible());

    Click(f().Button1);
    EXPECT_EQ(f().Button1->Caption(), "Tx ON");
    EXPECT_FALSE(f().Panel3->isVisible());
    EXPECT_FALSE(f().Button3->isEnabled());
    EXPECT_FALSE(f().Button9->isEnabled());
    EXPECT_TRUE(f().RadioGroup3->isEnabled());
    EXPECT_TRUE(f().SetUp1->action()->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, TheWatchdogsNoticeShowsUnderTheRasterInRed) {
    ASSERT_TRUE(station().SetWatchdogMinutes(1));
    const auto boxes = [&] {
        return std::count_if(rig.messages.messages.begin(), rig.messages.messages.end(),
                             [](const SimMessage& m) { return !m.notice; });
    };
    const auto boxesBefore = boxes();
    Click(f().Button1);
    EXPECT_TRUE(f().Label13->text().isEmpty());
    rig.clock.AdvanceMs(61 * 1000);
    QApplication::processEvents();
    EXPECT_EQ(f().Button1->Caption(), "Tx ON");
    EXPECT_FALSE(f().Panel3->isVisible());
    const std::string notice = test::NoticeText(f().Label13->Caption());
    EXPECT_EQ(notice.rfind("Transmit stopped by the watchdog after 1 minute", 0), 0u) << notice;
    EXPECT_TRUE(f().Label13->isVisible());
    EXPECT_EQ(f().Label13->geometry().top(), 538);
    EXPECT_EQ(f().Label13->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(boxes(), boxesBefore);  // no box waits for a click

    // File / Notices keeps it, in a window that does not hold the station up.
    f().ShowNotices->trigger();
    ASSERT_TRUE(f().NoticeWindow->isVisible());
    EXPECT_FALSE(f().NoticeWindow->isModal());
    const QString history = f().NoticeWindow->text()->toPlainText();
    EXPECT_TRUE(history.contains(f().Label13->text())) << history.toStdString();
    f().NoticeWindow->hide();
}

TEST_F(MainWindowTest, TuneToggleShowsItsCaptionAndRefocuses) {
    Click(f().Button1);
    Click(f().Button9);
    EXPECT_EQ(f().Button9->Caption(), "Tune Up Cancel");
    EXPECT_FALSE(f().Button3->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
    Click(f().Button9);
    EXPECT_EQ(f().Button9->Caption(), "Tune Up");
}

TEST_F(MainWindowTest, BeaconToggleShowsItsPanelAndRefocuses) {
    f().Memo6->setFocus();
    Click(f().Button2);
    EXPECT_EQ(f().Button2->Caption(), "Beacon OFF");
    EXPECT_TRUE(f().Panel4->isVisible());
    EXPECT_TRUE(FocusOnSendBox());
    Click(f().Button2);
    EXPECT_EQ(f().Button2->Caption(), "Beacon ON");
    EXPECT_FALSE(f().Panel4->isVisible());
}

TEST_F(MainWindowTest, SlidersEchoTheirPositionAndHandTheFocusBack) {
    f().TrackBar1->setFocus();
    QTest::keyClick(f().TrackBar1, Qt::Key_Right);
    EXPECT_EQ(f().Memo1->Text(), "21");
    EXPECT_TRUE(FocusOnSendBox());

    f().TrackBar3->setFocus();
    QTest::keyClick(f().TrackBar3, Qt::Key_End);
    EXPECT_EQ(f().Memo2->Text(), "100");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, SpeedAndWindowWidthFollowTheOperatorsChoiceOnly) {
    f().RadioGroup3->SetItemIndex(2);  // the program setting an item runs no handler
    EXPECT_EQ(ItemOf(station().State().Receive.SpeedIndex), 0);
    f().RadioGroup3->SetItemIndex(0);

    f().RadioGroup3->item(2)->click();
    EXPECT_EQ(ItemOf(station().State().Receive.SpeedIndex), 2);
    EXPECT_EQ(f().Image3->width(), 512);
    EXPECT_EQ(f().Label5->Caption(), "2756 Hz");
    EXPECT_EQ(f().Label5->x(), 500);
    EXPECT_EQ(f().Label3->Caption(), "0 Hz");
    f().RadioGroup3->item(0)->click();
    EXPECT_EQ(f().Image3->width(), 600);
    EXPECT_EQ(f().Label3->Caption(), "700 Hz");
    EXPECT_EQ(f().Label5->x(), 568);
    EXPECT_TRUE(FocusOnSendBox());

    f().RadioGroup2->item(2)->click();
    EXPECT_EQ(station().State().Receive.HalfWidth, 200);
}

TEST_F(MainWindowTest, TypedLettersGoUpperCasePastedTextKeepsItsCase) {
    QTest::keyClicks(f().Memo4, "abc");
    EXPECT_EQ(f().Memo4->Text(), "ABC");
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keySequence(f().Memo4, QKeySequence::Paste);
    EXPECT_EQ(f().Memo4->Text(), "ABCabc");

    QTest::keyClicks(f().Memo6, "de 12.?/");
    EXPECT_EQ(f().Memo6->Text(), "DE 12.?/");
}

TEST_F(MainWindowTest, HoverShowsTheFrequencyUntilThePointerReachesBareBackground) {
    MovePointer(f().Image3, {0, 40});
    EXPECT_EQ(f().Label7->Caption(), " 700.195");
    EXPECT_TRUE(f().Panel2->isVisible());

    MovePointer(f().Button1, {10, 10});  // straight onto a control: still shown
    EXPECT_TRUE(f().Panel2->isVisible());
    MovePointer(f().client(), {700, 300});  // bare background
    EXPECT_FALSE(f().Panel2->isVisible());
    MovePointer(f().Image3, {0, 40});
    EXPECT_TRUE(f().Panel2->isVisible());
}

TEST_F(MainWindowTest, AClickOnTheWaterfallTunesAndMovesTheMarker) {
    QTest::mouseClick(f().Image3, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(station().State().Receive.MarkerX, 101);
    QTest::mouseClick(f().Image3, Qt::RightButton, {}, QPoint(0, 10));  // any button
    EXPECT_EQ(station().State().Receive.MarkerX, 1);
}

TEST_F(MainWindowTest, SetupOkWithEmptyMemoWritesNocall) {
    f().SetUp1->action()->trigger();
    EXPECT_TRUE(f().Panel1->isVisible());
    EXPECT_TRUE(f().Memo3->HasFocus());
    f().RadioGroup1->item(2)->click();
    Click(f().BitBtn1);
    EXPECT_FALSE(f().Panel1->isVisible());
    EXPECT_EQ(rig.ReadConfig(), "NOCALL  COM3 COM3\r\n");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, SetupPortTokensGoInAtTheCaret) {
    f().SetUp1->action()->trigger();
    QTest::keyClicks(f().Memo3, "NOCALL");
    for (int i = 0; i < 4; ++i) QTest::keyClick(f().Memo3, Qt::Key_Left);
    EXPECT_EQ(f().Memo3->SelStart(), 2);
    f().RadioGroup1->item(0)->click();
    Click(f().BitBtn1);
    EXPECT_EQ(rig.ReadConfig(), "NO COM1 COM1CALL\r\n");
}

TEST_F(MainWindowTest, SetupCancelSavesNothingAndTheCallsignKeepsItsCase) {
    f().SetUp1->action()->trigger();
    QTest::keyClicks(f().Memo3, "pa0x");
    EXPECT_EQ(f().Memo3->Text(), "pa0x");  // no upper-casing here
    Click(f().BitBtn2);
    EXPECT_FALSE(f().Panel1->isVisible());
    EXPECT_EQ(rig.ReadConfig(), "<missing>");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, AboutAndHelpItemsReachTheStation) {
    f().About2->trigger();
    ASSERT_EQ(rig.messages.messages.size(), 2u);
    const SimMessage& about = rig.messages.messages[1];
    EXPECT_FALSE(about.warning);
    EXPECT_EQ(about.title, "Information");
    EXPECT_EQ(about.text.rfind(
                  "Skyprint A Slow Form of FeldHell\nFor VHF Comms via Aircraft Reflections", 0),
              0u);
    f().HelpDutch1->trigger();
    f().HelpEnglish1->trigger();
    EXPECT_EQ(rig.help.opened,
              std::vector<std::string>({"skprhelp-nl-def-02.htm", "skprhelp.htm"}));
}

TEST_F(MainWindowTest, TheSendBoxSaysWhatWaitsAndTheEchoBoxesOnlyShow) {
    EXPECT_EQ(f().Waiting->text(), "");
    QTest::keyClicks(f().Memo4, "cq");
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 2 characters");
    QTest::keyClick(f().Memo4, Qt::Key_Return);
    QTest::keyClicks(f().Memo4, "k");
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 4 characters");
    EXPECT_EQ(f().Memo4->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    const std::string echo = f().Memo1->Text();
    QTest::keyClicks(f().Memo1, "99");
    EXPECT_EQ(f().Memo1->Text(), echo);
    f().TrackBar1->setValue(30);
    EXPECT_EQ(f().Memo1->Text(), "30");  // the slider still shows in it
}

TEST_F(MainWindowTest, TabOrderFollowsTheForm) {
    f().Button1->setFocus();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 20 && stops.size() < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (auto* b = qobject_cast<QRadioButton*>(w)) w = b->parentWidget();
        if (stops.empty() || stops.back() != w) stops.push_back(w);
        if (w == f().Button1) break;
    }
    // Button3 and Button9 are locked and the setup panel hidden in receive.
    const std::vector<QWidget*> want{f().Memo4,       f().TrackBar1,   f().Memo5,    f().TrackBar3,
                                     f().RadioGroup3, f().Memo1,       f().Memo2,    f().Memo6,
                                     f().Button2,     f().RadioGroup2, f().Enhanced, f().Button1};
    EXPECT_EQ(stops, want);
}

class ConfiguredWindowTest : public MainWindowTest {
protected:
    ConfiguredWindowTest() : MainWindowTest("PA0QQ COM2 COM2\r\n") {}
};

TEST_F(ConfiguredWindowTest, ExitWhileTransmittingUnkeysAndShutsDownOnce) {
    Click(f().Button1);
    ASSERT_TRUE(rig.serial.Keyed());
    f().Exit1->trigger();
    EXPECT_FALSE(f().isVisible());
    EXPECT_EQ(f().shutdowns(), 1);
    EXPECT_FALSE(rig.serial.Keyed());
    EXPECT_FALSE(f().Timer1->Enabled());
    f().close();
    EXPECT_EQ(f().shutdowns(), 1);
}

TEST_F(ConfiguredWindowTest, SetupOpensWithTheSavedSettings) {
    f().SetUp1->action()->trigger();
    EXPECT_EQ(f().Memo3->Text(), "PA0QQ");
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

TEST(MainWindowDependencies, AMissingDeviceIsRefusedUpFront) {
    VirtualClock clock;
    SimSoundOutput output(clock);
    SimSerialPort serial;
    FormDependencies deps;
    deps.output = &output;
    deps.serial = &serial;
    EXPECT_THROW(TForm1 form(deps), std::invalid_argument);
}

// The window keeps its choices: a start takes them back through the controls, and a
// slider moved afterwards is kept again.
TEST(KeptSettingsWindowTest, AStartRestoresTheControlsAndAChangeIsKept) {
    FormRig rig("PA0XYZ NONE NONE\r\n");
    const std::string file = rig.config.path() + "/SKYPRINT.INI";
    std::ofstream(file)
        << "speed=2\nwindow=1\nsensitivity=50\nthreshold=10\nfrequency=1500\nenhanced=1\n";
    rig.Start();
    TForm1& f = rig.f();
    EXPECT_TRUE(f.RadioGroup3->item(2)->isChecked());
    EXPECT_EQ(f.Label5->Caption(), "2756 Hz");
    EXPECT_EQ(f.Label3->Caption(), "0 Hz");  // the waterfall starts at 0 Hz at this speed
    EXPECT_EQ(f.Image3->width(), 512);
    EXPECT_TRUE(f.RadioGroup2->item(1)->isChecked());
    EXPECT_EQ(f.TrackBar1->value(), 50);
    EXPECT_EQ(f.Memo1->Text(), "50");
    EXPECT_EQ(f.TrackBar3->value(), 10);
    EXPECT_EQ(rig.station().State().TxFrequency, 1500.0f);
    EXPECT_TRUE(f.Enhanced->isChecked());
    EXPECT_TRUE(rig.station().State().Receive.Enhanced);
    EXPECT_TRUE(rig.messages.messages.empty());

    f.TrackBar1->setValue(60);
    std::ifstream in(file);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("sensitivity=60\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("speed=2\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("enhanced=1\n"), std::string::npos) << kept;

    // The check box switches the reading and is kept too.
    f.Enhanced->click();
    EXPECT_FALSE(rig.station().State().Receive.Enhanced);
    std::ifstream again(file);
    const std::string now((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
    EXPECT_NE(now.find("enhanced=0\n"), std::string::npos) << now;
}

}  // namespace
}  // namespace sky::test
