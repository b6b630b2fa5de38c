// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP socket to one server: datagrams go to it, and whatever arrives, from anyone, is
// read without waiting. The server may be a unicast address or a multicast group (then
// the datagrams go to the group, and replies come from the server's own address). The
// station checks who sent what; the socket only says where each datagram came from.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sky {

// An IPv4 host and port as text ("127.0.0.1", 2237).
struct DatagramAddress {
    std::string host;
    uint16_t port = 0;
    bool operator==(const DatagramAddress&) const = default;
};

class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;
    // Opens (again) toward `server`, a dotted IPv4 address or a host name. False, with
    // Error() saying why, when it cannot.
    virtual bool Open(const DatagramAddress& server) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The server's address as opened: a name resolved, in dotted form.
    virtual const DatagramAddress& Server() const = 0;
    // Sends one datagram to the server; false when it could not go out.
    virtual bool Send(const uint8_t* data, size_t size) = 0;
    // The next datagram that has arrived, into `buffer` (one too long is cut to
    // `capacity`): its length, or -1 when none is waiting. Never blocks.
    virtual long Receive(uint8_t* buffer, size_t capacity, DatagramAddress& from) = 0;
    virtual const std::string& Error() const = 0;
};

}  // namespace sky
