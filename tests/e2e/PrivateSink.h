// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A null sink of the test's own on the private sound server, beside the default `loop`:
// what is played into it reaches only its monitor, so a test can tell a device chosen by
// name from the default. Unloaded again at the end.
#include <unistd.h>

#include <chrono>
#include <string>

#include "e2e/ChildProcess.h"

namespace sky::e2e {

class PrivateSink {
public:
    PrivateSink() : name_("skyprint_test_" + std::to_string(getpid())) {
        const RunResult r =
            RunToEnd({{"pactl", "load-module", "module-null-sink", "sink_name=" + name_,
                       "rate=11025", "channels=1", "norewinds=1"},
                      "",
                      {},
                      "",
                      ""},
                     scratch_ / "load", std::chrono::seconds(10));
        if (r.finished && r.exitCode == 0) module_ = r.out.substr(0, r.out.find('\n'));
    }
    ~PrivateSink() {
        if (!module_.empty())
            RunToEnd({{"pactl", "unload-module", module_}, "", {}, "", ""}, scratch_ / "unload",
                     std::chrono::seconds(10));
    }
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool Loaded() const { return !module_.empty(); }
    const std::string& Sink() const { return name_; }
    std::string Monitor() const { return name_ + ".monitor"; }

private:
    TempDir scratch_{"skyprint-sink"};
    std::string name_;
    std::string module_;  // the server's module index
};

}  // namespace sky::e2e
