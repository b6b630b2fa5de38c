// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PttMethod.h"

#include <array>

namespace sky {

namespace {

// Turns the written choice of keying into a PttMethod, and a PttMethod back into its written form
// or into words. ParsePttMethod picks a parser by how the text begins, and that parser takes the
// text apart at its colons. A parser assigns `out` as its last step, after every check has passed,
// and each refusal goes through Fail, so a refused text changes nothing but `error`. The factories
// build the result, and both the parsers and the formatters lean on the same defaults.
constexpr const char* kForms =
    "use NONE, COM1..COM9 or a /dev/ path (with :RTS or :DTR for one line only), rigctld, "
    "rigctld:HOST:PORT or hamlib:MODEL:DEVICE[:BAUD]";

// The rates a serial rig runs at; anything else is a typo.
constexpr std::array<int, 12> kBaudRates = {300,   600,   1200,  2400,   4800,   9600,
                                            19200, 38400, 57600, 115200, 230400, 460800};

// A text shorter than the prefix simply compares unequal, so no length check is needed first.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A whole decimal number from 1 to `most`; 0 when the text is anything else.
int Number(const std::string& text, int most) {
    // Nine digits reach at most 999,999,999, which fits a 32-bit int, so the sum below cannot
    // overflow before it is held against `most`.
    if (text.empty() || text.size() > 9) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= most ? value : 0;
}

// Tells whether a piece is written as a number at all, whatever its size; Number's 0 could not
// tell a word from a number that is too large.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Returns false so that a parser can set the message and leave in one return statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool ParseSerial(const std::string& text, PttMethod& out, std::string& error) {
    std::string port = text;
    PttLines lines = PttLines::DtrRts;
    // The last colon is the one that counts, since a device path may hold others: "/dev/a:b:RTS"
    // gives the port "/dev/a:b" and the line RTS.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        const std::string line = text.substr(colon + 1);
        if (line == "RTS" || line == "DTR") {
            lines = line == "RTS" ? PttLines::Rts : PttLines::Dtr;
            port = text.substr(0, colon);
        } else if (StartsWith(text, "COM")) {
            // Only a COM port is refused for an unknown ending; after a /dev/ path the same ending
            // stays part of the device name.
            return Fail(error, "unknown serial line \"" + line + "\" in \"" + text +
                                   "\": the line is RTS or DTR, or leave it out for both");
        }
    }
    if (StartsWith(port, "COM")) {
        // The length is tested first, so port[3] exists when it is read. "COM10" fails on its
        // length and "COM0" on its digit.
        if (port.size() != 4 || port[3] < '1' || port[3] > '9')
            return Fail(error,
                        "\"" + port + "\" is no serial port: the COM ports are COM1 to COM9");
    } else if (port.size() <= 5 || port.find("/..") != std::string::npos) {
        // "/dev/" alone is five characters, so a path must be longer to name anything, and "/.."
        // is refused because it could lead out of /dev.
        return Fail(error,
                    "\"" + port + "\" is no serial device: give a path such as /dev/ttyUSB0");
    }
    out = PttMethod::Serial(port, lines);
    return true;
}

bool ParseRigctld(const std::string& text, PttMethod& out, std::string& error) {
    if (text == "rigctld") {
        out = PttMethod::Rigctld();
        return true;
    }
    // The caller has already matched "rigctld:", which is 8 characters long.
    const std::string rest = text.substr(8);
    // Splitting at the last colon lets the host hold colons itself: "::1:4532" gives host "::1"
    // and port 4532.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return Fail(error, "\"" + text +
                               "\" needs a host and a port after rigctld, as in "
                               "rigctld:127.0.0.1:4532");
    const std::string host = rest.substr(0, colon);
    for (char c : host)
        if (c == ' ' || c == '\t' || c == '/')
            return Fail(error, "\"" + host + "\" is no host name for rigctld");
    // Number gives 0 for an empty, non-numeric or too large port, and for "0" itself, so the one
    // test below covers them all.
    const int port = Number(rest.substr(colon + 1), 65535);
    if (port == 0)
        return Fail(error, "rigctld's port \"" + rest.substr(colon + 1) +
                               "\" is not a number from 1 to 65535");
    out = PttMethod::Rigctld(host, port);
    return true;
}

