// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The aircraft the station watches: the ADS-B feed it reads, the aircraft it knows, the path
// they may cross, and what follows from them each analysis tick:
// - what came in is applied, never waiting on the network (the feed only hands over);
//   at most kLinesPerTick lines a tick are read, the rest counted as dropped, so that a
//   flood cannot stall the receiver;
// - once a second the next crossings are foretold and the picture for the window made;
// - a promising crossing (grade A or B) is announced once, kNoticeAheadS before it;
// - each crossing is written to log/crossings-YYYYMMDD.csv once its window has closed,
//   with what the raster printed in it;
// - the flights that crossed are kept for an hour, for the contact log and the raster.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "aircraft/AircraftTable.h"
#include "aircraft/CrossingRecord.h"
#include "aircraft/PathGeometry.h"
#include "config/FeedChoice.h"
#include "platform/AircraftFeed.h"
#include "platform/Controls.h"
#include "station/AircraftPicture.h"
#include "station/NoticeBoard.h"

namespace sky {

// Opens the feed a choice names; nullptr when it cannot be (the station says so).
using AircraftFeedOpener = std::function<std::unique_ptr<AircraftFeed>(const FeedChoice&)>;

// The path as the settings hold it.
struct AircraftPathSetting {
    std::string myLocator;
    double myHeightM = 0.0;
    std::string dxCall;
    std::string dxLocator;
    double dxHeightM = 10.0;

    bool operator==(const AircraftPathSetting&) const = default;
};

// "" when the path can be foretold, else why not (for the panel and the feed line). Not
// `complete`, an empty locator passes: the path is left open until it is given.
std::string CheckAircraftPath(const AircraftPathSetting& path, bool complete = true);

// "" when the written feed and the path can be taken (empty locators leave the path open),
// else why not.
std::string CheckAircraftSetting(const std::string& feed, const AircraftPathSetting& path);

class AircraftWatch {
public:
    static constexpr size_t kLinesPerTick = 2000;
    static constexpr double kNoticeAheadS = 60.0;
    static constexpr double kPassedKeptS = 3600.0;
    static constexpr size_t kNextRows = 50;

    // `directory`: where log/ goes ("" = the working directory). Failed writes of the
    // crossings file go to `messages`, said once a run.
    AircraftWatch(AircraftFeedOpener open, NoticeBoard& notices, MessageSink& messages,
                  const std::string& directory);
    AircraftWatch(const AircraftWatch&) = delete;
    AircraftWatch& operator=(const AircraftWatch&) = delete;

    // The feed and the path; the feed is opened again only when its choice changed.
    void Configure(const FeedChoice& feed, const AircraftPathSetting& path);
    // One analysis tick at `now` (Unix seconds): `frequencyHz` for the Doppler, `ink` for
    // what the raster printed in a closed crossing's window.
    void Tick(double now, double frequencyHz, const InkLookup& ink);
    // The feed closed (the program's end).
    void Close();

    const AircraftPicture& Picture() const { return picture_; }
    // The flights that were in the path between `from` and `to` (Unix seconds), each
    // once, in the order they crossed.
    std::vector<std::string> FlightsBetween(double from, double to) const;
    // Lines read but not applied: the feed's own overflow and what a tick left.
    uint64_t DroppedLines() const { return dropped_; }
    uint64_t LinesApplied() const { return applied_; }
    const std::string& CrossingLogPath() const { return lastLogPath_; }

private:
    void Absorb(double now);
    void Foretell(double now, double frequencyHz, const InkLookup& ink);
    void Announce(const Crossing& c, const TrackedAircraft& a, double crossingTime);
    void WriteRecord(const CrossingRecord& record);
    void FeedLine(const std::string& why);

    AircraftFeedOpener open_;
    NoticeBoard& notices_;
    MessageSink& messages_;
    std::string folder_;
    FeedChoice choice_;
    AircraftPathSetting pathSetting_;
    bool pathOk_ = false;
    ScatterPath path_;
    std::unique_ptr<AircraftFeed> feed_;
    FeedIntake intake_;  // kept, so that its buffers are reused tick by tick
    AircraftTable table_;
    CrossingRecorder recorder_;
    double lastForetold_ = -1e300;
    std::string lastProblem_;  // the feed's last notice while it is down
    bool everUp_ = false;      // the feed was up since it was opened
    uint64_t dropped_ = 0, applied_ = 0, malformed_ = 0;
    // The crossing time each aircraft was announced or marked for.
    std::unordered_map<uint32_t, double> announced_, marked_;
    struct Served {
        double from = 0.0, to = 0.0, time = 0.0;
        std::string flight;
    };
    std::deque<Served> served_;  // the last hour's crossings, oldest first
    bool writeWarned_ = false;
    std::string lastLogPath_;
    AircraftPicture picture_;
};

}  // namespace sky
