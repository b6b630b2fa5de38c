// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OperateMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "platform/qt/QtText.h"
#include "platform/qt/QtTimer.h"
#include "station/Station.h"
#include "ui/LogContactDialog.h"
#include "ui/MacroDialog.h"
#include "ui/SkedDialog.h"

namespace sky {

// Puts the operator's actions in a menu and passes each on to the station or to one of three
// dialogs. The constructor does all the wiring; afterwards control comes from menu actions, their
// shortcuts and a 250 ms timer that runs ShowSked. The station holds the state, and NameTexts and
// ShowSked copy it into the menu and the status bar. The station is kept by reference and must
// still be there whenever an action or a tick comes.
OperateMenu::OperateMenu(QMainWindow* window, QAction* before, Station& station,
                         const MakeTimer& makeTimer)
    : QObject(window), window_(window), station_(station) {
    MakeTimer make = makeTimer;
    if (!make)
        make = [](int ms, bool enabled, std::function<void()> handler) {
            return std::make_unique<QtTimer>(ms, enabled, std::move(handler));
        };
    // The handler uses countdown and skedDialog, which are set further down, so it must not be
    // called before the constructor is done. A QTimer keeps to this, as it ticks from the event
    // loop.
    showTimer_ = make(250, true, [this] { ShowSked(); });

    menu = new QMenu(QStringLiteral("Operate"), window);
    window->menuBar()->insertMenu(before, menu);
    sked = menu->addAction(QStringLiteral("Sked timer..."));
    macros = menu->addAction(QStringLiteral("Macros..."));
    logContact = menu->addAction(QStringLiteral("Log contact..."));
    transcript = menu->addAction(QStringLiteral("Transcript"));
    transcript->setCheckable(true);
    transcript->setToolTip(QStringLiteral("Shows or hides the transcript under the raster"));
    aircraft = menu->addAction(QStringLiteral("Aircraft"));
    aircraft->setCheckable(true);
    aircraft->setToolTip(QStringLiteral("Shows or hides the next crossings of the path"));
    followDoppler = menu->addAction(QStringLiteral("Follow predicted Doppler"));
    followDoppler->setCheckable(true);
    followDoppler->setToolTip(
        QStringLiteral("The enhanced reading looks for the tone at the shift foretold for the "
                       "aircraft in the path"));
    // triggered comes from the operator's choice but not from setChecked, so the setChecked calls
    // below don't write back to the station.
    connect(followDoppler, &QAction::triggered, this,
            [this](bool on) { station_.SetFollowDoppler(on); });
    menu->addSeparator();
    for (int i = 0; i < kMacroCount; ++i) {
        QAction* a = menu->addAction(QString());
        // Qt numbers its F-keys in sequence: i = 0 gives F1, i = 7 gives F8.
        a->setShortcut(QKeySequence(Qt::Key_F1 + i));
        // F-keys reach the window from the send box and every other control.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, i] { station_.InsertMacro(i); });
        sendText[static_cast<size_t>(i)] = a;
    }
    connect(menu, &QMenu::aboutToShow, this, [this] {
        NameTexts();
        // The choice may have come from the kept settings since the menu last showed.
        followDoppler->setChecked(station_.FollowDoppler());
    });
    // The menu may not have been opened yet when an F-key is pressed, and a disabled action
    // ignores its shortcut, so the texts are named and enabled now too.
    NameTexts();
    followDoppler->setChecked(station_.FollowDoppler());

    skedDialog = new SkedDialog(window, station);
    macroDialog = new MacroDialog(window, station);
    logDialog = new LogContactDialog(window, station);
    // An edited text takes effect on its F-key at once, without waiting for the menu to open.
    connect(macroDialog, &QDialog::accepted, this, [this] { NameTexts(); });
    connect(sked, &QAction::triggered, this, [this] {
        skedDialog->ShowLastPlan();
        skedDialog->Refresh();
        // Not modal: the dialog can stay open while the station is worked, and ShowSked keeps it
        // current. raise() brings it forward if it was already open behind another window.
        skedDialog->show();
        skedDialog->raise();
    });
    connect(macros, &QAction::triggered, this, [this] {
        macroDialog->Load();
        // open() returns at once and blocks only the parent window, so the outcome arrives through
        // the accepted signal.
        macroDialog->open();
    });
    connect(logContact, &QAction::triggered, this, [this] {
        logDialog->Prefill();
        logDialog->open();
    });
    connect(logDialog, &QDialog::accepted, this, [this] {
        window_->statusBar()->showMessage(QStringLiteral("Contact logged in ") +
                                              QString::fromStdString(station_.ContactLogPath()),
                                          10000);
    });

    countdown = new QLabel(window);
    countdown->setToolTip(QStringLiteral("Sked timer: this period, and the time to the next"));
    window->statusBar()->insertPermanentWidget(0, countdown);
    // Hidden until a tick of ShowSked finds a sked running.
    countdown->hide();
}

OperateMenu::~OperateMenu() = default;

void OperateMenu::NameTexts() {
    for (int i = 0; i < kMacroCount; ++i) {
        const std::string& text = station_.MacroTexts()[static_cast<size_t>(i)];
        // Line breaks and runs of blanks become single spaces, so the text fits one menu line.
        QString shown = FromBytes(text).simplified();
        // At most 30 characters show: a text of 31 becomes its first 29 and an ellipsis. The cut
        // comes before '&' is doubled below, so it can't split a pair.
        if (shown.size() > 30) shown = shown.left(29) + QChar(0x2026);
        QAction* a = sendText[static_cast<size_t>(i)];
        // '&' would be read as a mnemonic.
        a->setText(shown.isEmpty() ? QStringLiteral("(F%1: no text yet)").arg(i + 1)
                                   : QStringLiteral("Send text: ") +
                                         shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setEnabled(!text.empty());
    }
}

void OperateMenu::ShowSked() {
    // An empty result means there is no phase to show, so the label is hidden rather than left
    // with an old time.
    if (const auto phase = station_.SkedNow()) {
        countdown->setText(QStringLiteral("Sked: %1 %2")
                               .arg(phase->transmit ? QStringLiteral("TX") : QStringLiteral("RX"))
                               .arg(QString::fromStdString(FormatCountdown(phase->toSwitch))));
        countdown->show();
    } else {
        countdown->hide();
    }
    // A hidden dialog is skipped; the menu action refreshes it before showing it again.
    if (skedDialog->isVisible()) skedDialog->Refresh();
}

}  // namespace sky
