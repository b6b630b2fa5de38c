// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the send and beacon boxes may hold in place of text, filled in as it goes out:
// <MYCALL> the station's callsign and <UTC> the hour and minute (HHMM) at that moment.
// Small or capital letters alike. The operator's own eight texts (F1-F8) are put into
// the send box as they stand, and may hold these names too.
#include <string>

#include "platform/WallClock.h"
#include "tx/TextExpander.h"

namespace sky {

class SendMacros : public TextExpander {
public:
    // `callsign` is read at each expansion: a new callsign counts from then on.
    SendMacros(const WallClock& clock, const std::string& callsign)
        : clock_(clock), callsign_(callsign) {}
    int LongestName() const override;
    int Expand(const std::string& head, std::string& out) const override;

private:
    const WallClock& clock_;
    const std::string& callsign_;
};

// "HHMM" of a UTC time.
std::string UtcHhmm(std::chrono::system_clock::time_point when);

}  // namespace sky
