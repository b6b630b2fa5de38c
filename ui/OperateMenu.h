// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Operate menu, apart from the form's fixed controls: Sked timer..., Macros..., Log
// contact..., the transcript pane's and the aircraft panel's switches, following the
// foretold Doppler shift, and the eight texts on F1-F8; the sked's countdown in the status
// bar.
#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "config/StationSettings.h"
#include "platform/Controls.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace sky {

class LogContactDialog;
class MacroDialog;
class SkedDialog;
class Station;

class OperateMenu : public QObject {
public:
    // Builds one of the window's timers: interval (ms), enabled at creation, tick handler.
    using MakeTimer =
        std::function<std::unique_ptr<Timer>(int intervalMs, bool enabled, std::function<void()>)>;

    // Adds the menu before `before` on the window's menu bar (at the end when null) and
    // the countdown to its status bar. An empty makeTimer: QTimers.
    OperateMenu(QMainWindow* window, QAction* before, Station& station, const MakeTimer& makeTimer);
    ~OperateMenu() override;

    // The countdown and the open sked dialog, as they stand now.
    void ShowSked();

    QMenu* menu;
    QAction *sked, *macros, *logContact;
    QAction* transcript;     // checked while the transcript pane shows; the window wires it
    QAction* aircraft;       // checked while the aircraft panel shows; the window wires it
    QAction* followDoppler;  // the enhanced reading starts at the aircraft's Doppler shift
    std::array<QAction*, kMacroCount> sendText{};  // F1..F8
    QLabel* countdown;                             // in the status bar, while a sked runs
    SkedDialog* skedDialog;
    MacroDialog* macroDialog;
    LogContactDialog* logDialog;

private:
    void NameTexts();

    QMainWindow* window_;
    Station& station_;
    std::unique_ptr<Timer> showTimer_;  // the countdown, four times a second
};

}  // namespace sky
