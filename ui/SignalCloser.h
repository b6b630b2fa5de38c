// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closes a window when the process gets one of the given signals (SIGINT, SIGTERM, SIGHUP), so
// that the program ends through the window's normal close path. The signal handler only
// writes a byte to a pipe; the event loop does the rest.
#include <QObject>
#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

class QSocketNotifier;
class QWidget;

namespace sky {

class SignalCloser : public QObject {
public:
    SignalCloser(QWidget* window, std::initializer_list<int> signalNumbers);
    ~SignalCloser() override;
    SignalCloser(const SignalCloser&) = delete;
    SignalCloser& operator=(const SignalCloser&) = delete;

private:
    void Drain();
    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::pair<int, struct sigaction>> saved_;  // handlers to put back
};

}  // namespace sky
