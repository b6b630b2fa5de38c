// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the operator meets it: layout, toggles, focus, typing, tuning, setup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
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
    MainWindow& f() { return rig.f(); }
    Station& station() { return rig.station(); }
    bool FocusOnSendBox() {
        return f().SendBox->HasFocus() && QApplication::focusWidget() == f().SendBox;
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
        {"WaterfallView", f().WaterfallView, {0, 16, 600, 81}},
        {"RasterView", f().RasterView, {8, 104, 521, 433}},
        {"SensitivitySlider", f().SensitivitySlider, {616, 24, 121, 27}},
        {"SensitivityEcho", f().SensitivityEcho, {752, 24, 33, 25}},
        {"ThresholdSlider", f().ThresholdSlider, {616, 72, 121, 29}},
        {"ThresholdEcho", f().ThresholdEcho, {752, 72, 32, 25}},
        {"HoverReadout", f().HoverReadout, {536, 104, 185, 13}},
        {"SpeedGroup", f().SpeedGroup, {528, 120, 129, 65}},
        {"TxSign", f().TxSign, {664, 128, 49, 57}},
        {"BeaconSign", f().BeaconSign, {720, 128, 65, 57}},
        {"WindowWidthGroup", f().WindowWidthGroup, {528, 192, 129, 57}},
        {"BeaconButton", f().BeaconButton, {536, 264, 97, 25}},
        {"BeaconBox", f().BeaconBox, {528, 312, 257, 33}},
        {"SentBox", f().SentBox, {528, 368, 257, 33}},
        {"SendBox", f().SendBox, {528, 424, 257, 81}},
        {"TransmitButton", f().TransmitButton, {528, 512, 75, 25}},
        {"IdentButton", f().IdentButton, {600, 512, 75, 25}},
        {"TuneButton", f().TuneButton, {672, 512, 89, 25}},
        {"SetupPanel", f().SetupPanel, {248, 120, 169, 217}},
        {"CallsignBox", f().CallsignBox, {32, 56, 81, 17}},
        {"PttPortGroup", f().PttPortGroup, {40, 88, 73, 89}},
        {"SetupOkButton", f().SetupOkButton, {16, 184, 65, 25}},
        {"SetupCancelButton", f().SetupCancelButton, {96, 184, 65, 25}},
    };
    for (const Place& p : places) EXPECT_EQ(p.widget->geometry(), p.rect) << p.name;
    // Labels keep their place and grow to their caption.
    struct Text {
        QtLabel* label;
        const char* caption;
        QPoint at;
    };
    const Text labels[] = {
        {f().LowerEdgeLabel, "700 Hz", {0, 0}},
        {f().UpperEdgeLabel, "1506 Hz", {568, 0}},
        {f().SensitivityCaption, "Waterfall Sens.", {616, 8}},
        {f().ThresholdCaption, "Hell Plot Threshold", {616, 56}},
        {f().HoverCaption, "Mouse Pointed Freq. =", {0, 0}},
        {f().HoverValue, "", {112, 0}},
        {f().HoverUnit, "Hz", {168, 0}},
        {f().BeaconBoxCaption, "Data for Beaconing", {528, 296}},
        {f().SentBoxCaption, "Sent Data", {528, 352}},
        {f().SendBoxCaption, "Data to send", {528, 408}},
        {f().SetupTitle, "SETUP OPTIONS", {16, 8}},
        {f().CallsignCaption, "Enter Callsign", {16, 32}},
    };
    for (const Text& t : labels) {
        EXPECT_EQ(t.label->Caption(), t.caption);
        EXPECT_EQ(t.label->pos(), t.at) << t.caption;
    }
    // The readout's caption ends before its value.
    EXPECT_LE(f().HoverCaption->x() +
                  f().HoverCaption->fontMetrics().horizontalAdvance(f().HoverCaption->text()),
              f().HoverValue->x());
    // Every control lies inside the client area.
    for (QWidget* w : f().client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(f().client()->rect().contains(w->geometry())) << w->metaObject()->className();
}

