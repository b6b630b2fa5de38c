// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Macros.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace sky {

namespace {

// Replaces a name at the start of the pending text with its current value. Expand tries each name
// in turn, reading the callsign or clock at that moment. These constants must stay in capitals,
// since only the text's side is folded.
constexpr std::string_view kMyCall = "<MYCALL>";
constexpr std::string_view kUtc = "<UTC>";

// Letters compared without case, in the C locale's way, whatever the desktop's.
bool StartsWithName(const std::string& head, std::string_view name) {
    if (head.size() < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = head[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != name[i]) return false;
    }
    return true;
}

}  // namespace

// The longest name is <MYCALL>, 8 characters.
int SendMacros::LongestName() const {
    return static_cast<int>(std::max(kMyCall.size(), kUtc.size()));
}

// Returns how many characters of head the name took, not the length of out: "<utc>" at 04:15:59
// gives "0415" and 5. With 0, out is left untouched.
int SendMacros::Expand(const std::string& head, std::string& out) const {
    if (StartsWithName(head, kMyCall)) {
        out = callsign_;
        return static_cast<int>(kMyCall.size());
    }
    if (StartsWithName(head, kUtc)) {
        out = UtcHhmm(clock_.Now());
        return static_cast<int>(kUtc.size());
    }
    return 0;
}

std::string UtcHhmm(std::chrono::system_clock::time_point when) {
    const auto day = std::chrono::floor<std::chrono::days>(when);
    // Floored, so 04:15:59 still reads 0415.
    const std::chrono::hh_mm_ss<std::chrono::minutes> t(
        std::chrono::floor<std::chrono::minutes>(when - day));
    char text[24];  // room for any int, so the compiler sees nothing cut
    std::snprintf(text, sizeof text, "%02d%02d", static_cast<int>(t.hours().count()),
                  static_cast<int>(t.minutes().count()));
    return text;
}

}  // namespace sky
