// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard alone: choosing a speed with the arrow keys, and the
// setup panel's Enter and Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "tests/gui/FormRig.h"

namespace sky::test {
namespace {

bool FocusOn(QWidget* w) {
    return QApplication::focusWidget() == w;
}

// Where the next key goes: the focus widget, as on a real desktop.
void PressKey(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

TEST(KeyboardTest, AnArrowKeyInTheSpeedGroupChoosesOnceAndTypingGoesOnInTheSendBox) {
    FormRig rig;
    rig.Start();
    TForm1& f = rig.f();
    f.RadioGroup3->item(0)->setFocus();
    ASSERT_TRUE(FocusOn(f.RadioGroup3->item(0)));

    PressKey(Qt::Key_Down);
    EXPECT_EQ(f.RadioGroup3->ItemIndex(), 1);
    EXPECT_EQ(f.Label5->Caption(), "2315 Hz");  // the station applied the new speed
    EXPECT_TRUE(FocusOn(f.Memo4));

    // The next keys are the send box's: the speed stays and the letter is typed.
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Q);
    EXPECT_EQ(f.RadioGroup3->ItemIndex(), 1);
    EXPECT_EQ(f.Label5->Caption(), "2315 Hz");
    EXPECT_EQ(f.Memo4->Text(), "Q");
}

struct PanelKeyCase {
    const char* name;
    std::function<QWidget*(TForm1&)> focus;
    Qt::Key key;
    bool writes;  // OK pressed (the configuration written), else Cancel
};

TEST(KeyboardTest, EnterAndEscInTheSetupPanelPressOkAndCancel) {
    const PanelKeyCase cases[] = {
        {"Return in the callsign box", [](TForm1& f) { return f.Memo3; }, Qt::Key_Return, true},
        {"keypad Enter in the callsign box", [](TForm1& f) { return f.Memo3; }, Qt::Key_Enter,
         true},
        {"Return on a port", [](TForm1& f) { return f.RadioGroup1->item(0); }, Qt::Key_Return,
         true},
        {"Return on Cancel", [](TForm1& f) { return f.BitBtn2; }, Qt::Key_Return, false},
        {"Esc in the callsign box", [](TForm1& f) { return f.Memo3; }, Qt::Key_Escape, false},
        {"Esc on a port", [](TForm1& f) { return f.RadioGroup1->item(4); }, Qt::Key_Escape, false},
        {"Esc on OK", [](TForm1& f) { return f.BitBtn1; }, Qt::Key_Escape, false},
    };
    for (const PanelKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FormRig rig;
        rig.Start();
        TForm1& f = rig.f();
        f.SetUp1->action()->trigger();
        ASSERT_TRUE(f.Panel1->isVisible());
        QTest::keyClicks(f.Memo3, "PA0X");
        QWidget* target = c.focus(f);
        target->setFocus();
        ASSERT_TRUE(FocusOn(target));

        PressKey(c.key);
        EXPECT_FALSE(f.Panel1->isVisible());
        // As the buttons' own clicks do: OK writes what the panel holds, Cancel nothing.
        EXPECT_EQ(rig.ReadConfig(), c.writes ? "PA0X NONE NONE\r\n" : "<missing>");
        EXPECT_EQ(f.Memo3->Text().find('\r'), std::string::npos);
        EXPECT_TRUE(FocusOn(f.Memo4));
    }
}

}  // namespace
}  // namespace sky::test
