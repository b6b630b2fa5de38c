// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup panel's PTT choice: which way of keying, with the fields each way needs, to and
// from the written method that the settings file keeps (base/PttMethod.h).
#include <array>
#include <string>

#include "base/PttMethod.h"

namespace sky {

// In the order the panel lists them. PanelPort is the COM port of the setup panel's "PTT
// Function" group, which stands to the right of the station page.
enum class PttChoiceKind { PanelPort, None, SerialBoth, SerialRts, SerialDtr, Rigctld, HamlibRig };

constexpr std::array<const char*, 7> kPttChoiceNames = {
    "COM port on the right", "None (VOX, by hand)", "Serial, DTR+RTS",    "Serial, RTS only",
    "Serial, DTR only",      "rigctld (Hamlib)",    "Rig through Hamlib",
};

// The baud rates the panel offers for a rig; 0 is the rig's own default.
constexpr std::array<int, 9> kRigBaudRates = {0,     1200,  2400,  4800,  9600,
                                              19200, 38400, 57600, 115200};

struct PttChoice {
    PttChoiceKind kind = PttChoiceKind::PanelPort;
    std::string serialDevice = "/dev/ttyUSB0";  // the serial kinds
    std::string host = kRigctldDefaultHost;     // rigctld
    int port = kRigctldDefaultPort;             // rigctld: 1..65535
    int model = 1;                              // Hamlib's rig model number
    std::string rigDevice = "/dev/ttyUSB0";     // the rig's own port
    int baud = 0;                               // 0 = the rig's own default

    bool operator==(const PttChoice&) const = default;
};

// The panel's fields for a written method: "" is the panel's COM port; the fields of
// the other kinds keep their defaults. Something that is no method reads as "".
PttChoice PttChoiceFor(const std::string& written);

// The written method for the fields ("" for the panel's COM port). False, with `error` in
// words for the operator, when the fields make no method (an empty device, a bad port).
bool WritePttChoice(const PttChoice& choice, std::string& written, std::string& error);

}  // namespace sky
