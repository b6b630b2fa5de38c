// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record keeper: what the station keeps of what it received. The raster log under
// log/, audio recordings with the raster beside them, the times of the raster's lines and
// the waterfall's rows, when a signal was heard, and the contact log.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioRecorder.h"
#include "platform/RasterWriter.h"
#include "platform/WallClock.h"
#include "station/ContactLog.h"
#include "station/HeardSpan.h"
#include "station/InkHistory.h"
#include "station/NoticeBoard.h"
#include "station/RasterLog.h"
#include "station/RasterStamp.h"
#include "station/Receiver.h"
#include "station/RigDial.h"
#include "station/TimeMarks.h"
#include "station/TranscriptKeeper.h"

namespace sky {

// The receiver's settings as a raster's stamp, with no times yet.
RasterStamp StampOf(const Receiver& receiver, const std::string& callsign);

struct RecordDevices {
    RasterWriter* Raster = nullptr;     // saves the raster log; nullptr: no log
    AudioRecorder* Recorder = nullptr;  // audio recordings; nullptr: none
    std::string Directory;              // where log/ and SKYPRINT.ADI go; "" = working directory
};

class RecordKeeper {
public:
    // `callsign` is the station's, read whenever a record is made, as is the rig's dial.
    RecordKeeper(const RecordDevices& devices, const Receiver& receiver, NoticeBoard& notices,
                 const WallClock& clock, const std::string& callsign, const RigDial& dial);
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

    // The raster starts its first line now.
    void Start() { marks_.StartLine(clock_.Now()); }
    // What an analysis tick received, kept: the rows' times, the blocks recorded, a line
    // complete (saved when logging), and a signal heard.
    void Keep(const ReceivedBlocks& got);
    // Says what went wrong with the raster log or the recording since the last look.
    void CheckFailures();

    // The raster as it stands, saved under log/ now, whether the log is on or not. The
    // path it gets, or "" when there is no log.
    std::string SaveRaster() { return SaveRasterPicture(clock_.Now()); }
    // What is received, from the next block on, into log/<UTC>.wav, with the raster as it
    // stands saved beside it under the same name. The path, or "" when it could not start
    // (said on the notice line). A write that fails ends it, keeping what was written.
    std::string StartRecording();
    void StopRecording();
    bool Recording() const { return d_.Recorder != nullptr && d_.Recorder->Recording(); }
    // Why the last recording was cut short; "" while it runs or when it ended whole.
    const std::string& RecordingCutShort() const { return recordingCut_; }
    // Each completed raster line saved under log/.
    void SetRasterLog(bool on) { rasterLogOn_ = on; }
    bool RasterLogOn() const { return rasterLogOn_; }
    // The raster saved now, when logging (before the devices close at the end).
    void SaveOnClose();
    // The end: a recording is closed whole (a failure in closing it said, without a wait)
    // and what is queued is written.
    void Finish();

    // The transcript whose lines the saved rasters carry; nullptr: none.
    void SetTranscript(const TranscriptKeeper* transcript) { transcript_ = transcript; }
    // The flights that crossed the path between two times (Unix seconds), which the saved
    // rasters carry; unset: none.
    using FlightsLookup = std::function<std::vector<std::string>(double from, double to)>;
    void SetFlights(FlightsLookup flights) { flights_ = std::move(flights); }
    // What the raster printed between two times (Unix seconds), and its peak level.
    InkSpan InkBetween(double from, double to) const { return ink_.Between(from, to); }

    const TimeMarks& Marks() const { return marks_; }
    const HeardSpan& Heard() const { return heard_; }
    // Appends the contact, with the station's callsign, to SKYPRINT.ADI; the frequency is
    // kept for the next, and the span heard starts afresh. "" on success, else why not
    // (nothing was written then). `record` (if given) gets the record as written.
    std::string LogContact(Contact contact, std::string* record = nullptr);
    double LogFrequencyMHz() const { return logFrequencyMHz_; }
    void SetLogFrequencyMHz(double mhz) { logFrequencyMHz_ = mhz; }
    std::string ContactLogPath() const;

private:
    // Says what went wrong with the recording; an ended recording is cut short.
    void CheckRecording();
    // A raster line is complete: its time is marked, and the raster saved when logging.
    void LineComplete(UtcTime now);
    // When the oldest line the raster still shows began; none before the first.
    std::optional<UtcTime> OldestLineStart() const;
    // The transcript's lines of what the raster shows, as the day file has them.
    std::string TranscriptShown() const;
    // The flights that crossed the path while the raster's lines were printed, by spaces.
    std::string FlightsShown(UtcTime now) const;
    // The raster as it stands, stamped with its lines' times and the settings.
    std::string SaveRasterPicture(UtcTime now);
    // The receiver's settings and the rig's dial, with no times yet.
    RasterStamp Stamp() const;

    RecordDevices d_;
    const Receiver& receiver_;
    NoticeBoard& notices_;
    const WallClock& clock_;
    const std::string& callsign_;
    const RigDial& dial_;
    TimeMarks marks_;
    RasterLog rasterLog_;
    bool rasterLogOn_ = true;
    bool recordingWarned_ = false;
    std::string recordingCut_;
    HeardSpan heard_;
    InkHistory ink_;
    float peakSinceInk_ = 0.0f;  // the window's peak since ink was last noted
    FlightsLookup flights_;
    double logFrequencyMHz_ = 0.0;
    const TranscriptKeeper* transcript_ = nullptr;
};

}  // namespace sky
