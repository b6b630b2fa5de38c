// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound server of the test's own (scripts/sound-server), apart from the one the suite
// shares, so that the test may kill it and start it again. Env() gives what a program
// needs to play and record through it.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace sky::test {

class OwnSoundServer {
public:
    explicit OwnSoundServer(std::string dir) : dir_(std::move(dir)) { Start(); }
    ~OwnSoundServer() {
        Run("stop");
        std::remove((dir_ + ".env").c_str());
    }
    OwnSoundServer(const OwnSoundServer&) = delete;
    OwnSoundServer& operator=(const OwnSoundServer&) = delete;

    // Starts it (again); true when it answers.
    bool Start() {
        const std::string out = dir_ + ".env";
        if (!Run("start", out)) return false;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) env_[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return env_.count("PULSE_SERVER") != 0;
    }
    // Ends it at once, as a crash would.
    bool Kill() {
        std::ifstream in(dir_ + "/pulse/pid");
        long pid = 0;
        if (!(in >> pid) || pid <= 1) return false;
        if (kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
        // Gone once the signal is taken; a moment for the kernel to close its sockets.
        for (int i = 0; i < 200 && kill(static_cast<pid_t>(pid), 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }
    const std::map<std::string, std::string>& Env() const { return env_; }
    // Points this process's own sound at it.
    void UseInThisProcess() const {
        for (const auto& [name, value] : env_) setenv(name.c_str(), value.c_str(), 1);
        unsetenv("PULSE_SINK");
        unsetenv("PULSE_SOURCE");
    }

private:
    bool Run(const std::string& action, const std::string& out = "/dev/null") const {
        const std::string command = std::string(SKYPRINT_SOURCE_DIR) + "/scripts/sound-server " +
                                    action + " " + dir_ + " >" + out + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    std::string dir_;
    std::map<std::string, std::string> env_;
};

}  // namespace sky::test
