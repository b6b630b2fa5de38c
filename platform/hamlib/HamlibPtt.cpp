// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib/HamlibPtt.h"

#include <hamlib/rig.h>

#include "platform/LeakCheckPause.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace sky {

namespace {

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
    if (rig_ != nullptr) {
        error_ = what_ + " is open already";
        return false;
    }
    rig_model_t model = 0;
    std::string path;
    if (method.kind == PttKind::Rigctld) {
        model = RIG_MODEL_NETRIGCTL;
        path = method.host + ":" + std::to_string(method.port);
    } else if (method.kind == PttKind::HamlibRig) {
        model = method.model;
        path = method.device;
    } else {
        error_ = DescribePttMethod(method) + " is not keyed through Hamlib";
        return false;
    }
    const std::string what = DescribePttMethod(method);
    // Hamlib's network rig leaves a few hundred bytes behind at each open (Hamlib 4.5).
    [[maybe_unused]] const LeakCheckPause scope;
    [[maybe_unused]] const NumericLocaleC locale;
    RIG* rig = rig_init(model);
    if (rig == nullptr) {
        error_ =
            "Hamlib knows no rig model " + std::to_string(method.model) + " (rigctl -l lists them)";
        return false;
    }
    bool ok = SetConf(rig, "rig_pathname", path, error_);
    if (ok && method.baud > 0)
        ok = SetConf(rig, "serial_speed", std::to_string(method.baud), error_);
    // A rig whose description names no PTT is keyed by command, which is what this
    // method means; a rig that cannot do it says so at the first keying.
    if (ok && rig->caps->ptt_type == RIG_PTT_NONE) ok = SetConf(rig, "ptt_type", "RIG", error_);
    if (!ok) {
        rig_cleanup(rig);
        return false;
    }
    const int result = rig_open(rig);
    if (result != RIG_OK) {
        error_ = (method.kind == PttKind::Rigctld ? "cannot reach " : "cannot open ") + what +
                 " (" + Reason(result) + ")";
        rig_cleanup(rig);
        return false;
    }
    rig_ = rig;
    what_ = what;
    mayBeKeyed_ = false;
    error_.clear();
    return true;
}

bool HamlibPtt::SetPtt(bool on) {
    if (rig_ == nullptr) {
        error_ = "the Hamlib PTT is not open";
        return false;
    }
    // From the first try on, the key may be on even when the answer is lost.
    if (on) mayBeKeyed_ = true;
    [[maybe_unused]] const NumericLocaleC locale;
    const int result = rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    if (result != RIG_OK) {
        error_ = what_ + (on ? " did not key" : " did not release") + " (" + Reason(result) + ")";
        return false;
    }
    if (!on) mayBeKeyed_ = false;
    return true;
}

void HamlibPtt::Close() {
    if (rig_ == nullptr) return;
    [[maybe_unused]] const LeakCheckPause scope;
    [[maybe_unused]] const NumericLocaleC locale;
    if (mayBeKeyed_) rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
    rig_close(rig_);
    rig_cleanup(rig_);
    rig_ = nullptr;
    mayBeKeyed_ = false;
}

}  // namespace sky
