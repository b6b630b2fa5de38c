// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/PttChoice.h"

namespace sky {

// Converts between the panel's PTT fields and the written method, with PttMethod as the form in
// between. The panel's three serial kinds are a single PttKind::Serial told apart by its lines, so
// reading folds the lines into the kind and writing takes them out again. PanelPort has no method
// of its own and stands for the empty text. WritePttChoice parses its own output before handing it
// over, so the two directions stay in step.
PttChoice PttChoiceFor(const std::string& written) {
    PttChoice choice;
    PttMethod m;
    std::string why;
    // The untouched choice is PanelPort with default fields; the parser's reason is dropped, as
    // this function reports no error.
    if (written.empty() || !ParsePttMethod(written, m, why)) return choice;
    switch (m.kind) {
        case PttKind::None:
            choice.kind = PttChoiceKind::None;
            break;
        case PttKind::Serial:
            // Whatever is neither RTS alone nor DTR alone shows as both lines.
            choice.kind = m.lines == PttLines::Rts   ? PttChoiceKind::SerialRts
                          : m.lines == PttLines::Dtr ? PttChoiceKind::SerialDtr
                                                     : PttChoiceKind::SerialBoth;
            choice.serialDevice = m.device;
            break;
        case PttKind::Rigctld:
            choice.kind = PttChoiceKind::Rigctld;
            choice.host = m.host;
            choice.port = m.port;
            break;
        case PttKind::HamlibRig:
            choice.kind = PttChoiceKind::HamlibRig;
            choice.model = m.model;
            // The method has one device field, the panel two: a rig's device goes here and leaves
            // serialDevice at its default, and the serial case does the reverse.
            choice.rigDevice = m.device;
            choice.baud = m.baud;
            break;
    }
    return choice;
}

bool WritePttChoice(const PttChoice& choice, std::string& written, std::string& error) {
    PttMethod m;
    switch (choice.kind) {
        // Returns before the round trip below, because an empty text names no method to compare.
        case PttChoiceKind::PanelPort:
            written.clear();
            return true;
        case PttChoiceKind::None:
            m = PttMethod::None();
            break;
        case PttChoiceKind::SerialBoth:
        case PttChoiceKind::SerialRts:
        case PttChoiceKind::SerialDtr:
            // Caught here, so that the operator is told which field to fill.
            if (choice.serialDevice.empty()) {
                error = "Name the serial port, e.g. /dev/ttyUSB0 or COM1.";
                return false;
            }
            m = PttMethod::Serial(choice.serialDevice,
                                  choice.kind == PttChoiceKind::SerialRts   ? PttLines::Rts
                                  : choice.kind == PttChoiceKind::SerialDtr ? PttLines::Dtr
                                                                            : PttLines::DtrRts);
            break;
        case PttChoiceKind::Rigctld:
            if (choice.host.empty()) {
                error = "Name the host rigctld runs on, e.g. 127.0.0.1.";
                return false;
            }
            m = PttMethod::Rigctld(choice.host, choice.port);
            break;
        case PttChoiceKind::HamlibRig:
            if (choice.rigDevice.empty()) {
                error = "Name the port the rig hangs on, e.g. /dev/ttyUSB0.";
                return false;
            }
            m = PttMethod::HamlibRig(choice.model, choice.rigDevice, choice.baud);
            break;
    }
    // What the settings file will read back must be this very method.
    const std::string text = FormatPttMethod(m);
    PttMethod back;
    // The port, model and baud were passed on unchecked above; if the parser refuses the text, its
    // own reason reaches the operator through `error`.
    if (!ParsePttMethod(text, back, error)) return false;
    // Text can parse and still mean something else, so the fields are compared as well.
    if (!(back == m)) {
        error = "\"" + text + "\" would not read back as the method chosen.";
        return false;
    }
    // Assigned only after both checks, so on failure the caller's earlier text stands.
    written = text;
    return true;
}

}  // namespace sky
