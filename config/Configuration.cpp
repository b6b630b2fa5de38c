// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Configuration.h"

#include <string_view>

#include "base/Callsign.h"
#include "base/Constants.h"
#include "base/ProgramInfo.h"
#include "config/AtomicFile.h"
#include "config/ConfigTokens.h"

namespace sky {

namespace {
constexpr const char* kMissingText =
    "No Configuration File !\nRun Set Up if you want to\n use program to  Transmit";
// The callsign word is read a few characters past the longest callsign, so that a longer
// word is seen as such and a message can quote it as cut.
constexpr int kCallsignRead = kCallsignMax + 5;
constexpr TokenLimits kStartupTokens{3, {kCallsignRead, kPortNameMax, kPortNameMax}};
constexpr TokenLimits kReadBackTokens{2, {kCallsignRead, kPortNameMax, 0}};

// What the station keeps of a callsign word: the word in capitals, or none at all when it is
// not a callsign.
std::string Kept(const std::string& word) {
    std::string upper = UpperCaseCallsign(word);
    return IsCallsign(upper) ? upper : std::string();
}

bool IsBoxSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The box's text without the separators at either end.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBoxSeparator(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBoxSeparator(text.back())) text.remove_suffix(1);
    return text;
}

constexpr const char* kPortNames[5] = {"COM1", "COM2", "COM3", "COM4", "NONE"};
}  // namespace

std::string ComposeConfigText(const std::string& callsign, const std::string& port) {
    const std::string call = callsign.empty() ? std::string(kNoCallsign) : callsign;
    return call + " " + port + " " + port + "\n";
}

std::string CallsignFromBox(const std::string& text) {
    return UpperCaseCallsign(Trimmed(text));
}

Configuration::Configuration(MessageSink& messages, SetupControls controls, std::string directory)
    : messages_(messages), controls_(controls), directory_(std::move(directory)) {}

std::string Configuration::FilePath() const {
    if (directory_.empty()) return kConfigFileName;
    std::string dir = directory_;
    if (dir.back() != '/') dir += '/';
    return dir + kConfigFileName;
}

void Configuration::Load() {
    const TokenRead read = ReadConfigTokens(FilePath(), kStartupTokens);
    if (read.status == ReadStatus::Missing) {
        messages_.Warning(kMissingText, kProgramTitle);
        callsign_.clear();
        pttPort_ = "NONE";
        controls_.PttPortGroup->SetItemIndex(4);
        return;
    }
    if (read.status == ReadStatus::Unreadable) {
        // The file is there but cannot be read: say which, and run without a port.
        messages_.Warning("Cannot read the configuration file " + FilePath() + ": " + read.reason +
                              "\nThe station runs without callsign and PTT port.",
                          kProgramTitle);
        callsign_.clear();
        pttPort_ = "NONE";
        return;
    }
    const std::string& word = read.tokens[0];
    callsign_ = Kept(word);
    pttPort_ = read.tokens[1];
    // One warning for all that is wrong with the file.
    std::string problems;
    if (!word.empty() && callsign_.empty())
        problems += "The callsign in " + FilePath() + ", " + QuoteForMessage(word) +
                    ", is not a callsign: the station runs without one.\n" + kCallsignRule;
    if (read.cut)
        problems += std::string(problems.empty() ? "" : "\n") + "Only the first " +
                    std::to_string(kConfigReadMax) + " bytes of " + FilePath() +
                    " were read: it holds more than a callsign and a PTT port.";
    if (!problems.empty()) messages_.Warning(problems, kProgramTitle);
}

bool Configuration::SetCallsign(const std::string& callsign) {
    const std::string upper = UpperCaseCallsign(callsign);
    if (!upper.empty() && !IsCallsign(upper)) return false;
    callsign_ = upper;
    return true;
}

bool Configuration::PanelCallsignOk() {
    const std::string& text = controls_.CallsignBox->Text();
    const std::string callsign = CallsignFromBox(text);
    if (callsign.empty() || IsCallsign(callsign)) return true;
    // Quoted as typed, for the operator to find in the box.
    messages_.Warning(QuoteForMessage(Trimmed(text)) +
                          " is not a callsign, and nothing was saved.\n" + kCallsignRule,
                      kProgramTitle);
    return false;
}

void Configuration::OpenSetup() {
    controls_.SetupPanel->SetEnabled(true);
    controls_.SetupPanel->SetVisible(true);
    // The box holds the callsign in force and nothing else, whatever was typed and left in
    // it before; selected, so that typing replaces it.
    controls_.CallsignBox->Clear();
    controls_.CallsignBox->SetSelTextBuf(callsign_);
    controls_.CallsignBox->SelectAll();
    controls_.CallsignBox->SetFocus();
    for (int i = 0; i < 5; ++i)
        if (pttPort_ == kPortNames[i]) controls_.PttPortGroup->SetItemIndex(i);
}

bool Configuration::ConfirmSetup() {
    // A refused callsign leaves the panel open for the operator to put it right.
    if (!PanelCallsignOk()) return false;
    controls_.SetupPanel->SetEnabled(false);
    controls_.SetupPanel->SetVisible(false);
    // The file is composed from the checked callsign alone, never from the box's text, so
    // that it always holds its three words whatever was typed.
    const std::string text =
        ComposeConfigText(CallsignFromBox(controls_.CallsignBox->Text()), PanelPort());
    const std::string error = WriteFileAtomically(FilePath(), text);
    if (!error.empty()) {
        messages_.Warning("Cannot write " + FilePath() + ": " + error, kProgramTitle);
        return false;
    }
    const TokenRead back = ReadConfigTokens(FilePath(), kReadBackTokens);
    if (back.status != ReadStatus::Ok) {
        messages_.Warning("Cannot read back " + FilePath() + ": " + back.reason, kProgramTitle);
        return false;
    }
    callsign_ = Kept(back.tokens[0]);
    pttPort_ = back.tokens[1];
    return true;
}

std::string Configuration::PanelPort() const {
    const int item = controls_.PttPortGroup->ItemIndex();
    return (item >= 0 && item <= 4) ? kPortNames[item] : "NONE";
}

void Configuration::CancelSetup() {
    controls_.SendBox->SetFocus();
    controls_.SetupPanel->SetEnabled(false);
    controls_.SetupPanel->SetVisible(false);
}

}  // namespace sky
