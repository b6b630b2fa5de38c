// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

namespace sky {

namespace {

constexpr int kMostDecimals = 9;
// The place of each decimal, written out so that 0.1 is the very 0.1 a caller writes.
constexpr std::array<double, kMostDecimals> kPlaces = {1.0,  0.1,  0.01, 0.001, 0.0001,
                                                       1e-5, 1e-6, 1e-7, 1e-8};

std::string Fixed(double value, int decimals) {
    char text[64];
    std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // Too long to write out in full: such a number is no reading, but still say it.
    if (r.ec != std::errc()) r = std::to_chars(text, text + sizeof text, value);
    std::string out(text, r.ptr);
    // Rounded to nothing, a negative number is no longer one.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

}  // namespace

std::string PlainNumber(double value, int maxDecimals) {
    std::string text = Fixed(value, std::clamp(maxDecimals, 0, kMostDecimals));
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string ReadingText(double value, double step) {
    int decimals = 0;
    // NaN and steps of no size get the most decimals there are.
    while (decimals < kMostDecimals && !(step >= kPlaces[static_cast<size_t>(decimals)]))
        ++decimals;
    return Fixed(value, decimals);
}

}  // namespace sky
