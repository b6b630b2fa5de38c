// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/OnceNotice.h"

#include <cctype>

namespace sky {

// Holds back a notice that equals the last one passed on, so A, B, A shows three times and A, A
// once.
std::string OnceNotice::Take(const std::string& notice) {
    if (notice.empty() || notice == shown_) return "";
    shown_ = notice;
    std::string text = notice;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace sky
