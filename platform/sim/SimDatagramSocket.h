// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A datagram socket in memory: what is sent is kept in order, and a test puts in what
// arrives, with the address it comes from.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/DatagramSocket.h"

namespace sky {

class SimDatagramSocket : public DatagramSocket {
public:
    struct Incoming {
        std::string bytes;
        DatagramAddress from;
    };

    bool Open(const DatagramAddress& server) override {
        if (!openable) {
            error_ = "no network";
            return false;
        }
        server_ = server;
        open_ = true;
        ++opens;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const DatagramAddress& Server() const override { return server_; }
    bool Send(const uint8_t* data, size_t size) override {
        if (!open_) return false;
        sent.emplace_back(reinterpret_cast<const char*>(data), size);
        return true;
    }
    long Receive(uint8_t* buffer, size_t capacity, DatagramAddress& from) override {
        if (!open_ || arriving.empty()) return -1;
        const Incoming next = std::move(arriving.front());
        arriving.pop_front();
        const size_t n = next.bytes.size() < capacity ? next.bytes.size() : capacity;
        std::memcpy(buffer, next.bytes.data(), n);
        from = next.from;
        return static_cast<long>(n);
    }
    const std::string& Error() const override { return error_; }

    // A datagram from `from`, read at the next poll.
    void Arrive(std::string bytes, DatagramAddress from) {
        arriving.push_back({std::move(bytes), std::move(from)});
    }

    std::vector<std::string> sent;
    std::deque<Incoming> arriving;
    bool openable = true;
    int opens = 0;

private:
    bool open_ = false;
    DatagramAddress server_;
    std::string error_;
};

}  // namespace sky
