// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the aircraft feeds share: a stop that wakes their thread at once, a TCP connect that
// gives up at a deadline, and the feed's health, said once per change, with the waits
// between tries growing while the peer stays away.
#include <string>

namespace sky {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    void Raise();
    bool Raised() const;
    // Waits up to `seconds`; true when stopped meanwhile.
    bool Wait(double seconds) const;
    int Fd() const { return fds_[0]; }  // readable once raised

private:
    int fds_[2] = {-1, -1};
};

// Connects to host:port within `seconds`; -1 with `why` set on failure or a stop.
int ConnectWithin(const std::string& host, int port, double seconds, const StopSignal& stop,
                  std::string& why);

class FeedHealth {
public:
    // `name` shows the feed in what is said ("127.0.0.1:30003").
    explicit FeedHealth(std::string name) : name_(std::move(name)) {}
    // A notice to give, or empty when the feed was already known to be down.
    std::string Failed(const std::string& why);
    // A notice when the feed comes back after being down, else empty.
    std::string Succeeded();
    bool Up() const { return up_; }
    // Seconds to wait before the next try: 1, 2, 4 ... up to 30, from 1 again once it works.
    double NextDelay();

private:
    std::string name_;
    bool up_ = false;
    bool saidDown_ = false;
    double delay_ = 0.0;
};

struct HostPort {
    std::string host;
    int port = 0;
};
// "host:port", the host a name, an IPv4 address or an IPv6 one in brackets; false with
// `why` set otherwise.
bool ParseHostPort(const std::string& text, HostPort& out, std::string& why);

}  // namespace sky