TEST_F(MainWindowTest, StartsInReceiveWithTheFormsInitialContent) {
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx ON");
    EXPECT_EQ(f().BeaconButton->Caption(), "Beacon ON");
    EXPECT_EQ(f().IdentButton->Caption(), "CW I/D");
    EXPECT_EQ(f().TuneButton->Caption(), "Tune Up");
    EXPECT_TRUE(f().TransmitButton->isEnabled());
    EXPECT_FALSE(f().IdentButton->isEnabled());  // locked by the start-up sequence
    EXPECT_FALSE(f().TuneButton->isEnabled());
    EXPECT_FALSE(f().TxSign->Visible());
    EXPECT_EQ(f().TxSign->caption(), "TX ON");
    EXPECT_EQ(f().TxSign->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(f().BeaconSign->Visible());
    EXPECT_EQ(f().BeaconSign->caption(), "Beacon ON");
    EXPECT_EQ(f().BeaconSign->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(f().HoverReadout->Visible());
    EXPECT_EQ(f().HoverReadout->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_FALSE(f().SetupPanel->Visible());
    EXPECT_EQ(f().SpeedGroup->title(), "Speed");
    EXPECT_EQ(f().SpeedGroup->item(2)->text(), "12 Char/min.");
    EXPECT_EQ(f().SpeedGroup->ItemIndex(), 0);
    EXPECT_EQ(f().WindowWidthGroup->title(), "Window Width");
    EXPECT_EQ(f().WindowWidthGroup->item(1)->text(), "250Hz.");
    EXPECT_EQ(f().WindowWidthGroup->ItemIndex(), 0);
    EXPECT_EQ(f().PttPortGroup->title(), "PTT Function");
    EXPECT_EQ(f().PttPortGroup->ItemIndex(), 4);
    EXPECT_EQ(f().SensitivitySlider->minimum(), 1);
    EXPECT_EQ(f().SensitivitySlider->maximum(), 100);
    EXPECT_EQ(f().SensitivitySlider->Position(), 20);
    EXPECT_EQ(f().ThresholdSlider->minimum(), 0);
    EXPECT_EQ(f().ThresholdSlider->Position(), 0);
    EXPECT_EQ(f().SensitivityEcho->Text(), "20");
    EXPECT_EQ(f().ThresholdEcho->Text(), "0");
    EXPECT_EQ(f().SendBox->Text(), "");
    EXPECT_TRUE(FocusOnSendBox());
    EXPECT_EQ(f().SetupOkButton->text(), "OK");
    EXPECT_FALSE(f().SetupOkButton->icon().isNull());
    EXPECT_EQ(f().SetupCancelButton->text(), "Cancel");
    EXPECT_FALSE(f().SetupCancelButton->icon().isNull());
}

TEST_F(MainWindowTest, MenuBarHasFileSetUpOperateHelpAbout) {
    QStringList top;
    for (QAction* a : f().menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, QStringList({"File", "SetUp", "Operate", "Help", "About"}));
    QStringList help;
    for (QAction* a : f().HelpMenu->actions()) help << a->text();
    EXPECT_EQ(help, QStringList({"Help (English)", "Help (Dutch)"}));
    QStringList file;
    for (QAction* a : f().FileMenu->actions()) file << a->text();
    EXPECT_EQ(file, QStringList({"Save raster", "Record audio", "Notices", "Exit"}));
}

// Showing the window activates it, and only the first activation loads the file.
TEST_F(MainWindowTest, MissingConfigurationWarnsOnceAtStartUp) {
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_EQ(rig.messages.messages[0].text, kMissingConfig);
}

TEST_F(MainWindowTest, TransmitToggleSwitchesCaptionsPanelAndControls) {
    Click(f().TransmitButton);
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx OFF");
    EXPECT_TRUE(f().TxSign->isVisible());
    EXPECT_TRUE(f().IdentButton->isEnabled());
    EXPECT_TRUE(f().TuneButton->isEnabled());
    EXPECT_FALSE(f().SpeedGroup->isEnabled());
    EXPECT_FALSE(f().SetupItem->action()->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
    f().SetupItem->action()->trigger();  // disabled: does nothing
    EXPECT_FALSE(f().SetupPanel->Visible());

    Click(f().TransmitButton);
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx ON");
    EXPECT_FALSE(f().TxSign->isVisible());
    EXPECT_FALSE(f().IdentButton->isEnabled());
    EXPECT_FALSE(f().TuneButton->isEnabled());
    EXPECT_TRUE(f().SpeedGroup->isEnabled());
    EXPECT_TRUE(f().SetupItem->action()->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, TheWatchdogsNoticeShowsUnderTheRasterInRed) {
    ASSERT_TRUE(station().SetWatchdogMinutes(1));
    const auto boxes = [&] {
        return std::count_if(rig.messages.messages.begin(), rig.messages.messages.end(),
                             [](const SimMessage& m) { return !m.notice; });
    };
    const auto boxesBefore = boxes();
    Click(f().TransmitButton);
    EXPECT_TRUE(f().NoticeLine->text().isEmpty());
    rig.clock.AdvanceMs(61 * 1000);
    QApplication::processEvents();
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx ON");
    EXPECT_FALSE(f().TxSign->isVisible());
    const std::string notice = test::NoticeText(f().NoticeLine->Caption());
    EXPECT_EQ(notice.rfind("Transmit stopped by the watchdog after 1 minute", 0), 0u) << notice;
    EXPECT_TRUE(f().NoticeLine->isVisible());
    EXPECT_EQ(f().NoticeLine->geometry().top(), 538);
    EXPECT_EQ(f().NoticeLine->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(boxes(), boxesBefore);  // no box waits for a click

    // File / Notices keeps it, in a window that does not hold the station up.
    f().ShowNotices->trigger();
    ASSERT_TRUE(f().NoticeWindow->isVisible());
    EXPECT_FALSE(f().NoticeWindow->isModal());
    const QString history = f().NoticeWindow->text()->toPlainText();
    EXPECT_TRUE(history.contains(f().NoticeLine->text())) << history.toStdString();
    f().NoticeWindow->hide();
}

TEST_F(MainWindowTest, TuneToggleShowsItsCaptionAndRefocuses) {
    Click(f().TransmitButton);
    Click(f().TuneButton);
    EXPECT_EQ(f().TuneButton->Caption(), "Tune Up Cancel");
    EXPECT_FALSE(f().IdentButton->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
    Click(f().TuneButton);
    EXPECT_EQ(f().TuneButton->Caption(), "Tune Up");
}

TEST_F(MainWindowTest, BeaconToggleShowsItsPanelAndRefocuses) {
    f().BeaconBox->setFocus();
    Click(f().BeaconButton);
    EXPECT_EQ(f().BeaconButton->Caption(), "Beacon OFF");
    EXPECT_TRUE(f().BeaconSign->isVisible());
    EXPECT_TRUE(FocusOnSendBox());
    Click(f().BeaconButton);
    EXPECT_EQ(f().BeaconButton->Caption(), "Beacon ON");
    EXPECT_FALSE(f().BeaconSign->isVisible());
}

TEST_F(MainWindowTest, SlidersEchoTheirPositionAndHandTheFocusBack) {
    f().SensitivitySlider->setFocus();
    QTest::keyClick(f().SensitivitySlider, Qt::Key_Right);
    EXPECT_EQ(f().SensitivityEcho->Text(), "21");
    EXPECT_TRUE(FocusOnSendBox());

    f().ThresholdSlider->setFocus();
    QTest::keyClick(f().ThresholdSlider, Qt::Key_End);
    EXPECT_EQ(f().ThresholdEcho->Text(), "100");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, SpeedAndWindowWidthFollowTheOperatorsChoiceOnly) {
    f().SpeedGroup->SetItemIndex(2);  // the program setting an item runs no handler
    EXPECT_EQ(ItemOf(station().ReceiveState().SpeedIndex), 0);
    f().SpeedGroup->SetItemIndex(0);

    f().SpeedGroup->item(2)->click();
    EXPECT_EQ(ItemOf(station().ReceiveState().SpeedIndex), 2);
    EXPECT_EQ(f().WaterfallView->width(), 512);
    EXPECT_EQ(f().UpperEdgeLabel->Caption(), "2756 Hz");
    EXPECT_EQ(f().UpperEdgeLabel->x(), 500);
    EXPECT_EQ(f().LowerEdgeLabel->Caption(), "0 Hz");
    f().SpeedGroup->item(0)->click();
    EXPECT_EQ(f().WaterfallView->width(), 600);
    EXPECT_EQ(f().LowerEdgeLabel->Caption(), "700 Hz");
    EXPECT_EQ(f().UpperEdgeLabel->x(), 568);
    EXPECT_TRUE(FocusOnSendBox());

    f().WindowWidthGroup->item(2)->click();
    EXPECT_EQ(station().ReceiveState().HalfWidth, 200);
}

TEST_F(MainWindowTest, TypedLettersGoUpperCasePastedTextKeepsItsCase) {
    QTest::keyClicks(f().SendBox, "abc");
    EXPECT_EQ(f().SendBox->Text(), "ABC");
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keySequence(f().SendBox, QKeySequence::Paste);
    EXPECT_EQ(f().SendBox->Text(), "ABCabc");

    QTest::keyClicks(f().BeaconBox, "de 12.?/");
    EXPECT_EQ(f().BeaconBox->Text(), "DE 12.?/");
}

TEST_F(MainWindowTest, HoverShowsTheFrequencyUntilThePointerReachesBareBackground) {
    MovePointer(f().WaterfallView, {0, 40});
    EXPECT_EQ(f().HoverValue->Caption(), " 700.195");
    EXPECT_TRUE(f().HoverReadout->isVisible());

    MovePointer(f().TransmitButton, {10, 10});  // straight onto a control: still shown
    EXPECT_TRUE(f().HoverReadout->isVisible());
    MovePointer(f().client(), {700, 300});  // bare background
    EXPECT_FALSE(f().HoverReadout->isVisible());
    MovePointer(f().WaterfallView, {0, 40});
    EXPECT_TRUE(f().HoverReadout->isVisible());
}

TEST_F(MainWindowTest, AClickOnTheWaterfallTunesAndMovesTheMarker) {
    QTest::mouseClick(f().WaterfallView, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(station().ReceiveState().MarkerX, 101);
    QTest::mouseClick(f().WaterfallView, Qt::RightButton, {}, QPoint(0, 10));  // any button
    EXPECT_EQ(station().ReceiveState().MarkerX, 1);
}

TEST_F(MainWindowTest, SetupOkWithEmptyMemoWritesNocall) {
    f().SetupItem->action()->trigger();
    EXPECT_TRUE(f().SetupPanel->isVisible());
    EXPECT_TRUE(f().CallsignBox->HasFocus());
    f().PttPortGroup->item(2)->click();
    Click(f().SetupOkButton);
    EXPECT_FALSE(f().SetupPanel->isVisible());
    EXPECT_EQ(rig.ReadConfig(), "NOCALL  COM3 COM3\r\n");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, SetupPortTokensGoInAtTheCaret) {
    f().SetupItem->action()->trigger();
    QTest::keyClicks(f().CallsignBox, "NOCALL");
    for (int i = 0; i < 4; ++i) QTest::keyClick(f().CallsignBox, Qt::Key_Left);
    EXPECT_EQ(f().CallsignBox->SelStart(), 2);
    f().PttPortGroup->item(0)->click();
    Click(f().SetupOkButton);
    EXPECT_EQ(rig.ReadConfig(), "NO COM1 COM1CALL\r\n");
}

TEST_F(MainWindowTest, SetupCancelSavesNothingAndTheCallsignKeepsItsCase) {
    f().SetupItem->action()->trigger();
    QTest::keyClicks(f().CallsignBox, "pa0x");
    EXPECT_EQ(f().CallsignBox->Text(), "pa0x");  // no upper-casing here
    Click(f().SetupCancelButton);
    EXPECT_FALSE(f().SetupPanel->isVisible());
    EXPECT_EQ(rig.ReadConfig(), "<missing>");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, AboutAndHelpItemsReachTheStation) {
    f().AboutAction->trigger();
    ASSERT_EQ(rig.messages.messages.size(), 2u);
    const SimMessage& about = rig.messages.messages[1];
    EXPECT_FALSE(about.warning);
    EXPECT_EQ(about.title, "Information");
    EXPECT_EQ(about.text.rfind(
                  "Skyprint A Slow Form of FeldHell\nFor VHF Comms via Aircraft Reflections", 0),
              0u);
    f().HelpDutchAction->trigger();
    f().HelpEnglishAction->trigger();
    EXPECT_EQ(rig.help.opened,
              std::vector<std::string>({"skprhelp-nl-def-02.htm", "skprhelp.htm"}));
}

TEST_F(MainWindowTest, TheSendBoxSaysWhatWaitsAndTheEchoBoxesOnlyShow) {
    EXPECT_EQ(f().Waiting->text(), "");
    QTest::keyClicks(f().SendBox, "cq");
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 2 characters");
    QTest::keyClick(f().SendBox, Qt::Key_Return);
    QTest::keyClicks(f().SendBox, "k");
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 4 characters");
    EXPECT_EQ(f().SendBox->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    const std::string echo = f().SensitivityEcho->Text();
    QTest::keyClicks(f().SensitivityEcho, "99");
    EXPECT_EQ(f().SensitivityEcho->Text(), echo);
    f().SensitivitySlider->setValue(30);
    EXPECT_EQ(f().SensitivityEcho->Text(), "30");  // the slider still shows in it
}

TEST_F(MainWindowTest, TabOrderFollowsTheForm) {
    f().TransmitButton->setFocus();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 20 && stops.size() < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (auto* b = qobject_cast<QRadioButton*>(w)) w = b->parentWidget();
        if (stops.empty() || stops.back() != w) stops.push_back(w);
        if (w == f().TransmitButton) break;
    }
    // IdentButton and TuneButton are locked and the setup panel hidden in receive.
    const std::vector<QWidget*> want{
        f().SendBox,      f().SensitivitySlider, f().SentBox,       f().ThresholdSlider,
        f().SpeedGroup,   f().SensitivityEcho,   f().ThresholdEcho, f().BeaconBox,
        f().BeaconButton, f().WindowWidthGroup,  f().Enhanced,      f().TransmitButton};
    EXPECT_EQ(stops, want);
}

class ConfiguredWindowTest : public MainWindowTest {
protected:
    ConfiguredWindowTest() : MainWindowTest("PA0QQ COM2 COM2\r\n") {}
};

TEST_F(ConfiguredWindowTest, ExitWhileTransmittingUnkeysAndShutsDownOnce) {
    Click(f().TransmitButton);
    ASSERT_TRUE(rig.serial.Keyed());
    f().ExitAction->trigger();
    EXPECT_FALSE(f().isVisible());
    EXPECT_EQ(f().shutdowns(), 1);
    EXPECT_FALSE(rig.serial.Keyed());
    EXPECT_FALSE(f().AnalysisTimer->Enabled());
    f().close();
    EXPECT_EQ(f().shutdowns(), 1);
}

TEST_F(ConfiguredWindowTest, SetupOpensWithTheSavedSettings) {
    f().SetupItem->action()->trigger();
    EXPECT_EQ(f().CallsignBox->Text(), "PA0QQ");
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
    EXPECT_THROW(MainWindow form(deps), std::invalid_argument);
}

// The window keeps its choices: a start takes them back through the controls, and a
// slider moved afterwards is kept again.
TEST(KeptSettingsWindowTest, AStartRestoresTheControlsAndAChangeIsKept) {
    FormRig rig("PA0XYZ NONE NONE\r\n");
    const std::string file = rig.config.path() + "/SKYPRINT.INI";
    std::ofstream(file)
        << "speed=2\nwindow=1\nsensitivity=50\nthreshold=10\nfrequency=1500\nenhanced=1\n";
    rig.Start();
    MainWindow& f = rig.f();
    EXPECT_TRUE(f.SpeedGroup->item(2)->isChecked());
    EXPECT_EQ(f.UpperEdgeLabel->Caption(), "2756 Hz");
    EXPECT_EQ(f.LowerEdgeLabel->Caption(), "0 Hz");  // the waterfall starts at 0 Hz at this speed
    EXPECT_EQ(f.WaterfallView->width(), 512);
    EXPECT_TRUE(f.WindowWidthGroup->item(1)->isChecked());
    EXPECT_EQ(f.SensitivitySlider->value(), 50);
    EXPECT_EQ(f.SensitivityEcho->Text(), "50");
    EXPECT_EQ(f.ThresholdSlider->value(), 10);
    EXPECT_EQ(rig.station().State().TxFrequency, 1500.0f);
    EXPECT_TRUE(f.Enhanced->isChecked());
    EXPECT_TRUE(rig.station().ReceiveState().Enhanced);
    EXPECT_TRUE(rig.messages.messages.empty());

    f.SensitivitySlider->setValue(60);
    std::ifstream in(file);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("sensitivity=60\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("speed=2\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("enhanced=1\n"), std::string::npos) << kept;

    // The check box switches the reading and is kept too.
    f.Enhanced->click();
    EXPECT_FALSE(rig.station().ReceiveState().Enhanced);
    std::ifstream again(file);
    const std::string now((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
    EXPECT_NE(now.find("enhanced=0\n"), std::string::npos) << now;
}

}  // namespace
}  // namespace sky::test
