// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator's eight texts (F1-F8), put into the send box at the caret, and the names
// (<MYCALL>, <UTC>) filled in as the send and beacon boxes go out.
#include <array>
#include <string>

#include "config/StationSettings.h"
#include "platform/Controls.h"
#include "platform/WallClock.h"
#include "station/Macros.h"
#include "tx/TextExpander.h"

namespace sky {

class MacroKeys {
public:
    // `callsign` is read at each expansion: a new callsign counts from then on.
    MacroKeys(TextBox& sendBox, const WallClock& clock, const std::string& callsign)
        : sendBox_(sendBox), names_(clock, callsign) {}

    const std::array<std::string, kMacroCount>& Texts() const { return texts_; }
    void SetTexts(const std::array<std::string, kMacroCount>& texts) { texts_ = texts; }
    // F1..F8 (index 0..7); any other index does nothing.
    void Insert(int index);
    // What the transmit side fills the names in with.
    const TextExpander& Names() const { return names_; }

private:
    TextBox& sendBox_;
    SendMacros names_;
    std::array<std::string, kMacroCount> texts_{};
};

}  // namespace sky
