// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/UdpDatagramSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

// Sends datagrams to one server and receives them over a non-blocking IPv4 socket. Open resolves
// the server, keeps its address as raw bytes in serverAddress_ and binds; Send aims at those
// bytes. The socket is never connected, so datagrams from other senders arrive too, and Receive's
// `from` tells them apart. The assertion makes sure that a sockaddr_in fits the 16 bytes of
// serverAddress_.
static_assert(sizeof(sockaddr_in) <= 16);

bool UdpDatagramSocket::Fail(const std::string& what) {
    // errno is read before Close, whose own system call may overwrite it.
    error_ = what + ": " + std::strerror(errno);
    Close();
    return false;
}

bool UdpDatagramSocket::Open(const DatagramAddress& server) {
    // An earlier socket goes first, so Open can be called again for another server or a new BindTo
    // address. A name lookup below may block, although the socket itself does not.
    Close();
    error_.clear();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port);
    if (inet_pton(AF_INET, server.host.c_str(), &to.sin_addr) != 1) {
        // A host name: its first IPv4 address.
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        const int status = getaddrinfo(server.host.c_str(), nullptr, &hints, &found);
        if (status != 0 || found == nullptr) {
            // getaddrinfo returns its own status codes, so Fail, which reads errno, does not fit;
            // no socket is open yet either.
            error_ = server.host + ": " + gai_strerror(status);
            return false;
        }
        to.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &to.sin_addr, dotted, sizeof dotted);
    // The resolved numeric address, not the name given: the same form in which Receive reports a
    // sender.
    server_ = {dotted, server.port};
    std::memcpy(serverAddress_, &to, sizeof to);

    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Fail("socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; LocalPort tells which.
    local.sin_port = 0;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!localHost_.empty() && inet_pton(AF_INET, localHost_.c_str(), &local.sin_addr) != 1) {
        // inet_pton leaves errno alone on malformed text, so it is set here for Fail's message.
        errno = EINVAL;
        return Fail(localHost_);
    }
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail("bind");
    if (IN_MULTICAST(ntohl(to.sin_addr.s_addr))) {
        // A group on this machine or the next: the servers listening here hear it too.
        const unsigned char ttl = 1, loop = 1;
        setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    }
    return true;
}

void UdpDatagramSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool UdpDatagramSocket::Send(const uint8_t* data, size_t size) {
    if (fd_ < 0) return false;
    const ssize_t sent = ::sendto(
        fd_, data, size, 0, reinterpret_cast<const sockaddr*>(serverAddress_), sizeof(sockaddr_in));
    // A full send buffer also ends in false, without waiting; the socket stays open for another
    // try.
    if (sent == static_cast<ssize_t>(size)) return true;
    error_ = std::string("send: ") + std::strerror(errno);
    return false;
}

long UdpDatagramSocket::Receive(uint8_t* buffer, size_t capacity, DatagramAddress& from) {
    if (fd_ < 0) return -1;
    for (;;) {
        sockaddr_in source{};
        socklen_t length = sizeof source;
        // MSG_TRUNC makes recvfrom return the datagram's real length: 2000 bytes into a 1500-byte
        // buffer give 2000, which the return below caps at 1500.
        const ssize_t got = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&source), &length);
        if (got < 0) {
            // A refused earlier send (nobody listening yet) is reported here: skip it.
            if (errno == ECONNREFUSED || errno == EINTR) continue;
            // Also the answer when nothing is waiting, so a polling loop can end here; 0 is an
            // empty datagram.
            return -1;
        }
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &source.sin_addr, dotted, sizeof dotted);
        // Assigned in place: the host keeps its capacity, so a poll allocates nothing.
        from.host.assign(dotted);
        from.port = ntohs(source.sin_port);
        return got > static_cast<ssize_t>(capacity) ? static_cast<long>(capacity) : got;
    }
}

uint16_t UdpDatagramSocket::LocalPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

}  // namespace sky
