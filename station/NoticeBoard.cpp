// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/NoticeBoard.h"

#include <cstdio>

namespace sky {

// Stamps notices with UTC time, shows them on one line, keeps them in a ring and forwards them to
// the sink. Warnings and notices from the pipelines enter through the MessageSink overrides and
// end in Post, while information bypasses the line and history.
std::string NoticeTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const hh_mm_ss<seconds> time{floor<seconds>(t - day)};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

namespace {
// The line is one line: the breaks of a warning's text become separators.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // "Lost:\nretrying" becomes "Lost: retrying", "Lost\nretrying" becomes "Lost - retrying",
        // and a final break adds nothing.
        if (i + 1 < text.size()) line += (line.empty() || line.back() == ':') ? " " : " - ";
    }
    return line;
}
}  // namespace

NoticeBoard::NoticeBoard(const WallClock& clock, Label& line, MessageSink& sink)
    : clock_(clock), line_(line), sink_(sink) {}

void NoticeBoard::Post(const std::string& text, Topic topic) {
    const std::string utc = NoticeTime(clock_.Now());
    const std::string line = utc + " " + OneLine(text);
    ++posted_;
    // Null while the history is empty, which also keeps entries_ - 1 from wrapping below zero.
    Entry* newest = entries_ > 0 ? &history_[(entries_ - 1) % kHistory] : nullptr;
    // Faults always get their own entry. Other topics merge only with the newest one, so a fault
    // between two underrun notices keeps both.
    if (topic != Topic::Fault && newest != nullptr && newest->topic == topic) {
        newest->line = line;
    } else {
        history_[entries_ % kHistory] = {line, topic};
        ++entries_;
    }
    line_.SetCaption(line);
    // The sink gets the text with its breaks intact and the time apart.
    sink_.Notice(text, utc);
}

void NoticeBoard::ClearLine() {
    line_.SetCaption("");
}

std::vector<std::string> NoticeBoard::History() const {
    std::vector<std::string> lines;
    // After 250 entries this starts at 150, slot 50, and wraps round to slot 49, the newest.
    const uint64_t first = entries_ > kHistory ? entries_ - kHistory : 0;
    for (uint64_t i = first; i < entries_; ++i) lines.push_back(history_[i % kHistory].line);
    return lines;
}

void NoticeBoard::Warning(const std::string& text, const std::string&) {
    Post(text);
}

void NoticeBoard::Information(const std::string& text, const std::string& title) {
    sink_.Information(text, title);
}

// The time passed in is ignored; Post stamps its own.
void NoticeBoard::Notice(const std::string& text, const std::string&) {
    Post(text);
}

}  // namespace sky
