// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// aircraft.json read once a second on a thread of its own, from a decoder's web server
// (plain HTTP GET) or from the file it rewrites. Only the newest document is kept for the
// reader. A source that fails or never answers is said once and tried again with growing
// waits; it is taken back when it returns.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AircraftFeed.h"
#include "platform/posix/FeedLink.h"

namespace sky {

struct JsonSource {
    bool http = false;
    HostPort server;   // for http
    std::string path;  // the URL's path, or the file
};
// "http://host[:port]/path" or a file path; false with `why` set for any other URL.
bool ParseJsonSource(const std::string& text, JsonSource& out, std::string& why);

struct JsonFeedLimits {
    size_t documentMax = 4u << 20;
    double periodS = 1.0;
    double answerS = 5.0;  // connect, ask and read, all told
};

class JsonFeed : public AircraftFeed {
public:
    JsonFeed(JsonSource source, JsonFeedLimits limits = {});
    ~JsonFeed() override;
    JsonFeed(const JsonFeed&) = delete;
    JsonFeed& operator=(const JsonFeed&) = delete;

    void Take(FeedIntake& intake) override;
    bool Up() const override { return up_; }

private:
    void Run();
    bool Fetch(std::string& document, std::string& why);
    bool FetchHttp(std::string& document, std::string& why);
    bool ReadFile(std::string& document, std::string& why);
    void Say(const std::string& notice);

    const JsonSource source_;
    const JsonFeedLimits limits_;
    FeedHealth health_;
    StopSignal stop_;
    std::atomic<bool> up_{false};

    std::mutex lock_;  // guards what follows
    bool fresh_ = false;
    std::string document_;
    double documentTime_ = 0.0;
    std::vector<std::string> notices_;

    std::thread thread_;  // last: started once everything else is there
};

}  // namespace sky
