// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtWakeTimer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace sky {

namespace {
// More owed runs than buffers a device could ever hold mean nothing: each run with no
// buffer waiting returns at once.
constexpr uint64_t kMostOwed = 64;
}  // namespace

QtWakeTimer::QtWakeTimer(int intervalMs, bool enabled, std::function<void()> handler,
                         BufferSignalSource* source)
    : source_(source), interval_(intervalMs), enabled_(enabled), handler_(std::move(handler)) {
    fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Woken(); });
    }
    // Coarse is enough for a safety net, and lets the system bunch wake-ups.
    fallback_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&fallback_, &QTimer::timeout, [this] {
        owed_ = std::max<uint64_t>(owed_, 1);
        RunOwed();
    });
    Restart();
    if (source_) source_->SetBufferSignal(this);
}

QtWakeTimer::~QtWakeTimer() {
    if (source_) source_->SetBufferSignal(nullptr);
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

void QtWakeTimer::Notify() {
    if (fd_ < 0) return;
    const uint64_t one = 1;
    // Only a counter at its limit refuses, and then a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

void QtWakeTimer::Woken() {
    uint64_t count = 0;
    if (read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count))
        owed_ = std::min(owed_ + count, kMostOwed);
    RunOwed();
}

void QtWakeTimer::RunOwed() {
    while (enabled_ && owed_ > 0) {
        --owed_;
        if (handler_) handler_();
    }
}

void QtWakeTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void QtWakeTimer::SetInterval(int ms) {
    interval_ = ms;
    Restart();
}

void QtWakeTimer::Restart() {
    // As a window timer: an interval of 0 never fires, and enabling starts afresh.
    if (enabled_ && interval_ > 0)
        fallback_.start(std::max(interval_, kFallbackMs));
    else
        fallback_.stop();
}

}  // namespace sky
