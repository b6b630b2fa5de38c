// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rig's dial as the test sets it: what it answers, or that it is silent, seen by the
// station at its next look, as a rig read through CAT would be.
#include <cstring>
#include <string>

#include "platform/RigReader.h"

namespace sky {

class SimRigReader : public RigReader {
public:
    void Follow(const PttMethod& method) override {
        if (method == followed) return;
        followed = method;
        reading = {};
        reading.state = Reads(method) ? DialState::Waiting : DialState::Off;
    }
    DialReading Latest() const override { return reading; }

    // The rig answers this dial frequency and mode (when it is followed).
    void SetDial(double hz, const std::string& mode = "USB") {
        if (!Reads(followed)) return;
        reading.state = DialState::Answering;
        reading.hz = hz;
        Copy(reading.mode.data(), reading.mode.size(), mode);
        ++reading.answers;
    }
    // The rig stops answering, for this reason.
    void SetSilent(const std::string& why) {
        if (!Reads(followed)) return;
        reading.state = DialState::Silent;
        Copy(reading.why.data(), reading.why.size(), why);
    }

    PttMethod followed;
    DialReading reading;

private:
    static bool Reads(const PttMethod& m) {
        return m.kind == PttKind::Rigctld || m.kind == PttKind::HamlibRig;
    }
    static void Copy(char* to, size_t size, const std::string& text) {
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(to, text.data(), n);
        to[n] = '\0';
    }
};

}  // namespace sky
