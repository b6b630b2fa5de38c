// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP server of the test's own on a loopback address: it reads what the station sends
// and answers to where it came from, as WSJT-X's servers do.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

namespace sky::live {

class LoopbackServer {
public:
    // Bound to host:port; port 0 takes a free one.
    explicit LoopbackServer(const std::string& host = "127.0.0.1", uint16_t port = 0) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        socklen_t size = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            if (fd_ >= 0) close(fd_);
            fd_ = -1;
            return;
        }
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() {
        if (fd_ >= 0) close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Bound() const { return fd_ >= 0; }
    uint16_t Port() const { return port_; }

    // The next datagram within `limit`; its sender becomes the one answered.
    std::optional<std::string> Receive(std::chrono::milliseconds limit) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
        char buffer[65536];
        socklen_t size = sizeof peer_;
        const ssize_t n =
            recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer_), &size);
        if (n < 0) return std::nullopt;
        havePeer_ = true;
        return std::string(buffer, static_cast<size_t>(n));
    }
    // To the last sender, or to `to` on the loopback.
    bool SendTo(const std::string& bytes, uint16_t to = 0) {
        sockaddr_in a = peer_;
        if (to != 0) {
            a = {};
            a.sin_family = AF_INET;
            a.sin_port = htons(to);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        } else if (!havePeer_) {
            return false;
        }
        return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a),
                      sizeof a) == static_cast<ssize_t>(bytes.size());
    }
    uint16_t PeerPort() const { return ntohs(peer_.sin_port); }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    sockaddr_in peer_{};
    bool havePeer_ = false;
};

// A UDP port on the loopback that nothing is bound to now.
inline uint16_t FreeUdpPort() {
    LoopbackServer probe;
    return probe.Port();
}

}  // namespace sky::live
