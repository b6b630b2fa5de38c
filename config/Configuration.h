// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SKEDTONE.INI and the setup panel.
#include <string>

#include "platform/Controls.h"

namespace sky {

constexpr const char* kConfigFileName = "SKEDTONE.INI";

struct SetupControls {
    Panel* SetupPanel;
    TextBox* CallsignBox;
    RadioGroup* PttPortGroup;
    TextBox* SendBox;  // focus home
};

// The text OK writes to SKEDTONE.INI: "CALL PORT PORT" and an LF, in ASCII. `callsign` is
// one (base/Callsign.h) or empty, which writes kNoCallsign so that the file keeps its three
// words; `port` is one of the panel's port names.
std::string ComposeConfigText(const std::string& callsign, const std::string& port);

// The callsign box's text as OK takes it: separators at either end dropped (a line break
// typed after the callsign), a-z made capitals. Anything else stays, for the check to refuse.
std::string CallsignFromBox(const std::string& text);

// The station's callsign and PTT port: read from the file at start-up, changed by
// the setup panel. Opening the port is the station's business.
class Configuration {
public:
    // directory: where SKEDTONE.INI lives ("" = the working directory).
    Configuration(MessageSink& messages, SetupControls controls, std::string directory);

    // Start-up load: sets the callsign and the port, warns when the file is missing
    // or unreadable (then no callsign and port "NONE"), and once when its callsign is not
    // one (then no callsign) or the file is longer than what is read of it. Files of older
    // versions read as well: CR LF line ends, and a callsign in lower case, taken in capitals.
    void Load();
    // Fills the callsign box with the callsign in force, all of it selected so that typing
    // replaces it, and shows the port in force.
    void OpenSetup();
    // OK: writes the panel's choice and reads it back. False (after a warning) when the
    // callsign typed is not one (the panel then stays open and nothing is written), or when
    // the file could not be written or read back; the settings then stay as they were. An
    // empty box saves kNoCallsign.
    bool ConfirmSetup();
    // The callsign typed in the panel, checked as OK checks it: false after a warning.
    bool PanelCallsignOk();
    void CancelSetup();  // Cancel
    // The port the panel's "PTT Function" group shows now, as OK would write it.
    std::string PanelPort() const;
    std::string FilePath() const;

    const std::string& Callsign() const { return callsign_; }
    const std::string& PttPort() const { return pttPort_; }
    // A callsign given by other means than the file (the command-line tool); "" for none.
    // Kept in capitals. False, and the callsign left as it was, when it is not a callsign.
    bool SetCallsign(const std::string& callsign);

private:
    MessageSink& messages_;
    SetupControls controls_;
    std::string directory_;
    std::string callsign_;          // a callsign (base/Callsign.h), in capitals, or empty
    std::string pttPort_ = "NONE";  // at most kPortNameMax characters
};

}  // namespace sky
