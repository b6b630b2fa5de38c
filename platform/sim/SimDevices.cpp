// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimDevices.h"

#include <algorithm>
#include <cstring>

#include "base/Constants.h"

namespace sky {

namespace {
// Worded as the real devices word it, so that tests read the same sentence.
std::string FallbackText(const char* direction, const std::string& name,
                         const std::set<std::string>& missing) {
    // An empty name asks for the default device, so there is nothing to report. The open succeeds
    // either way; this text is only kept for FallbackNotice.
    if (name.empty() || missing.count(name) == 0) return "";
    return std::string("the ") + direction + " device \"" + name +
           "\" is not there; using the default " + direction + " instead";
}
}  // namespace

// A negative start counts as 0, and a start past the end finds nothing. To check an order of
// events, search for the second from one past the index of the first.
int SimEventLog::Find(const std::string& event, int from) const {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < events.size(); ++i)
        if (events[i] == event) return static_cast<int>(i);
    return -1;
}

// A gap before the block is filled with silence: with 100 samples held, putting 50 at sample 150
// grows the air to 200 and leaves 100 to 149 at zero. Samples already there are overwritten.
void SimAir::Put(int64_t sample, const int16_t* data, int n) {
    if (sample < 0) return;
    const size_t end = static_cast<size_t>(sample) + static_cast<size_t>(n);
    if (samples_.size() < end) samples_.resize(end, 0);
    std::copy(data, data + n, samples_.begin() + sample);
}

void SimAir::Truncate(int64_t sample) {
    if (sample >= 0 && static_cast<size_t>(sample) < samples_.size())
        samples_.resize(static_cast<size_t>(sample));
}

// Times before the start or past the end read as silence, so a reader need not know how much has
// been played.
int16_t SimAir::At(int64_t sample) const {
    if (sample < 0 || static_cast<size_t>(sample) >= samples_.size()) return 0;
    return samples_[static_cast<size_t>(sample)];
}

void AirSource::Fill(int64_t first, int16_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = air_.At(first + i);
}

// The sample time is ignored: each fill goes on where the last one ended, so time an input spends
// without a buffer skips none of the recording.
void RecordingSource::Fill(int64_t, int16_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = pos_ < samples_.size() ? samples_[pos_++] : 0;
}

// ---- output ----

SimSoundOutput::SimSoundOutput(VirtualClock& clock, SimEventLog* log) : clock_(clock), log_(log) {
    // The clock must outlive the device, as the destructor calls it to sign off.
    clock_.Add(this);
}
SimSoundOutput::~SimSoundOutput() {
    clock_.Remove(this);
}

bool SimSoundOutput::Open(int, Client* client) {
    if (!available || open_) return false;
    fallbackNotice_ = FallbackText("output", deviceName_, missing);
    open_ = true;
    client_ = client;
    // Underruns count from this open; the blocks played, the writes and the opens run on over the
    // life of the object.
    underruns_ = 0;
    ++opens_;
    if (log_) log_->Add("output open");
    return true;
}

// The queue is left alone: Held still lists the blocks, and Reset or Close hands them back. A
// closed device only becomes unavailable.
void SimSoundOutput::Die() {
    available = false;
    if (!open_) return;
    dead_ = true;
    playing_ = false;
    if (log_) log_->Add("output dies");
}

void SimSoundOutput::Write(int index, const int16_t* data, int samples) {
    if (!open_) return;
    if (dead_) {
        ++deadCalls_;
        return;
    }
    ++writes_;
    if (samples != kBlockSamples) ++partial_;
    // Only the pointer is kept, and the samples are read when the block reaches the head; until
    // then the caller must leave them in place and unchanged.
    queue_.push_back({index, data, samples, {}});
    if (handBackOnWrite) queue_.back().copy.assign(data, data + samples);
    // The first write after an open or a Reset is no underrun, because dry_ is set only when the
    // queue empties during play.
    if (dry_) ++underruns_;
    dry_ = false;
    if (!playing_) StartHead(clock_.Now());
    // Comes last, with the queue and play state settled, since the client may write again from
    // inside this call.
    if (handBackOnWrite && client_) client_->OutputBlockDone(index);
}

void SimSoundOutput::StartHead(Ticks now) {
    if (queue_.empty()) {
        dry_ = playing_;
        playing_ = false;
        return;
    }
    playing_ = true;
    playStart_ = now;
    const Block& b = queue_.front();
    const int16_t* data = b.copy.empty() ? b.data : b.copy.data();
    current_.assign(data, data + b.samples);  // the device owns the block from here
    // The whole block goes on the air as it starts, so an input whose buffer ends in the middle of
    // it already finds its samples. Reset cuts off the part not yet played.
    if (air) air->Put(now / kTicksPerSample, current_.data(), b.samples);
}

