#pragma once
// SKEDTONE.INI and the setup panel.
#include <string>

#include "platform/Controls.h"
#include "station/StationState.h"
#include "tx/PttKeyer.h"

namespace sky {

constexpr const char* kConfigFileName = "SKEDTONE.INI";

struct SetupControls {
    Panel* Panel1;
    TextBox* Memo3;
    RadioGroup* RadioGroup1;
    TextBox* Memo4;  // focus home
};

class Configuration {
public:
    // directory: where SKEDTONE.INI lives ("" = the working directory).
    Configuration(StationState& state, PttKeyer& ptt, MessageSink& messages, SetupControls controls,
                  std::string directory);

    // Start-up load: sets Callsign and PttPort, warns when missing, opens the port.
    void Load();
    void SetUp1Click();
    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Cancel
    std::string FilePath() const;

private:
    StationState& state_;
    PttKeyer& ptt_;
    MessageSink& messages_;
    SetupControls controls_;
    std::string directory_;
};

}  // namespace sky
