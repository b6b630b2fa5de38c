// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names in angle brackets that the send box may hold in place of text (<MYCALL>, <UTC>).
// They are filled in as they reach the feeder, so the time is the time of sending and the
// sent box shows what went out.
#include <string>

namespace sky {

class TextExpander {
public:
    virtual ~TextExpander() = default;
    // The most characters a name takes, brackets included: how much of the text to show
    // Expand.
    virtual int LongestName() const = 0;
    // `head`: the start of the text waiting to go out, beginning with '<'. When it begins
    // with a known name: its length, with the text to send in its place in `out`; else 0.
    virtual int Expand(const std::string& head, std::string& out) const = 0;
};

}  // namespace sky
