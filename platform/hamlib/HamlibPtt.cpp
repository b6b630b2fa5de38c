// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib/HamlibPtt.h"

#include <hamlib/rig.h>

#include "platform/LeakCheckPause.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sky {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What one keying or release may take in all, and the first try of it: the rest is for a
// second try on a fresh connection. A daemon on a loaded machine answers within tens of
// milliseconds; one that takes longer is taken as gone.
constexpr milliseconds kSetBudget{800};
constexpr milliseconds kFirstTry{500};
// A read-back is shorter: it follows a doubt that has cost time already, and the program
// must end within 2 s. The release at close is sent only on a connection that stands (no
// doubt before it), so it may take a loaded daemon's time.
constexpr milliseconds kReadBudget{400};
constexpr milliseconds kCloseBudget{700};
// Hamlib's wait for a direct rig's answer, and its tries: bounded as above.
constexpr const char* kRigTimeoutMs = "400";
constexpr const char* kRigRetries = "1";

// "RPRT n": the daemon's report of a command that returns nothing else.
bool IsReport(const std::string& reply) {
    if (reply.rfind("RPRT ", 0) != 0 || reply.size() < 6 || reply.size() > 9) return false;
    const size_t digits = reply[5] == '-' ? 6 : 5;
    return digits < reply.size() &&
           std::all_of(reply.begin() + static_cast<std::ptrdiff_t>(digits), reply.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The answer to "t": 0 off; 1, 2 or 3 keyed (by command, for the microphone, for data); or
// a report of why the rig cannot say.
bool IsPttStateOrReport(const std::string& reply) {
    return (reply.size() == 1 && reply[0] >= '0' && reply[0] <= '3') || IsReport(reply);
}

// Hamlib's words for an error code, without the line break it ends them with.
std::string Reason(int code) {
    std::string text = rigerror2(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// False when Hamlib refuses the setting; `error` then says which.
bool SetConf(RIG* rig, const char* name, const std::string& value, std::string& error) {
    const int result = rig_set_conf(rig, rig_token_lookup(rig, name), value.c_str());
    if (result == RIG_OK) return true;
    error = std::string("Hamlib refuses ") + name + " \"" + value + "\" (" + Reason(result) + ")";
    return false;
}

// Hamlib switches the numeric locale to "C" around its work and back again through the
// name setlocale gave it, a name the switch itself frees when the program runs under a
// locale of its own (the window does: Qt sets the desktop's). With "C" in place already
// the switch frees nothing, so the locale is "C" while Hamlib runs and restored from a copy
// of our own afterwards.
class NumericLocaleC {
public:
    NumericLocaleC() {
        const char* now = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = now != nullptr ? now : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleC() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

private:
    std::string saved_;
};

// Hamlib's errors on stderr, one line each: some of them carry its whole call trace.
int FirstLineToStderr(enum rig_debug_level_e, rig_ptr_t, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    const size_t length = std::strcspn(text, "\n");
    if (length > 0) std::fprintf(stderr, "hamlib: %.*s\n", static_cast<int>(length), text);
    return 0;
}

// Holds the direct rig's handle for the PTT; while it waits for it, the reader begins no
// new query.
class PttFirst {
public:
    PttFirst(std::mutex& handle, std::atomic<int>& waiting) : waiting_(waiting) {
        ++waiting_;
        lock_ = std::unique_lock(handle);
    }
    ~PttFirst() { --waiting_; }
    PttFirst(const PttFirst&) = delete;
    PttFirst& operator=(const PttFirst&) = delete;

private:
    std::atomic<int>& waiting_;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace

HamlibPtt::HamlibPtt() {
    // Hamlib traces every call to stderr unless told otherwise.
    rig_set_debug(RIG_DEBUG_ERR);
    rig_set_debug_callback(FirstLineToStderr, nullptr);
}

HamlibPtt::~HamlibPtt() {
    Close();
}

bool HamlibPtt::Open(const PttMethod& method) {
    const PttFirst handle(rigMutex_, pttWaiting_);
    if (open_) {
        error_ = what_ + " is open already";
        return false;
    }
    const std::string what = DescribePttMethod(method);
    if (method.kind == PttKind::Rigctld) {
        if (!link_.Open(method.host, method.port, Clock::now() + kSetBudget)) {
            error_ = "cannot reach " + what + " (" + link_.Error() + ")";
            link_.Close();
            return false;
        }
        daemon_ = true;
    } else if (method.kind == PttKind::HamlibRig) {
        [[maybe_unused]] const LeakCheckPause scope;
        [[maybe_unused]] const NumericLocaleC locale;
        RIG* rig = rig_init(method.model);
        if (rig == nullptr) {
            error_ = "Hamlib knows no rig model " + std::to_string(method.model) +
                     " (rigctl -l lists them)";
            return false;
        }
        bool ok = SetConf(rig, "rig_pathname", method.device, error_);
        if (ok && method.baud > 0)
            ok = SetConf(rig, "serial_speed", std::to_string(method.baud), error_);
        // A rig whose description names no PTT is keyed by command, which is what this
        // method means; a rig that cannot do it says so at the first keying.
        if (ok && rig->caps->ptt_type == RIG_PTT_NONE) ok = SetConf(rig, "ptt_type", "RIG", error_);
        if (ok) ok = SetConf(rig, "timeout", kRigTimeoutMs, error_);
        if (ok) ok = SetConf(rig, "retry", kRigRetries, error_);
        if (!ok) {
            rig_cleanup(rig);
            return false;
        }
        // A read-back asks the rig, not what Hamlib remembers of it.
        rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
        const int result = rig_open(rig);
        if (result != RIG_OK) {
            error_ = "cannot open " + what + " (" + Reason(result) + ")";
            rig_cleanup(rig);
            return false;
        }
        rig_ = rig;
        rigOpen_ = true;
        daemon_ = false;
    } else {
        error_ = what + " is not keyed through Hamlib";
        return false;
    }
    open_ = true;
    what_ = what;
    mayBeKeyed_ = false;
    error_.clear();
    return true;
}

std::optional<std::string> HamlibPtt::AskDaemon(const std::string& command, Answers answers,
                                                Deadline by) {
    const Deadline first = std::min(by, Clock::now() + kFirstTry);
    for (Deadline until : {first, by}) {
        if (Clock::now() >= until) break;
        std::optional<std::string> reply = link_.Ask(command, until);
        if (reply && answers(*reply)) return reply;
        // Garbage on the line: whatever follows it is not to be trusted either.
        if (reply) link_.Drop("a reply that is no answer: \"" + reply->substr(0, 40) + "\"");
        // The connection has been dropped: once more on a fresh one, if there is time.
    }
    error_ = link_.Error();
    return std::nullopt;
}

bool HamlibPtt::SetDaemonPtt(bool on, Deadline by) {
    const std::string command =
        std::string(link_.VfoMode() ? "T currVFO " : "T ") + (on ? "1" : "0");
    const std::optional<std::string> reply = AskDaemon(command, IsReport, by);
    if (!reply) return false;
    const int code = std::atoi(reply->c_str() + 5);
    if (code == 0) return true;
    error_ = "rigctld says " + Reason(code);
    return false;
}

void HamlibPtt::DropRig(int code) {
    // A rig that timed out or whose line failed is closed; the next use opens it again.
    if (code == -RIG_ETIMEOUT || code == -RIG_EIO || code == -RIG_EPROTO || code == RIG_ETIMEOUT ||
        code == RIG_EIO || code == RIG_EPROTO) {
        rig_close(rig_);
        rigOpen_ = false;
    }
}

bool HamlibPtt::ReopenRig() {
    if (rigOpen_) return true;
    const int result = rig_open(rig_);
    if (result != RIG_OK) {
        error_ = "cannot open " + what_ + " again (" + Reason(result) + ")";
        return false;
    }
    rigOpen_ = true;
    return true;
}

bool HamlibPtt::SetRigPtt(bool on) {
    const PttFirst handle(rigMutex_, pttWaiting_);
    [[maybe_unused]] const LeakCheckPause scope;
    [[maybe_unused]] const NumericLocaleC locale;
    if (!ReopenRig()) return false;
    int result = rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    if (result != RIG_OK) {
        DropRig(result);
        // An unkey is tried once more on the device opened afresh.
        if (!on && !rigOpen_ && ReopenRig()) result = rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
    }
    if (result == RIG_OK) return true;
    DropRig(result);
    error_ = Reason(result);
    return false;
}

bool HamlibPtt::SetPtt(bool on) {
    if (!open_) {
        error_ = "the Hamlib PTT is not open";
        return false;
    }
    // From the first try on, the key may be on even when the answer is lost.
    if (on) mayBeKeyed_ = true;
    const bool done = daemon_ ? SetDaemonPtt(on, Clock::now() + kSetBudget) : SetRigPtt(on);
    if (!done) {
        error_ = what_ + (on ? " did not key" : " did not release") + " (" + error_ + ")";
        return false;
    }
    if (!on) mayBeKeyed_ = false;
    return true;
}

std::optional<bool> HamlibPtt::ReadRigPtt() {
    const PttFirst handle(rigMutex_, pttWaiting_);
    [[maybe_unused]] const LeakCheckPause scope;
    [[maybe_unused]] const NumericLocaleC locale;
    if (!ReopenRig()) return std::nullopt;
    ptt_t ptt = RIG_PTT_OFF;
    const int result = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
    if (result != RIG_OK) {
        DropRig(result);
        error_ = what_ + " does not say whether it is keyed (" + Reason(result) + ")";
        return std::nullopt;
    }
    return ptt != RIG_PTT_OFF;
}

std::optional<bool> HamlibPtt::ReadBack() {
    if (!open_) return std::nullopt;
    if (!daemon_) return ReadRigPtt();
    const std::optional<std::string> reply = AskDaemon(
        link_.VfoMode() ? "t currVFO" : "t", IsPttStateOrReport, Clock::now() + kReadBudget);
    if (reply && !IsReport(*reply)) return *reply != "0";
    if (reply) error_ = "rigctld says " + Reason(std::atoi(reply->c_str() + 5));
    error_ = what_ + " does not say whether it is keyed (" + error_ + ")";
    return std::nullopt;
}

HamlibPtt::DialRead HamlibPtt::ReadRigDial(double& hz, std::string& mode, std::string& why) {
    if (pttWaiting_.load() > 0 || mayBeKeyed_.load()) return DialRead::Busy;
    const std::unique_lock handle(rigMutex_, std::try_to_lock);
    if (!handle.owns_lock()) return DialRead::Busy;
    if (!open_ || daemon_ || rig_ == nullptr) {
        why = "no rig open through Hamlib";
        return DialRead::Failed;
    }
    [[maybe_unused]] const LeakCheckPause scope;
    [[maybe_unused]] const NumericLocaleC locale;
    // Opened again here, not through ReopenRig: error_ belongs to the PTT's thread.
    if (!rigOpen_) {
        const int result = rig_open(rig_);
        if (result != RIG_OK) {
            why = "cannot open " + what_ + " again (" + Reason(result) + ")";
            return DialRead::Failed;
        }
        rigOpen_ = true;
    }
    freq_t f = 0;
    const int result = rig_get_freq(rig_, RIG_VFO_CURR, &f);
    if (result != RIG_OK) {
        DropRig(result);
        why = what_ + " does not say its frequency (" + Reason(result) + ")";
        return DialRead::Failed;
    }
    hz = f;
    rmode_t m = RIG_MODE_NONE;
    pbwidth_t width = 0;
    mode = rig_get_mode(rig_, RIG_VFO_CURR, &m, &width) == RIG_OK ? rig_strrmode(m) : "";
    return DialRead::Done;
}

void HamlibPtt::Poll() {
    if (open_ && daemon_) link_.Poll();
}

void HamlibPtt::Close() {
    const PttFirst handle(rigMutex_, pttWaiting_);
    if (!open_) return;
    if (daemon_) {
        // Only on a connection that stands: the release that failed before has been
        // retried already, and the program must end in time.
        if (mayBeKeyed_ && link_.Connected()) SetDaemonPtt(false, Clock::now() + kCloseBudget);
        link_.Close();
    } else {
        [[maybe_unused]] const LeakCheckPause scope;
        [[maybe_unused]] const NumericLocaleC locale;
        if (rigOpen_) {
            if (mayBeKeyed_) rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
            rig_close(rig_);
        }
        rig_cleanup(rig_);
        rig_ = nullptr;
        rigOpen_ = false;
    }
    open_ = false;
    mayBeKeyed_ = false;
}

}  // namespace sky
