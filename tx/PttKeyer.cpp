#include "tx/PttKeyer.h"

#include "base/ProgramInfo.h"

namespace sky {

PttKeyer::PttKeyer(SerialPort& port, MessageSink& messages) : port_(port), messages_(messages) {}

void PttKeyer::OpenPttPort(const std::string& name) {
    if (!port_.Open(name)) {
        messages_.Warning("Cannot open COM Port", kSerialWarningTitle);
        return;
    }
    port_.SetDtrRts(false);
    portOpen_ = true;
}

void PttKeyer::SetPtt(bool on) {
    if (portOpen_) port_.SetDtrRts(on);
}

void PttKeyer::Reopen(const std::string& name) {
    if (portOpen_) {
        portOpen_ = false;
        port_.Close();
    }
    OpenPttPort(name);
}

void PttKeyer::Release() {
    if (!portOpen_) return;
    port_.SetDtrRts(false);
    port_.Close();
    portOpen_ = false;
}

}  // namespace sky
