// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/FeedLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace sky {

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Nothing reads the pipe, so one byte from Raise keeps the read end readable and a stop stays
// raised for good. Non-blocking ends keep Raise from hanging even if the pipe is full.
StopSignal::StopSignal() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
}

StopSignal::~StopSignal() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void StopSignal::Raise() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fds_[1], &byte, 1);
}

bool StopSignal::Raised() const {
    return Wait(0.0);
}

bool StopSignal::Wait(double seconds) const {
    pollfd p{fds_[0], POLLIN, 0};
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const double left = seconds - Since(start);
        // The cast drops fractions, so one millisecond is added: 0.0005 s gives 1 ms, not 0, and
        // the wait does not end early. A zero wait stays 0 and just looks, which Raised relies on.
        const int ms = left <= 0 ? 0 : static_cast<int>(left * 1000.0) + 1;
        const int n = ::poll(&p, 1, ms);
        if (n > 0) return true;
        if (n == 0) return false;
        // An interrupted poll goes round again with what is left of the time, not the full wait.
        if (errno != EINTR) return false;
    }
}

// Tries the resolved addresses in turn until one connects. The caller owns the returned
// descriptor, which stays non-blocking.
int ConnectWithin(const std::string& host, int port, double seconds, const StopSignal& stop,
                  std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int e = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
        why = std::string("no such host (") + ::gai_strerror(e) + ")";
        return -1;
    }
    // One start serves the whole list: if the first address uses 3 of 5 seconds, the next has 2
    // left.
    const auto start = std::chrono::steady_clock::now();
    why = "no address to connect to";
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        // A non-blocking connect normally reports EINPROGRESS; the poll below then waits for the
        // outcome.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            why = std::strerror(errno);
            ::close(fd);
            fd = -1;
            continue;
        }
        pollfd p[2] = {{fd, POLLOUT, 0}, {stop.Fd(), POLLIN, 0}};
        int n = 0;
        do {
            const double left = std::max(0.0, seconds - Since(start));
            n = ::poll(p, 2, static_cast<int>(left * 1000.0));
        } while (n < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        // The stop is looked at first, so it wins over a connection completed at the same moment.
        if (n > 0 && p[1].revents) {
            why = "stopped";
        } else if (n == 0) {
            why = "no answer in " + std::to_string(static_cast<int>(seconds)) + " s";
        } else if (n < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
            why = std::strerror(errno);
        } else if (error != 0) {
            why = std::strerror(error);
        } else {
            break;
        }
        ::close(fd);
        fd = -1;
        if (stop.Raised()) break;
    }
    ::freeaddrinfo(found);
    return fd;
}

std::string FeedHealth::Failed(const std::string& why) {
    up_ = false;
    // The flag outlives repeated failures, so a long outage gives one notice. Succeeded clears it
    // and stays silent if no failure was announced before.
    if (saidDown_) return {};
    saidDown_ = true;
    return "Aircraft feed " + name_ + " is gone (" + why + "); trying again";
}

std::string FeedHealth::Succeeded() {
    up_ = true;
    delay_ = 0.0;
    if (!saidDown_) return {};
    saidDown_ = false;
    return "Aircraft feed " + name_ + " is back";
}

double FeedHealth::NextDelay() {
    // Succeeded sets the delay to 0, which makes the next one 1 s. The cap turns 16 into 30 rather
    // than 32.
    delay_ = delay_ <= 0.0 ? 1.0 : std::min(delay_ * 2.0, 30.0);
    return delay_;
}

bool ParseHostPort(const std::string& text, HostPort& out, std::string& why) {
    // The last colon splits, so "[::1]:30003" gives "[::1]" and "30003"; the brackets are then
    // taken off.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        why = "'" + text + "' is not HOST:PORT";
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos) {
        why = "'" + text + "': an IPv6 address goes in brackets, [::1]:30003";
        return false;
    }
    const std::string port = text.substr(colon + 1);
    long value = 0;
    for (char c : port) {
        // Testing the value before each further digit stops a long run of digits from overflowing.
        // 70000 passes the loop and is refused by the range check below.
        if (c < '0' || c > '9' || value > 65535) {
            value = -1;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (host.empty() || value < 1 || value > 65535) {
        why = "'" + text + "': the port must be 1 to 65535";
        return false;
    }
    out = {host, static_cast<int>(value)};
    return true;
}

}  // namespace sky
