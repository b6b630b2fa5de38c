#pragma once
// Keys the transmitter through a serial port's DTR and RTS lines.
#include <string>

#include "platform/Controls.h"
#include "platform/SerialPort.h"

namespace sky {

class PttKeyer {
public:
    PttKeyer(SerialPort& port, MessageSink& messages);
    // Opens the named port and drops both lines; warns on failure.
    void OpenPttPort(const std::string& name);
    void SetPtt(bool on);
    // Setup OK: close the open port (if any), then open the named one.
    void Reopen(const std::string& name);
    // Program end: drop the lines and close the port.
    void Release();
    bool PttPortOpen() const { return portOpen_; }

private:
    SerialPort& port_;
    MessageSink& messages_;
    bool portOpen_ = false;
};

}  // namespace sky
