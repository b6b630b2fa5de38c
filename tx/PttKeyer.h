#pragma once
// Keys the transmitter through a serial port's DTR and RTS lines.
#include <string>

#include "platform/Controls.h"
#include "platform/SerialPort.h"
#include "station/StationState.h"

namespace sky {

class PttKeyer {
public:
    PttKeyer(StationState& state, SerialPort& port, MessageSink& messages);
    // Opens the port named by PttPort and drops both lines; warns on failure.
    void OpenPttPort();
    void SetPtt(bool on);
    // Setup OK: close the open port (if any), then OpenPttPort().
    void Reopen();
    // Program end: drop the lines and close the port.
    void Release();

private:
    StationState& state_;
    SerialPort& port_;
    MessageSink& messages_;
};

}  // namespace sky
