// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimControlSet.h"

namespace sky {

// Collects the captions in kSpeedProfiles order, so an item's index is its place in that table.
std::vector<std::string> SimControlSet::SpeedCaptions() {
    std::vector<std::string> items;
    for (const SpeedProfile& p : kSpeedProfiles) items.emplace_back(p.caption);
    return items;
}

}  // namespace sky
