#include "tx/PttKeyer.h"

namespace sky {

PttKeyer::PttKeyer(StationState& state, SerialPort& port, MessageSink& messages)
    : state_(state), port_(port), messages_(messages) {}

void PttKeyer::OpenPttPort() {
    if (!port_.Open(state_.PttPort)) {
        messages_.Warning("Cannot open COM Port", "QX7ZZ Skyscan Program");
        return;
    }
    port_.SetDtrRts(false);
    state_.PttPortOpen = true;
}

void PttKeyer::SetPtt(bool on) {
    if (state_.PttPortOpen) port_.SetDtrRts(on);
}

void PttKeyer::Reopen() {
    if (state_.PttPortOpen) {
        state_.PttPortOpen = false;
        port_.Close();
    }
    OpenPttPort();
}

void PttKeyer::Release() {
    if (!state_.PttPortOpen) return;
    port_.SetDtrRts(false);
    port_.Close();
    state_.PttPortOpen = false;
}

std::string SerialDevicePath(const std::string& portName) {
    if (portName.size() == 4 && portName.compare(0, 3, "COM") == 0 && portName[3] >= '1' &&
        portName[3] <= '9')
        return "/dev/ttyS" + std::string(1, static_cast<char>(portName[3] - 1));
    if (portName.rfind("/dev/", 0) == 0 && portName.find("/..") == std::string::npos)
        return portName;
    // Anything else is no serial port: refuse it rather than open some file by that name.
    return "";
}

}  // namespace sky