Ticks SimSoundOutput::NextDue() const {
    if (!open_ || !playing_ || dead_) return kNever;
    // A block of 512 samples at 40 ticks each, started at tick 1000, is due at 1000 + 20480 =
    // 21480.
    return playStart_ + static_cast<Ticks>(queue_.front().samples) * kTicksPerSample;
}

// The next block starts before the client hears of the finished one, so queued blocks follow
// without a gap. A client that had only one block queued therefore counts an underrun even if it
// writes the next from the callback. Played() grows here alone, so a block cut short by Reset is
// not in it.
void SimSoundOutput::Fire(Ticks now) {
    const int index = queue_.front().index;
    const bool handedBack = !queue_.front().copy.empty();
    queue_.pop_front();
    if (record) played_.insert(played_.end(), current_.begin(), current_.end());
    ++blocksPlayed_;
    StartHead(now);
    if (client_ && !handedBack) client_->OutputBlockDone(index);
}

void SimSoundOutput::Reset() {
    if (!open_) return;
    // Must come before playing_ is cleared: an idle device has nothing ahead of now to cut.
    if (playing_ && air) air->Truncate(clock_.Now() / kTicksPerSample);
    playing_ = false;
    dry_ = false;
    std::deque<Block> returned;
    // The queue is emptied before the callbacks, so a client that writes from one of them adds to
    // a fresh queue and does not disturb the loop.
    returned.swap(queue_);
    for (const Block& b : returned)
        if (client_ && b.copy.empty()) client_->OutputBlockDone(b.index);
}

void SimSoundOutput::Close() {
    if (!open_) return;
    // Runs while client_ is still set, so that the blocks held go back to their owner. After Die
    // the device stays unavailable even when closed.
    Reset();
    open_ = false;
    dead_ = false;
    client_ = nullptr;
    if (log_) log_->Add("output close");
}

std::vector<int> SimSoundOutput::Held() const {
    std::vector<int> held;
    for (const Block& b : queue_) held.push_back(b.index);
    return held;
}

// ---- input ----

SimSoundInput::SimSoundInput(VirtualClock& clock, SimEventLog* log) : clock_(clock), log_(log) {
    clock_.Add(this);
}
SimSoundInput::~SimSoundInput() {
    clock_.Remove(this);
}

bool SimSoundInput::Open(int, Client* client) {
    if (!available || open_) return false;
    fallbackNotice_ = FallbackText("input", deviceName_, missing);
    open_ = true;
    client_ = client;
    lost_ = 0;
    starvedSince_ = kNever;
    if (log_) log_->Add("input open");
    return true;
}

void SimSoundInput::AddBuffer(int index, int16_t* data, int samples) {
    if (!open_) return;
    for (const Buffer& b : queue_)
        if (b.index == index) return;  // still held: stays queued once
    queue_.push_back({index, data, samples});
    // A running device that had run out of buffers starts on this one at once, and the time
    // without one is added to the lost samples.
    if (running_ && !filling_ && !dead_) {
        EndStarving(clock_.Now());
        filling_ = true;
        fillStart_ = clock_.Now();
    }
}

void SimSoundInput::Die() {
    available = false;
    if (!open_) return;
    dead_ = true;
    // Stops the count of lost samples here: time spent dead adds nothing to it.
    EndStarving(clock_.Now());
    filling_ = false;
    if (log_) log_->Add("input dies");
}

void SimSoundInput::Start() {
    if (!open_ || running_) return;
    if (dead_) {
        ++deadCalls_;
        return;
    }
    running_ = true;
    // Buffers added before the start have waited unfilled; with none queued, samples are lost from
    // this moment.
    if (!queue_.empty()) {
        filling_ = true;
        fillStart_ = clock_.Now();
    } else {
        starvedSince_ = clock_.Now();
    }
}

void SimSoundInput::EndStarving(Ticks now) {
    if (starvedSince_ == kNever) return;
    // Counts whole samples: 100 ticks without a buffer at 40 ticks a sample lose 2.
    lost_ += static_cast<uint64_t>((now - starvedSince_) / kTicksPerSample);
    starvedSince_ = kNever;
}

uint64_t SimSoundInput::LostSamples() const {
    const Ticks now = clock_.Now();
    // Adds the spell still going on without ending it, so the figure grows between two reads.
    return lost_ + (starvedSince_ == kNever
                        ? 0
                        : static_cast<uint64_t>((now - starvedSince_) / kTicksPerSample));
}

Ticks SimSoundInput::NextDue() const {
    if (!open_ || !filling_ || dead_) return kNever;
    return fillStart_ + static_cast<Ticks>(queue_.front().samples) * kTicksPerSample;
}

