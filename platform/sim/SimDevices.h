// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound devices and PTT devices that run in virtual time and record what they did.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/PttDevice.h"
#include "platform/SoundDevice.h"
#include "platform/sim/VirtualClock.h"

namespace sky {

// What happened, in order, across the sim devices of one form.
class SimEventLog {
public:
    void Add(const std::string& event) { events.push_back(event); }
    // Index of the first event equal to `event` at or after `from`; -1 when none.
    int Find(const std::string& event, int from = 0) const;
    std::vector<std::string> events;
};

// Audio on the air in virtual time: sample i is what was played at tick 40*i.
class SimAir {
public:
    void Put(int64_t sample, const int16_t* data, int n);
    void Truncate(int64_t sample);
    int16_t At(int64_t sample) const;

private:
    std::vector<int16_t> samples_;
};

// Where a sim input gets its samples.
class SignalSource {
public:
    virtual ~SignalSource() = default;
    // Fills out[0..n) with the samples at absolute sample times first..first+n.
    virtual void Fill(int64_t first, int16_t* out, int n) = 0;
};

// Reads what another station's sim output put on the air.
class AirSource : public SignalSource {
public:
    explicit AirSource(const SimAir& air) : air_(air) {}
    void Fill(int64_t first, int16_t* out, int n) override;

private:
    const SimAir& air_;
};

// Plays a fixed recording from its start, then silence.
class RecordingSource : public SignalSource {
public:
    explicit RecordingSource(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
    void Fill(int64_t first, int16_t* out, int n) override;
    bool Finished() const { return pos_ >= samples_.size(); }
    size_t Position() const { return pos_; }

private:
    std::vector<int16_t> samples_;
    size_t pos_ = 0;
};

// A function of absolute sample time.
class GeneratorSource : public SignalSource {
public:
    explicit GeneratorSource(std::function<int16_t(int64_t)> f) : f_(std::move(f)) {}
    void Fill(int64_t first, int16_t* out, int n) override {
        for (int i = 0; i < n; ++i) out[i] = f_(first + i);
    }

private:
    std::function<int16_t(int64_t)> f_;
};

class SimSoundOutput : public SoundOutput, public ClockClient {
public:
    SimSoundOutput(VirtualClock& clock, SimEventLog* log = nullptr);
    ~SimSoundOutput() override;
    bool Open(int rate, Client* client) override;
    // Any name but those in `missing` opens as itself.
    void SetDeviceName(const std::string& name) override { deviceName_ = name; }
    const std::string& FallbackNotice() const override { return fallbackNotice_; }
    const std::string& DeviceName() const { return deviceName_; }
    bool IsOpen() const override { return open_; }
    void Write(int index, const int16_t* data, int samples) override;
    void Reset() override;
    void Close() override;
    // A write that finds the device run dry after it had played: a gap went out.
    uint64_t Underruns() const override { return underruns_; }
    Ticks NextDue() const override;
    void Fire(Ticks now) override;

    bool available = true;          // false: Open fails, as with no sound card
    std::set<std::string> missing;  // device names that are not there
    bool record = true;             // keep every played block in Played()
    SimAir* air = nullptr;          // optional: put played audio on the air
    // Each block is copied in as it is written and handed back inside Write, before Write
    // returns: what a device with a ring of its own does from its driver thread while it
    // has room. It plays the same; only the hand-back comes early (and once).
    bool handBackOnWrite = false;
    const std::vector<int16_t>& Played() const { return played_; }
    int64_t BlocksPlayed() const { return blocksPlayed_; }
    int64_t Writes() const { return writes_; }
    int64_t Opens() const { return opens_; }
    int64_t WholeBlockViolations() const { return partial_; }
    // Blocks the device holds now (queued or playing), by index.
    std::vector<int> Held() const;
    // The device dies as when its sound server goes: nothing more plays, Dead() says so
    // until the close, and it cannot be opened again until available is set once more.
    void Die();
    bool Dead() const override { return open_ && dead_; }
    // Writes into the device while it was dead, which would hang a real one.
    int64_t DeadCalls() const { return deadCalls_; }

private:
    struct Block {
        int index;
        const int16_t* data;
        int samples;
        std::vector<int16_t> copy;  // handBackOnWrite: the samples, already handed back
    };
    void StartHead(Ticks now);
    VirtualClock& clock_;
    std::string deviceName_;
    std::string fallbackNotice_;
    SimEventLog* log_;
    Client* client_ = nullptr;
    bool open_ = false;
    std::deque<Block> queue_;
    bool playing_ = false;
    Ticks playStart_ = 0;
    std::vector<int16_t> current_;
    std::vector<int16_t> played_;
    int64_t blocksPlayed_ = 0, writes_ = 0, opens_ = 0, partial_ = 0;
    bool dry_ = false;  // ran out of blocks since the last write
    uint64_t underruns_ = 0;
    bool dead_ = false;
    int64_t deadCalls_ = 0;
};

class SimSoundInput : public SoundInput, public ClockClient {
public:
    SimSoundInput(VirtualClock& clock, SimEventLog* log = nullptr);
    ~SimSoundInput() override;
    bool Open(int rate, Client* client) override;
    // Any name but those in `missing` opens as itself.
    void SetDeviceName(const std::string& name) override { deviceName_ = name; }
    const std::string& FallbackNotice() const override { return fallbackNotice_; }
    const std::string& DeviceName() const { return deviceName_; }
    bool IsOpen() const override { return open_; }
    void AddBuffer(int index, int16_t* data, int samples) override;
    void Start() override;
    void Stop() override;
    void Reset() override;
    void Close() override;
    // The samples that came while the running device held no buffer.
    uint64_t LostSamples() const override;
    Ticks NextDue() const override;
    void Fire(Ticks now) override;

