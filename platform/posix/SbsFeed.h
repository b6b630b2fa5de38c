// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SBS-1 lines from a decoder's TCP port (30003 by default), read on a thread of its own.
// Lines wait for the reader in a bounded queue: a reader that falls behind loses the oldest,
// counted, rather than letting a flood grow the memory. A peer that drops or never answers
// is said once and tried again with growing waits; it is taken back when it returns.
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AircraftFeed.h"
#include "platform/posix/FeedLink.h"

namespace sky {

struct SbsFeedLimits {
    size_t lineMax = 512;     // longer is no SBS-1 line
    size_t queueMax = 20000;  // two seconds of a flood
    double connectS = 5.0;
};

class SbsFeed : public AircraftFeed {
public:
    SbsFeed(HostPort peer, SbsFeedLimits limits = {});
    ~SbsFeed() override;
    SbsFeed(const SbsFeed&) = delete;
    SbsFeed& operator=(const SbsFeed&) = delete;

    void Take(FeedIntake& intake) override;
    bool Up() const override { return up_; }

private:
    void Run();
    void Read(int fd);
    void Say(const std::string& notice);
    void Queue(std::string&& line);

    const HostPort peer_;
    const SbsFeedLimits limits_;
    FeedHealth health_;
    StopSignal stop_;
    std::atomic<bool> up_{false};

    std::mutex lock_;  // guards what follows
    std::deque<std::string> lines_;
    std::deque<std::string> notices_;
    uint64_t dropped_ = 0, overlong_ = 0, cut_ = 0;

    std::thread thread_;  // last: started once everything else is there
};

}  // namespace sky
