#pragma once
// Per-speed constants and the waterfall pixel <-> frequency mapping.
#include <array>

namespace sky {

struct SpeedProfile {
    const char* caption;     // radio item caption
    int fftSize;             // n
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
};

extern const std::array<SpeedProfile, 3> kSpeedProfiles;

const SpeedProfile& ProfileFor(int speedIndex);

// Waterfall column of frequency f (Hz) at the given speed (truncation toward zero, +1).
int MarkerFor(int speedIndex, float f);
// Frequency shown by the hover readout for column x.
float HoverFrequency(int speedIndex, int x);
// Frequency a click on column x tunes to.
float ClickFrequency(int speedIndex, int x);
// Half-width of the Hell window in columns at this speed.
int WindowHalfWidth(int speedIndex, int halfWidth);

}  // namespace sky
