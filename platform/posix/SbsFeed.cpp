// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/SbsFeed.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace sky {

// Keeps a TCP connection to a decoder on a background thread and cuts its bytes into lines. Run
// connects, hands the socket to Read until the connection ends, waits and starts over. Read passes
// lines through Queue and state changes through Say into members guarded by lock_, which the owner
// empties with Take. Once started, only that thread uses health_, so it needs no lock.
SbsFeed::SbsFeed(HostPort peer, SbsFeedLimits limits)
    : peer_(std::move(peer)),
      limits_(limits),
      health_(peer_.host + ":" + std::to_string(peer_.port)),
      thread_([this] { Run(); }) {}

SbsFeed::~SbsFeed() {
    // Raised before the join: Run leaves its loop only on a stop, so joining first would wait for
    // ever.
    stop_.Raise();
    thread_.join();
}

void SbsFeed::Take(FeedIntake& intake) {
    // Adds to what the intake already holds and zeroes the counters, so each loss is reported
    // once.
    std::lock_guard hold(lock_);
    for (auto& line : lines_) intake.lines.push_back(std::move(line));
    lines_.clear();
    for (auto& notice : notices_) intake.notices.push_back(std::move(notice));
    notices_.clear();
    intake.droppedLines += dropped_;
    intake.overlongLines += overlong_;
    intake.cutLines += cut_;
    dropped_ = overlong_ = cut_ = 0;
}

void SbsFeed::Say(const std::string& notice) {
    if (notice.empty()) return;
    std::lock_guard hold(lock_);
    notices_.push_back(notice);
}

void SbsFeed::Queue(std::string&& line) {
    std::lock_guard hold(lock_);
    // At the default limit the 20001st waiting line pushes out the first, and dropped_ grows by
    // one.
    if (lines_.size() >= limits_.queueMax) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(std::move(line));
}

void SbsFeed::Run() {
    while (!stop_.Raised()) {
        std::string why;
        const int fd = ConnectWithin(peer_.host, peer_.port, limits_.connectS, stop_, why);
        if (fd < 0) {
            // Checked before Say, so that an attempt ended by a stop is not reported as a failure.
            if (stop_.Raised()) return;
            Say(health_.Failed(why));
            if (stop_.Wait(health_.NextDelay())) return;
            continue;
        }
        up_ = true;
        Read(fd);
        ::close(fd);
        up_ = false;
        // A peer that takes the connection and drops it again is not tried in a tight loop.
        if (stop_.Wait(health_.NextDelay())) return;
    }
}

// Until the peer goes or the feed stops: whole lines queued, an over-long one dropped up
// to its end, a line cut off by the peer's going counted. The feed counts as working once
// a line comes or the connection has held for a while (a decoder with no aircraft is quiet).
void SbsFeed::Read(int fd) {
    std::string partial;
    bool skipping = false;  // inside an over-long line
    bool working = false;
    char buffer[16384];
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}};
    const auto trusted = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            trusted - std::chrono::steady_clock::now());
        // The wait shrinks towards the five-second mark: bytes without a line end after 2 s leave
        // about 3000 ms. A negative timeout makes poll wait for ever, hence the max; once working,
        // that is wanted.
        const int n = ::poll(p, 2, working ? -1 : std::max(0, static_cast<int>(left.count())));
        if (n < 0) {
            if (errno == EINTR) continue;
            Say(health_.Failed(std::strerror(errno)));
            return;
        }
        if (p[1].revents) return;
        // The clock is asked too, because a peer that keeps sending bytes without a line end keeps
        // poll from timing out.
        if (!working && (n == 0 || std::chrono::steady_clock::now() >= trusted)) {
            working = true;
            Say(health_.Succeeded());
        }
        if (n == 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            // An over-long line cut off midway counts in both overlong_ and cut_.
            if (!partial.empty() || skipping) {
                std::lock_guard hold(lock_);
                ++cut_;
            }
            Say(health_.Failed(got == 0 ? "closed by the decoder" : std::strerror(errno)));
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!skipping) {
                    if (!partial.empty() && partial.back() == '\r') partial.pop_back();
                    if (!partial.empty()) {
                        Queue(std::move(partial));
                        if (!working) {
                            working = true;
                            Say(health_.Succeeded());
                        }
                    }
                }
                // A moved-from string has unspecified contents, so it is emptied before the next
                // line.
                partial.clear();
                skipping = false;
            } else if (!skipping) {
                // With lineMax 512, the 513th character discards the line, which is counted once
                // and skipped up to its '\n'.
                if (partial.size() >= limits_.lineMax) {
                    skipping = true;
                    partial.clear();
                    std::lock_guard hold(lock_);
                    ++overlong_;
                } else {
                    partial.push_back(c);
                }
            }
        }
    }
}

}  // namespace sky
