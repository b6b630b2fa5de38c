#include "tx/PttKeyer.h"

#include "base/ProgramInfo.h"

namespace sky {

PttKeyer::PttKeyer(StationState& state, SerialPort& port, MessageSink& messages)
    : state_(state), port_(port), messages_(messages) {}

void PttKeyer::OpenPttPort() {
    if (!port_.Open(state_.PttPort)) {
        messages_.Warning("Cannot open COM Port", kSerialWarningTitle);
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

}  // namespace sky
