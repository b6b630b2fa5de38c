// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the operator meets it: layout, toggles, focus, typing, tuning, setup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "base/ProgramInfo.h"
#include "station/Station.h"
#include "support/NoticeText.h"
#include "tests/gui/FormRig.h"
#include "tests/gui/LayoutRelations.h"
#include "ui/NoticeHistory.h"

namespace sky::test {
namespace {

// Drives the main window over simulated devices with clicks, keys and pointer moves, then checks
// what the widgets show, what state the station holds and what ends up in the configuration
// directory. The fixture starts its window in the constructor, so a fixture test begins after the
// start-up sequence, with one message already recorded when there was no configuration file. Tests
// that need another file in place before start-up, or no window at all, build their own objects
// instead. Layout is checked mostly as relations between neighbouring controls, behaviour by
// acting on one control and reading others.
constexpr const char* kMissingConfig =
    "No Configuration File !\nRun Set Up if you want to\n use program to  Transmit";

class MainWindowTest : public ::testing::Test {
protected:
    // Text for the configuration must come in here: the rig writes it before it builds the window,
    // and Start() then runs the start-up that reads it. With the empty default no file is written,
    // so the tests of this class begin without a callsign or a port.
    explicit MainWindowTest(const std::string& config = {}) : rig(config) { rig.Start(); }
    MainWindow& f() { return rig.f(); }
    Station& station() { return rig.station(); }
    // Asks both the box itself and the application, so a box that merely believes it has the focus
    // does not pass.
    bool FocusOnSendBox() {
        return f().SendBox->HasFocus() && QApplication::focusWidget() == f().SendBox;
    }
    // Gives no position, so QTest presses and releases at the widget's centre.
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    FormRig rig;
};

TEST_F(MainWindowTest, TheTitleCarriesTheBuildsVersion) {
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Skyprint for Aircraft Scatter ") + kVersion);
}

// At the window's own size, its smallest: every control inside the client area, none over
// another, the setup panels over the raster.
TEST_F(MainWindowTest, AtItsSmallestEveryControlFitsAndNoneCoversAnother) {
    // The layout checks below hold for the size the window opens with, so that size is pinned
    // first.
    EXPECT_EQ(f().client()->size(), QSize(kClientWidth, kClientHeight));
    // The signs and the setup panels are hidden now; the signs' place is checked too.
    ExpectLaidOutWithoutOverlap(f().client(), {f().SetupPanel, f().StationPage});
    // The overlap check looks at direct children alone, so the contents of a panel need a call of
    // their own. Hidden widgets have a geometry too, which is why the setup panel can be checked
    // before it is opened.
    ExpectLaidOutWithoutOverlap(f().HoverReadout);
    ExpectLaidOutWithoutOverlap(f().SetupPanel);

    // Opens the two panels left out of the overlap check above: they lie over the raster on
    // purpose, so their rule is to stay inside it and clear of each other.
    f().SetupItem->action()->trigger();
    ASSERT_TRUE(f().SetupPanel->isVisible());
    ASSERT_TRUE(f().StationPage->isVisible());
    const QRect raster = f().RasterView->geometry();
    EXPECT_TRUE(raster.contains(f().SetupPanel->geometry()));
    EXPECT_TRUE(raster.contains(f().StationPage->geometry()));
    EXPECT_FALSE(f().SetupPanel->geometry().intersects(f().StationPage->geometry()));
}

// At its own size and maximised on common screens (the client areas those leave): the
// controls keep their places beside the pictures however large these grow.
class NeighboursTest : public MainWindowTest, public ::testing::WithParamInterface<QSize> {};

// Runs once for each size in the instantiation below. The relations are the same at every size,
// except for the row of the PTT readout, which is compared with the notice line at the form's own
// size alone.
TEST_P(NeighboursTest, EachControlStandsByItsNeighbours) {
    const bool ownSize = GetParam() == QSize(kClientWidth, kClientHeight);
    // Waits until the client area has the new size, so the geometry read below belongs to it and
    // not to the size before.
    ResizeClient(f(), GetParam());
    ExpectLaidOutWithoutOverlap(f().client(), {f().SetupPanel, f().StationPage});
    // A Named keeps a pointer and a name: the geometry is read afresh at each check, and the name
    // tells in a failure which control is out of place.
    const Named waterfall{"WaterfallView", f().WaterfallView};
    const Named raster{"RasterView", f().RasterView};
    const Named lowerEdge{"LowerEdgeLabel", f().LowerEdgeLabel};
    const Named upperEdge{"UpperEdgeLabel", f().UpperEdgeLabel};
    const Named sensitivityCaption{"SensitivityCaption", f().SensitivityCaption};
    const Named sensitivity{"SensitivitySlider", f().SensitivitySlider};
    const Named sensitivityEcho{"SensitivityEcho", f().SensitivityEcho};
    const Named thresholdCaption{"ThresholdCaption", f().ThresholdCaption};
    const Named threshold{"ThresholdSlider", f().ThresholdSlider};
    const Named thresholdEcho{"ThresholdEcho", f().ThresholdEcho};
    const Named hover{"HoverReadout", f().HoverReadout};
    const Named speed{"SpeedGroup", f().SpeedGroup};
    const Named txSign{"TxSign", f().TxSign};
    const Named beaconSign{"BeaconSign", f().BeaconSign};
    const Named width{"WindowWidthGroup", f().WindowWidthGroup};
    const Named enhanced{"Enhanced", f().Enhanced};
    const Named beaconButton{"BeaconButton", f().BeaconButton};
    const Named beaconCaption{"BeaconBoxCaption", f().BeaconBoxCaption};
    const Named beaconBox{"BeaconBox", f().BeaconBox};
    const Named sentCaption{"SentBoxCaption", f().SentBoxCaption};
    const Named sentBox{"SentBox", f().SentBox};
    const Named sendCaption{"SendBoxCaption", f().SendBoxCaption};
    const Named sendBox{"SendBox", f().SendBox};
    const Named waiting{"Waiting", f().Waiting};
    const Named transmit{"TransmitButton", f().TransmitButton};
    const Named ident{"IdentButton", f().IdentButton};
    const Named tune{"TuneButton", f().TuneButton};
    const Named notice{"NoticeLine", f().NoticeLine};
    const Named ptt{"PttReadout", f().PttReadout};

    // The pictures: the edge frequencies over the waterfall's two ends, the raster under it.
    ExpectStacked({lowerEdge, waterfall, raster, notice});
    ExpectStacked({upperEdge, waterfall});
    // The lower label starts flush with the waterfall, while the upper one straddles its far end:
    // it begins at or before the last column and ends past it, yet stops short of the sensitivity
    // caption. QRect::right() is x + width - 1, so a box at x 0 and 600 wide has right() 599.
    EXPECT_EQ(Box(lowerEdge).x(), Box(waterfall).x());
    EXPECT_TRUE(LeftOf(lowerEdge, upperEdge));
    EXPECT_LE(Box(upperEdge).x(), Box(waterfall).right());
    EXPECT_GT(Box(upperEdge).x() + Box(upperEdge).width(), Box(waterfall).right());
    EXPECT_LE(Box(upperEdge).x() + Box(upperEdge).width(), Box(sensitivityCaption).x());
    // The notice line runs under the raster, within its columns.
    EXPECT_GE(Box(notice).x(), Box(raster).x());
    EXPECT_LE(Box(notice).right(), Box(raster).right());

    // Beside the waterfall's end: each slider under its caption, its echo beside it.
    ExpectStacked({sensitivityCaption, sensitivity, thresholdCaption, threshold, hover});
    // Stacking compares rows alone and would accept a slider lying under the waterfall, so the
    // columns are checked separately.
    for (const Named& n : {sensitivityCaption, sensitivity, thresholdCaption, threshold})
        EXPECT_TRUE(LeftOf(waterfall, n)) << n.name;
    // An echo box has to share some rows with its slider as well as stand to its right; either
    // check alone would let it drift to another slider's height.
    for (const auto& [slider, echo] :
         {std::pair{sensitivity, sensitivityEcho}, std::pair{threshold, thresholdEcho}}) {
        EXPECT_TRUE(LeftOf(slider, echo)) << echo.name;
        EXPECT_TRUE(SameRow(slider, echo)) << echo.name;
    }

    // The column beside the raster, top to bottom: the readout, the speed, the window
    // width, the beacon, and the three boxes each under its caption, beacon, sent, send;
    // then the buttons in a row, and the PTT readout on the notice's row.
    ExpectStacked({hover, speed, width, beaconButton, beaconCaption, beaconBox, sentCaption,
                   sentBox, sendCaption, sendBox, transmit, ptt});
    // The three box captions are not in this list, because the loop below ties each caption's left
    // edge to that of its box.
    for (const Named& n : {hover, speed, width, beaconButton, beaconBox, sentBox, sendBox, transmit,
                           ident, tune, ptt})
        EXPECT_TRUE(LeftOf(raster, n)) << n.name;
    for (const auto& [caption, box] :
         {std::pair{beaconCaption, beaconBox}, std::pair{sentCaption, sentBox},
          std::pair{sendCaption, sendBox}}) {
        // The send box is the measure for the other two: equal x and equal width make the three
        // boxes one straight column. In the last round it is compared with itself, so there the
        // caption check is the one that counts.
        EXPECT_EQ(Box(caption).x(), Box(box).x()) << caption.name;
        EXPECT_EQ(Box(box).x(), Box(sendBox).x()) << box.name;
        EXPECT_EQ(Box(box).width(), Box(sendBox).width()) << box.name;
    }
    ExpectInRow({sendCaption, waiting});
    ExpectInRow({transmit, ident, tune});
    // The row of buttons may not run out past the right edge of the boxes above it.
    EXPECT_LE(Box(tune).right(), Box(sendBox).right());
    // LeftOf allows an overlap of up to kSharedEdge pixels, so the notice line may touch the
    // readout but not run under it.
    EXPECT_TRUE(LeftOf(notice, ptt));
    // At the form's size the PTT readout is on the notice's row; larger, it stays under
    // the buttons it belongs to.
    if (ownSize) {
        EXPECT_EQ(Box(ptt).y(), Box(notice).y());
    }
    // The signs beside the speed, the enhanced reading beside the window width.
    ExpectInRow({speed, txSign, beaconSign});
    // The check box is placed against the width group alone; no stack above includes it, so this
    // pair of checks is what holds it in place.
    EXPECT_TRUE(LeftOf(width, enhanced));
    EXPECT_TRUE(SameRow(width, enhanced));

    // The readout's caption ends before its value, the value before its unit.
    EXPECT_LE(f().HoverCaption->x() +
                  f().HoverCaption->fontMetrics().horizontalAdvance(f().HoverCaption->text()),
              f().HoverValue->x());
    // These two are named on the spot. Only one horizontal relation is asked of them; that nothing
    // in the readout overlaps is covered by the test at the smallest size.
    EXPECT_TRUE(LeftOf({"HoverValue", f().HoverValue}, {"HoverUnit", f().HoverUnit}));
    // In the setup panel: title, callsign, ports, then OK and Cancel in a row.
    ExpectStacked({{"SetupTitle", f().SetupTitle},
                   {"CallsignCaption", f().CallsignCaption},
                   {"CallsignBox", f().CallsignBox},
                   {"PttPortGroup", f().PttPortGroup},
                   {"SetupOkButton", f().SetupOkButton}});
    ExpectInRow(
        {{"SetupOkButton", f().SetupOkButton}, {"SetupCancelButton", f().SetupCancelButton}});
}

// The first size equals the form's own, the one value for which ownSize is true in the test body;
// the other three exercise growth.
INSTANTIATE_TEST_SUITE_P(ClientSizes, NeighboursTest,
                         ::testing::Values(QSize(kClientWidth, kClientHeight), QSize(1226, 756),
                                           QSize(1866, 1036), QSize(2506, 1396)),
                         [](const auto& info) {
                             // Turns a size into the test's suffix, so QSize(1226, 756) becomes
                             // "1226x756". GoogleTest accepts letters, digits and underscores here
                             // and needs each name to be unique, so two equal sizes in the list
                             // would not do.
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// The edge frequencies are those of speed item 0, in force at start-up; choosing item 2 changes
// them to 0 Hz and 2756 Hz. The hover value is empty because the pointer has not yet been over the
// waterfall.
TEST_F(MainWindowTest, LabelsShowTheirCaptions) {
    const std::pair<QtLabel*, const char*> labels[] = {
        {f().LowerEdgeLabel, "700 Hz"},
        {f().UpperEdgeLabel, "1506 Hz"},
        {f().SensitivityCaption, "Waterfall Sens."},
        {f().ThresholdCaption, "Hell Plot Threshold"},
        {f().HoverCaption, "Mouse Pointed Freq. ="},
        {f().HoverValue, ""},
        {f().HoverUnit, "Hz"},
        {f().BeaconBoxCaption, "Data for Beaconing"},
        {f().SentBoxCaption, "Sent Data"},
        {f().SendBoxCaption, "Data to send"},
        {f().SetupTitle, "SETUP OPTIONS"},
        {f().CallsignCaption, "Enter Callsign"},
    };
    for (const auto& [label, caption] : labels) EXPECT_EQ(label->Caption(), caption);
}

// Holds for a start without a configuration file; saved settings would alter several of these
// values. Item numbers count from 0 throughout.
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
    // The colour comes from the palette, so it can be checked while the sign is still hidden.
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
    // Item 4 is the choice for no port: the setup tests that leave it alone read "NONE NONE" back
    // from the file, whereas item 2 gives COM3.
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

// The lists are compared whole, so number, order and spelling all count. A separator would show up
// as an empty text, and a mnemonic as an ampersand; adding either to these menus means changing
// the list here.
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
    // An assertion rather than an expectation, since the next line indexes the list and must not
    // run when it is empty.
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_EQ(rig.messages.messages[0].text, kMissingConfig);
}

// Keying swaps what is allowed: identification and tuning unlock while speed and setup lock. The
// second click must undo all of that, so each item is checked in both directions.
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

// Lets the watchdog expire in virtual time, then follows its notice from the line under the raster
// into the history window.
TEST_F(MainWindowTest, TheWatchdogsNoticeShowsUnderTheRasterInRed) {
    ASSERT_TRUE(station().SetWatchdogMinutes(1));
    ASSERT_TRUE(station().SetCallsign("PA0XYZ"));  // Tx ON has nothing to ask
    // Counts the messages that are not notices. It reads the list at each call, so the same lambda
    // serves for before and after.
    const auto boxes = [&] {
        return std::count_if(rig.messages.messages.begin(), rig.messages.messages.end(),
                             [](const SimMessage& m) { return !m.notice; });
    };
    // The start-up warning about the configuration file is already in the list, so the later check
    // compares with this count and not with zero.
    const auto boxesBefore = boxes();
    Click(f().TransmitButton);
    EXPECT_TRUE(f().NoticeLine->text().isEmpty());
    // One second past the minute set above. The timers run on the virtual clock, so the test does
    // not wait for real.
    rig.clock.AdvanceMs(61 * 1000);
    // Gives Qt a turn to handle events still queued before the widgets are read.
    QApplication::processEvents();
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx ON");
    EXPECT_FALSE(f().TxSign->isVisible());
    const std::string notice = test::NoticeText(f().NoticeLine->Caption());
    // rfind with position 0 tests for a prefix: it yields 0 only if the text starts with these
    // words. What follows them is left open.
    EXPECT_EQ(notice.rfind("Transmit stopped by the watchdog after 1 minute", 0), 0u) << notice;
    EXPECT_TRUE(f().NoticeLine->isVisible());
    // A fixed coordinate that belongs to the smallest window size; moving the notice line on the
    // form means changing it.
    EXPECT_EQ(f().NoticeLine->geometry().top(), 538);
    EXPECT_EQ(f().NoticeLine->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(boxes(), boxesBefore);  // no box waits for a click

    // File / Notices keeps it, in a window that does not hold the station up.
    f().ShowNotices->trigger();
    ASSERT_TRUE(f().NoticeWindow->isVisible());
    // A modal window would block input to the main window, and with it the operator's way to the
    // transmit button.
    EXPECT_FALSE(f().NoticeWindow->isModal());
    const QString history = f().NoticeWindow->text()->toPlainText();
    EXPECT_TRUE(history.contains(f().NoticeLine->text())) << history.toStdString();
    f().NoticeWindow->hide();
}

TEST_F(MainWindowTest, TuneToggleShowsItsCaptionAndRefocuses) {
    // Tuning is locked in receive, so without this click the next one would land on a disabled
    // button and do nothing.
    Click(f().TransmitButton);
    Click(f().TuneButton);
    EXPECT_EQ(f().TuneButton->Caption(), "Tune Up Cancel");
    // Identification, unlocked by going to transmit, is locked again for as long as the tuning
    // lasts.
    EXPECT_FALSE(f().IdentButton->isEnabled());
    EXPECT_TRUE(FocusOnSendBox());
    Click(f().TuneButton);
    EXPECT_EQ(f().TuneButton->Caption(), "Tune Up");
}

TEST_F(MainWindowTest, BeaconToggleShowsItsPanelAndRefocuses) {
    // The focus is already in the send box after start-up. Moving it away first makes the later
    // check prove that the click brought it back.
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
    // As the slider starts at 20, one step to the right gives 21. The focus is put on the slider
    // first so that its return to the send box can be seen.
    f().SensitivitySlider->setFocus();
    QTest::keyClick(f().SensitivitySlider, Qt::Key_Right);
    EXPECT_EQ(f().SensitivityEcho->Text(), "21");
    EXPECT_TRUE(FocusOnSendBox());

    f().ThresholdSlider->setFocus();
    // End jumps to the slider's maximum, so the echo of 100 also pins the upper limit, which the
    // test of the initial content leaves out.
    QTest::keyClick(f().ThresholdSlider, Qt::Key_End);
    EXPECT_EQ(f().ThresholdEcho->Text(), "100");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, SpeedAndWindowWidthFollowTheOperatorsChoiceOnly) {
    f().SpeedGroup->SetItemIndex(2);  // the program setting an item runs no handler
    // The group now shows item 2 while the station stays at item 0, which shows that the call
    // changed the display alone.
    EXPECT_EQ(ItemOf(station().ReceiveState().SpeedIndex), 0);
    // Back to item 0, so that the click below is a real change: a radio button that is already
    // checked emits no toggled signal when clicked.
    f().SpeedGroup->SetItemIndex(0);

    f().SpeedGroup->item(2)->click();
    EXPECT_EQ(ItemOf(station().ReceiveState().SpeedIndex), 2);
    // The speed also sets the picture's width: item 2 gives 512 columns and moves the upper label
    // to x 500, item 0 gives 600 columns and x 568. Both directions are checked, since the label
    // has to follow the waterfall's end each time.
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
    // Arrives as one key event per letter, and typing is where capitals are made. The paste below
    // goes in through the clipboard and skips that step, hence "ABCabc".
    QTest::keyClicks(f().SendBox, "abc");
    EXPECT_EQ(f().SendBox->Text(), "ABC");
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keySequence(f().SendBox, QKeySequence::Paste);
    EXPECT_EQ(f().SendBox->Text(), "ABCabc");

    // The beacon box makes capitals as well; space, digits and punctuation have to come through
    // unchanged.
    QTest::keyClicks(f().BeaconBox, "de 12.?/");
    EXPECT_EQ(f().BeaconBox->Text(), "DE 12.?/");
}

TEST_F(MainWindowTest, HoverShowsTheFrequencyUntilThePointerReachesBareBackground) {
    // Column 0 of the waterfall reads 700, the same frequency as the lower edge label at this
    // speed.
    MovePointer(f().WaterfallView, {0, 40});
    EXPECT_EQ(f().HoverValue->Caption(), "700");
    EXPECT_TRUE(f().HoverReadout->isVisible());

    MovePointer(f().TransmitButton, {10, 10});  // straight onto a control: still shown
    EXPECT_TRUE(f().HoverReadout->isVisible());
    // Relies on no control lying at this point of the client area at the smallest size. A control
    // moved there would keep the readout shown and fail the test.
    MovePointer(f().client(), {700, 300});  // bare background
    EXPECT_FALSE(f().HoverReadout->isVisible());
    MovePointer(f().WaterfallView, {0, 40});
    EXPECT_TRUE(f().HoverReadout->isVisible());
}

TEST_F(MainWindowTest, AClickOnTheWaterfallTunesAndMovesTheMarker) {
    // The marker lands one above the clicked column: x 100 gives 101 and x 0 gives 1. The two
    // clicks differ in height as well, 40 and 10, and the result still follows x alone.
    QTest::mouseClick(f().WaterfallView, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(station().ReceiveState().MarkerX, 101);
    QTest::mouseClick(f().WaterfallView, Qt::RightButton, {}, QPoint(0, 10));  // any button
    EXPECT_EQ(station().ReceiveState().MarkerX, 1);
}

// Nothing is typed into the box, so the placeholder NOCALL takes the callsign's place and the file
// still has its three words. Port item 2, counted from 0, is written as COM3, twice.
TEST_F(MainWindowTest, SetupOkWithEmptyMemoWritesNocall) {
    f().SetupItem->action()->trigger();
    EXPECT_TRUE(f().SetupPanel->isVisible());
    EXPECT_TRUE(f().CallsignBox->HasFocus());
    f().PttPortGroup->item(2)->click();
    Click(f().SetupOkButton);
    EXPECT_FALSE(f().SetupPanel->isVisible());
    EXPECT_EQ(rig.ReadConfig(), "NOCALL COM3 COM3\n");
    EXPECT_TRUE(FocusOnSendBox());
}

// OK, SetUp again, a new callsign typed, OK: the box shows the callsign in force each time,
// in sight, and the file holds its three words each time. A callsign longer than the box is
// wide once wrapped and left the box scrolled past its text.
TEST_F(MainWindowTest, SetupOkTwiceShowsTheCallsignInSightAndWritesTheFileClean) {
    QtTextBox* box = f().CallsignBox;
    // The text's first and last characters both within the box's height: not wrapped onto a
    // line of its own nor scrolled past.
    const auto inSight = [box] {
        // A cursor of its own on the document, so looking up positions does not move the caret or
        // the selection that the test checks.
        QTextCursor at(box->document());
        for (const int position : {0, static_cast<int>(box->shownText().size())}) {
            at.setPosition(position);
            // The rectangle is in viewport coordinates: a negative top means the text is scrolled
            // off above, a bottom at or past the height means it lies below. For "PA3ABCPA3ABC"
            // the places tried are 0 and 12, before the first character and after the last.
            const QRect r = box->cursorRect(at);
            if (r.top() < 0 || r.bottom() >= box->viewport()->height()) return false;
        }
        return true;
    };
    f().SetupItem->action()->trigger();
    QTest::keyClicks(box, "pa3abcpa3abc");
    EXPECT_EQ(box->Text(), "PA3ABCPA3ABC");                          // capitals as typed
    // Leaves the caret at 8 of 12, so the file shows that OK takes the whole text and not just the
    // part before the caret.
    for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Left);  // the caret counts for nothing
    Click(f().SetupOkButton);
    EXPECT_EQ(rig.ReadConfig(), "PA3ABCPA3ABC NONE NONE\n");

    f().SetupItem->action()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(box->Text(), "PA3ABCPA3ABC");
    EXPECT_EQ(box->shownText(), QStringLiteral("PA3ABCPA3ABC"));
    // All twelve characters are selected when the panel opens. That is why the letters typed next
    // replace the old callsign instead of adding to it.
    EXPECT_EQ(box->SelLength(), 12);
    EXPECT_TRUE(inSight());
    QTest::keyClicks(box, "g4abc");
    EXPECT_EQ(box->Text(), "G4ABC");  // typed over the old one
    EXPECT_TRUE(inSight());
    f().PttPortGroup->item(1)->click();
    Click(f().SetupOkButton);
    EXPECT_EQ(rig.ReadConfig(), "G4ABC COM2 COM2\n");
    // The new callsign is in force in the station at once, not just in the file for the next
    // start.
    EXPECT_EQ(station().Callsign(), "G4ABC");

    // The third opening has to show the newly saved callsign, shorter than the first, with nothing
    // of the old one left.
    f().SetupItem->action()->trigger();
    EXPECT_EQ(box->shownText(), QStringLiteral("G4ABC"));
    EXPECT_TRUE(inSight());
}

TEST_F(MainWindowTest, SetupCancelSavesNothingAndTypedLettersAreCapitals) {
    f().SetupItem->action()->trigger();
    QTest::keyClicks(f().CallsignBox, "pa0x");
    EXPECT_EQ(f().CallsignBox->Text(), "PA0X");
    Click(f().SetupCancelButton);
    EXPECT_FALSE(f().SetupPanel->isVisible());
    // ReadConfig gives this marker when there is no file, so Cancel has not even created one.
    EXPECT_EQ(rig.ReadConfig(), "<missing>");
    EXPECT_TRUE(FocusOnSendBox());
}

TEST_F(MainWindowTest, AboutAndHelpItemsReachTheStation) {
    f().AboutAction->trigger();
    // Entry 0 is the warning from start-up, so the about box is entry 1. The assertion guards that
    // index.
    ASSERT_EQ(rig.messages.messages.size(), 2u);
    const SimMessage& about = rig.messages.messages[1];
    EXPECT_FALSE(about.warning);
    EXPECT_EQ(about.title, "Information");
    EXPECT_EQ(about.text.rfind(
                  "Skyprint A Slow Form of FeldHell\nFor VHF Comms via Aircraft Reflections", 0),
              0u);
    // Triggered in the reverse of the menu's order, so the recorded list shows that each item
    // opens its own page and not the one at a fixed place.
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
    // Four are C, Q, the line break and K. The queue holds the break as two characters, as its
    // text further down shows, but it counts as one here.
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 4 characters");
    // What Hell cannot send is marked as it is typed and does not count as waiting.
    for (const auto& [key, text] :
         {std::pair{Qt::Key_Adiaeresis, u"\u00e4"}, std::pair{Qt::Key_ssharp, u"\u00df"}}) {
        // The event is built by hand because it has to carry the accented character as its text,
        // which is what ends up in the box.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf16(text));
        QApplication::sendEvent(f().SendBox, &press);
    }
    EXPECT_EQ(f().Waiting->text(), "waiting to send: 4 characters");
    // The two characters stand side by side and are covered by a single mark, not one each.
    ASSERT_EQ(f().SendBox->extraSelections().size(), 1);
    const QTextCursor mark = f().SendBox->extraSelections()[0].cursor;
    // Positions in the document count the line break as one: C 0, Q 1, break 2, K 3, then the two
    // marked characters at 4 and 5, so the mark ends at 6.
    EXPECT_EQ(mark.selectionStart(), 4);
    EXPECT_EQ(mark.selectionEnd(), 6);
    // Marked characters stay in the queue's text, one byte each; they are left out of the count,
    // not deleted. Neither is turned into a capital.
    EXPECT_EQ(f().station().Tx().SendQueue().Text(), "CQ\r\nK\xE4\xDF");
    EXPECT_EQ(f().SendBox->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    const std::string echo = f().SensitivityEcho->Text();
    // Typing into an echo box must leave it as it was, while the slider can still write to it
    // below.
    QTest::keyClicks(f().SensitivityEcho, "99");
    EXPECT_EQ(f().SensitivityEcho->Text(), echo);
    f().SensitivitySlider->setValue(30);
    EXPECT_EQ(f().SensitivityEcho->Text(), "30");  // the slider still shows in it
}

TEST_F(MainWindowTest, TabOrderFollowsTheForm) {
    f().TransmitButton->setFocus();
    std::vector<QWidget*> stops;
    // Twenty presses bound the loop should the focus never come round. It normally ends earlier,
    // on reaching the transmit button again or after twelve different stops.
    for (int i = 0; i < 20 && stops.size() < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        // The focus lands on a radio button, but the form's order is about groups, so the button
        // is replaced by the group box it sits in.
        if (auto* b = qobject_cast<QRadioButton*>(w)) w = b->parentWidget();
        // Consecutive stops on the same control count once, so several buttons of one group give
        // one entry.
        if (stops.empty() || stops.back() != w) stops.push_back(w);
        if (w == f().TransmitButton) break;
    }
    // IdentButton and TuneButton are locked and the setup panel hidden in receive.
    const std::vector<QWidget*> want{
        f().SendBox,      f().SensitivitySlider, f().SentBox,       f().ThresholdSlider,
        f().SpeedGroup,   f().SensitivityEcho,   f().ThresholdEcho, f().BeaconBox,
        f().BeaconButton, f().WindowWidthGroup,  f().Enhanced,      f().TransmitButton};
    // The start itself is not recorded, so the transmit button comes last in the list, as the stop
    // that closes the circle.
    EXPECT_EQ(stops, want);
}

class ConfiguredWindowTest : public MainWindowTest {
protected:
    // The settings go through the base constructor because the window is started there; writing
    // the file in this body would come after start-up had read it.
    ConfiguredWindowTest() : MainWindowTest("PA0QQ COM2 COM2\r\n") {}
};

TEST_F(ConfiguredWindowTest, ExitWhileTransmittingUnkeysAndShutsDownOnce) {
    Click(f().TransmitButton);
    // Has to hold before Exit, or the check that the port is unkeyed afterwards would prove
    // nothing.
    ASSERT_TRUE(rig.serial.Keyed());
    f().ExitAction->trigger();
    EXPECT_FALSE(f().isVisible());
    EXPECT_EQ(f().shutdowns(), 1);
    EXPECT_FALSE(rig.serial.Keyed());
    EXPECT_FALSE(f().AnalysisTimer->Enabled());
    // Closing a window that has already shut down must not run the shutdown again, so the count
    // stays at 1.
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

// The sound input is among the dependencies left unset. The constructor has to throw rather than
// build a window that would fail later at its first use.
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
    // Built but not yet started: the directory exists from here on, so the second settings file
    // can be added before Start() reads it. The text given here holds the callsign and ports, the
    // file below the choices made in the window.
    FormRig rig("PA0XYZ NONE NONE\r\n");
    const std::string file = rig.config.path() + "/SKYPRINT.INI";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the window starts.
    std::ofstream(file)
        << "speed=2\nwindow=1\nsensitivity=50\nthreshold=10\nfrequency=1500\nenhanced=1\n";
    rig.Start();
    MainWindow& f = rig.f();
    // The numbers in the file are item indexes from 0: speed=2 checks the third speed and window=1
    // the second width.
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
    // With a configuration file present and every kept value accepted, start-up has nothing to
    // report.
    EXPECT_TRUE(rig.messages.messages.empty());

    // Setting the slider from the program counts as a change, unlike SetItemIndex on the speed
    // group, and the file is written at once: it is read below without running the event loop.
    f.SensitivitySlider->setValue(60);
    std::ifstream in(file);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line end in the pattern makes the value match whole, so 600 would not pass for 60. The
    // two checks after it show that rewriting the file keeps the other settings.
    EXPECT_NE(kept.find("sensitivity=60\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("speed=2\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("enhanced=1\n"), std::string::npos) << kept;

    // The check box switches the reading and is kept too.
    f.Enhanced->click();
    EXPECT_FALSE(rig.station().ReceiveState().Enhanced);
    // Opened anew, because the first stream has already been read to its end and holds the content
    // from before the click.
    std::ifstream again(file);
    const std::string now((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
    EXPECT_NE(now.find("enhanced=0\n"), std::string::npos) << now;
}

}  // namespace
}  // namespace sky::test
