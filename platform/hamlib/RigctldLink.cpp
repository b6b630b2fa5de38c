// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib/RigctldLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

namespace {

// A reply line longer than this is no reply of the daemon's.
constexpr size_t kLongestLine = 200;

int MsUntil(Deadline by) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        by - std::chrono::steady_clock::now());
    // poll takes a negative time-out as no limit at all, so a deadline already past must become 0,
    // which looks once and returns. The cast cuts fractions: with 0.9 ms left the result is 0.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd until the deadline: the events that came, 0 on time-out.
short WaitFor(int fd, short events, Deadline by) {
    pollfd p{fd, events, 0};
    for (;;) {
        // The time left is worked out anew each round, so a signal that interrupts the wait does
        // not lengthen it.
        const int n = ::poll(&p, 1, MsUntil(by));
        if (n > 0) return p.revents;
        if (n == 0) return 0;
        // Not 0, so callers don't take a failed poll for a time-out; their next call on the socket
        // reports the error.
        if (errno != EINTR) return POLLERR;
    }
}

}  // namespace

RigctldLink::~RigctldLink() {
    Close();
}

bool RigctldLink::Open(const std::string& host, int port, Deadline by) {
    // Closing first also resets the VFO mode, which belonged to the daemon connected before.
    Close();
    where_ = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int result = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (result != 0 || found == nullptr) {
        error_ = "no such host " + host + " (" + gai_strerror(result) + ")";
        return false;
    }
    // The first address found is kept as a copy, so the list can be freed and a later reconnect
    // needs no new lookup.
    std::memcpy(&address_, found->ai_addr, found->ai_addrlen);
    addressSize_ = found->ai_addrlen;
    freeaddrinfo(found);
    haveAddress_ = true;
    // A daemon just started may drop its first connection: one more try if there is time.
    if (FinishConnect(by)) return true;
    return std::chrono::steady_clock::now() < by && FinishConnect(by);
}

void RigctldLink::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connecting_ = greeted_ = vfoMode_ = false;
    haveAddress_ = false;
}

// Unlike Close, this keeps the address, which is what lets the next Ask or Poll connect again.
// Clearing greeted_ makes the new connection ask for the VFO mode afresh.
void RigctldLink::Drop(const std::string& why) {
    error_ = why;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connecting_ = greeted_ = false;
}

// True means connected or still under way; connecting_ tells which. The socket is non-blocking, so
// connect returns at once and the waiting is left to FinishConnect, which has the deadline.
bool RigctldLink::StartConnect() {
    fd_ = ::socket(address_.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = std::string("no socket (") + std::strerror(errno) + ")";
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address_), addressSize_) == 0) {
        connecting_ = false;
        return true;
    }
    if (errno == EINPROGRESS) {
        connecting_ = true;
        return true;
    }
    Drop(std::strerror(errno));
    return false;
}

// Connects (or goes on connecting) until the deadline, then greets the daemon.
bool RigctldLink::FinishConnect(Deadline by) {
    if (fd_ < 0 && !StartConnect()) return false;
    if (connecting_) {
        const short events = WaitFor(fd_, POLLOUT, by);
        if (events == 0) {
            Drop("no answer from " + where_);
            return false;
        }
        // A socket becomes writable when its connect fails as well as when it succeeds; SO_ERROR
        // tells the two apart.
        int problem = 0;
        socklen_t size = sizeof problem;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &problem, &size) != 0) problem = errno;
        if (problem != 0) {
            Drop(std::strerror(problem));
            return false;
        }
        connecting_ = false;
    }
    return greeted_ || Greet(by);
}

bool RigctldLink::Greet(Deadline by) {
    greeted_ = true;  // so that the exchange below does not greet again
    // If this fails, the connection has been dropped and greeted_ is false again, so the next
    // connection starts with the greeting.
    const std::optional<std::string> reply = Exchange("\\chk_vfo", by);
    if (!reply) return false;
    // "0" or "1", or "CHKVFO 1" from some daemons: the last figure tells.
    if (reply->empty() || (reply->back() != '0' && reply->back() != '1')) {
        Drop("a reply that is no answer to \\chk_vfo: \"" + *reply + "\"");
        return false;
    }
    vfoMode_ = reply->back() == '1';
    return true;
}

bool RigctldLink::Drain() {
    char junk[256];
    for (;;) {
        const ssize_t n = ::recv(fd_, junk, sizeof junk, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n == 0) {
            Drop(where_ + " hung up");
            return false;
        }
        // Nothing more to read and no end seen: the line is empty and still up.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno == EINTR) continue;
        Drop(std::strerror(errno));
        return false;
    }
}

// Needs a connected socket. Each failure goes through Drop, so nullopt always leaves the link
// without a connection.
std::optional<std::string> RigctldLink::Exchange(const std::string& command, Deadline by,
                                                 int lines) {
    if (!Drain()) return std::nullopt;
    const std::string line = command + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which by
        // default ends the process. A send may also take just part of the line, hence the loop.
        const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, by) != 0)
            continue;
        Drop(n < 0 && errno != EAGAIN ? std::strerror(errno) : "no answer from " + where_);
        return std::nullopt;
    }
    std::string reply;
    size_t lineStart = 0;
    for (;;) {
        char c = 0;
        // Read one byte at a time, so nothing past the last wanted line end is taken into the
        // reply.
        const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
        if (n == 1) {
            if (c == '\n') {
                // With lines = 2, "USB\n2400\n" passes the first line end (2 becomes 1), moves
                // lineStart to 4 and returns "USB\n2400" at the second. "RPRT -1\n" returns at its
                // first line end, where waiting for a second line would run into the deadline.
                if (--lines <= 0 || reply.compare(lineStart, 5, "RPRT ") == 0) return reply;
                reply += c;
                lineStart = reply.size();
                continue;
            }
            if (reply.size() - lineStart >= kLongestLine) {
                Drop("a reply too long to be one from " + where_);
                return std::nullopt;
            }
            reply += c;
            continue;
        }
        if (n == 0) {
            Drop(where_ + " hung up");
            return std::nullopt;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Drop(std::strerror(errno));
            return std::nullopt;
        }
        // Reached after recv found nothing, so bytes that have already arrived are read even when
        // the deadline has passed.
        if (WaitFor(fd_, POLLIN, by) == 0) {
            Drop("no answer from " + where_ + " in time");
            return std::nullopt;
        }
    }
}

std::optional<std::string> RigctldLink::Ask(const std::string& command, Deadline by, int lines) {
    if (!haveAddress_) {
        error_ = "not open";
        return std::nullopt;
    }
    if (!FinishConnect(by)) return std::nullopt;
    // A daemon that went away since the last use: this use is on a fresh connection.
    if (!Drain() && !FinishConnect(by)) return std::nullopt;
    // A failure here is not retried: the command may already have reached the daemon. The next Ask
    // reconnects.
    return Exchange(command, by, lines);
}

// Takes one step per call: start a connect, check one under way, or drain a live line. The
// greeting needs a wait, so it is left to the next Ask.
void RigctldLink::Poll() {
    if (!haveAddress_) return;
    if (fd_ < 0) {
        StartConnect();
        return;
    }
    if (connecting_) {
        const Deadline now = std::chrono::steady_clock::now();
        // A deadline of now gives poll a time-out of 0.
        if (WaitFor(fd_, POLLOUT, now) == 0) return;  // still under way
        int problem = 0;
        socklen_t size = sizeof problem;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &problem, &size) != 0) problem = errno;
        if (problem != 0)
            Drop(std::strerror(problem));
        else
            connecting_ = false;
        return;
    }
    Drain();
}

}  // namespace sky
