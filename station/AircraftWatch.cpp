// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/AircraftWatch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "aircraft/AircraftJson.h"
#include "aircraft/CrossingList.h"
#include "aircraft/Locator.h"
#include "aircraft/SbsLine.h"
#include "base/ProgramInfo.h"
#include "config/FeedChoice.h"
#include "station/RasterLog.h"

namespace sky {

namespace {

// A crossing this close in time to one already announced or marked is the same one.
constexpr double kSameCrossingS = 600.0;
// How often the crossings are foretold: the table moves on slowly beside the raster.
constexpr double kForetellEveryS = 1.0;

bool SixCharacterLocator(const std::string& text) {
    return text.size() == 6 && LocatorCentre(text).has_value();
}

// The fallback pads the masked 24-bit address to six digits, so 0x4CA1F reads "04CA1F"; the buffer
// holds those and the terminating zero.
std::string FlightOf(const TrackedAircraft& a) {
    if (a.flight[0] != '\0') return a.flight.data();
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", a.icao & 0xFFFFFFu);
    return hex;
}

std::string FeedName(const FeedChoice& choice) {
    return (choice.kind == FeedChoice::Kind::Sbs ? "SBS-1 " : "aircraft.json ") + choice.where;
}

}  // namespace

// With `complete` false, an empty locator skips its own check and the same-square check, but both
// heights are still tested. The texts returned go straight to the panel or into the feed line.
std::string CheckAircraftPath(const AircraftPathSetting& path, bool complete) {
    const bool myGiven = complete || !path.myLocator.empty();
    const bool dxGiven = complete || !path.dxLocator.empty();
    if (myGiven && !SixCharacterLocator(path.myLocator))
        return "Your locator is 6 characters, such as JO22AB (got \"" + path.myLocator + "\").";
    if (dxGiven && !SixCharacterLocator(path.dxLocator))
        return "The partner's locator is 6 characters, such as IO91WM (got \"" + path.dxLocator +
               "\").";
    if (myGiven && dxGiven) {
        // Both optionals hold a value here, since each given locator has passed
        // SixCharacterLocator above; moving this block up would dereference an empty one.
        const LatLon my = *LocatorCentre(path.myLocator), dx = *LocatorCentre(path.dxLocator);
        if (my.lat == dx.lat && my.lon == dx.lon)
            return "The two locators name the same square: there is no path.";
    }
    // The test is written as a negated range so that a NaN height, for which every comparison is
    // false, is refused too.
    for (const double h : {path.myHeightM, path.dxHeightM})
        if (!(h >= -500.0 && h <= 9000.0)) return "Antenna heights are -500 to 9000 m.";
    return "";
}

std::string CheckAircraftSetting(const std::string& feed, const AircraftPathSetting& path) {
    FeedChoice choice;
    std::string why;
    if (!ParseFeedChoice(feed, choice, why))
        return "The ADS-B feed \"" + feed + "\" is not usable: " + why + ".";
    return CheckAircraftPath(path, false);
}

AircraftWatch::AircraftWatch(AircraftFeedOpener open, NoticeBoard& notices, MessageSink& messages,
                             const std::string& directory)
    : open_(std::move(open)), notices_(notices), messages_(messages) {
    folder_ = directory;
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

// Path and feed are compared separately: a new path keeps the feed and the aircraft table, while a
// new feed keeps the passed crossings. Either one restarts the recorder and the foretelling.
void AircraftWatch::Configure(const FeedChoice& feed, const AircraftPathSetting& path) {
    const bool pathChanged = !(path == pathSetting_);
    // A feed that is wanted but not open counts as changed, so confirming the same choice again
    // retries an opening that failed.
    const bool feedChanged = !(feed == choice_) || (feed.kind != FeedChoice::Kind::None && !feed_);
    if (pathChanged) {
        pathSetting_ = path;
        pathOk_ = CheckAircraftPath(path).empty();
        if (pathOk_) {
            path_.my = {*LocatorCentre(path.myLocator), path.myHeightM};
            path_.dx = {*LocatorCentre(path.dxLocator), path.dxHeightM};
        }
        // Crossings of another path are no crossings of this one.
        announced_.clear();
        marked_.clear();
        served_.clear();
        picture_.passed.clear();
    }
    if (feedChanged) {
        // The old feed is destroyed before the new one is opened, so the two never run side by
        // side, and its aircraft go with it.
        feed_.reset();
        table_ = {};
        choice_ = feed;
        lastProblem_.clear();
        everUp_ = false;
        picture_.feedUp = false;
        if (feed.kind != FeedChoice::Kind::None) {
            if (open_) feed_ = open_(feed);
            if (!feed_) {
                lastProblem_ = "cannot be opened";
                notices_.Post("The aircraft feed " + FeedName(feed) + " cannot be opened");
            }
        }
    }
    if (!pathChanged && !feedChanged) return;  // the setup panel's OK with nothing new
    recorder_ = {};
    // So far in the past that the next Tick foretells at once instead of waiting out the second.
    lastForetold_ = -1e300;
    // The notice count only grows, so that the window never takes an old notice for new.
    picture_.enabled = feed_ != nullptr && pathOk_;
    picture_.aircraftKnown = 0;
    picture_.next.clear();
    picture_.inPath.reset();
    picture_.feedState.clear();
    // Comes last because the line is built from feedUp, aircraftKnown and pathOk_, all settled
    // above.
    if (feed.kind != FeedChoice::Kind::None) FeedLine(lastProblem_);
}

// After this Tick returns at once, while served_ stays, so FlightsBetween still answers for
// contacts logged late.
void AircraftWatch::Close() {
    feed_.reset();
    picture_.feedUp = false;
}

// Reports are taken in at every tick, before the foretelling, so that it works on the newest
// positions.
void AircraftWatch::Tick(double now, double frequencyHz, const InkLookup& ink) {
    if (!feed_) return;
    Absorb(now);
    // The second condition is for a clock set back: without it nothing would be foretold until the
    // time had caught up with lastForetold_.
    if (now - lastForetold_ >= kForetellEveryS || now < lastForetold_) {
        lastForetold_ = now;
        Foretell(now, frequencyHz, ink);
    }
}

void AircraftWatch::Absorb(double now) {
    // The intake is reused, so last tick's contents are reset first; otherwise whatever the feed
    // leaves untouched could be applied twice. The document itself may stay, as hasDocument guards
    // it.
    intake_.lines.clear();
    intake_.notices.clear();
    intake_.hasDocument = false;
    intake_.droppedLines = intake_.overlongLines = intake_.cutLines = 0;
    feed_->Take(intake_);
    // The feed's thread may say it is gone a moment before it reads as down: the notice is
    // kept until a tick finds the feed up with nothing more to say.
    const bool up = feed_->Up();
    everUp_ = everUp_ || up;
    for (const std::string& notice : intake_.notices) {
        if (notice.empty()) continue;
        notices_.Post(notice);
        lastProblem_ = notice;
    }
    if (up && intake_.notices.empty()) lastProblem_.clear();
    // The text is rebuilt here only for news; the changing aircraft count is refreshed by
    // Foretell.
    if (!intake_.notices.empty() || up != picture_.feedUp) {
        picture_.feedUp = up;
        FeedLine(lastProblem_);
    }
    const size_t count = intake_.lines.size();
    // With 2500 lines waiting, 2000 are parsed and the other 500 are added to dropped_, together
    // with those the feed itself gave up.
    const size_t used = std::min(count, kLinesPerTick);
    AircraftReport report;
    for (size_t i = 0; i < used; ++i) {
        const LineVerdict verdict = ParseSbsLine(intake_.lines[i], now, report);
        if (verdict == LineVerdict::Used) table_.Apply(report);
        if (verdict == LineVerdict::Malformed) ++malformed_;
    }
    applied_ += used;
    dropped_ += (count - used) + intake_.droppedLines;
    malformed_ += intake_.overlongLines;
    if (intake_.hasDocument) {
        const AircraftJsonRead read = ParseAircraftJson(intake_.document, intake_.documentTime);
        if (!read.error.empty()) ++malformed_;
        malformed_ += read.malformed;
        for (const AircraftReport& r : read.reports) table_.Apply(r);
    }
    picture_.malformed = malformed_;
}

// The first state that fits wins: up, gone with a known reason, gone after having been up, never
// up yet. A path that cannot be used is added to whichever was chosen.
void AircraftWatch::FeedLine(const std::string& why) {
    std::string line = FeedName(choice_) + ": ";
    if (picture_.feedUp)
        line += std::to_string(picture_.aircraftKnown) + " aircraft";
    else if (!why.empty())
        line += "gone (" + why + ")";
    else if (everUp_)
        line += "gone; trying again";
    else
        line += "waiting for the decoder";
    if (!pathOk_) line += "; no path: " + CheckAircraftPath(pathSetting_);
    picture_.feedState = line;
}

void AircraftWatch::Foretell(double now, double frequencyHz, const InkLookup& ink) {
    // Stale aircraft go first, so that neither the count nor the crossings below include them.
    table_.Forget(now);
    picture_.aircraftKnown = table_.Size();
    picture_.next.clear();
    picture_.inPath.reset();
    if (pathOk_) {
        // Set anew each time because the operating frequency may have changed since the last pass,
        // and the Doppler figures depend on it.
        path_.frequencyHz = frequencyHz;
        const std::vector<CrossingRow> rows = NextCrossings(table_, path_, now);
        // The recorder is given the fresh rows before it is asked which crossings have closed;
        // `ink` supplies what the raster printed in them.
        recorder_.Update(rows, path_, now);
        for (const CrossingRecord& record : recorder_.TakeClosed(now, ink)) WriteRecord(record);
        // Later in the alphabet than any grade, so the first aircraft that qualifies wins on grade
        // alone and fills inPath before the equal-grade test reads it.
        int bestGrade = 'Z';
        for (const CrossingRow& row : rows) {
            const Crossing& c = row.crossing;
            AircraftPictureRow shown;
            shown.icao = row.aircraft.icao;
            shown.flight = row.aircraft.flight.data();
            shown.crossingTime = row.crossingTime;
            shown.toCrossingS = c.toCrossingS;
            shown.pathDistanceKm = c.pathDistanceM / 1000.0;
            shown.heightMarginM = c.marginM;
            shown.crossingAngleDeg = c.angleDeg;
            shown.dopplerHz = c.dopplerHz;
            shown.dopplerRateHzS = c.dopplerRateHzS;
            shown.insideS = c.insideS;
            shown.grade = c.grade;
            // Any pass within the last 60 s qualifies, so a crossing first foretold 25 s ahead is
            // still announced, at 25 s.
            if ((c.grade == 'A' || c.grade == 'B') && c.toCrossingS > 0.0 &&
                c.toCrossingS <= kNoticeAheadS)
                Announce(c, row.aircraft, row.crossingTime);
            if (c.toCrossingS <= 0.0) {
                // A new entry starts at 0.0, decades away from any current Unix time, so an
                // aircraft's first crossing always counts as new. Later passes see the same
                // crossing within 600 s and add nothing.
                auto& marked = marked_[row.aircraft.icao];
                if (std::abs(marked - row.crossingTime) >= kSameCrossingS) {
                    marked = row.crossingTime;
                    picture_.passed.push_back({row.crossingTime, FlightOf(row.aircraft)});
                    // A grade D crossing shows in the time strip but is not kept for
                    // FlightsBetween. The window is centred on the crossing: 40 s inside around
                    // time 1000 gives 980 to 1020.
                    if (c.grade != 'D')
                        served_.push_back({row.crossingTime - c.insideS / 2.0,
                                           row.crossingTime + c.insideS / 2.0, row.crossingTime,
                                           FlightOf(row.aircraft)});
                }
            }
            // The aircraft in the band now that both stations see best, nearest first.
            if (c.pathDistanceM <= kPathHalfWidthM && c.grade != 'D' &&
                (c.grade < bestGrade ||
                 (c.grade == bestGrade &&
                  c.pathDistanceM < picture_.inPath->pathDistanceKm * 1e3))) {
                bestGrade = c.grade;
                picture_.inPath = shown;
            }
            // Moved from only after inPath has taken its copy. The loop runs on past 50 rows
            // because later ones must still be announced, marked and weighed for inPath.
            if (picture_.next.size() < kNextRows) picture_.next.push_back(std::move(shown));
        }
    }
    // An hour of passed crossings; what is older is forgotten.
    const double oldest = now - kPassedKeptS;
    std::erase_if(picture_.passed, [&](const PassedCrossing& p) { return p.time < oldest; });
    while (!served_.empty() && served_.front().to < oldest) served_.pop_front();
    std::erase_if(announced_, [&](const auto& e) { return e.second < oldest; });
    // Forgetting old entries also keeps both maps from growing with every aircraft seen during a
    // long run.
    std::erase_if(marked_, [&](const auto& e) { return e.second < oldest; });
    picture_.feedUp = feed_->Up();
    FeedLine(lastProblem_);
}

// The time first announced is kept and not moved by later estimates: after 5000, an estimate of
// 5008 stays silent, while 5700 is a new crossing.
void AircraftWatch::Announce(const Crossing& c, const TrackedAircraft& a, double crossingTime) {
    auto& said = announced_[a.icao];
    if (std::abs(said - crossingTime) < kSameCrossingS) return;
    said = crossingTime;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Aircraft %s crosses the path in %.0f s (grade %c, Doppler %+.0f Hz)",
                  FlightOf(a).c_str(), std::round(c.toCrossingS), c.grade, c.dopplerHz);
    picture_.notice = text;
    ++picture_.noticeCount;
}

void AircraftWatch::WriteRecord(const CrossingRecord& record) {
    // The name follows the crossing's time, not the time of writing, so one that closes after
    // midnight still goes into the file of the day it crossed.
    const std::string path = folder_ + CrossingLogName(record.crossingTime);
    lastLogPath_ = path;
    std::error_code made;
    // The error is not looked at, since a missing folder makes the open below fail, and that is
    // reported.
    std::filesystem::create_directories(folder_ + kRasterLogFolder, made);
    std::string why;
    std::error_code probe;
    // Must be asked before fopen, which creates the file in append mode; afterwards no file would
    // ever seem new and get its header.
    const bool fresh = !std::filesystem::exists(path, probe);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) {
        why = std::strerror(errno);
    } else {
        const std::string text = (fresh ? CrossingCsvHeader() : "") + CrossingCsvLine(record);
        // A full disk may take the bytes and refuse them only at the flush.
        const bool written =
            std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
        // Saved before fclose, which may overwrite errno, so that the reason given is that of the
        // failed write.
        const int err = errno;
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) why = std::strerror(written ? errno : err);
    }
    // Only the warning is limited to once; each later crossing still tries to write, and succeeds
    // again when the disk allows.
    if (why.empty() || writeWarned_) return;
    writeWarned_ = true;
    messages_.Warning("The crossings could not be written: " + path + ": " + why +
                          "\nReceiving goes on; this is said only once.",
                      kProgramTitle);
}

// Windows that merely touch count as overlapping: one of 980 to 1020 is found when asked from 1020
// on. A flight that crossed twice keeps its first place.
std::vector<std::string> AircraftWatch::FlightsBetween(double from, double to) const {
    std::vector<std::string> flights;
    for (const Served& s : served_)
        if (s.to >= from && s.from <= to &&
            std::find(flights.begin(), flights.end(), s.flight) == flights.end())
            flights.push_back(s.flight);
    return flights;
}

}  // namespace sky
