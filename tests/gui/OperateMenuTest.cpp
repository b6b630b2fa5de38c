// SPDX-License-Identifier: GPL-3.0-or-later
// The Operate menu: the sked timer's dialog and countdown, the macros on F1-F8, and the
// contact log's form, on a window in virtual time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "station/Station.h"
#include "tests/gui/FormRig.h"
#include "ui/LogContactDialog.h"
#include "ui/MacroDialog.h"
#include "ui/OperateMenu.h"
#include "ui/SkedDialog.h"

namespace sky::test {
namespace {

// A file that is missing or cannot be opened comes back as an empty string, just like an empty
// one. The contact log test leans on this to show that a refused record wrote nothing. Binary mode
// keeps the bytes as they are on disk.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own rig, already started by the constructor, so the window and station are
// running before the first line of the test. The rig is a member and therefore outlives the locals
// of a test body, which matters for anything local that it is given a pointer to.
class OperateMenuTest : public ::testing::Test {
protected:
    OperateMenuTest() : rig("PA0XYZ COM1 COM1\r\n") { rig.Start(); }
    MainWindow& f() { return rig.f(); }
    OperateMenu& op() { return *f().Operate; }
    Station& station() { return rig.station(); }
    FormRig rig;
};

TEST_F(OperateMenuTest, SitsBeforeHelpWithItsThreeDialogsAndEightTexts) {
    QStringList top;
    for (QAction* a : f().menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, QStringList({"File", "SetUp", "Operate", "Help", "About"}));
    EXPECT_EQ(op().sked->text(), "Sked timer...");
    EXPECT_EQ(op().macros->text(), "Macros...");
    EXPECT_EQ(op().logContact->text(), "Log contact...");
    // Qt numbers its function keys consecutively, so adding the index gives the key: 0 is F1 and 7
    // is F8.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(op().sendText[static_cast<size_t>(i)]->shortcut(), QKeySequence(Qt::Key_F1 + i));
}

TEST_F(OperateMenuTest, SkedDialogStartsAndStopsTheTimerAndTheStatusBarCountsDown) {
    op().sked->trigger();
    // This reference is still used after the dialog is rejected and triggered again below, so the
    // test relies on the menu keeping one dialog instead of building a new one each time.
    SkedDialog& d = *op().skedDialog;
    ASSERT_TRUE(d.isVisible());
    EXPECT_FALSE(d.first->toolTip().isEmpty());
    d.period->setCurrentIndex(4);  // other: typed
    EXPECT_TRUE(d.seconds->isEnabled());
    d.seconds->setValue(30);
    d.second->setChecked(true);
    // The plan's first value is the period in seconds, taken from the typed 30 here, and its flag
    // is true for "first", false for "second".
    EXPECT_EQ(d.Plan(), (SkedPlan{30, false}));
    d.period->setCurrentIndex(0);  // one minute; "first" = the even minutes
    d.first->setChecked(true);
    QTest::mouseClick(d.start, Qt::LeftButton);
    ASSERT_TRUE(station().SkedRunning());
    EXPECT_FALSE(d.start->isEnabled());

    // At half a second past, 59.5 s of the minute are left and the text still reads 1:00, so the
    // countdown rounds up to whole seconds. The button names what a press would do: "Tx ON" while
    // listening.
    rig.clock.AdvanceMs(500);  // 04:15:00.5, an odd minute: listening
    EXPECT_TRUE(op().countdown->isVisible());
    EXPECT_EQ(op().countdown->text(), "Sked: RX 1:00");
    EXPECT_EQ(f().TransmitButton->text(), "Tx ON");
    // One period later it is 04:16:00.5, an even minute, so the "first" plan transmits and the
    // serial line is keyed without any click on the button.
    rig.clock.AdvanceMs(60000);
    EXPECT_EQ(f().TransmitButton->text(), "Tx OFF");
    EXPECT_TRUE(rig.serial.Keyed());
    EXPECT_EQ(op().countdown->text(), "Sked: TX 1:00");

    // Stopping takes effect within the click: the key is released before the clock moves again.
    // The countdown's hiding and the Start button are checked only after another 500 ms of virtual
    // time.
    QTest::mouseClick(d.stop, Qt::LeftButton);
    EXPECT_FALSE(station().SkedRunning());
    EXPECT_EQ(f().TransmitButton->text(), "Tx ON");
    EXPECT_FALSE(rig.serial.Keyed());
    rig.clock.AdvanceMs(500);
    EXPECT_FALSE(op().countdown->isVisible());
    EXPECT_TRUE(d.start->isEnabled());

    // Opened again, the dialog shows the plan last started.
    d.period->setCurrentIndex(4);
    // These choices are never started, so reopening must discard them and bring back one minute
    // and "first", which is 60 and true.
    d.second->setChecked(true);
    d.reject();
    op().sked->trigger();
    EXPECT_EQ(d.Plan(), (SkedPlan{60, true}));
    EXPECT_EQ(d.period->currentIndex(), 0);
}

TEST_F(OperateMenuTest, MacrosAreKeptAndFunctionKeysPutThemIntoTheSendBox) {
    op().macros->trigger();
    MacroDialog& d = *op().macroDialog;
    ASSERT_TRUE(d.isVisible());
    // The trailing space is deliberate. It separates this macro from the next one in the send box,
    // and it must survive the INI file, where it is written as \x20.
    d.texts[0]->setText("CQ <MYCALL> ");
    // The ampersand checks that the text reaches the send box whole, since Qt menus treat that
    // character as a mnemonic mark. Slot 1 stays empty, so its action must be disabled while slots
    // 0 and 2 work.
    d.texts[2]->setText("TNX & 73");
    d.Save();
    d.accept();
    EXPECT_TRUE(op().sendText[0]->isEnabled());
    EXPECT_FALSE(op().sendText[1]->isEnabled());

    // The keys go to the send box itself, where a macro is inserted at the caret: F1 and then F3
    // give the two texts in a row. <MYCALL> stays as written at this stage.
    f().SendBox->SetFocus();
    QTest::keyClick(f().SendBox, Qt::Key_F1);
    QTest::keyClick(f().SendBox, Qt::Key_F3);
    EXPECT_EQ(f().SendBox->Text(), "CQ <MYCALL> TNX & 73");
    const std::string kept = ReadFile(rig.config.path() + "/SKYPRINT.INI");
    EXPECT_NE(kept.find("macro1=CQ <MYCALL>\\x20\n"), std::string::npos) << kept;
}

TEST_F(OperateMenuTest, LogContactFillsTheTimesOfTheSignalAndAppendsAnAdifRecord) {
    // A steady tone on the station's frequency from 10 s to 40 s after the start.
    GeneratorSource tone([](int64_t n) -> int16_t {
        // The sample index n is time multiplied by the rate, so the bounds are 10 s inclusive and
        // 40 s exclusive, with silence on both sides. That gives the station a clear first and
        // last time to find.
        if (n < 10 * kSampleRate || n >= 40 * kSampleRate) return 0;
        return static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 1000.0 * n / kSampleRate));
    });
    rig.input.source = &tone;
    // A full minute runs past the end of the tone at 40 s, so the last time heard belongs to the
    // tone and not to the moment the dialog opens.
    rig.clock.AdvanceMs(60000);
    ASSERT_TRUE(station().Heard().First().has_value());

