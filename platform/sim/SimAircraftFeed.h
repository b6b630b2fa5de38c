// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An aircraft feed the test fills: lines, documents and notices wait until the station
// takes them, as they would from a decoder's thread.
#include <string>
#include <utility>

#include "platform/AircraftFeed.h"

namespace sky {

class SimAircraftFeed : public AircraftFeed {
public:
    void Take(FeedIntake& intake) override {
        for (std::string& line : waiting_.lines) intake.lines.push_back(std::move(line));
        for (std::string& notice : waiting_.notices) intake.notices.push_back(std::move(notice));
        if (waiting_.hasDocument) {
            intake.hasDocument = true;
            intake.document = std::move(waiting_.document);
            intake.documentTime = waiting_.documentTime;
        }
        intake.droppedLines += waiting_.droppedLines;
        waiting_ = {};
        ++takes;
    }
    bool Up() const override { return up; }

    void Line(std::string line) { waiting_.lines.push_back(std::move(line)); }
    void Document(std::string text, double readAt) {
        waiting_.hasDocument = true;
        waiting_.document = std::move(text);
        waiting_.documentTime = readAt;
    }
    void Notice(std::string text) { waiting_.notices.push_back(std::move(text)); }

    bool up = true;
    int takes = 0;

private:
    FeedIntake waiting_;
};

}  // namespace sky
