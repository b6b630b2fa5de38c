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
    MainWindow& f = rig.f();
    f.SpeedGroup->item(0)->setFocus();
    ASSERT_TRUE(FocusOn(f.SpeedGroup->item(0)));

    PressKey(Qt::Key_Down);
    EXPECT_EQ(f.SpeedGroup->ItemIndex(), 1);
    EXPECT_EQ(f.UpperEdgeLabel->Caption(), "2315 Hz");  // the station applied the new speed
    EXPECT_TRUE(FocusOn(f.SendBox));

    // The next keys are the send box's: the speed stays and the letter is typed.
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Q);
    EXPECT_EQ(f.SpeedGroup->ItemIndex(), 1);
    EXPECT_EQ(f.UpperEdgeLabel->Caption(), "2315 Hz");
    EXPECT_EQ(f.SendBox->Text(), "Q");
}

struct PanelKeyCase {
    const char* name;
    std::function<QWidget*(MainWindow&)> focus;
    Qt::Key key;
    bool writes;  // OK pressed (the configuration written), else Cancel
};

TEST(KeyboardTest, EnterAndEscInTheSetupPanelPressOkAndCancel) {
    const PanelKeyCase cases[] = {
        {"Return in the callsign box", [](MainWindow& f) { return f.CallsignBox; }, Qt::Key_Return,
         true},
        {"keypad Enter in the callsign box", [](MainWindow& f) { return f.CallsignBox; },
         Qt::Key_Enter, true},
        {"Return on a port", [](MainWindow& f) { return f.PttPortGroup->item(0); }, Qt::Key_Return,
         true},
        {"Return on Cancel", [](MainWindow& f) { return f.SetupCancelButton; }, Qt::Key_Return,
         false},
        {"Esc in the callsign box", [](MainWindow& f) { return f.CallsignBox; }, Qt::Key_Escape,
         false},
        {"Esc on a port", [](MainWindow& f) { return f.PttPortGroup->item(4); }, Qt::Key_Escape,
         false},
        {"Esc on OK", [](MainWindow& f) { return f.SetupOkButton; }, Qt::Key_Escape, false},
    };
    for (const PanelKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FormRig rig;
        rig.Start();
        MainWindow& f = rig.f();
        f.SetupItem->action()->trigger();
        ASSERT_TRUE(f.SetupPanel->isVisible());
        QTest::keyClicks(f.CallsignBox, "PA0X");
        QWidget* target = c.focus(f);
        target->setFocus();
        ASSERT_TRUE(FocusOn(target));

        PressKey(c.key);
        EXPECT_FALSE(f.SetupPanel->isVisible());
        // As the buttons' own clicks do: OK writes what the panel holds, Cancel nothing.
        EXPECT_EQ(rig.ReadConfig(), c.writes ? "PA0X NONE NONE\n" : "<missing>");
        EXPECT_EQ(f.CallsignBox->Text().find('\r'), std::string::npos);
        EXPECT_TRUE(FocusOn(f.SendBox));
    }
}

}  // namespace
}  // namespace sky::test
