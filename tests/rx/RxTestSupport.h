// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the receive tests: a receiver, or a whole station, on sim devices fed by a
// signal of our own.
#include <cstdint>
#include <functional>

#include "base/SpeedProfile.h"
#include "harness/SimForm.h"
#include "harness/SimReceiver.h"

namespace sky::rxtest {

// A configuration folder that cannot exist: the station starts without callsign or port.
inline constexpr const char* kNoConfig = "/nonexistent/skyprint-rx-tests";

constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kCyan = 0x00FFFF00;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t Gray(int c) {
    return static_cast<uint32_t>(c) * 0x010101u;
}
// The colour both displays give a level (0 white .. 255 black).
constexpr uint32_t LevelColour(int level) {
    return Gray(255 - level);
}

// A SimForm whose input hears `signal` (a function of absolute input sample time).
// The source is declared first so that it outlives the form's closing of the input.
struct FedStation {
    explicit FedStation(bool inputAvailable = true)
        : form({.configDirectory = kNoConfig, .inputAvailable = inputAvailable}) {}
    std::function<int16_t(int64_t)> signal = [](int64_t) { return int16_t{0}; };
    GeneratorSource source{[this](int64_t t) { return signal(t); }};
    SimForm form;

    Station& station() { return form.station(); }
    const StationState& state() { return form.station().State(); }
    CapturePipeline& capture() { return form.station().Receiving().Capture(); }
    SpectrumAnalyser& analyser() { return form.station().Receiving().Analyser(); }
    const Spectrum& spectrum() { return form.station().SpectrumData(); }

    // Start-up at virtual time 0, then the operator's speed choice if it is not 0.
    void Start(int speed = 0) {
        form.input->source = &source;
        form.station().FormActivate();
        if (speed != 0) form.SetSpeed(speed);
    }
    // Runs the clock in 1 ms steps until done() holds; false if limitMs passes first.
    bool RunUntil(const std::function<bool()>& done, int limitMs = 120000) {
        for (int ms = 0; ms < limitMs; ++ms) {
            if (done()) return true;
            form.clock.AdvanceMs(1);
        }
        return done();
    }
    bool AnalyseBlocks(uint32_t total) {
        return RunUntil([&] { return analyser().BlocksProcessed() >= total; });
    }
};

// A receiver alone whose input hears `signal`, as FedStation's does.
struct FedReceiver {
    std::function<int16_t(int64_t)> signal = [](int64_t) { return int16_t{0}; };
    GeneratorSource source{[this](int64_t t) { return signal(t); }};
    SimReceiver rig;

    Receiver& receiver() { return rig.receiver(); }
    CapturePipeline& capture() { return receiver().Capture(); }
    SpectrumAnalyser& analyser() { return receiver().Analyser(); }
    const Spectrum& spectrum() { return receiver().SpectrumData(); }

    // The start at virtual time 0, then the speed group's item if it is not 0.
    void Start(int speed = 0) {
        rig.input->source = &source;
        rig.Start();
        if (speed != 0) SetSpeed(speed);
    }
    void SetSpeed(int item) { receiver().SetSpeed(SpeedFromItem(item)); }
    bool RunUntil(const std::function<bool()>& done, int limitMs = 120000) {
        for (int ms = 0; ms < limitMs; ++ms) {
            if (done()) return true;
            rig.clock.AdvanceMs(1);
        }
        return done();
    }
    bool AnalyseBlocks(uint32_t total) {
        return RunUntil([&] { return analyser().BlocksProcessed() >= total; });
    }
};

}  // namespace sky::rxtest
