// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rig daemon that misbehaves on purpose: it listens on a free local port and answers each
// command line as the test's script says, late, with junk, with bytes nobody asked for, or
// not at all. Each connection is served on a thread of its own, so that a late answer on
// one does not hold up another.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky::test {

struct FakeReply {
    std::string text;  // written as it is, line ends and all; "" writes nothing
    int delayMs = 0;
};

class FakeRigctld {
public:
    // script(connection number from 1, command line without its end) -> the reply
    using Script = std::function<FakeReply(int connection, const std::string& line)>;

    explicit FakeRigctld(Script script) : script_(std::move(script)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener_, 8) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~FakeRigctld() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : served_) t.join();
        close(listener_);
    }
    FakeRigctld(const FakeRigctld&) = delete;
    FakeRigctld& operator=(const FakeRigctld&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }
    // Every command line received, in order.
    std::vector<std::string> Lines() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    bool Readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 20) > 0;
    }
    void Accept() {
        while (!stop_) {
            if (!Readable(listener_)) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const int number = ++connections_;
            served_.emplace_back([this, fd, number] { Serve(fd, number); });
        }
    }
    void Serve(int fd, int number) {
        std::string line;
        while (!stop_) {
            if (!Readable(fd)) continue;
            char c = 0;
            if (read(fd, &c, 1) != 1) break;
            if (c != '\n') {
                line += c;
                continue;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(line);
            }
            const FakeReply reply = script_(number, line);
            line.clear();
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!reply.text.empty())
                (void)send(fd, reply.text.data(), reply.text.size(), MSG_NOSIGNAL);
        }
        close(fd);
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::vector<std::thread> served_;  // touched by the acceptor only, until it is joined
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace sky::test
