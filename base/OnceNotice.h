// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device's fallback notice turned into what the operator is told: each new reason once,
// not again at every reopen while the same device stays gone.
#include <string>

namespace sky {

class OnceNotice {
public:
    // The sentence to show for `notice` (capitalised), or "" when there is nothing new.
    std::string Take(const std::string& notice);

private:
    std::string shown_;
};

}  // namespace sky
