// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SignalCloser.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace sky {

namespace {
// A signal handler can reach nothing but globals; this pipe is all it touches.
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

SignalCloser::SignalCloser(QWidget* window, std::initializer_list<int> signalNumbers)
    : window_(window) {
    if (g_pipe[0] < 0) {
        if (pipe(g_pipe) != 0) return;
        for (int fd : g_pipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    for (int number : signalNumbers) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        struct sigaction previous {};
        if (sigaction(number, &action, &previous) == 0) saved_.emplace_back(number, previous);
    }
}

SignalCloser::~SignalCloser() {
    for (const auto& [number, previous] : saved_) sigaction(number, &previous, nullptr);
}

void SignalCloser::Drain() {
    char bytes[64];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (window_ != nullptr) window_->close();
    // A message box still open (a start-up warning, say) must not keep the program alive.
    if (window_ == nullptr || !window_->isVisible()) QCoreApplication::quit();
}

}  // namespace sky
