// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sent box shows as one text: each transmission's head ("17:49Z ") taken out,
// with the line break that came before it. For tests about what went out, not when.
#include <regex>
#include <string>

#include "platform/Controls.h"

namespace sky::test {

inline std::string SentText(const TextBox& sentBox) {
    static const std::regex head("(^|\r?\n)[0-2][0-9]:[0-5][0-9]Z ");
    return std::regex_replace(sentBox.Text(), head, "");
}

}  // namespace sky::test
