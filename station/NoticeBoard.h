// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice line under the raster and its history: every fault met while operating (a
// device, the PTT, the disk, the watchdog, the sked) is said here, stamped with its UTC
// time, and never in a box, so that nothing waits on the operator while the station runs.
//
// Responsibilities:
// - shows the newest notice on the line as "HH:MM:SSZ text";
// - keeps the last kHistory notices for the operator to look back on;
// - passes each on to the program's message sink (stderr, or a test's record);
// - serves as the MessageSink of the pipelines, so their warnings become notices.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/WallClock.h"

namespace sky {

class NoticeBoard : public MessageSink {
public:
    static constexpr int kHistory = 100;
    // What a notice is about. A notice that restates the one before it on the same topic
    // (a count going up) takes that one's place in the history instead of adding a line.
    enum class Topic { Fault, Underruns, InputLosses };

    NoticeBoard(const WallClock& clock, Label& line, MessageSink& sink);

    void Post(const std::string& text, Topic topic = Topic::Fault);
    // Empties the line; the history stays.
    void ClearLine();
    // Oldest first, each as the line showed it.
    std::vector<std::string> History() const;
    // Notices posted so far (a window can tell from it that one came).
    uint64_t Posted() const { return posted_; }

    // The pipelines' warnings, as notices. Information still goes to the sink.
    void Warning(const std::string& text, const std::string& title) override;
    void Information(const std::string& text, const std::string& title) override;
    void Notice(const std::string& text, const std::string& utc) override;

private:
    struct Entry {
        std::string line;
        Topic topic = Topic::Fault;
    };
    const WallClock& clock_;
    Label& line_;
    MessageSink& sink_;
    std::array<Entry, kHistory> history_{};
    uint64_t entries_ = 0;  // ever added; the newest is at (entries_ - 1) % kHistory
    uint64_t posted_ = 0;   // posts, those that took an entry's place included
};

// "04:15:02Z", the form the notice line stamps with.
std::string NoticeTime(std::chrono::system_clock::time_point t);

}  // namespace sky
