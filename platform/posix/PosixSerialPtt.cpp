// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/PosixSerialPtt.h"

namespace sky {

PosixSerialPtt::~PosixSerialPtt() {
    Close();
}

bool PosixSerialPtt::Open(const PttMethod& method) {
    if (method.kind != PttKind::Serial) {
        error_ = DescribePttMethod(method) + " is no serial port";
        return false;
    }
    if (!port_.Open(method.device)) {
        error_ = port_.Error();
        return false;
    }
    lines_ = method.lines == PttLines::Rts   ? PosixSerialPort::kRts
             : method.lines == PttLines::Dtr ? PosixSerialPort::kDtr
                                             : PosixSerialPort::kDtr | PosixSerialPort::kRts;
    // A driver that cannot move the lines says so at the first keying; the other line is
    // left as the open made it, since some interfaces draw their power from it.
    port_.SetLines(lines_, false);
    error_.clear();
    return true;
}

bool PosixSerialPtt::SetPtt(bool on) {
    if (port_.SetLines(lines_, on)) return true;
    error_ = port_.Error();
    return false;
}

void PosixSerialPtt::Close() {
    if (!port_.IsOpen()) return;
    port_.SetLines(lines_, false);
    port_.Close();
}

}  // namespace sky
