// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib/HamlibRigReader.h"

#include <charconv>
#include <chrono>
#include <cstring>

namespace sky {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A round of questions every second: an operator who turns the dial sees it follow in
// about that time.
constexpr milliseconds kPeriod{1000};
// A loaded daemon answers within tens of milliseconds; the end of the program waits for
// the question under way, so it is kept short.
constexpr milliseconds kAnswerBudget{600};
// A rig whose handle the PTT holds is asked again soon.
constexpr milliseconds kBusyRetry{200};

template <size_t N>
void CopyText(std::array<char, N>& to, const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(to.data(), text.data(), n);
    to[n] = '\0';
}

DialReading Silent(const DialReading& before, const std::string& why) {
    DialReading r = before;
    r.state = DialState::Silent;
    CopyText(r.why, why);
    return r;
}

DialReading Answered(const DialReading& before, double hz, const std::string& mode) {
    DialReading r = before;
    r.state = DialState::Answering;
    r.hz = hz;
    CopyText(r.mode, mode);
    r.why[0] = '\0';
    ++r.answers;
    return r;
}

// A whole number of hertz, or one with a fraction ("144300000.000000" from some rigs).
bool ReadHz(const std::string& text, double& hz) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, hz);
    return !text.empty() && ec == std::errc() && ptr == end && hz > 0.0;
}

}  // namespace

HamlibRigReader::HamlibRigReader(HamlibPtt* ptt) : ptt_(ptt), thread_([this] { Run(); }) {}

HamlibRigReader::~HamlibRigReader() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HamlibRigReader::Follow(const PttMethod& method) {
    {
        const std::lock_guard lock(mutex_);
        if (method == method_) return;
        method_ = method;
        changed_ = true;
        latest_ = {};
        const bool rig = method.kind == PttKind::Rigctld ||
                         (method.kind == PttKind::HamlibRig && ptt_ != nullptr);
        latest_.state = rig ? DialState::Waiting : DialState::Off;
    }
    wake_.notify_all();
}

DialReading HamlibRigReader::Latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

void HamlibRigReader::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || changed_ || latest_.state != DialState::Off; });
        if (stop_) return;
        changed_ = false;
        const PttMethod method = method_;
        const DialReading before = latest_;
        lock.unlock();
        const DialReading now = Ask(method, before);
        lock.lock();
        if (stop_) return;
        // A reading of a method no longer followed is not news.
        if (!changed_) latest_ = now;
        wake_.wait_for(lock, rigBusy_ ? kBusyRetry : kPeriod, [this] { return stop_ || changed_; });
    }
}

DialReading HamlibRigReader::Ask(const PttMethod& method, const DialReading& before) {
    rigBusy_ = false;
    if (method.kind == PttKind::Rigctld) return AskDaemon(method, before);
    if (link_.HasAddress()) link_.Close();
    linkedTo_.clear();
    if (method.kind == PttKind::HamlibRig && ptt_ != nullptr) return AskRig(before);
    return DialReading{};
}

DialReading HamlibRigReader::AskDaemon(const PttMethod& method, const DialReading& before) {
    const Deadline by = Clock::now() + kAnswerBudget;
    const std::string where = method.host + ":" + std::to_string(method.port);
    if (where != linkedTo_ || !link_.HasAddress()) {
        linkedTo_ = where;
        if (!link_.Open(method.host, method.port, by) && !link_.HasAddress())
            return Silent(before, "rigctld at " + where + ": " + link_.Error());
    }
    const bool vfo = link_.VfoMode();
    const std::optional<std::string> freq = link_.Ask(vfo ? "f currVFO" : "f", by);
    double hz = 0.0;
    if (!freq) return Silent(before, "rigctld at " + where + ": " + link_.Error());
    if (!ReadHz(*freq, hz)) {
        // Whatever follows a reply that is none cannot be trusted either.
        link_.Drop("a reply that is no frequency: \"" + freq->substr(0, 40) + "\"");
        return Silent(before, "rigctld at " + where + " gives no frequency (" + *freq + ")");
    }
    // The mode comes with its passband, on a line of its own.
    std::string mode;
    if (const std::optional<std::string> m = link_.Ask(vfo ? "m currVFO" : "m", by, 2)) {
        mode = m->substr(0, m->find('\n'));
        if (mode.rfind("RPRT ", 0) == 0) mode.clear();
    }
    return Answered(before, hz, mode);
}

DialReading HamlibRigReader::AskRig(const DialReading& before) {
    rigBusy_ = false;
    double hz = 0.0;
    std::string mode, why;
    switch (ptt_->ReadRigDial(hz, mode, why)) {
        case HamlibPtt::DialRead::Done:
            return Answered(before, hz, mode);
        case HamlibPtt::DialRead::Failed:
            return Silent(before, why);
        case HamlibPtt::DialRead::Busy:
            rigBusy_ = true;
            break;
    }
    return before;
}

}  // namespace sky
