// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A connection to Hamlib's rig daemon, spoken to in its own line protocol, with every wait
// bounded by a deadline. Hamlib's network rig waits up to 10 s a try and tries five times,
// and its connect waits as long as the kernel does, so a daemon that is gone, or that
// accepts and never answers, would hold the caller for a minute. Here:
//   - anything that goes wrong on the line (an error, the end, a time-out, a reply that is
//     no reply) drops the connection, so a late reply can never be read as the answer to a
//     later command;
//   - whatever sits unread before a command is drained first;
//   - a dropped connection is made again by the next Ask, or by Poll without waiting.
#include <netinet/in.h>

#include <chrono>
#include <optional>
#include <string>

namespace sky {

using Deadline = std::chrono::steady_clock::time_point;

class RigctldLink {
public:
    RigctldLink() = default;
    ~RigctldLink();
    RigctldLink(const RigctldLink&) = delete;
    RigctldLink& operator=(const RigctldLink&) = delete;

    // Looks the host up and connects by the deadline. False, with Error() saying why, when
    // the host is unknown or nothing answers there; the address is kept either way when the
    // host was found, so a later Ask or Poll can try again.
    bool Open(const std::string& host, int port, Deadline by);
    // Forgets the address and drops the connection.
    void Close();
    bool HasAddress() const { return haveAddress_; }
    bool Connected() const { return fd_ >= 0 && !connecting_; }

    // Sends one command line (without its line end) and returns the first `lines` lines of
    // the reply, joined by '\n', connecting first when the connection was dropped. A report
    // ("RPRT n") ends the reply early: it is all a failed command says. nullopt, with the
    // connection dropped and Error() saying why, when the reply is not whole by the deadline.
    std::optional<std::string> Ask(const std::string& command, Deadline by, int lines = 1);
    // Never waits: notices a peer that hung up, starts connecting again when dropped and
    // finishes a connection under way once it is made.
    void Poll();
    // Drops the connection, as after a reply the caller cannot read: whatever follows it
    // on the line is not to be trusted either.
    void Drop(const std::string& why);
    // The daemon runs with --vfo: its commands then name the VFO.
    bool VfoMode() const { return vfoMode_; }

    const std::string& Error() const { return error_; }

private:
    bool StartConnect();
    bool FinishConnect(Deadline by);
    bool Greet(Deadline by);  // asks whether the daemon wants VFOs named
    bool Drain();             // false when the peer hung up or the line failed
    std::optional<std::string> Exchange(const std::string& command, Deadline by, int lines = 1);

    sockaddr_storage address_{};
    socklen_t addressSize_ = 0;
    bool haveAddress_ = false;
    std::string where_;  // host:port, for the messages
    int fd_ = -1;
    bool connecting_ = false;
    bool greeted_ = false;
    bool vfoMode_ = false;
    std::string error_;
};

}  // namespace sky
