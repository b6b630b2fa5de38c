// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hamlib's rig daemon for the PTT tests of the tool, the window and the Hamlib adapter:
// rigctld with its dummy rig, keyed by command, on a free local port, and asked through its
// own protocol whether the key is on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "e2e/ChildProcess.h"

namespace sky::e2e {

constexpr const char* kNoRigctld = "rigctld is not installed (Debian's libhamlib-utils has it)";

inline bool RigctldInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/rigctld").c_str(), X_OK) == 0) return true;
    return false;
}

// A socket connected to 127.0.0.1:port, -1 when nothing listens there.
inline int ConnectLocal(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A local port that nothing listens on now.
inline int FreeLocalPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

class Rigctld {
public:
    Rigctld() : port_(FreeLocalPort()) { Start(); }

    bool Listening() const { return listening_; }
    int Port() const { return port_; }
    // The PTT method that reaches this daemon.
    std::string Method() const { return "rigctld:127.0.0.1:" + std::to_string(port_); }
    // The daemon's answer to "t": "1" keyed, "0" released, "" no answer.
    std::string Ptt() const { return Ask("t"); }
    // The first line of the daemon's answer to one command, on a connection of its own, as
    // another program sharing the rig would ask.
    // A connection the daemon drops unanswered, as a loaded one now and then does, is
    // tried once more before the answer counts as none.
    std::string Ask(const std::string& command) const {
        const std::string first = AskOnce(command);
        return first.empty() ? AskOnce(command) : first;
    }
    std::string AskOnce(const std::string& command) const {
        const int fd = ConnectLocal(port_);
        if (fd < 0) return "";
        timeval limit{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string line;
        const std::string sent = command + "\n";
        if (write(fd, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size())) {
            char c = 0;
            while (read(fd, &c, 1) == 1 && c != '\n') line += c;
        }
        close(fd);
        return line;
    }
    // Ends the daemon, as when it dies under a running station.
    void Stop() {
        if (!daemon_) return;
        daemon_->Signal(SIGKILL);
        daemon_->WaitFor(std::chrono::seconds(5));
        daemon_.reset();
        listening_ = false;
    }
    // A fresh daemon on the same port, as when it is restarted: its rig starts unkeyed.
    bool Restart() {
        Stop();
        Start();
        return listening_;
    }

private:
    void Start() {
        daemon_ = std::make_unique<ChildProcess>(ChildCommand{
            {"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port_)},
            "",
            {},
            "",
            ""});
        listening_ = PollUntil(
                         [this] {
                             const int fd = ConnectLocal(port_);
                             if (fd >= 0) close(fd);
                             return fd >= 0 || !daemon_->Running();
                         },
                         std::chrono::seconds(10), std::chrono::milliseconds(20)) &&
                     daemon_->Running();
    }

    int port_;
    std::unique_ptr<ChildProcess> daemon_;
    bool listening_ = false;
};

}  // namespace sky::e2e