bool ParseHamlib(const std::string& text, PttMethod& out, std::string& error) {
    const std::string rest = text.substr(7);
    // The first colon ends the model number; later ones belong to the device or come before the
    // baud rate.
    const size_t colon = rest.find(':');
    if (colon == std::string::npos || colon + 1 == rest.size())
        return Fail(error, "\"" + text +
                               "\" needs a rig model and a device after hamlib, as in "
                               "hamlib:1:/dev/ttyUSB0 or hamlib:1:/dev/ttyUSB0:9600");
    const std::string modelText = rest.substr(0, colon);
    const int model = Number(modelText, 999999);
    if (model == 0)
        return Fail(
            error, "Hamlib rig model \"" + modelText + "\" is not a number (rigctl -l lists them)");
    std::string device = rest.substr(colon + 1);
    int baud = 0;
    const size_t last = device.rfind(':');
    // Digits after the last colon are a baud rate, and any other ending is part of the device.
    // "/dev/x:9600" becomes "/dev/x" at 9600, while "/dev/x:abc" stays whole with baud 0. A bare
    // colon at the end also comes in here, to be refused as an empty rate.
    if (last != std::string::npos &&
        (last + 1 == device.size() || AllDigits(device.substr(last + 1)))) {
        const std::string baudText = device.substr(last + 1);
        baud = Number(baudText, 999999);
        // Number's 0 is not in kBaudRates, so an empty or overlong rate fails here too.
        bool standard = false;
        for (int rate : kBaudRates) standard = standard || rate == baud;
        if (!standard)
            return Fail(error, "\"" + baudText +
                                   "\" is no baud rate: use 300 to 460800, such as 9600 or "
                                   "38400 (a device that ends in :NUMBER needs the baud rate "
                                   "after it)");
        device.resize(last);
    }
    // Reached by a text such as "hamlib:1::9600", where cutting off the rate leaves nothing in
    // front of it.
    if (device.empty()) return Fail(error, "\"" + text + "\" names no device for the rig");
    out = PttMethod::HamlibRig(model, device, baud);
    return true;
}

}  // namespace

// Like the other factories, sets only the fields its kind uses. The rest must keep their defaults,
// because operator== compares every field, the unused ones included.
PttMethod PttMethod::Serial(const std::string& port, PttLines lines) {
    PttMethod m;
    m.kind = PttKind::Serial;
    m.device = port;
    m.lines = lines;
    return m;
}

PttMethod PttMethod::Rigctld(const std::string& host, int port) {
    PttMethod m;
    m.kind = PttKind::Rigctld;
    m.host = host;
    m.port = port;
    return m;
}

PttMethod PttMethod::HamlibRig(int model, const std::string& device, int baud) {
    PttMethod m;
    m.kind = PttKind::HamlibRig;
    m.model = model;
    m.device = device;
    m.baud = baud;
    return m;
}

// Matching is by exact case, so "none" and "com1" fall through to the last error, which lists the
// accepted forms.
bool ParsePttMethod(const std::string& text, PttMethod& out, std::string& error) {
    if (text.empty()) return Fail(error, "no PTT method given: " + std::string(kForms));
    if (text == "NONE") {
        out = PttMethod::None();
        return true;
    }
    if (StartsWith(text, "COM") || StartsWith(text, "/dev/")) return ParseSerial(text, out, error);
    // The bare word and the prefix with its colon are tested apart, so that "rigctldx" is not
    // taken for a rigctld method.
    if (text == "rigctld" || StartsWith(text, "rigctld:")) return ParseRigctld(text, out, error);
    if (StartsWith(text, "hamlib:")) return ParseHamlib(text, out, error);
    return Fail(error, "\"" + text + "\" is no PTT method: " + kForms);
}

std::string FormatPttMethod(const PttMethod& m) {
    // Built by appending to one string: chains of operator+ on temporaries make GCC 12 at -O3
    // warn of overlapping copies (-Wrestrict) that cannot happen.
    std::string text;
    switch (m.kind) {
        case PttKind::None:
            return "NONE";
        case PttKind::Serial:
            text = m.device;
            // No ending is written for both lines together, which is what ParseSerial assumes when
            // it finds none.
            if (m.lines == PttLines::Rts) text += ":RTS";
            if (m.lines == PttLines::Dtr) text += ":DTR";
            return text;
        case PttKind::Rigctld:
            // The short form stands for both defaults at once; if either the host or the port
            // differs, both are written out.
            if (m.host == kRigctldDefaultHost && m.port == kRigctldDefaultPort) return "rigctld";
            text = "rigctld:";
            text += m.host;
            text += ':';
            text += std::to_string(m.port);
            return text;
        case PttKind::HamlibRig:
            text = "hamlib:";
            text += std::to_string(m.model);
            text += ':';
            text += m.device;
            // A baud of 0 is left out, and ParseHamlib sets 0 again when no rate is written.
            if (m.baud > 0) {
                text += ':';
                text += std::to_string(m.baud);
            }
            return text;
    }
    // Every named kind has returned by now; this answers for a `kind` holding a value outside the
    // enum.
    return "NONE";
}

// Unlike the written form, this spells out what was left to default: the rigctld address and port,
// and both serial lines. Its text is not meant for ParsePttMethod.
std::string DescribePttMethod(const PttMethod& m) {
    std::string text;
    switch (m.kind) {
        case PttKind::None:
            return "no PTT";
        case PttKind::Serial:
            text = "serial port ";
            text += m.device;
            text += m.lines == PttLines::Rts   ? " (RTS)"
                    : m.lines == PttLines::Dtr ? " (DTR)"
                                               : " (DTR and RTS)";
            return text;
        case PttKind::Rigctld:
            text = "rigctld at ";
            text += m.host;
            text += ':';
            text += std::to_string(m.port);
            return text;
        case PttKind::HamlibRig:
            text = "Hamlib rig model ";
            text += std::to_string(m.model);
            text += " on ";
            text += m.device;
            if (m.baud > 0) {
                text += " at ";
                text += std::to_string(m.baud);
                text += " baud";
            }
            return text;
    }
    return "no PTT";
}

}  // namespace sky