// The source is read only now, when the buffer ends. The buffer leaves the queue and filling_ is
// cleared before the callback, so a client that hands it straight back is not taken for one still
// holding it.
void SimSoundInput::Complete(Ticks now, bool whole) {
    const Buffer b = queue_.front();
    queue_.pop_front();
    const int64_t first = fillStart_ / kTicksPerSample;
    int n = b.samples;
    // A stop gives what had come by then: a buffer of 512 begun at tick 0 and stopped at tick 4000
    // gets 100 samples, and the rest of it is left as it was.
    if (!whole) n = static_cast<int>(std::min<int64_t>(b.samples, now / kTicksPerSample - first));
    if (n > 0) {
        if (source)
            source->Fill(first, b.data, n);
        else
            std::memset(b.data, 0, sizeof(int16_t) * static_cast<size_t>(n));
    }
    ++completions_;
    filling_ = false;
    if (client_) client_->InputBufferDone(b.index);
}

void SimSoundInput::Fire(Ticks now) {
    Complete(now, true);
    // Tested after the callback, in which the client may have stopped the device or added a
    // buffer. The next fill starts at the same tick, so no sample falls between two buffers.
    if (running_ && !queue_.empty()) {
        filling_ = true;
        fillStart_ = now;
    } else if (running_ && !filling_) {
        starvedSince_ = now;
    }
}

void SimSoundInput::Stop() {
    if (!open_) return;
    if (running_) EndStarving(clock_.Now());
    // Cleared before Complete, so a buffer added from the callback is queued but does not begin to
    // fill. Buffers not yet begun stay queued for the next Start.
    running_ = false;
    if (filling_) Complete(clock_.Now(), false);
}

void SimSoundInput::Reset() {
    if (!open_) return;
    // The partly filled buffer goes back first, then the untouched ones in queue order; these
    // count as completions too, though nothing was written to them.
    Stop();
    while (!queue_.empty()) {
        const Buffer b = queue_.front();
        queue_.pop_front();
        ++completions_;
        if (client_) client_->InputBufferDone(b.index);
    }
}

void SimSoundInput::Close() {
    if (!open_) return;
    Reset();
    open_ = false;
    dead_ = false;
    client_ = nullptr;
    if (log_) log_->Add("input close");
}

std::vector<int> SimSoundInput::Held() const {
    std::vector<int> held;
    for (const Buffer& b : queue_) held.push_back(b.index);
    return held;
}

// ---- PTT ----

bool SimPttDevice::Open(const PttMethod& method) {
    // Success leaves the error empty, since Refusal returns an empty text when it accepts the
    // method.
    error_ = open_ ? "open already" : Refusal(method);
    if (!error_.empty()) return false;
    open_ = true;
    name_ = method.kind == PttKind::Serial ? method.device : FormatPttMethod(method);
    lines_ = method.lines;
    ++opens_;
    if (log_) log_->Add("ptt open " + name_);
    return true;
}

bool SimPttDevice::SetPtt(bool on) {
    if (!open_ || (on ? keyFails : releaseFails)) {
        error_ = open_ ? "the sim device does not answer" : "not open";
        return false;
    }
    keyed_ = on;
    if (log_) log_->Add(on ? "ptt on" : "ptt off");
    // The key is already up and logged, so false here does not mean still keyed; ReadBack, where
    // the device has it, tells the two apart.
    if (!on && releaseAnswerLost) {
        error_ = "the answer came too late";
        return false;
    }
    return true;
}

// No value means the state is unknown, which a caller must not take for released.
std::optional<bool> SimPttDevice::ReadBack() {
    if (!open_ || !CanReadBack() || readBackFails) return std::nullopt;
    if (log_) log_->Add("ptt read");
    return keyed_;
}

void SimPttDevice::Close() {
    if (!open_) return;
    // Closing drops the key even when releaseFails is set, and logs it before the close as a
    // release of its own.
    if (keyed_ && log_) log_->Add("ptt off");
    open_ = false;
    keyed_ = false;
    if (log_) log_->Add("ptt close");
}

// The first reason found wins: a port in inUse but not in existing is reported as missing.
std::string SimSerialPort::Refusal(const PttMethod& method) const {
    if (method.kind != PttKind::Serial) return DescribePttMethod(method) + " is no serial port";
    if (existing.count(method.device) == 0) return "no such port " + method.device;
    if (inUse.count(method.device) != 0) return method.device + " is in use";
    return "";
}

std::string SimRig::Refusal(const PttMethod& method) const {
    if (method.kind != PttKind::Rigctld && method.kind != PttKind::HamlibRig)
        return DescribePttMethod(method) + " is not keyed through Hamlib";
    // One flag serves both kinds, so clearing it makes rigctld and direct Hamlib rigs fail alike.
    if (!reachable) return "cannot reach " + DescribePttMethod(method);
    return "";
}

}  // namespace sky
