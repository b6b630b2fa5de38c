// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice line's text without the UTC time it begins with ("04:15:02Z ").
#include <cctype>
#include <string>

namespace sky::test {

inline std::string NoticeText(const std::string& line) {
    const bool stamped = line.size() >= 10 && line[2] == ':' && line[5] == ':' && line[8] == 'Z' &&
                         line[9] == ' ' && std::isdigit(static_cast<unsigned char>(line[0])) != 0;
    return stamped ? line.substr(10) : line;
}

}  // namespace sky::test
