// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The datagram socket over POSIX UDP: non-blocking, IPv4, bound to an ephemeral port on
// any address so that a server's replies come back to it.
#include <string>

#include "platform/DatagramSocket.h"

namespace sky {

class UdpDatagramSocket : public DatagramSocket {
public:
    UdpDatagramSocket() = default;
    ~UdpDatagramSocket() override { Close(); }
    UdpDatagramSocket(const UdpDatagramSocket&) = delete;
    UdpDatagramSocket& operator=(const UdpDatagramSocket&) = delete;

    // Binds to this local address instead of any (tests send from another loopback
    // address with it). Takes effect at the next Open.
    void BindTo(const std::string& localHost) { localHost_ = localHost; }

    bool Open(const DatagramAddress& server) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    const DatagramAddress& Server() const override { return server_; }
    bool Send(const uint8_t* data, size_t size) override;
    long Receive(uint8_t* buffer, size_t capacity, DatagramAddress& from) override;
    const std::string& Error() const override { return error_; }
    // The local port bound, 0 when closed.
    uint16_t LocalPort() const;

private:
    bool Fail(const std::string& what);

    int fd_ = -1;
    DatagramAddress server_;
    std::string localHost_;
    std::string error_;
    // The server as a sockaddr_in, kept as bytes so that this header needs no OS header.
    unsigned char serverAddress_[16] = {};
};

}  // namespace sky
