// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/ChosenPtt.h"

#include "base/ProgramInfo.h"

namespace sky {

ChosenPtt::ChosenPtt(PttDevice& serial, PttDevice* rig, MessageSink& notices, MessageSink& warnings,
                     const Configuration& config)
    : keyerNotices_(notices),
      keyer_(serial, rig, keyerNotices_),
      warnings_(warnings),
      config_(config) {}

bool ChosenPtt::Restore(const std::string& written, std::string& why) {
    PttMethod method;
    if (!ParsePttMethod(written, method, why)) return false;
    written_ = written;
    return true;
}

bool ChosenPtt::OpenChosen() {
    // The chosen method is checked when it is read or set: it parses.
    PttMethod method;
    std::string why;
    // Parsed again at each open because only the text is kept; an empty text falls through to the
    // configured port.
    if (!written_.empty() && ParsePttMethod(written_, method, why)) return keyer_.Reopen(method);
    if (config_.PttPort() == "NONE") return keyer_.Reopen(PttMethod::None());
    return keyer_.Reopen(config_.PttPort());
}

bool ChosenPtt::Choose(const std::string& written) {
    PttMethod method;
    std::string why;
    if (!written.empty() && !ParsePttMethod(written, method, why)) {
        warnings_.Warning("Not a PTT method: " + written + "\n" + why, kProgramTitle);
        return false;
    }
    const std::string before = written_;
    // Stored in FormatPttMethod's form, not as typed, and set before OpenChosen, which reads it.
    written_ = written.empty() ? "" : FormatPttMethod(method);
    if (OpenChosen()) return true;
    // The one before keys again, and stays the one chosen.
    if (written_ != before) {
        written_ = before;
        OpenChosen();
    }
    return false;
}

// Whether a test ran is noted before the mark is cleared, since after a test even NONE has to go
// through Choose to close the tested port.
bool ChosenPtt::ConfirmSetup(const std::string& written) {
    const bool tested = underTest_;
    underTest_ = false;
    // A port that Test PTT opened is closed, though.
    const bool keepOpenPort =
        written.empty() && written_.empty() && !tested && config_.PttPort() == "NONE";
    return keepOpenPort || Choose(written);
}

// Test leaves written_ alone, so opening the chosen method again is enough to undo it.
void ChosenPtt::CancelSetup() {
    if (!underTest_) return;
    underTest_ = false;
    OpenChosen();
}

bool ChosenPtt::Test(const std::string& written, bool on) {
    testKeyHeld_ = false;
    // Releasing needs no parsing, so it works whatever the panel's text says by now. The method
    // stays open and under test until OK or Cancel.
    if (!on) return keyer_.SetPtt(false);
    const std::string text = written.empty() ? config_.PanelPort() : written;
    PttMethod method;
    std::string why;
    if (!ParsePttMethod(text, method, why)) {
        warnings_.Warning("Not a PTT method: " + text + "\n" + why, kProgramTitle);
        return false;
    }
    // Set only after the last early return, so no path leaves the keyer's warnings silenced.
    keyerNotices_.quiet = true;
    bool opened = true;
    // A method already open is keyed as it stands; only one opened here is marked for ConfirmSetup
    // or CancelSetup to replace.
    if (!(method == keyer_.Method()) || !keyer_.PttPortOpen()) {
        underTest_ = true;
        opened = keyer_.Reopen(method);
    }
    testKeyHeld_ = opened && keyer_.SetPtt(true);
    keyerNotices_.quiet = false;
    return testKeyHeld_;
}

}  // namespace sky
