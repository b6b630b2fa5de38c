// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the transmitter is keyed, and the written form of that choice: what `--ptt` takes on
// the command line and what a stored setting holds.
//
//   NONE                          no keying
//   COM1..COM9 or /dev/...        a serial port, DTR and RTS together
//   ...:RTS  or  ...:DTR          a serial port, that line only
//   rigctld  or  rigctld:HOST:PORT   Hamlib's rig daemon (127.0.0.1:4532 unless given)
//   hamlib:MODEL:DEVICE[:BAUD]    a rig through Hamlib directly: its model number, the
//                                 device it hangs on, and the baud rate if not the rig's own
//
// A device path may hold colons. The last piece of a hamlib method is its baud rate when it
// is all digits, so a device that itself ends in ":NUMBER" needs the baud rate written after
// it.
#include <string>

namespace sky {

enum class PttKind { None, Serial, Rigctld, HamlibRig };
enum class PttLines { DtrRts, Rts, Dtr };

constexpr const char* kRigctldDefaultHost = "127.0.0.1";
constexpr int kRigctldDefaultPort = 4532;

struct PttMethod {
    PttKind kind = PttKind::None;
    std::string device;                 // Serial: the port; HamlibRig: the rig's device
    PttLines lines = PttLines::DtrRts;  // Serial
    std::string host;                   // Rigctld
    int port = 0;                       // Rigctld: its TCP port
    int model = 0;                      // HamlibRig: Hamlib's rig model number
    int baud = 0;                       // HamlibRig: 0 = the rig's own default

    static PttMethod None() { return {}; }
    static PttMethod Serial(const std::string& port, PttLines lines = PttLines::DtrRts);
    static PttMethod Rigctld(const std::string& host = kRigctldDefaultHost,
                             int port = kRigctldDefaultPort);
    static PttMethod HamlibRig(int model, const std::string& device, int baud = 0);

    bool operator==(const PttMethod&) const = default;
};

// Reads a written method into `out`. False when the text is no method, with `error` saying
// what is wrong in words for the operator; `out` is then left as it was.
bool ParsePttMethod(const std::string& text, PttMethod& out, std::string& error);
// The written form, which ParsePttMethod reads back as the same method.
std::string FormatPttMethod(const PttMethod& method);
// The method in words for messages: "serial port COM1 (DTR and RTS)", "rigctld at
// 127.0.0.1:4532", "Hamlib rig model 1 on /dev/ttyUSB0 at 9600 baud".
std::string DescribePttMethod(const PttMethod& method);

}  // namespace sky