    op().logContact->trigger();
    LogContactDialog& d = *op().logDialog;
    ASSERT_TRUE(d.isVisible());
    // Fractions of a second are cut off before comparing, because the edits are read back in whole
    // seconds.
    const auto secs = [](UtcTime t) {
        return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
    };
    EXPECT_EQ(d.start->dateTime().toSecsSinceEpoch(), secs(*station().Heard().First()));
    EXPECT_EQ(d.end->dateTime().toSecsSinceEpoch(), secs(*station().Heard().Last()));
    EXPECT_EQ(d.start->dateTime().toUTC().time().toString("HH:mm"), "04:15");

    const std::string path = station().ContactLogPath();
    d.call->setText("g4abc");
    d.locator->setText("IO91X");  // not a locator
    d.frequency->setText("144.360");
    EXPECT_FALSE(d.Log());
    EXPECT_FALSE(d.problem->text().isEmpty());
    EXPECT_EQ(ReadFile(path), "");  // nothing written

    // The fields are typed in forms that need tidying: the record must hold the call in capitals,
    // the locator as IO91wm, and 144.360 without its last zero, with the 2m band worked out from
    // it.
    d.locator->setText("io91wm");
    d.rstSent->setText("599");
    // Angle brackets delimit ADIF fields, so the record has round ones instead, and the ü becomes
    // a question mark. The length is that of the converted text: "via (A320) ?ber See" is 19
    // characters.
    d.note->setText(QString::fromUtf8("via <A320> über See"));
    QPushButton* log = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == "Log") log = b;
    ASSERT_NE(log, nullptr);
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    const std::string adif = ReadFile(path);
    for (const char* field :
         {"<CALL:5>G4ABC", "<MODE:4>HELL", "<SUBMODE:8>SLOWHELL", "<BAND:2>2m", "<FREQ:6>144.36",
          "<GRIDSQUARE:6>IO91wm", "<RST_SENT:3>599", "<COMMENT:19>via (A320) ?ber See",
          "<STATION_CALLSIGN:6>PA0XYZ", "<TIME_ON:6>0415"})
        EXPECT_NE(adif.find(field), std::string::npos) << field << "\n" << adif;
    // Logging clears the times heard, so the next contact does not inherit those of this one.
    EXPECT_FALSE(station().Heard().First().has_value());

    op().logContact->trigger();  // the next: fields empty, the frequency kept
    EXPECT_EQ(d.call->text(), "");
    EXPECT_EQ(d.frequency->text(), "144.360");
    d.reject();
    rig.input.source = nullptr;  // the tone goes before the window closes its input
}

