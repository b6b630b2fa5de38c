// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/PttKeyer.h"

#include "base/ProgramInfo.h"

namespace sky {

PttKeyer::PttKeyer(PttDevice& serial, PttDevice* rig, MessageSink& messages)
    : serial_(serial), rig_(rig), messages_(messages) {}

bool PttKeyer::Warn(const std::string& text) {
    messages_.Warning(text, kProgramTitle);
    return false;
}

bool PttKeyer::Open(const PttMethod& method) {
    if (method.kind == PttKind::None) return true;
    if (open_ != nullptr) {
        error_ = DescribePttMethod(method_) + " is open already";
        return Warn("Cannot open the PTT: " + error_);
    }
    PttDevice* device = method.kind == PttKind::Serial ? &serial_ : rig_;
    if (device == nullptr) {
        error_ = DescribePttMethod(method) + ": there is no rig control here";
    } else if (device->Open(method)) {
        // Off until Tx ON, whatever the open did (a terminal raises its lines); a device
        // that cannot release says so at the first keying.
        device->SetPtt(false);
        keyed_ = false;
        open_ = device;
        method_ = method;
        return true;
    } else {
        error_ = device->Error();
    }
    // The serial warning is the one operators have always seen, with which port and why
    // under it; the rigs say why in their own words.
    if (method.kind == PttKind::Serial) return Warn(std::string(kCannotOpenPort) + "\n" + error_);
    return Warn("Cannot open the PTT: " + error_);
}

bool PttKeyer::OpenPttPort(const std::string& name) {
    PttMethod method;
    if (!ParsePttMethod(name, method, error_)) {
        if (name.empty()) error_ = "no port is named";
        return Warn(std::string(kCannotOpenPort) + "\n" + error_);
    }
    return Open(method);
}

void PttKeyer::Close() {
    if (open_ != nullptr) open_->Close();
    open_ = nullptr;
    method_ = PttMethod::None();
}

bool PttKeyer::Reopen(const PttMethod& method) {
    Close();
    return Open(method);
}

bool PttKeyer::Reopen(const std::string& name) {
    Close();
    return OpenPttPort(name);
}

bool PttKeyer::SetPtt(bool on) {
    known_ = open_ == nullptr || open_->SetPtt(on);
    if (known_) {
        keyed_ = on && open_ != nullptr;
        return true;
    }
    error_ = open_->Error();
    if (!on) {
        // The release may have been done with its answer lost on the way.
        if (ConfirmedOff()) return true;
        failure_ = "The PTT did not release: " + error_ + "\nThe transmitter may still be keyed.";
        return false;
    }
    failure_ = "The PTT did not key: " + error_ + "\nThe transmission is not started.";
    known_ = open_->SetPtt(false);
    keyed_ = false;
    if (!known_ && !ConfirmedOff())
        failure_ += "\nReleasing failed too: " + open_->Error() + "\nThe transmitter may be keyed.";
    return false;
}

bool PttKeyer::ConfirmedOff() {
    const std::optional<bool> keyed = ReadBack();
    return keyed.has_value() && !*keyed;
}

std::optional<bool> PttKeyer::ReadBack() {
    if (open_ == nullptr) return std::nullopt;
    const std::optional<bool> keyed = open_->ReadBack();
    if (keyed.has_value()) {
        known_ = true;
        keyed_ = *keyed;
    }
    return keyed;
}

void PttKeyer::Poll() {
    if (open_ == nullptr) return;
    open_->Poll();
    // Polled in receive only: a key in doubt, or one the rig says is on, is released.
    if (!known_ || keyed_) {
        if (open_->SetPtt(false)) {
            known_ = true;
            keyed_ = false;
        } else {
            ReadBack();
        }
    }
}

void PttKeyer::WarnFailure() {
    if (!failure_.empty()) Warn(failure_);
    failure_.clear();
}

void PttKeyer::Release() {
    if (open_ == nullptr) return;
    if (!SetPtt(false)) WarnFailure();
    Close();
}

}  // namespace sky
