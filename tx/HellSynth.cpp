// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/HellSynth.h"

#include <cmath>

#include "base/HellFont.h"

namespace sky {

// Renders a glyph column by column, rows 1 to 14 in each, with pixelSamples samples a row: tone
// where the bit is set, zeros elsewhere. The ramps shape only the ends of a run of set rows, so
// neighbouring pixels join at full level.
void SendHellChar(uint8_t ch, const SpeedProfile& speed, float phaseIncrement,
                  const RampTable& ramp, TxQueue& queue) {
    if (ch < 0x20 || ch > 0x7E) return;
    const int pixel = speed.pixelSamples;
    if (ch == 0x20) {
        for (int i = 0; i < 28 * speed.fftSize; ++i) queue.Append(0);
        return;
    }
    const HellGlyph* glyph = GlyphFor(ch);
    // Blank rows do not advance it, so the tone resumes at the phase where it stopped.
    uint32_t a = 0;  // tone samples so far in this character
    const double step = phaseIncrement;
    for (uint32_t j = 0; j < glyph->width; ++j) {
        const uint32_t column = glyph->columns[j];
        for (int r = 1; r <= 14; ++r) {
            if ((column & HellRowMask[static_cast<std::size_t>(r)]) == 0) {
                for (int k = 0; k < pixel; ++k) queue.Append(0);
                continue;
            }
            // Looks at rows 0 and 15 too, so the mask table needs 16 entries.
            const bool riseHere = (column & HellRowMask[static_cast<std::size_t>(r - 1)]) == 0;
            const bool fallHere = (column & HellRowMask[static_cast<std::size_t>(r + 1)]) == 0;
            for (int k = 0; k < pixel; ++k) {
                float x =
                    static_cast<float>(std::sin(static_cast<double>(a) * step) * kToneAmplitude);
                ++a;
                if (riseHere && k < 99) x = x * ramp[static_cast<std::size_t>(k)];
                // With 200 samples a pixel, the rise covers k 0 to 98 and the fall k 100 to 199,
                // ending on ramp[0].
                const int fromEnd = pixel - 1 - k;
                if (fallHere && fromEnd <= 99) x = x * ramp[static_cast<std::size_t>(fromEnd)];
                queue.Append(static_cast<int16_t>(x));
            }
        }
    }
}

}  // namespace sky
