// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Configuration.h"

#include <algorithm>

#include "base/Callsign.h"
#include "base/Constants.h"
#include "base/ProgramInfo.h"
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
constexpr TokenLimits kCallsignOnly{1, {kCallsignRead, 0, 0}};

// What the station keeps of a callsign word: the word, or none at all when it is not one.
std::string Kept(const std::string& word) {
    return IsCallsign(word) ? word : std::string();
}
constexpr const char* kPortNames[5] = {"COM1", "COM2", "COM3", "COM4", "NONE"};
}  // namespace

std::string ComposeConfigText(const std::string& typed, int selStart, int selLength,
                              const std::string& port) {
    std::string text = typed.empty() ? "NOCALL " : typed;
    // A caret the box reported past its text, or a selection past its end, stops at the end.
    size_t at = typed.empty() ? text.size() : static_cast<size_t>(std::max(selStart, 0));
    at = std::min(at, text.size());
    const size_t over =
        typed.empty() ? 0 : std::min(static_cast<size_t>(std::max(selLength, 0)), text.size() - at);
    text.replace(at, over, " " + port + " " + port);
    return text;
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
    if (!callsign.empty() && !IsCallsign(callsign)) return false;
    callsign_ = callsign;
    return true;
}

bool Configuration::PanelCallsignOk() {
    const std::string word = ParseConfigTokens(controls_.CallsignBox->Text(), kCallsignOnly)[0];
    if (word.empty() || IsCallsign(word)) return true;
    messages_.Warning(
        QuoteForMessage(word) + " is not a callsign, and nothing was saved.\n" + kCallsignRule,
        kProgramTitle);
    return false;
}

void Configuration::OpenSetup() {
    controls_.SetupPanel->SetEnabled(true);
    controls_.SetupPanel->SetVisible(true);
    controls_.CallsignBox->Clear();
    controls_.CallsignBox->SetSelTextBuf(callsign_);
    controls_.CallsignBox->SetFocus();
    for (int i = 0; i < 5; ++i)
        if (pttPort_ == kPortNames[i]) controls_.PttPortGroup->SetItemIndex(i);
}

bool Configuration::ConfirmSetup() {
    // A refused callsign leaves the panel open for the operator to put it right.
    if (!PanelCallsignOk()) return false;
    controls_.SetupPanel->SetEnabled(false);
    controls_.SetupPanel->SetVisible(false);
    // The box is read, never written: it shows what the operator typed.
    const TextBox& box = *controls_.CallsignBox;
    const std::string text =
        ComposeConfigText(box.Text(), box.SelStart(), box.SelLength(), PanelPort());

    const std::string error = SaveLines(FilePath(), text);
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
