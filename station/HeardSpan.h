// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the raster printed a signal: the first and the last glyph column with ink since
// the last contact was logged (or since the start). The contact log's form takes its
// start and end times from here; the operator can still change them.
#include <optional>

#include "station/TimeMarks.h"

namespace sky {

class HeardSpan {
public:
    void Note(UtcTime when) {
        if (!first_) first_ = when;
        last_ = when;
    }
    void Clear() {
        first_.reset();
        last_.reset();
    }
    std::optional<UtcTime> First() const { return first_; }
    std::optional<UtcTime> Last() const { return last_; }

private:
    std::optional<UtcTime> first_, last_;
};

}  // namespace sky
