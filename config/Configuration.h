// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SKEDTONE.INI and the setup panel.
#include <string>

#include "platform/Controls.h"

namespace sky {

constexpr const char* kConfigFileName = "SKEDTONE.INI";

struct SetupControls {
    Panel* Panel1;
    TextBox* Memo3;
    RadioGroup* RadioGroup1;
    TextBox* Memo4;  // focus home
};

// The station's callsign and PTT port: read from the file at start-up, changed by
// the setup panel. Opening the port is the station's business.
class Configuration {
public:
    // directory: where SKEDTONE.INI lives ("" = the working directory).
    Configuration(MessageSink& messages, SetupControls controls, std::string directory);

    // Start-up load: sets the callsign and the port, warns when the file is missing
    // or unreadable (then no callsign and port "NONE").
    void Load();
    void SetUp1Click();
    // OK: writes the panel's choice and reads it back. False (after a warning) when
    // the file could not be written or read back; the settings then stay as they were.
    bool BitBtn1Click();
    void BitBtn2Click();  // Cancel
    // The port the panel's "PTT Function" group shows now, as OK would write it.
    std::string PanelPort() const;
    std::string FilePath() const;

    const std::string& Callsign() const { return callsign_; }
    const std::string& PttPort() const { return pttPort_; }
    // A callsign given by other means than the file (the command-line tool), cut to
    // the length the file keeps.
    void SetCallsign(const std::string& callsign);

private:
    MessageSink& messages_;
    SetupControls controls_;
    std::string directory_;
    std::string callsign_;          // at most kCallsignMax characters
    std::string pttPort_ = "NONE";  // at most kPortNameMax characters
};

}  // namespace sky