    bool available = true;
    std::set<std::string> missing;   // device names that are not there
    SignalSource* source = nullptr;  // nullptr: silence
    // Buffers the device holds now, in fill order.
    std::vector<int> Held() const;
    int64_t Completions() const { return completions_; }
    // As for the output: no buffer fills any more until a close and a new open.
    void Die();
    bool Dead() const override { return open_ && dead_; }
    // Starts of the device while it was dead, which would hang a real one.
    int64_t DeadCalls() const { return deadCalls_; }

private:
    struct Buffer {
        int index;
        int16_t* data;
        int samples;
    };
    void Complete(Ticks now, bool whole);
    VirtualClock& clock_;
    std::string deviceName_;
    std::string fallbackNotice_;
    SimEventLog* log_;
    Client* client_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    bool filling_ = false;
    Ticks fillStart_ = 0;
    std::deque<Buffer> queue_;
    int64_t completions_ = 0;
    // Since when the running device has held no buffer; kNever when it holds one.
    Ticks starvedSince_ = kNever;
    uint64_t lost_ = 0;
    bool dead_ = false;
    int64_t deadCalls_ = 0;
    void EndStarving(Ticks now);
};

// A PTT device in memory. Events: "ptt open NAME", "ptt on", "ptt off", "ptt close".
class SimPttDevice : public PttDevice {
public:
    bool Open(const PttMethod& method) override;
    bool IsOpen() const override { return open_; }
    bool SetPtt(bool on) override;
    // A rig says what its key is; a serial port cannot tell.
    std::optional<bool> ReadBack() override;
    void Poll() override { ++polls_; }
    void Close() override;
    const std::string& Error() const override { return error_; }

    // Keying or releasing fails, as with a rig gone quiet; the key stays as it was.
    bool keyFails = false;
    bool releaseFails = false;
    // The release is done but its answer lost, as with a reply that comes too late.
    bool releaseAnswerLost = false;
    // The rig does not say whether it is keyed.
    bool readBackFails = false;
    int Polls() const { return polls_; }
    bool Keyed() const { return keyed_; }
    // What the open names: the port for a serial method, else the written method.
    std::string OpenName() const { return name_; }
    PttLines Lines() const { return lines_; }
    int Opens() const { return opens_; }

protected:
    explicit SimPttDevice(SimEventLog* log) : log_(log) {}
    // Empty when this device opens the method, else why not.
    virtual std::string Refusal(const PttMethod& method) const = 0;
    virtual bool CanReadBack() const = 0;

private:
    SimEventLog* log_;
    bool open_ = false;
    bool keyed_ = false;
    PttLines lines_ = PttLines::DtrRts;
    std::string name_;
    std::string error_;
    int opens_ = 0;
    int polls_ = 0;
};

// Serial ports: the serial methods whose port is in `existing` and not in `inUse`.
class SimSerialPort : public SimPttDevice {
public:
    explicit SimSerialPort(SimEventLog* log = nullptr) : SimPttDevice(log) {}
    std::set<std::string> existing{"COM1", "COM2", "COM3", "COM4"};  // names that open
    std::set<std::string> inUse;                                     // names another program holds

protected:
    std::string Refusal(const PttMethod& method) const override;
    bool CanReadBack() const override { return false; }
};

// Rigs through Hamlib: every rigctld and hamlib method while `reachable`.
class SimRig : public SimPttDevice {
public:
    explicit SimRig(SimEventLog* log = nullptr) : SimPttDevice(log) {}
    bool reachable = true;  // false: opening fails, as with no daemon running

protected:
    std::string Refusal(const PttMethod& method) const override;
    bool CanReadBack() const override { return true; }
};

}  // namespace sky