// The operator types the call, Tab, the report...: each goes where it belongs, and the
// times filled in change only when typed into, never by Tab or the wheel.
TEST_F(OperateMenuTest, LogContactTabsThroughTheTypedFieldsFirstAndKeepsItsTimes) {
    op().logContact->trigger();
    LogContactDialog& d = *op().logDialog;
    const QDateTime start = d.start->dateTime(), end = d.end->dateTime();
    d.call->setFocus();
    ASSERT_EQ(d.focusWidget(), d.call);  // the dialog's own: the main window may be active
    // The order Tab must follow from the call, with the prefilled times last. The array below runs
    // parallel to it, and its two empty strings leave the times untouched.
    QWidget* const chain[] = {d.rstSent,   d.rstReceived, d.locator, d.note,
                              d.frequency, d.start,       d.end};
    const char* const typed[] = {"599", "579", "JO22", "73", "144.3", "", ""};
    QTest::keyClicks(d.call, "G4ABC");
    // Tab is sent to whatever holds the focus, then the focus is checked before typing. A wrong
    // step ends the test at once, as the later texts would land in the wrong fields.
    for (size_t i = 0; i < std::size(chain); ++i) {
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(d.focusWidget(), chain[i]) << i;
        QTest::keyClicks(chain[i], typed[i]);
    }
    QTest::keyClick(d.end, Qt::Key_Tab);  // out of the times whole, not into their parts
    EXPECT_NE(d.focusWidget(), d.end);
    EXPECT_EQ(d.call->text(), "G4ABC");
    EXPECT_EQ(d.rstSent->text(), "599");
    EXPECT_EQ(d.note->text(), "73");
    // An angle delta of 120 is one notch of an ordinary wheel, which by default steps a part of a
    // date edit. The event is sent straight to both edits, so its position does not decide who
    // receives it.
    QWheelEvent wheel(QPointF(5, 5), d.start->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    for (QDateTimeEdit* edit : {d.start, d.end}) QApplication::sendEvent(edit, &wheel);
    EXPECT_EQ(d.start->dateTime(), start);
    EXPECT_EQ(d.end->dateTime(), end);
    d.reject();
}

}  // namespace
}  // namespace sky::test
