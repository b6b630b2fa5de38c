// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything that depends on the speed, one row per speed, and the waterfall's
// pixel <-> frequency mapping built from it.
#include <array>

namespace sky {

// The three speeds in the order of the "Speed" group's items.
enum class Speed { Cpm3 = 0, Cpm6 = 1, Cpm12 = 2 };
constexpr int kSpeeds = 3;

// The speed of a "Speed" item; anything outside 0..2 is the first speed.
Speed SpeedFromItem(int itemIndex);
constexpr int ItemOf(Speed speed) {
    return static_cast<int>(speed);
}

struct SpeedProfile {
    const char* caption;     // item of the "Speed" group
    int fftSize;             // n: analysis length; a space is 28 * n silent samples
    int pixelSamples;        // n/2 output samples per Hell pixel
    int hop;                 // new decimated samples per frame
    int framesPerBlock;      // frames per 4096-sample capture block
    int firstBin;            // bin shown at firstColumn
    int firstColumn;         // first waterfall column painted
    int lastColumn;          // last waterfall column painted
    int imageWidth;          // width of the waterfall control
    const char* upperLabel;  // caption of the upper-edge label
    int upperLabelLeft;      // its left position
    double windowScale;      // factor on the Hell window half-width
    bool usesThreshold;      // the "Hell Plot Threshold" slider counts at this speed
    // Frequency <-> waterfall column. The band starts at bandBottom Hz; the marker's
    // column is (f - bandBottom) * markerColumns * markerScale + 1, truncated; a
    // column x reads or tunes to ((2x + 1) * step - step) / 2 + bandBottom Hz.
    double bandBottom;
    double markerColumns;
    double markerScale;
    double hoverStep;        // Hz per column in the hover readout
    double clickStep;        // Hz per column when a click tunes
    const char* lowerLabel;  // caption of the lower-edge label: where the waterfall starts
};

extern const std::array<SpeedProfile, kSpeeds> kSpeedProfiles;

const SpeedProfile& ProfileFor(Speed speed);

// Waterfall column of frequency f (Hz) at the given speed (truncation toward zero, +1).
int MarkerFor(Speed speed, float f);
// Frequency shown by the hover readout for column x.
float HoverFrequency(Speed speed, int x);
// Frequency a click on column x tunes to.
float ClickFrequency(Speed speed, int x);
// Half-width of the Hell window in columns at this speed.
int WindowHalfWidth(Speed speed, int halfWidth);

}  // namespace sky
