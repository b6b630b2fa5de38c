// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/CwIdent.h"

#include <cmath>

#include "base/Constants.h"

namespace sky {

// Codes 44 (',') to 90 ('Z'); bit count-1 is sent first, 1 = dash.
const std::array<MorseSign, 47> MorseTable = {{
    {6, 0x33},  // , --..--
    {0, 0x00},  // - (none)
    {6, 0x15},  // . .-.-.-
    {5, 0x12},  // / -..-.
    {5, 0x1f},  // 0 -----
    {5, 0x0f},  // 1 .----
    {5, 0x07},  // 2 ..---
    {5, 0x03},  // 3 ...--
    {5, 0x01},  // 4 ....-
    {5, 0x00},  // 5 .....
    {5, 0x10},  // 6 -....
    {5, 0x18},  // 7 --...
    {5, 0x1c},  // 8 ---..
    {5, 0x1e},  // 9 ----.
    {6, 0x05},  // : ...-.-
    {5, 0x0a},  // ; .-.-.
    {6, 0x21},  // < -....-
    {5, 0x11},  // = -...-
    {6, 0x16},  // > .-.--.
    {6, 0x0c},  // ? ..--..
    {0, 0x00},  // @ (none)
    {2, 0x01},  // A .-
    {4, 0x08},  // B -...
    {4, 0x0a},  // C -.-.
    {3, 0x04},  // D -..
    {1, 0x00},  // E .
    {4, 0x02},  // F ..-.
    {3, 0x06},  // G --.
    {4, 0x00},  // H ....
    {2, 0x00},  // I ..
    {4, 0x07},  // J .---
    {3, 0x05},  // K -.-
    {4, 0x04},  // L .-..
    {2, 0x03},  // M --
    {2, 0x02},  // N -.
    {3, 0x07},  // O ---
    {4, 0x06},  // P .--.
    {4, 0x0d},  // Q --.-
    {3, 0x02},  // R .-.
    {3, 0x00},  // S ...
    {1, 0x01},  // T -
    {3, 0x01},  // U ..-
    {4, 0x01},  // V ...-
    {3, 0x03},  // W .--
    {4, 0x09},  // X -..-
    {4, 0x0b},  // Y -.--
    {4, 0x0c},  // Z --..
}};

namespace {

// Durations are single-precision seconds; counts truncate the float product.
constexpr float kDot = 0.067f;
constexpr float kDash = 0.2f;
constexpr float kSpace = 0.4f;
constexpr float kRate = static_cast<float>(kSampleRate);
const int kDotSamples = static_cast<int>(kDot * kRate);      // 738
const int kDashSamples = static_cast<int>(kDash * kRate);    // 2205
const int kSpaceSamples = static_cast<int>(kSpace * kRate);  // 4410
// CwIdBlocks x 4096 samples are read per send, so the ident must end by here.
constexpr int kLimit = 31 * kBlockSamples - 1;

const MorseSign* SignFor(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 44 || c > 90) return nullptr;
    return &MorseTable[static_cast<std::size_t>(c - 44)];
}

int SignLength(const MorseSign& sign) {
    int n = 0;
    for (int bit = sign.count - 1; bit >= 0; --bit)
        n += (((sign.pattern >> bit) & 1) ? kDashSamples : kDotSamples) + kDotSamples;
    return n + kDashSamples;
}

}  // namespace

void CwIdent::BuildCwId(float frequency, const std::string& callsign, const RampTable& ramp) {
    buffer_.fill(0);
    int p = 0;
    const std::string text = "DE " + callsign;
    for (char c : text) {
        if (c == ' ') {
            if (p + kSpaceSamples > kLimit) break;
            p += kSpaceSamples;
            continue;
        }
        const MorseSign* sign = SignFor(c);
        if (sign == nullptr) continue;              // no Morse for it: skipped
        if (p + SignLength(*sign) > kLimit) break;  // stop after the last whole sign that fits
        for (int bit = sign->count - 1; bit >= 0; --bit) {
            const bool dash = ((sign->pattern >> bit) & 1) != 0;
            const float d = dash ? kDash : kDot;
            const float span = d * kRate;  // 2205.0 or 738.675
            const int n = dash ? kDashSamples : kDotSamples;
            const double cycle = kTwoPi * static_cast<double>(d) * static_cast<double>(frequency);
            for (int s = 1; s <= n; ++s) {
                float v = static_cast<float>(
                    std::sin(cycle * (static_cast<double>(s) / static_cast<double>(span))));
                if (s <= 100) v = v * ramp[static_cast<std::size_t>(s - 1)];
                if (n - s <= 100)
                    v = (s == n) ? 0.0f : v * ramp[static_cast<std::size_t>(n - s - 1)];
                buffer_[static_cast<std::size_t>(p++)] =
                    static_cast<int16_t>(static_cast<double>(v) * kToneAmplitude);
            }
            p += kDotSamples;  // the gap after every element
        }
        p += kDashSamples;  // the gap after the sign
    }
    rendered_ = p;
    blocks_ = p / kBlockSamples + 1;
}

void CwIdent::QueueInto(TxQueue& queue) const {
    const int n = blocks_ * kBlockSamples;
    for (int i = 0; i < n; ++i) queue.Append(buffer_[static_cast<std::size_t>(i)]);
}

}  // namespace sky
