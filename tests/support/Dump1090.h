// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Debian's dump1090-mutability as a real ADS-B decoder for the aircraft tests, with no radio:
// network only, on free loopback ports, fed Mode S frames as text lines on its raw input. It
// serves what it decoded as SBS-1 lines, which this fixture collects, and rewrites
// aircraft.json in a folder of its own each second. The daemon is killed when the fixture
// goes, and by the kernel should the test itself die.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ChildProcess.h"
#include "support/ModeSFrame.h"
#include "support/Rigctld.h"

namespace sky::e2e {

constexpr const char* kNoDump1090 =
    "dump1090-mutability is not installed (scripts/install-deps test installs it)";

inline bool Dump1090Installed() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/dump1090-mutability").c_str(), X_OK) == 0) return true;
    return false;
}

class Dump1090 {
public:
    Dump1090() {
        // Another program may take a port between our look and the daemon's bind: try again.
        for (int attempt = 0; attempt < 3 && !listening_; ++attempt) Start();
    }
    ~Dump1090() {
        for (const int fd : {rawFd_, sbsFd_})
            if (fd >= 0) close(fd);
        daemon_.reset();  // SIGKILL and reap, before the folder goes
    }
    Dump1090(const Dump1090&) = delete;
    Dump1090& operator=(const Dump1090&) = delete;

    bool Listening() const { return listening_; }
    int SbsPort() const { return sbsPort_; }
    std::string JsonFile() const { return dir_ / "aircraft.json"; }
    // What the daemon said on stderr, for a failure's message.
    std::string Log() const { return ReadText(dir_ / "stderr"); }

    // One frame on the raw input, as "*<28 hex digits>;".
    bool Send(const sky::test::ModeSFrame& frame) {
        const std::string line = "*" + frame.Hex() + ";\n";
        return send(rawFd_, line.data(), line.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(line.size());
    }

    // Waits `span`, taking in the SBS lines that arrive meanwhile.
    void Collect(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd p{sbsFd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(sbsFd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                std::this_thread::sleep_for(left);  // the daemon went: nothing more comes
                return;
            }
            pending_.append(buffer, static_cast<size_t>(n));
            for (size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, eol);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) sbsLines_.push_back(line);
                pending_.erase(0, eol + 1);
            }
        }
    }
    const std::vector<std::string>& SbsLines() const { return sbsLines_; }

private:
    void Start() {
        daemon_.reset();
        rawPort_ = FreeLocalPort();
        do sbsPort_ = FreeLocalPort();
        while (sbsPort_ == rawPort_);
        // Port 0 turns the other services off, so nothing else of the machine's is taken;
        // setpriv makes the kernel end the daemon with the test.
        daemon_ = std::make_unique<ChildProcess>(ChildCommand{{"setpriv",
                                                               "--pdeathsig",
                                                               "KILL",
                                                               "dump1090-mutability",
                                                               "--net-only",
                                                               "--net-bind-address",
                                                               "127.0.0.1",
                                                               "--net-ri-port",
                                                               std::to_string(rawPort_),
                                                               "--net-sbs-port",
                                                               std::to_string(sbsPort_),
                                                               "--net-ro-port",
                                                               "0",
                                                               "--net-bi-port",
                                                               "0",
                                                               "--net-bo-port",
                                                               "0",
                                                               "--net-heartbeat",
                                                               "0",
                                                               "--write-json",
                                                               dir_.path(),
                                                               "--write-json-every",
                                                               "1",
                                                               "--quiet"},
                                                              dir_.path(),
                                                              {},
                                                              "",
                                                              dir_ / "stderr"});
        const bool up = PollUntil(
            [this] {
                if (!daemon_->Running()) return true;
                const int raw = ConnectLocal(rawPort_), sbs = ConnectLocal(sbsPort_);
                if (raw >= 0 && sbs >= 0) {
                    rawFd_ = raw;
                    sbsFd_ = sbs;
                    return true;
                }
                for (const int fd : {raw, sbs})
                    if (fd >= 0) close(fd);
                return false;
            },
            std::chrono::seconds(10), std::chrono::milliseconds(20));
        listening_ = up && daemon_->Running() && rawFd_ >= 0;
    }

    TempDir dir_{"skyprint-dump1090"};
    int rawPort_ = 0, sbsPort_ = 0;
    std::unique_ptr<ChildProcess> daemon_;
    bool listening_ = false;
    int rawFd_ = -1, sbsFd_ = -1;
    std::string pending_;
    std::vector<std::string> sbsLines_;
};

}  // namespace sky::e2e
