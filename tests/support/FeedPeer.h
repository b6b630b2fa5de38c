// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoder's port played by the test on the loopback: it takes one connection at a time
// and writes what the test says, or hangs up, stops listening, or listens again on the
// same port, as the test says.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace sky::test {

class FeedPeer {
public:
    FeedPeer() { Listen(0); }
    ~FeedPeer() { Stop(); }
    FeedPeer(const FeedPeer&) = delete;
    FeedPeer& operator=(const FeedPeer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }

    // Waits up to `seconds` for a connection; true once there is one.
    bool WaitConnected(double seconds) {
        const auto until = Until(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Client() >= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Writes all of `bytes` to the connection; false when there is none or it failed.
    bool Send(const std::string& bytes) {
        const int fd = Client();
        if (fd < 0) return false;
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // From now on each connection is answered as a web server answers: its request read,
    // `reply` written, the connection closed. Until then connections are held in silence.
    void AnswerWith(const std::string& reply) {
        std::lock_guard hold(lock_);
        reply_ = reply;
        answering_ = true;
    }
    // Hangs up on the connection alone.
    void HangUp() {
        std::lock_guard hold(lock_);
        if (client_ >= 0) close(client_);
        client_ = -1;
    }
    // Hangs up on the connection and stops listening: the decoder gone.
    void Stop() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::lock_guard hold(lock_);
        if (client_ >= 0) close(client_);
        client_ = -1;
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
    }
    // Listens again on the same port: the decoder back.
    void Restart() {
        Stop();
        Listen(port_);
    }
    static std::chrono::steady_clock::time_point Until(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    }

private:
    int Client() {
        std::lock_guard hold(lock_);
        return client_;
    }
    void Listen(int port) {
        stop_ = false;
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener_, 8) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            while (!stop_) {
                pollfd p{listener_, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                ++connections_;
                std::unique_lock hold(lock_);
                if (answering_) {
                    const std::string reply = reply_;
                    hold.unlock();
                    Answer(fd, reply);
                    continue;
                }
                if (client_ >= 0) close(client_);
                client_ = fd;
            }
        });
    }

    static void Answer(int fd, const std::string& reply) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        (void)send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    bool answering_ = false;  // guarded by lock_, as reply_
    std::string reply_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex lock_;
    int client_ = -1;
    std::thread acceptor_;
};

}  // namespace sky::test
