// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/RecordKeeper.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "config/SettingsTable.h"
#include "station/RecordingLead.h"

namespace sky {

// Turns what the receiver reports into lasting records: pictures of the raster, audio recordings
// and contact log entries. Keep is fed the result of an analysis tick and passes it on to the time
// marks, the running recording, the picture log and the history of heard signals. Saved pictures
// take their settings from the receiver at that moment, and their transcript and flights from the
// time of the oldest line still marked. Failures of the recorder surface later, when CheckFailures
// or StopRecording collects them, and go to the notice board. At the end SaveOnClose belongs
// before Finish, which flushes the queued pictures.
RasterStamp StampOf(const Receiver& receiver, const std::string& callsign) {
    RasterStamp s;
    s.callsign = callsign;
    s.speed = receiver.Settings().SpeedIndex;
    s.txFrequency = receiver.Frequency();
    s.windowItem = receiver.WindowWidthItem();
    s.sensitivity = receiver.Sensitivity();
    s.threshold = receiver.Threshold();
    s.enhanced = receiver.Settings().Enhanced;
    return s;
}

// The callsign and the dial are held by reference: both must outlive the keeper, and a change to
// either shows in the next record.
RecordKeeper::RecordKeeper(const RecordDevices& devices, const Receiver& receiver,
                           NoticeBoard& notices, const WallClock& clock,
                           const std::string& callsign, const RigDial& dial)
    : d_(devices),
      receiver_(receiver),
      notices_(notices),
      clock_(clock),
      callsign_(callsign),
      dial_(dial),
      rasterLog_(devices.Raster, notices, devices.Directory) {}

RasterStamp RecordKeeper::Stamp() const {
    RasterStamp stamp = StampOf(receiver_, callsign_);
    stamp.dialHz = dial_.Hz();
    return stamp;
}

// Must follow its analysis tick closely, since the capture keeps just the last 8 blocks for
// CapturedBlock. Blocks analysed in one tick share a single time.
void RecordKeeper::Keep(const ReceivedBlocks& got) {
    if (!got.analysed) return;
    const UtcTime now = clock_.Now();
    // Blocks passed over were never analysed: no row of theirs, nothing of them recorded.
    for (uint32_t k = got.firstBlock; k != got.endBlock; ++k) {
        marks_.WaterfallRow(now);
        if (Recording())
            d_.Recorder->Write(receiver_.CapturedBlock(k), CapturePipeline::kBlockSamples);
    }
    if (got.lineComplete) LineComplete(now);
    // The peak builds up over ticks without ink and is cleared once noted, so a signal's level
    // includes what came in just before it was printed.
    peakSinceInk_ = std::max(peakSinceInk_, got.windowPeak);
    if (got.inked) {
        heard_.Note(now);
        // The level is in decibels: a peak of 0.1 gives -20. The floor of 1e-9 keeps a silent
        // window at -180 instead of taking the logarithm of zero.
        ink_.Note(UnixSeconds(now), 20.0 * std::log10(std::max(peakSinceInk_, 1e-9f)));
        peakSinceInk_ = 0.0f;
    }
}

void RecordKeeper::CheckFailures() {
    rasterLog_.CheckFailures();
    CheckRecording();
}

void RecordKeeper::CheckRecording() {
    if (d_.Recorder == nullptr) return;
    const std::string failure = d_.Recorder->TakeFailure();
    if (failure.empty()) return;
    if (!d_.Recorder->Recording()) {
        // Ended by the failure: every such end is said.
        recordingCut_ = failure;
        notices_.Post("Recording cut short: " + failure);
    } else if (!recordingWarned_) {
        // Samples lost to a slow disk: the recording goes on, said once a recording.
        recordingWarned_ = true;
        notices_.Post("The recording lost sound: " + failure);
    }
}

std::string RecordKeeper::StartRecording() {
    if (d_.Recorder == nullptr) return "";
    // Ends any earlier recording first, so its failure is reported before the two fields below are
    // cleared for the new one.
    StopRecording();
    const UtcTime now = clock_.Now();
    const std::string base = rasterLog_.NewBase(now);
    // The two blocks analysed last prime a decoder's analysis as they primed ours (the
    // longest analysis spans less than two blocks); the raster's place goes with them.
    const uint32_t next = receiver_.BlocksProcessed();
    RecordingLead lead;
    // With 57 blocks processed the lead is blocks 55 and 56, and Keep goes on with 57, leaving no
    // gap. Just after a speed setting there may be one block or none, and the lead shrinks to
    // match.
    lead.leadInBlocks = static_cast<int>(std::min<uint32_t>(2, next));
    lead.hellRow = receiver_.HellRow();
    lead.lineColumns = receiver_.LineColumns();
    recordingCut_.clear();
    recordingWarned_ = false;
    if (!d_.Recorder->Start(base + ".wav", IsoUtc(now), FormatRecordingLead(lead))) {
        notices_.Post("Cannot record: " + d_.Recorder->TakeFailure());
        return "";
    }
    for (uint32_t k = next - static_cast<uint32_t>(lead.leadInBlocks); k != next; ++k)
        d_.Recorder->Write(receiver_.CapturedBlock(k), CapturePipeline::kBlockSamples);
    // The picture is an extra: without a raster log the recording still runs and its path is
    // returned.
    if (rasterLog_.Available()) {
        RasterStamp stamp = Stamp();
        // Both times are the moment the recording began, cut to whole seconds, unlike a logged
        // picture, which spans its lines.
        stamp.start = stamp.end = std::chrono::floor<std::chrono::seconds>(now);
        stamp.transcript = TranscriptShown();
        stamp.flights = FlightsShown(now);
        rasterLog_.SaveAs(base + ".png", receiver_.RasterImage(), stamp);
    }
    return base + ".wav";
}

// The check follows the stop so that a failure raised while closing the file is said now and not
// at the next CheckFailures.
void RecordKeeper::StopRecording() {
    if (d_.Recorder == nullptr) return;
    d_.Recorder->Stop();
    CheckRecording();
}

// The line is marked before the picture is saved, because the save reads the marks to find its
// start time.
void RecordKeeper::LineComplete(UtcTime now) {
    marks_.CompleteLine(now);
    if (rasterLogOn_) SaveRasterPicture(now);
}

// Searches from the greatest age down, so the first mark found is the oldest. Early on, before
// that many lines have been printed, the greater ages have no mark and are skipped.
std::optional<UtcTime> RecordKeeper::OldestLineStart() const {
    for (int age = TimeMarks::kLines - 1; age >= 0; --age)
        if (const auto start = marks_.LineStart(age)) return start;
    return std::nullopt;
}

std::string RecordKeeper::TranscriptShown() const {
    const std::optional<UtcTime> oldest = OldestLineStart();
    if (transcript_ == nullptr || !oldest) return "";
    // The reader dates a line from its own columns, the marks from the tick that began it:
    // a second either way is the same line.
    return transcript_->Since(*oldest - std::chrono::seconds(1));
}

std::string RecordKeeper::FlightsShown(UtcTime now) const {
    const std::optional<UtcTime> oldest = OldestLineStart();
    // The lookup is tested first because calling an unset std::function throws.
    if (!flights_ || !oldest) return "";
    std::string shown;
    for (const std::string& flight : flights_(UnixSeconds(*oldest), UnixSeconds(now)))
        shown += (shown.empty() ? "" : " ") + flight;
    return shown;
}

// A single time serves as the stamp's end, the limit for flights and the time given to the log, so
// they agree. With no line marked yet the start is left unset.
std::string RecordKeeper::SaveRasterPicture(UtcTime now) {
    RasterStamp stamp = Stamp();
    // From the oldest line still in the picture to now.
    const std::optional<UtcTime> oldest = OldestLineStart();
    if (oldest) stamp.start = std::chrono::floor<std::chrono::seconds>(*oldest);
    stamp.end = std::chrono::floor<std::chrono::seconds>(now);
    stamp.transcript = TranscriptShown();
    stamp.flights = FlightsShown(now);
    return rasterLog_.Save(receiver_.RasterImage(), stamp, now);
}

void RecordKeeper::SaveOnClose() {
    if (rasterLogOn_) SaveRasterPicture(clock_.Now());
}

void RecordKeeper::Finish() {
    StopRecording();
    rasterLog_.Flush();
}

// "data" and "data/" give the same path. An empty directory gets no slash, which would otherwise
// point at the root instead of the working directory.
std::string RecordKeeper::ContactLogPath() const {
    std::string dir = d_.Directory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kContactLogFileName;
}

// The contact is a copy, so filling in the callsign does not touch the caller's. If the append
// fails, the heard span and the last frequency stay as they were, ready for another try.
std::string RecordKeeper::LogContact(Contact contact, std::string* record) {
    contact.myCall = callsign_;
    const std::string error = AppendContact(ContactLogPath(), contact, clock_.Now(), record);
    if (!error.empty()) return error;
    heard_.Clear();
    // Kept only when the settings file can hold it.
    if (settings::kLogFrequency.Holds(contact.frequencyMHz))
        logFrequencyMHz_ = contact.frequencyMHz;
    return "";
}

}  // namespace sky
